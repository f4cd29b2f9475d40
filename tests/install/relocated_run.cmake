# Installs the build into a scratch DESTDIR, moves the prefix elsewhere and runs the moved
# game through the menu entry's command, from an unrelated folder and with a fresh home,
# without HORSECARE_ASSETS: it must find its pack beside itself.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${WORK}/dest ${CMAKE_COMMAND} --install ${BUILD}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${err}")
endif()
set(moved ${WORK}/moved)
file(RENAME ${WORK}/dest${PREFIX} ${moved})

set(expected bin/horsecare share/horsecare/pack-manifest.tsv share/applications/${APP_ID}.desktop
    share/metainfo/${APP_ID}.metainfo.xml share/icons/hicolor/scalable/apps/${APP_ID}.svg
    share/man/man6/horsecare.6.gz share/doc/horsecare/README.md share/doc/horsecare/LICENSE
    share/doc/horsecare/copyright)
foreach(size 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(f IN LISTS expected)
  if(NOT EXISTS ${moved}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# The command of the menu entry, found through PATH as a desktop would.
file(STRINGS ${moved}/share/applications/${APP_ID}.desktop exec REGEX "^Exec=")
string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" command "${exec}")
find_program(program ${command} PATHS ${moved}/bin NO_DEFAULT_PATH NO_CACHE REQUIRED)

file(MAKE_DIRECTORY ${WORK}/elsewhere ${WORK}/home)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=HORSECARE_ASSETS --unset=HORSECARE_DATA_DIR
                        --unset=XDG_CONFIG_HOME --unset=XDG_DATA_HOME HOME=${WORK}/home
                        ${program} --headless --seed 1 --verbose --script ${SCRIPT}
                WORKING_DIRECTORY ${WORK}/elsewhere
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the moved game ended with ${rc}:\n${out}\n${err}")
endif()
if(NOT err MATCHES "the asset pack in ${moved}/share/horsecare")
  message(FATAL_ERROR "the moved game did not use the pack beside it:\n${err}")
endif()
# The settings go to the XDG config folder; nothing else is stored.
file(GLOB_RECURSE stored RELATIVE ${WORK}/home ${WORK}/home/*)
if(NOT stored STREQUAL ".config/horsecare/settings.json")
  message(FATAL_ERROR "expected only .config/horsecare/settings.json in the home folder, found: ${stored}")
endif()
