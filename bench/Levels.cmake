# The bus, the level reader and board generation, in one Google Benchmark program: levels_bench.
add_executable(levels_bench ${CMAKE_CURRENT_SOURCE_DIR}/LevelsBench.cpp)
target_link_libraries(levels_bench PRIVATE tavrune_game benchmark::benchmark tavrune_warnings)
target_include_directories(levels_bench PRIVATE ${PROJECT_SOURCE_DIR})
