# Starts a copy of the program that has no usable pack, in several ways; each must end at
# once with status 1 and one message that says where it looked and what is wrong.
if(EXISTS ${INSTALLED_PACK})
  message("SKIPPED: a pack is installed in ${INSTALLED_PACK}, so the program would find it")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
file(COPY ${PROGRAM} DESTINATION ${WORK}/bin)
get_filename_component(name ${PROGRAM} NAME)
set(program ${WORK}/bin/${name})
set(beside ${WORK}/share/horsecare)

# case: setup, extra arguments, environment, expected message
function(expect_refusal label args env pattern)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=HORSECARE_ASSETS ${env}
                          ${program} --headless --script ${WORK}/none.script ${args}
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "${pattern}")
    message(FATAL_ERROR "${label}: expected status 1 and a message matching '${pattern}', got ${rc}:\n${out}${err}")
  endif()
  string(REGEX MATCHALL "horsecare: " lines "${err}")
  list(LENGTH lines n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "${label}: expected one message, got:\n${err}")
  endif()
endfunction()

expect_refusal("no pack anywhere" "" ""
               "no asset pack found. Looked in:\n  ${beside} \\(beside the program\\): not there\n  ${INSTALLED_PACK} \\(the install prefix\\): not there")
file(MAKE_DIRECTORY ${beside})
file(WRITE ${beside}/mainMenu.png "picture")
expect_refusal("a folder without a manifest" "" "" "${beside} \\(beside the program\\): no pack-manifest.tsv")
file(WRITE ${beside}/pack-manifest.tsv "# path\tbytes\nmainMenu.png\t7\nsounds/bg.mp3\t100\n")
expect_refusal("an incomplete pack" "" ""
               "the asset pack in ${beside} \\(beside the program\\) is incomplete: 1 of its 2 files is missing or damaged \\(sounds/bg.mp3\\)")
file(WRITE ${beside}/pack-manifest.tsv "# path\tbytes\nmainMenu.png\t8\n")
expect_refusal("a file of the wrong size" "" "" "its only file is missing or damaged \\(mainMenu.png\\)")
file(WRITE ${beside}/pack-manifest.tsv "# path\tbytes\tcrc32\nmainMenu.png\t7\t16db4f89\n")
file(WRITE ${beside}/mainMenu.png "pictur3")
expect_refusal("a file damaged without a change of size" "" "" "its only file is missing or damaged \\(mainMenu.png\\)")
expect_refusal("--assets wins" "--assets;${WORK}/nowhere" ""
               "Looked in:\n  ${WORK}/nowhere \\(--assets\\): not there\nName one")
expect_refusal("HORSECARE_ASSETS wins" "" "HORSECARE_ASSETS=${WORK}/bin" "${WORK}/bin \\(HORSECARE_ASSETS\\): no pack-manifest")
