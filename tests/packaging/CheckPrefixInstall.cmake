# `cmake --install` into a fresh prefix: every file in its place, and the installed game plays level 1
# to a win from another working directory, reading the prefix's own resources and keeping its progress
# in the data directory. The manual page describes every option --help lists; the desktop entry and the
# AppStream data pass their validators when those are installed (the package check always runs them).
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix with space")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()

set(expected bin/tavrune-blocks share/applications/${APP_ID}.desktop share/metainfo/${APP_ID}.metainfo.xml
    share/icons/hicolor/scalable/apps/${APP_ID}.svg share/man/man6/tavrune-blocks.6.gz
    share/doc/tavrune-blocks/copyright share/doc/tavrune-blocks/changelog.Debian.gz
    share/tavrune-blocks/Levels/CONFIG.txt share/tavrune-blocks/Levels/1.txt share/tavrune-blocks/Levels/30.txt
    share/tavrune-blocks/fonts/DejaVuSans.ttf share/tavrune-blocks/fonts/DejaVuSans-Bold.ttf
    share/tavrune-blocks/fonts/LICENSE)
foreach(size 16 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(file IN LISTS expected)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# The files name each other: the desktop entry's icon is the installed icon, the AppStream data
# launches the installed desktop entry, and the window's class is the desktop entry's name.
file(READ "${prefix}/share/applications/${APP_ID}.desktop" desktop)
if(NOT desktop MATCHES "\nIcon=${APP_ID}\n" OR NOT desktop MATCHES "\nStartupWMClass=${APP_ID}\n"
   OR NOT desktop MATCHES "\nExec=tavrune-blocks\n")
  message(FATAL_ERROR "the desktop entry does not name the icon, window class and program ${APP_ID}:\n${desktop}")
endif()
file(READ "${prefix}/share/metainfo/${APP_ID}.metainfo.xml" metainfo)
if(NOT metainfo MATCHES "<id>${APP_ID}</id>" OR
   NOT metainfo MATCHES "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>"
   OR NOT metainfo MATCHES "<release version=\"${VERSION}\" date=\"[0-9]+-[0-9]+-[0-9]+\"")
  message(FATAL_ERROR "the AppStream data does not name ${APP_ID}, its desktop entry or release ${VERSION}")
endif()

# Played from an unrelated folder, with the data directory elsewhere again.
file(MAKE_DIRECTORY "${WORK_DIR}/elsewhere")
execute_process(COMMAND "${prefix}/bin/tavrune-blocks" --headless --seed 1 --data-dir "${WORK_DIR}/data"
                        --script "${SCRIPT}"
                WORKING_DIRECTORY "${WORK_DIR}/elsewhere" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game exited ${rc}: ${out}${err}")
endif()
file(READ "${WORK_DIR}/data/tavrune-blocks.log" log)
string(FIND "${log}" "Shipped resources: ${prefix}/share/tavrune-blocks" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed game did not read its prefix's resources:\n${log}")
endif()
file(READ "${WORK_DIR}/data/prefs.txt" prefs)
if(NOT prefs MATCHES "\nLevelComplete_1=[1-9]" OR NOT prefs MATCHES "\nStar1_Level_1=1")
  message(FATAL_ERROR "no win of level 1 in the progress:\n${prefs}")
endif()
file(GLOB strays "${WORK_DIR}/elsewhere/*")
if(strays)
  message(FATAL_ERROR "the game wrote into its working directory: ${strays}")
endif()

# Every option of --help has its place in the manual page (roff writes a minus as \-).
execute_process(COMMAND "${prefix}/bin/tavrune-blocks" --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
file(READ "${MAN_SOURCE}" man)
string(REPLACE "\\-" "-" man "${man}")
string(REGEX MATCHALL "(^|[ \n])--?[a-z][a-z-]*" options "${help}")
if(NOT options)
  message(FATAL_ERROR "no options found in --help:\n${help}")
endif()
foreach(option IN LISTS options)
  string(STRIP "${option}" option)
  string(FIND "${man}" "${option}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual page packaging/tavrune-blocks.6 does not describe ${option} (see --help)")
  endif()
endforeach()

find_program(DESKTOP_VALIDATE desktop-file-validate)
if(DESKTOP_VALIDATE)
  execute_process(COMMAND "${DESKTOP_VALIDATE}" "${prefix}/share/applications/${APP_ID}.desktop"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${out}${err}")
  endif()
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net "${prefix}/share/metainfo/${APP_ID}.metainfo.xml"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate: ${out}${err}")
  endif()
endif()
