# Physics frame benchmark: a walled field with a full board and hundreds of bouncing balls.
add_executable(physics_bench ${CMAKE_CURRENT_LIST_DIR}/PhysicsBench.cpp)
target_link_libraries(physics_bench PRIVATE tavrune_engine benchmark::benchmark tavrune_warnings)
