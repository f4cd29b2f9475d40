# The program's answers to command lines that cannot run: each bad option ends with status 2
# and the help hint; without any display the program says so and ends with status 1 at once.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/none.script "wait 0.1\n")

# label, environment (a ;-list for cmake -E env), arguments, status, pattern of the error output
function(expect label env args status pattern)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} ${PROGRAM} ${args}
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 60)
  if(NOT rc STREQUAL "${status}" OR NOT err MATCHES "${pattern}")
    message(FATAL_ERROR "${label}: expected status ${status} and '${pattern}', got ${rc}:\n${out}${err}")
  endif()
endfunction()

set(hint "\nTry 'horsecare --help'.\n$")
set(s ${WORK}/none.script)
expect("unknown option" "" "--frobnicate" 2 "unknown option '--frobnicate'${hint}")
expect("missing value" "" "--lang" 2 "--lang needs a value${hint}")
expect("bad window option" "" "--size;12" 2 "${hint}")
expect("bad seed" "" "--seed;-1" 2 "--seed needs a whole number from 0 to 4294967295, not '-1'${hint}")
expect("headless without a script" "" "--headless" 2 "--headless needs --script FILE${hint}")
expect("screenshot headless" "" "--headless;--script;${s};--screenshot;${WORK}/a.png" 2 "--screenshot needs a window; it cannot be used with --headless${hint}")
expect("screenshot at the end of a script" "" "--script;${s};--screenshot;${WORK}/a.png" 2 "with --script needs --screenshot-frame N[^\n]*${hint}")
expect("screenshot frame alone" "" "--screenshot-frame;3" 2 "--screenshot-frame needs --screenshot FILE${hint}")
expect("no display" "--unset=DISPLAY;--unset=WAYLAND_DISPLAY" "--data-dir;${WORK}/data" 1
       "horsecare: no display: neither DISPLAY nor WAYLAND_DISPLAY")
expect("a display that is not there" "DISPLAY=:7919;--unset=WAYLAND_DISPLAY" "--data-dir;${WORK}/data" 1 "horsecare: no display")
