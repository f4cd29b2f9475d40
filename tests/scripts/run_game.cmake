# Runs the game headless once per script in RUNS ("a|b|c"), all on one fresh data folder below
# WORK, each with its own trace file. A script whose first line is "# status: N" must end with
# exit status N; any other must end with 0. A leading comment line "# env: NAME=VALUE ..." sets
# environment variables of the run, "# options: ..." adds options. Every run starts from the
# C locale, so the desktop's language does not leak into the tests.
# With WINDOW set the runs are in the real window (and skipped without a display). With
# NO_GL_DRIVERS set the program finds no GL driver (an empty driver folder; the display's server
# keeps its own). EXPECT_TRACE is a pattern the first run's trace must match.
if(WINDOW AND "$ENV{DISPLAY}" STREQUAL "" AND "$ENV{WAYLAND_DISPLAY}" STREQUAL "")
  message("skipped: no display")
  return()
endif()
set(mode --headless)
if(WINDOW)
  set(mode "")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
string(REPLACE "|" ";" runs "${RUNS}")
set(n 0)
foreach(script IN LISTS runs)
  math(EXPR n "${n} + 1")
  file(STRINGS ${script} first LIMIT_COUNT 1)
  set(want 0)
  if(first MATCHES "^# status: ([0-9]+)")
    set(want ${CMAKE_MATCH_1})
  endif()
  file(STRINGS ${script} head LIMIT_COUNT 10 REGEX "^# (env|options): ")
  set(env LC_ALL= LC_MESSAGES= LANG=C LANGUAGE=)
  if(NO_GL_DRIVERS)
    file(MAKE_DIRECTORY ${WORK}/no-gl-drivers)
    list(APPEND env LIBGL_DRIVERS_PATH=${WORK}/no-gl-drivers)
  endif()
  set(options "")
  foreach(line IN LISTS head)
    if(line MATCHES "^# env: (.*)$")
      separate_arguments(more UNIX_COMMAND "${CMAKE_MATCH_1}")
      list(APPEND env ${more})
    elseif(line MATCHES "^# options: (.*)$")
      separate_arguments(more UNIX_COMMAND "${CMAKE_MATCH_1}")
      list(APPEND options ${more})
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env}
                          ${PROGRAM} ${mode} --seed 1 --data-dir ${WORK}/data --script ${script}
                          --trace ${WORK}/run${n}.trace.jsonl ${options}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}")
  if(NOT status EQUAL want)
    message(FATAL_ERROR "run ${n} (${script}) ended with ${status}, expected ${want}:\n${err}")
  endif()
endforeach()
if(DEFINED EXPECT_TRACE)
  file(READ ${WORK}/run1.trace.jsonl trace)
  if(NOT trace MATCHES "${EXPECT_TRACE}")
    message(FATAL_ERROR "the trace of run 1 has nothing matching '${EXPECT_TRACE}'")
  endif()
endif()
