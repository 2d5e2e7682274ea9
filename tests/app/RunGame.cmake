# Runs the game headless with scripts and checks what a user or CI sees: exit codes, the line named on
# failure, and the files a script writes (a JSON dump that parses, a PNG).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run_game expected_code stderr_fragment)
  execute_process(COMMAND "${GAME}" ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL expected_code)
    message(FATAL_ERROR "${ARGN}: exit ${code}, expected ${expected_code}\n${out}\n${err}")
  endif()
  if(stderr_fragment AND NOT err MATCHES "${stderr_fragment}")
    message(FATAL_ERROR "${ARGN}: standard error lacks \"${stderr_fragment}\":\n${err}")
  endif()
endfunction()

set(data "${WORK}/data")

# Options the game cannot run with.
run_game(2 "unknown option" --headless --frames 1 --no-such-option)
run_game(2 "needs --frames" --headless --data-dir "${data}")
run_game(2 "cannot read the script" --headless --script "${WORK}/missing.txt" --data-dir "${data}")
run_game(0 "" --help)

# What a user asks before anything runs: help, the version, and the scenes there are.
function(expect_stdout fragment)
  execute_process(COMMAND "${GAME}" ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0 OR NOT out MATCHES "${fragment}")
    message(FATAL_ERROR "${ARGN}: exit ${code}, standard output lacks \"${fragment}\":\n${out}\n${err}")
  endif()
endfunction()
expect_stdout("Usage: .*--version" -h)
expect_stdout("^Tavrune Blocks [0-9]+\\.[0-9]+" --version)
run_game(2 "no scene named \"Nowhere\"; the scenes are: Game LevelCreator Main" --headless --frames 1 --scene Nowhere --data-dir "${data}")

# A bad line is named before anything runs.
file(WRITE "${WORK}/bad.txt" "wait 1\njump 2\n")
run_game(2 "line 2: unknown command" --headless --script "${WORK}/bad.txt" --data-dir "${data}")

# A step that fails at run time names its line.
file(WRITE "${WORK}/until.txt" "# the map is not on the menu\nuntil MAPA 30\n")
run_game(3 "line 2: .*within 30 frames" --headless --script "${WORK}/until.txt" --data-dir "${data}")
file(WRITE "${WORK}/click.txt" "wait 2\nclick GUI/NoSuchButton\n")
run_game(3 "line 2: no object" --headless --script "${WORK}/click.txt" --data-dir "${data}")
# ... and says so once, not once in the log and again at the exit.
execute_process(COMMAND "${GAME}" --headless --script "${WORK}/click.txt" --data-dir "${data}" ERROR_VARIABLE err
                OUTPUT_QUIET RESULT_VARIABLE code)
string(REGEX MATCHALL "line 2: no object" said "${err}")
list(LENGTH said times)
if(NOT times EQUAL 1)
  message(FATAL_ERROR "the failed step is told ${times} times:\n${err}")
endif()

# The road to the map: a dump that parses and shows the map, a screenshot, a clean exit.
file(WRITE "${WORK}/road.txt"
  "until GUI/ButtonPlay 600\nclick GUI/ButtonPlay\nuntil Level1/ButtonPlay 600\n"
  "dump ${WORK}/map.json\nscreenshot ${WORK}/map.png\nquit\n")
run_game(0 "" --headless --seed 5 --script "${WORK}/road.txt" --data-dir "${data}")
file(READ "${WORK}/map.json" json)
string(JSON scene GET "${json}" scene)
if(NOT scene STREQUAL "Game")
  message(FATAL_ERROR "the dump names scene \"${scene}\", expected Game")
endif()
string(JSON first_name GET "${json}" objects 0 name)
string(JSON first_active GET "${json}" objects 0 activeInHierarchy)
if(first_name STREQUAL "" OR NOT (first_active STREQUAL "ON" OR first_active STREQUAL "OFF"))
  message(FATAL_ERROR "unexpected first object in the dump: ${first_name} ${first_active}")
endif()
file(READ "${WORK}/map.png" png LIMIT 8 HEX)
if(NOT png STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "map.png is not a PNG (${png})")
endif()
# First run: the store holds the first-run marks.
file(READ "${data}/prefs.txt" prefs)
if(NOT prefs MATCHES "Launched=1" OR NOT prefs MATCHES "LevelWin=1")
  message(FATAL_ERROR "first run did not store Launched and LevelWin:\n${prefs}")
endif()
