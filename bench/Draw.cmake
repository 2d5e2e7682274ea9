# Drawing benchmarks: a full board frame in the software renderer, an idle frame, a screenshot; and a
# real-window idle and play measurement (draw_bench --window SECONDS, run under xvfb-run).
add_executable(draw_bench ${CMAKE_CURRENT_LIST_DIR}/DrawBench.cpp)
target_link_libraries(draw_bench PRIVATE tavrune_engine benchmark::benchmark tavrune_warnings)
target_include_directories(draw_bench PRIVATE ${PROJECT_SOURCE_DIR})
