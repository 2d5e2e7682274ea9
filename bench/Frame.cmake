# Whole-frame benchmark of the real play tree: a full board with 1, 64, 256 and 1,024 balls in flight.
add_executable(frame_bench ${CMAKE_CURRENT_LIST_DIR}/FrameBench.cpp)
target_link_libraries(frame_bench PRIVATE tavrune_scenes benchmark::benchmark tavrune_warnings)
