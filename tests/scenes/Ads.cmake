# The advertising scenario tests: the rewarded video after a loss and the menu's banner, on the real
# scenes.
target_sources(scenario_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/AdsTest.cpp)
