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

# --- The folder is held, not the lock file: removing, replacing or planting something in the lock
# file's place while a copy runs never lets a second copy in.
set(held_run "${WORK}/held.sh")
file(WRITE "${held_run}" [=[
# held.sh GAME DIR ATTACK: a first copy runs on DIR; once it holds the folder, ATTACK is done to the
# lock file and a second copy starts there; exits with the second copy's status.
game=$1 dir=$2 attack=$3 lock="$2/tavrune-blocks.lock"
mkdir -p "$dir"
"$game" --headless --frames 1000000000 --data-dir "$dir" 2>/dev/null & first=$!
for i in $(seq 600); do grep -q 'Random seed' "$dir/tavrune-blocks.log" 2>/dev/null && break; sleep 0.05; done
rm -rf "$lock"
case $attack in
  symlink) ln -s /nonexistent "$lock" ;;
  folder) mkdir "$lock" ;;
  new-file) : > "$lock" ;;
esac
"$game" --headless --frames 5 --data-dir "$dir"
second=$?
kill -TERM $first
wait $first
exit $second
]=])
foreach(attack removed symlink folder new-file)
  set(held "${WORK}/held-${attack}")
  run_game(1 "^The data folder ${held} is in use by another running copy of the game[^\n]*\n$" sh "${held_run}" "${GAME}" "${held}" ${attack})
endforeach()

# --- Every damaged settings file is kept under a name of its own, the ten newest of them.
set(damaged "${WORK}/damaged")
foreach(n RANGE 1 11)
  file(WRITE "${damaged}/settings.txt" "# tavrune-blocks settings v1\nunknown${n}=1\n")
  run_game(0 "Settings file damaged, defaults in use: .*moved to ${damaged}/settings.txt.damaged-[0-9]+-[0-9]+"
           "${GAME}" --headless --frames 1 --data-dir "${damaged}")
endforeach()
if(NOT last_err MATCHES "older damaged copies removed")
  message(FATAL_ERROR "the log does not name the damaged copies it removed:\n${last_err}")
endif()
file(GLOB copies "${damaged}/settings.txt.damaged-*")
list(LENGTH copies count)
if(NOT count EQUAL 10)
  message(FATAL_ERROR "${count} damaged settings copies kept, expected the ten newest:\n${copies}")
endif()
set(newest_found FALSE)
foreach(copy ${copies})
  file(READ "${copy}" text)
  if(text MATCHES "unknown1=")
    message(FATAL_ERROR "the oldest damaged copy was kept, a newer one removed")
  endif()
  if(text MATCHES "unknown11=")
    set(newest_found TRUE)
  endif()
endforeach()
if(NOT newest_found)
  message(FATAL_ERROR "the newest damaged settings file was not kept")
endif()

# --- A log that is a FIFO or a link: not opened (no hang, nothing written outside), the game runs
# and says so in one line.
set(logfifo "${WORK}/log-fifo")
file(MAKE_DIRECTORY "${logfifo}")
execute_process(COMMAND mkfifo "${logfifo}/tavrune-blocks.log")
run_game(0 "Could not open the log file ${logfifo}/tavrune-blocks.log \\(it is a FIFO\\); logging to standard error only"
         "${GAME}" --headless --frames 5 --data-dir "${logfifo}")
set(loglink "${WORK}/log-link")
file(MAKE_DIRECTORY "${loglink}")
file(WRITE "${WORK}/outside.log" "")
file(CREATE_LINK "${WORK}/outside.log" "${loglink}/tavrune-blocks.log" SYMBOLIC)
run_game(0 "it is a symbolic link\\); logging to standard error only" "${GAME}" --headless --frames 5 --data-dir "${loglink}")
file(SIZE "${WORK}/outside.log" outside_size)
if(NOT outside_size EQUAL 0)
  message(FATAL_ERROR "the log was written through a link, out of the data folder")
endif()

