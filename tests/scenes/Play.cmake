# Scenario tests of the play field: the play tree and its templates with real physics.
target_sources(scenario_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/PlayFieldTest.cpp)
