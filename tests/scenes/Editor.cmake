# The level editor's scenario test: from the menu into the editor, a level painted, saved and played.
target_sources(scenario_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EditorTest.cpp
)