# --- SIGTERM, SIGINT and SIGHUP end a headless run after the final save, with 128 plus the signal.
foreach(case "TERM;143" "INT;130" "HUP;129")
  list(GET case 0 sig)
  list(GET case 1 status)
  set(dir "${WORK}/signal-${sig}")
  run_game(${status} "" timeout -k 2 --preserve-status -s ${sig} 1 "${GAME}" --headless --frames 1000000000 --data-dir "${dir}")
  file(READ "${dir}/tavrune-blocks.log" log)
  if(NOT log MATCHES "Ending on SIG${sig}: saving first" OR NOT log MATCHES "Ran [0-9]+ frames" OR NOT EXISTS "${dir}/prefs.txt")
    message(FATAL_ERROR "SIG${sig} did not end the run through its final save:\n${log}")
  endif()
endforeach()

# --- The same in a window, and a display that goes away, under a private X server.
if(XVFB)
  set(xrun "${WORK}/xrun.sh")
  file(WRITE "${xrun}" [=[
# xrun.sh GAME DIR ACTION: the game in a window on a new Xvfb; once it has drawn, ACTION ("signal" or
# "lose-display"); exits with the game's status (137 when it had to be killed).
game=$1 dir=$2 action=$3
mkdir -p "$dir"
Xvfb -displayfd 3 -nolisten tcp -screen 0 720x1280x24 3>"$dir/display" 2>/dev/null & xvfb=$!
for i in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.05; done
# Under the sanitizers, the system's D-Bus library (which SDL's X11 video starts) keeps a buffer to the
# end, which the leak check would count as the game's.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
DISPLAY=:$(cat "$dir/display") SDL_VIDEODRIVER=x11 "$game" --data-dir "$dir" 2>"$dir/err" & game_pid=$!
for i in $(seq 600); do grep -q 'first frame drawn' "$dir/tavrune-blocks.log" 2>/dev/null && break; sleep 0.05; done
if [ "$action" = signal ]; then kill -TERM $game_pid; else kill -KILL $xvfb; fi
( sleep 5; kill -KILL $game_pid 2>/dev/null ) & guard=$!
wait $game_pid; status=$?
kill $guard 2>/dev/null; kill -KILL $xvfb 2>/dev/null
exit $status
]=])
  run_game(143 "" sh "${xrun}" "${GAME}" "${WORK}/x-signal" signal)
  file(READ "${WORK}/x-signal/tavrune-blocks.log" log)
  if(NOT log MATCHES "Ending on SIGTERM: saving first" OR NOT EXISTS "${WORK}/x-signal/prefs.txt")
    message(FATAL_ERROR "SIGTERM did not end the windowed run through its final save:\n${log}")
  endif()
  run_game(1 "" sh "${xrun}" "${GAME}" "${WORK}/x-lost" lose-display)
  file(READ "${WORK}/x-lost/tavrune-blocks.log" log)
  if(NOT log MATCHES "The connection to the X display was lost" OR NOT EXISTS "${WORK}/x-lost/prefs.txt")
    message(FATAL_ERROR "a lost display did not end the run through its final save:\n${log}")
  endif()
endif()

