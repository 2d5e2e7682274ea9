# Links a program on this engine as the program of a web page (any game's): the shipped resources
# preloaded into the page's file system at /resources, the application's page script run before the
# program (with --pre-js; it answers the Module hooks PlatformWeb.cpp calls, each of which may be
# missing), the canvas's pixel ratio (display.js), the IndexedDB file system, and the entry points the
# web platform gives the page.
#   engine_web_program(<target> RESOURCES <folder> PAGE_SCRIPT <file.js>)
function(engine_web_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "RESOURCES;PAGE_SCRIPT" "")
  if(NOT arg_RESOURCES OR NOT arg_PAGE_SCRIPT)
    message(FATAL_ERROR "engine_web_program(${target}) needs RESOURCES and PAGE_SCRIPT")
  endif()
  set(web "${CMAKE_CURRENT_FUNCTION_LIST_DIR}")
  target_link_options(${target} PRIVATE
    "SHELL:--preload-file ${arg_RESOURCES}@/resources"
    "SHELL:--pre-js ${arg_PAGE_SCRIPT}"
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
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${arg_PAGE_SCRIPT}" "${web}/display.js")
  file(GLOB_RECURSE shipped CONFIGURE_DEPENDS "${arg_RESOURCES}/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${shipped})
endfunction()
