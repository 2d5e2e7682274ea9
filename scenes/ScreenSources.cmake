# The screens' scene sources: the menu, the game screen and their widget builders.
target_sources(tavrune_scenes PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GameScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenWidgets.cpp
)
