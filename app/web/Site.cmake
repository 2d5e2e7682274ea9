# The game as a web page: the engine's web program (engine/platform/web/Program.cmake) with the game's
# resources (the fonts subset to what the game draws, made by scripts/web.sh) and its page script,
# tavrune.js. scripts/web.sh builds the site around the program from the page, the manifest and the
# service worker beside this file.
set(TAVRUNE_WEB_RESOURCES "" CACHE PATH "Folder of the resources to preload (default: the source tree's)")
set(resources "${TAVRUNE_WEB_RESOURCES}")
if(NOT resources)
  set(resources "${TAVRUNE_RESOURCE_DIR}")
endif()
engine_web_program(tavrune-blocks RESOURCES "${resources}" PAGE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/tavrune.js")
