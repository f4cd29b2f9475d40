# Lists the test suites of a test program as CTest tests, one process a suite, after each build
# of the program: -DPROGRAM=... -DOUT=FILE.cmake -DENVIRONMENT=VAR=VALUE;... -DCOSTS=SUITE=SECONDS;...
# A suite's tests share its process: one start (the sanitizers' set-up, the libraries, the GL
# driver and its shaders) instead of one a test, the most of a short test's time. Each test still
# passes or fails by itself in the output; the suite fails when any of them does.
execute_process(COMMAND ${PROGRAM} --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${errors}")
endif()

# Suites are the lines that start in the first column and end in a dot (a type or value after
# "#" aside); their tests are the indented lines below them.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( +#.*)?$")
    list(APPEND suites ${CMAKE_MATCH_1})
  endif()
endforeach()
if(NOT suites)
  message(FATAL_ERROR "${PROGRAM} lists no test suites")
endif()

# Skipped when none of its tests passed, some were skipped and none failed (a failure's lines
# start with "[" after the list of the skipped ones; what follows the summary, the leak checker's
# table, does not).
set(skipped "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\][^\n]*\n)*([^[\n][^\n]*\n|\n)*$")
set(text "")
foreach(suite IN LISTS suites)
  string(APPEND text "add_test([=[${suite}]=] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
         "set_tests_properties([=[${suite}]=] PROPERTIES ENVIRONMENT [==[${ENVIRONMENT}]==]"
         " SKIP_REGULAR_EXPRESSION [==[${skipped}]==])\n")
  # The long ones start first in a run without measured times (ctest runs the costlier first).
  foreach(cost IN LISTS COSTS)
    if(cost MATCHES "^(.+)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL suite)
      string(APPEND text "set_tests_properties([=[${suite}]=] PROPERTIES COST ${CMAKE_MATCH_2})\n")
    endif()
  endforeach()
endforeach()
file(WRITE ${OUT}.part "${text}")
file(RENAME ${OUT}.part ${OUT})