# --- A final save that cannot be written: exit 4, after the line naming the file and the reason.
file(WRITE "${WORK}/plain-file" "not a folder")
run_game(4 "prefs.txt: Not a directory.*could not be saved at exit" "${GAME}" --headless --frames 5 --data-dir "${WORK}/plain-file")
run_game(4 "Could not write the preference store .*File too large.*could not be saved at exit" sh -c
         "trap '' XFSZ && ulimit -f 0 && exec \"$0\" \"$@\"" "${GAME}" --headless --frames 5 --data-dir "${WORK}/full")
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT uid STREQUAL "0") # the superuser writes into a read-only folder anyway
  file(MAKE_DIRECTORY "${WORK}/read-only")
  file(CHMOD "${WORK}/read-only" PERMISSIONS OWNER_READ OWNER_EXECUTE)
  run_game(4 "prefs.txt.*Permission denied" "${GAME}" --headless --frames 5 --data-dir "${WORK}/read-only")
  file(CHMOD "${WORK}/read-only" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endif()

if(SHIM)
  # --- A folder that cannot be synced after the rename: the file is in place, a warning, not a failure.
  file(WRITE "${WORK}/sync.txt" "wait 2\nscreenshot ${WORK}/synced.png\nquit\n")
  run_game(0 "synced.png saved, but the folder could not be synced: Input/output error" env LD_PRELOAD=${SHIM}
           TAVRUNE_FAIL_FOLDER_SYNC=1 "${GAME}" --headless --script "${WORK}/sync.txt" --data-dir "${WORK}/sync")
  if(NOT EXISTS "${WORK}/synced.png")
    message(FATAL_ERROR "the screenshot is not in place after a failed folder sync")
  endif()

  # --- Without HOME (and with XDG_DATA_HOME unset, empty or relative) the home folder comes from the
  # password database; the working directory is never the data folder.
  file(MAKE_DIRECTORY "${WORK}/cwd")
  foreach(xdg "-u XDG_DATA_HOME" "XDG_DATA_HOME=" "XDG_DATA_HOME=relative")
    file(REMOVE_RECURSE "${WORK}/pw-home")
    run_game(0 "" sh -c "cd \"$1\" && exec env -u HOME ${xdg} LD_PRELOAD=\"$2\" TAVRUNE_PASSWD_HOME=\"$3\" \"$0\" --headless --frames 5"
             "${GAME}" "${WORK}/cwd" "${SHIM}" "${WORK}/pw-home")
    if(NOT EXISTS "${WORK}/pw-home/.local/share/tavrune-blocks/prefs.txt")
      message(FATAL_ERROR "with ${xdg} and no HOME the data did not go to the home folder of the password database")
    endif()
    file(GLOB planted "${WORK}/cwd/*")
    if(planted)
      message(FATAL_ERROR "with ${xdg} and no HOME the game wrote into the working directory: ${planted}")
    endif()
  endforeach()
endif()

# --- Unusable user files: each named in the warning Troubleshooting gives; the packaged one serves.
set(play_level "until GUI/ButtonPlay 600\nclick GUI/ButtonPlay\nuntil Level1/ButtonPlay 600\nclick Level1/ButtonPlay\n")
string(APPEND play_level "until GuiPlay/ButtonPlay 600\nclick GuiPlay/ButtonPlay\nwait 5\nquit\n")
file(WRITE "${WORK}/play-level.txt" "${play_level}")
string(ASCII 1 2 31 127 garbage)
foreach(case "CONFIG;folder" "CONFIG;fifo" "CONFIG;device" "CONFIG;empty" "CONFIG;garbage" "CONFIG;junk-lines" "1;folder"
             "1;fifo" "1;garbage")
  list(GET case 0 file)
  list(GET case 1 kind)
  set(dir "${WORK}/unusable-${file}-${kind}")
  set(levels "${dir}/Tavrune/Resources/Levels")
  set(path "${levels}/${file}.txt")
  file(MAKE_DIRECTORY "${levels}")
  if(kind STREQUAL "folder")
    file(MAKE_DIRECTORY "${path}")
    set(said "Could not read the resource file ${path} \\(${path} is a directory, not a regular file\\)")
  elseif(kind STREQUAL "fifo")
    execute_process(COMMAND mkfifo "${path}")
    set(said "Could not read the resource file ${path} \\(${path} is a FIFO, not a regular file\\)")
  elseif(kind STREQUAL "device")
    file(CREATE_LINK /dev/null "${path}" SYMBOLIC)
    set(said "Could not read the resource file ${path} \\(${path} is a character device, not a regular file\\)")
  elseif(kind STREQUAL "empty")
    file(WRITE "${path}" "")
    set(said "The configuration file ${path} is empty; the packaged .*CONFIG.txt is used instead")
  elseif(kind STREQUAL "junk-lines")
    file(WRITE "${path}" "ADSGOOGLEID 0\r\nLEVELEDITOR 1\r\nxq%7 junk junk\r\nmore junk\r\n")
    set(said "CONFIG: 2 lines that hold no setting ignored \\(the first, line 3: \"xq%7 junk junk\"\\)")
  else()
    file(READ "${SOURCE}/resources/Levels/${file}.txt" good)
    file(WRITE "${path}" "${good}${garbage}${garbage}")
    set(said "The resource file ${path} is not a UTF-8 text")
  endif()
  run_game(0 "${said}" "${GAME}" --headless --script "${WORK}/play-level.txt" --data-dir "${dir}")
  if(last_err MATCHES "no level text|the configuration was not read")
    message(FATAL_ERROR "the packaged ${file} did not serve in place of the unusable one:\n${last_err}")
  endif()
endforeach()

# --- What killed saves left (store, settings, levels, configuration, a script's pictures) is cleared
# by the next start.
set(leftovers "${WORK}/leftovers")
file(MAKE_DIRECTORY "${leftovers}/Tavrune/Resources/Levels" "${WORK}/shots")
set(temporaries "${leftovers}/prefs.txt.tmp-Ab12Cd" "${leftovers}/settings.txt.tmp-Qw3rTy"
    "${leftovers}/Tavrune/Resources/Levels/7.txt.tmp-x1Y2z3" "${leftovers}/Tavrune/Resources/Levels/CONFIG.txt.tmp-aaaaaa"
    "${WORK}/shots/map.png.tmp-Zz9Zz9")
foreach(temporary ${temporaries})
  file(WRITE "${temporary}" "half")
endforeach()
file(WRITE "${WORK}/shots.txt" "wait 2\nscreenshot ${WORK}/shots/map.png\nquit\n")
run_game(0 "" "${GAME}" --headless --script "${WORK}/shots.txt" --data-dir "${leftovers}")
foreach(temporary ${temporaries})
  if(EXISTS "${temporary}")
    message(FATAL_ERROR "${temporary} was left behind")
  endif()
endforeach()

# --- No write leaves the data folder through a link: the store's final save and a screenshot are
# refused, the files outside stay as they were; reading through the link stays.
set(linked "${WORK}/linked")
file(MAKE_DIRECTORY "${linked}")
file(WRITE "${WORK}/outside-prefs.txt" "# tavrune-blocks preferences v1\nLevelWin=4\n")
file(CREATE_LINK "${WORK}/outside-prefs.txt" "${linked}/prefs.txt" SYMBOLIC)
file(WRITE "${WORK}/outside.png" "not mine")
file(CREATE_LINK "${WORK}/outside.png" "${linked}/shot.png" SYMBOLIC)
file(WRITE "${WORK}/to-map.txt" "until GUI/ButtonPlay 600\nclick GUI/ButtonPlay\nuntil Level1/ButtonPlay 600\nquit\n")
run_game(4 "cannot write ${linked}/prefs.txt: it is a symbolic link" "${GAME}" --headless --script "${WORK}/to-map.txt" --data-dir "${linked}")
file(WRITE "${WORK}/shot-link.txt" "wait 2\nscreenshot ${linked}/shot.png\nquit\n")
run_game(3 "cannot write ${linked}/shot.png: it is a symbolic link" "${GAME}" --headless --script "${WORK}/shot-link.txt" --data-dir "${WORK}/linked-shot")
file(READ "${WORK}/outside-prefs.txt" outside_prefs)
file(READ "${WORK}/outside.png" outside_png)
if(NOT outside_prefs STREQUAL "# tavrune-blocks preferences v1\nLevelWin=4\n" OR NOT outside_png STREQUAL "not mine")
  message(FATAL_ERROR "a write went through a link out of the data folder")
endif()

# --- A stored counter at the top of the 32-bit range stays there on a win instead of wrapping.
set(top "${WORK}/top")
file(MAKE_DIRECTORY "${top}")
file(WRITE "${top}/prefs.txt" "# tavrune-blocks preferences v1\nLaunched=1\nLevelWin=2147483647\n")
file(READ "${SOURCE}/bench/process/autoplay-level1.txt" win)
file(WRITE "${WORK}/win.txt" "${win}until GuiWin/ButtonMap 40000\nquit\n")
run_game(0 "" "${GAME}" --headless --seed 3 --script "${WORK}/win.txt" --data-dir "${top}")
file(READ "${top}/prefs.txt" prefs)
if(NOT prefs MATCHES "\nLevelWin=2147483647\n" OR NOT prefs MATCHES "LevelComplete_1=2")
  message(FATAL_ERROR "LevelWin did not stop at 2147483647 on a win:\n${prefs}")
endif()
