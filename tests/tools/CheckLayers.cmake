# Fails when the layers are crossed. ROOT is the tree to check (the repository, or a test's own tree).
#  - engine/ may not include game/ or scenes/, and game/ may not include scenes/;
#  - inside the engine each folder includes only its own level or lower ones: core, then store,
#    resources and input, then physics, render, ui and audio, then window, automation, platform and
#    ads;
#  - inside the game, play (the level being played) does not include ui (the screens around it);
#  - the engine's files (its sources, its CMake, the web platform's scripts and pages) name nothing of
#    the game: not the product, not its kinds of things.
if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers.cmake needs -DROOT=<tree>")
endif()

set(offences "")

function(sources_of folder out)
  file(GLOB_RECURSE found "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h")
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(shown_path source out)
  file(RELATIVE_PATH shown "${ROOT}" "${source}")
  set(${out} "${shown}" PARENT_SCOPE)
endfunction()

# The include lines of every source below `folder` that name one of the `forbidden` folders, by its
# root path or by a relative path that climbs up to it.
function(refuse_includes folder forbidden why)
  sources_of("${folder}" sources)
  foreach(source ${sources})
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      foreach(above ${forbidden})
        if(line MATCHES "[\"<]${above}/" OR line MATCHES "[\"<](\\.\\./)+${above}/")
          shown_path("${source}" shown)
          string(STRIP "${line}" line)
          list(APPEND offences "${shown}: ${line} (${folder}/ ${why} ${above}/)")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(offences "${offences}" PARENT_SCOPE)
endfunction()

# The library layers.
refuse_includes(engine "game;scenes" "may not include")
refuse_includes(game "scenes" "may not include")

# The engine's levels, lowest first; a folder may include its own level and those below.
set(levels "core" "store,resources,input" "physics,render,ui,audio" "window,automation,platform,ads")
set(above "")
list(REVERSE levels)
foreach(level ${levels})
  string(REPLACE "," ";" folders "${level}")
  foreach(folder ${folders})
    set(forbidden "")
    foreach(higher ${above})
      list(APPEND forbidden "engine/${higher}")
    endforeach()
    if(forbidden)
      refuse_includes("engine/${folder}" "${forbidden}" "sits below")
    endif()
  endforeach()
  list(APPEND above ${folders})
endforeach()

# Inside the game: the screens show the play, the play knows no screen.
refuse_includes(game/play "game/ui" "sits below")

# Words of the game the engine must not contain: the product's names; the things in play as names
# (with their capital: the engine's comments may still say how a ball uses a feature); the kinds of
# blocks and items by their components ("block" alone is also the engine's word for memory); and the
# game's controllers. Every file below engine/ is read, not only the C++: the web platform's scripts,
# pages and CMake are the engine's too (the game's page is app/web/). A word ends at anything but a
# letter, a digit or "_", so a name's prefix ('tavrune-blocks-' + version) is caught as well.
set(game_words Tavrune tavrune-blocks Paddle Paddles Ball Balls WireBlock ChocoBlock SolidBlock
               UndesBlock ItemStar ItemsManager GameManager Level_Editor)
file(GLOB_RECURSE engine_files "${ROOT}/engine/*")
foreach(source ${engine_files})
  file(READ "${source}" text)
  foreach(word ${game_words})
    if(text MATCHES "(^|[^A-Za-z0-9_-])${word}([^A-Za-z0-9_]|$)")
      shown_path("${source}" shown)
      list(APPEND offences "${shown}: the game's word \"${word}\" in the engine")
    endif()
  endforeach()
endforeach()

if(offences)
  list(JOIN offences "\n  " shown)
  message(FATAL_ERROR "the layers are crossed:\n  ${shown}")
endif()
message(STATUS "layers kept: engine/ includes neither game/ nor scenes/, game/ does not include scenes/, "
               "the engine's levels include only downward, game/play does not include game/ui, and the "
               "engine names nothing of the game")
