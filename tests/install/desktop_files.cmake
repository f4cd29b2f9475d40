# Checks the menu entry, the metainfo file, the manual page and the tree's licensing with the
# distribution's own validators.
foreach(tool DESKTOP_FILE_VALIDATE APPSTREAMCLI MAN REUSE)
  if(NOT ${tool} OR ${tool} MATCHES "NOTFOUND$")
    message(FATAL_ERROR "${tool} is missing: install the test packages (tools/setup.sh test)")
  endif()
endforeach()

function(check label)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR (label STREQUAL "man" AND NOT err STREQUAL ""))
    message(FATAL_ERROR "${label} failed (${rc}):\n${out}\n${err}")
  endif()
endfunction()

check(desktop-file-validate ${DESKTOP_FILE_VALIDATE} ${FILES}/${APP_ID}.desktop)
check(appstreamcli ${APPSTREAMCLI} validate --no-net --pedantic ${FILES}/${APP_ID}.metainfo.xml)
check(man ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80 ${MAN} --warnings -E UTF-8 -l ${FILES}/horsecare.6)
check(reuse ${REUSE} --root ${SOURCE} lint)
