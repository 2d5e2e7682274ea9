# Links the game as a page: the program, the shipped resources preloaded into the page's file system
# (fonts subset to what the game draws, made by scripts/web.sh), the page's own script, IndexedDB.
set(TAVRUNE_WEB_RESOURCES "" CACHE PATH "Folder of the resources to preload (default: the source tree's)")

function(tavrune_web_app target)
  set(resources "${TAVRUNE_WEB_RESOURCES}")
  if(NOT resources)
    set(resources "${TAVRUNE_RESOURCE_DIR}")
  endif()
  set(web "${PROJECT_SOURCE_DIR}/engine/platform/web")
  target_link_options(${target} PRIVATE
    "SHELL:--preload-file ${resources}@/resources"
    "SHELL:--pre-js ${web}/tavrune.js"
    "SHELL:--js-library ${web}/display.js"
    -lidbfs.js
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sFORCE_FILESYSTEM=1
    # SDL's renderer uses no WebGL extension: enabling every extension the browser offers, which
    # Emscripten does when it makes the context, took a third of the start's longest task.
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_tavrune_run_script,_tavrune_dump,_tavrune_frame_cost,_tavrune_clipboard_arrived,_tavrune_number_field,_tavrune_page_hidden
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,lengthBytesUTF8,stringToUTF8,FS
    # SDL2's audio and event code calls these page helpers (what Emscripten's own SDL2 port adds);
    # read from a file, since their names start with "$".
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/page-helpers.json")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${web}/tavrune.js" "${web}/display.js")
  file(GLOB_RECURSE shipped CONFIGURE_DEPENDS "${resources}/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${shipped})
endfunction()
