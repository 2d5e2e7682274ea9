# The game's procedural sound and the sound manager object of the scenes.
target_sources(tavrune_scenes PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Sounds.cpp
)
