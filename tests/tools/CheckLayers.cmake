# Fails when a layer includes a layer above it: engine/ may not include game/ or scenes/, and game/
# may not include scenes/. ROOT is the tree to check (the repository, or a test's own tree).
if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers.cmake needs -DROOT=<tree>")
endif()

set(offences "")
# layer, then the folders it must not include
foreach(rule "engine;game;scenes" "game;scenes")
  list(POP_FRONT rule layer)
  file(GLOB_RECURSE sources "${ROOT}/${layer}/*.cpp" "${ROOT}/${layer}/*.h")
  foreach(source ${sources})
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      foreach(above ${rule})
        # By its root path, or by a relative path that climbs out of the layer.
        if(line MATCHES "[\"<]${above}/" OR line MATCHES "[\"<](\\.\\./)+${above}/")
          file(RELATIVE_PATH shown "${ROOT}" "${source}")
          string(STRIP "${line}" line)
          list(APPEND offences "${shown}: ${line} (${layer}/ may not include ${above}/)")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(offences)
  list(JOIN offences "\n  " shown)
  message(FATAL_ERROR "include across the layers:\n  ${shown}")
endif()
message(STATUS "layers kept: engine/ includes neither game/ nor scenes/, game/ does not include scenes/")
