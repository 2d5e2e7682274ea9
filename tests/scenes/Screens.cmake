# The screens' scenario tests: the menu, the map, the panels and the whole road of a level, on the
# real scenes.
target_sources(scenario_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PanelInputTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoadTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreensTest.cpp
)
