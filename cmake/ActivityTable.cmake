# The list of activities, activities/activities.tsv, is the one truth that both the game's table
# (activities/Activities.cpp) and the pack build follow. The table's source gets the names as
# HORSECARE_ACTIVITY_LIST and fails to compile when its rows differ from them.

# Sets OUT to the names of the table TSV (its first column, comment lines skipped), separated by
# spaces, and makes the build configure again when the table changes.
function(horsecare_activity_list tsv out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tsv})
  file(STRINGS ${tsv} lines REGEX "^[^#]")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "\t.*$" "" name "${line}")
    string(STRIP "${name}" name)
    string(STRIP "${line}" whole)
    if(whole STREQUAL "")
      continue()
    endif()
    if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      message(FATAL_ERROR "${tsv}: '${line}' does not start with an activity's class name")
    endif()
    list(APPEND names ${name})
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "${tsv} lists no activity")
  endif()
  list(JOIN names " " joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

# Compiles SOURCE (a copy of activities/Activities.cpp) against the list of TSV.
function(horsecare_activity_table source tsv)
  horsecare_activity_list(${tsv} names)
  set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS "HORSECARE_ACTIVITY_LIST=\"${names}\"")
endfunction()
