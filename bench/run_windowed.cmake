# Runs a windowed benchmark for a smoke test: on the display there is, else under a virtual X
# server (xvfb-run) when one can be had, else as it is (the program then skips itself).
#   cmake -DPROGRAM=... "-DARGS=a;b;c" -P run_windowed.cmake
set(command ${PROGRAM} ${ARGS})
if(NOT DEFINED ENV{DISPLAY} OR "$ENV{DISPLAY}" STREQUAL "")
  find_program(XVFB_RUN xvfb-run)
  if(XVFB_RUN)
    set(command ${XVFB_RUN} -a -s "-screen 0 1280x800x24" ${command})
  endif()
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${status}")
endif()
