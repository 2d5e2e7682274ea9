# The level editor's scene.
target_sources(tavrune_scenes PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EditorScene.cpp
)
