# The soak run: the whole game headless in one process for a million frames (bench/soak/SoakBench.cpp).
add_executable(soak_bench soak/SoakBench.cpp)
target_link_libraries(soak_bench PRIVATE tavrune_scenes tavrune_warnings)
