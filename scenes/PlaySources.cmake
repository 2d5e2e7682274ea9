# The play field's authored content: the play tree of the "Game" scene and the play templates.
target_sources(tavrune_scenes PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PlayTree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Templates.cpp
)
