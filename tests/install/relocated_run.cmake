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
    share/man/man6/horsecare.6.gz share/doc/horsecare/GUIDE.md share/doc/horsecare/LICENSE
    share/doc/horsecare/copyright share/doc/horsecare-data/copyright)
foreach(size 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(f IN LISTS expected)
  if(NOT EXISTS ${moved}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
# The theme's icons are the pack's, linked: shipped once, and still found after the move.
file(READ_SYMLINK ${moved}/share/icons/hicolor/128x128/apps/${APP_ID}.png icon)
if(NOT icon STREQUAL "../../../../horsecare/icons/horsecare-128.png")
  message(FATAL_ERROR "the 128 px icon links to '${icon}', not to the pack's")
endif()

# Installed to another prefix than the build's, the manual page names that prefix's folders.
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/other --component program
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install --prefix failed (${rc}):\n${err}")
endif()
execute_process(COMMAND gzip -dc ${WORK}/other/share/man/man6/horsecare.6.gz OUTPUT_VARIABLE man RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT man MATCHES "${WORK}/other/share/horsecare\n" OR NOT man MATCHES "${WORK}/other/share/doc/horsecare/GUIDE.md"
   OR man MATCHES "${PREFIX}/share")
  message(FATAL_ERROR "the manual page of the install to ${WORK}/other names other folders:\n${man}")
endif()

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
