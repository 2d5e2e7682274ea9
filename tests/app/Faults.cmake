# The real game against damaged, special and locked files: each run must end with the exit code the
# README gives and a clear line, never hang, crash or report a failure as success.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(data "${WORK}/data")

function(run_game expected_code stderr_fragment)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT code EQUAL expected_code)
    message(FATAL_ERROR "${ARGN}: exit ${code}, expected ${expected_code}\n${out}\n${err}")
  endif()
  if(stderr_fragment AND NOT err MATCHES "${stderr_fragment}")
    message(FATAL_ERROR "${ARGN}: standard error lacks \"${stderr_fragment}\":\n${err}")
  endif()
  set(last_err "${err}" PARENT_SCOPE)
endfunction()

# An empty name in an object path is a bad line, named before anything runs.
foreach(line "click GUI//ButtonPlay" "until GUI/ 10" "type /GUI hello")
  file(WRITE "${WORK}/path.txt" "wait 1\n${line}\n")
  run_game(2 "line 2: empty name in object path" "${GAME}" --headless --script "${WORK}/path.txt" --data-dir "${data}")
endforeach()

# A script that is no regular file is refused at once, without reading it.
file(MAKE_DIRECTORY "${WORK}/folder")
execute_process(COMMAND mkfifo "${WORK}/fifo" RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "mkfifo failed")
endif()
run_game(2 "cannot read the script: .*folder is a directory" "${GAME}" --headless --script "${WORK}/folder" --data-dir "${data}")
run_game(2 "cannot read the script: .*fifo is a FIFO" "${GAME}" --headless --script "${WORK}/fifo" --data-dir "${data}")
run_game(2 "cannot read the script: /dev/zero is a character device" "${GAME}" --headless --script /dev/zero --data-dir "${data}")

# A byte-order mark at the start of a script, as some editors write one.
execute_process(COMMAND sh -c "printf '\\357\\273\\277wait 2\\nquit\\n' > '${WORK}/bom.txt'")
run_game(0 "" "${GAME}" --headless --script "${WORK}/bom.txt" --data-dir "${data}")

# A screenshot that cannot be written fails its step (exit 3) and leaves no torn picture: here a
# file-size limit stands in for a full disk.
file(WRITE "${WORK}/shot.txt" "wait 2\nscreenshot ${WORK}/shot.png\nquit\n")
run_game(3 "line 2: .*could not write the screenshot" sh -c
         "trap '' XFSZ && ulimit -f 8 && exec \"$0\" \"$@\"" "${GAME}" --headless --script "${WORK}/shot.txt" --data-dir "${WORK}/small")
if(EXISTS "${WORK}/shot.png")
  message(FATAL_ERROR "a failed screenshot left ${WORK}/shot.png behind")
endif()
file(WRITE "${WORK}/shot-device.txt" "screenshot /dev/null\nquit\n")
run_game(3 "line 1: .*/dev/null: it is a character device" "${GAME}" --headless --script "${WORK}/shot-device.txt" --data-dir "${data}")

# A second copy on a folder in use says so in one line, exits 1 and touches nothing there.
set(busy "${WORK}/busy")
file(MAKE_DIRECTORY "${busy}")
file(WRITE "${busy}/prefs.txt" "# tavrune-blocks preferences v1\nLevelWin=4\n")
run_game(1 "The data folder ${busy} is in use by another running copy of the game" flock -n "${busy}/tavrune-blocks.lock"
         "${GAME}" --headless --frames 5 --data-dir "${busy}")
string(REGEX MATCHALL "\n" breaks "${last_err}")
list(LENGTH breaks count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "a refused second copy printed ${count} lines, expected one:\n${last_err}")
endif()
file(READ "${busy}/prefs.txt" prefs)
if(NOT prefs STREQUAL "# tavrune-blocks preferences v1\nLevelWin=4\n" OR EXISTS "${busy}/tavrune-blocks.log")
  message(FATAL_ERROR "a refused second copy touched the data folder")
endif()
# Once the first copy has gone, the folder is free again.
run_game(0 "" "${GAME}" --headless --frames 5 --data-dir "${busy}")

# A megabyte-long bad line is named, not echoed back whole (once when read, once in the log).
string(REPEAT "a" 1000000 long)
file(WRITE "${WORK}/long-parse.txt" "wait 1\njump${long}\n")
run_game(2 "line 2: unknown command" "${GAME}" --headless --script "${WORK}/long-parse.txt" --data-dir "${data}")
string(LENGTH "${last_err}" length)
if(length GREATER 4000)
  message(FATAL_ERROR "a bad long line wrote ${length} bytes to standard error")
endif()
file(WRITE "${WORK}/long-step.txt" "wait 1\nclick GUI/${long}\n")
run_game(3 "line 2: no object" "${GAME}" --headless --script "${WORK}/long-step.txt" --data-dir "${data}")
string(LENGTH "${last_err}" length)
if(length GREATER 4000)
  message(FATAL_ERROR "a failing long step wrote ${length} bytes to standard error")
endif()
file(SIZE "${data}/tavrune-blocks.log" log_size)
if(log_size GREATER 100000)
  message(FATAL_ERROR "the log grew to ${log_size} bytes")
endif()

# The store as a FIFO or a link to /dev/zero: refused at once, moved aside, the game starts from
# defaults and saves a fresh store.
foreach(kind fifo zero)
  set(special "${WORK}/special-${kind}")
  file(MAKE_DIRECTORY "${special}")
  if(kind STREQUAL "fifo")
    execute_process(COMMAND mkfifo "${special}/prefs.txt")
    set(reason "is a FIFO, not a regular file")
  else()
    file(CREATE_LINK /dev/zero "${special}/prefs.txt" SYMBOLIC)
    set(reason "is a character device, not a regular file")
  endif()
  run_game(0 "${reason}.*moved to ${special}/prefs.txt.damaged-[0-9]+-[0-9]+" "${GAME}" --headless --frames 5 --data-dir "${special}")
  file(READ "${special}/prefs.txt" fresh)
  if(NOT fresh MATCHES "^# tavrune-blocks preferences v1\n")
    message(FATAL_ERROR "no fresh store after a ${kind} store:\n${fresh}")
  endif()
endforeach()
