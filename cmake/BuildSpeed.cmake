# Faster builds for the ones CI makes on every run; the release and package builds use neither,
# so a file that lacks an include of its own, or leans on a neighbour's, still fails there.

# The sanitizer and fuzz builds compile each target's files in groups of eight, each group as one
# file: the JSON library, the test framework and the standard library are then parsed,
# instantiated, instrumented and written once per group instead of once per file.
option(HORSECARE_UNITY "Compile the files of each target in groups, each group as one file" OFF)
if(HORSECARE_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()
# The test programs' files are mostly the test framework, the JSON library and the fixtures they
# share, instantiated and instrumented again in every group: in groups of 24 that is done a third
# as often (the engine's tests: 49 s of compiling in three groups, 37 s in one).
set(horsecare_unity_test_batch 24)

# Files compiled on their own all the same: each has a helper of the same name as a file it would
# be grouped with, or must see its headers before anyone else does (paths from the source root).
set(horsecare_unity_alone
  activities/GamePlaySceneHurtMaking.cpp activities/GamePlaySceneHorseRiding_hoofShoeing.cpp
  platform/video/GlRenderer.cpp
  tests/engine/frame_schedule_test.cpp tests/platform/services_language_test.cpp
  tests/platform/render_soft_test.cpp tests/platform/render_gl_test.cpp tests/game/hut_painting_test.cpp
  tests/game/main_menu_test.cpp)
# Marks those of them that the TARGETS compile.
function(horsecare_unity_exceptions)
  if(NOT HORSECARE_UNITY)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(srcs ${target} SOURCES)
    # Compared as normal paths: a library globbed from "." lists its files as "DIR/./FILE".
    foreach(src IN LISTS srcs)
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${PROJECT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE path)
      cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
      if(path IN_LIST horsecare_unity_alone)
        set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()

# The fuzz and web builds (clang) precompile the headers most files include, once per target.
option(HORSECARE_PRECOMPILE "Precompile the headers most files include, once per target" OFF)
set(horsecare_common_headers <nlohmann/json.hpp> <algorithm> <functional> <memory> <string> <vector>)

# Gives TARGET (a library or program with sources) the common headers and EXTRA ones, precompiled.
function(horsecare_precompile target)
  if(HORSECARE_PRECOMPILE)
    target_precompile_headers(${target} PRIVATE ${horsecare_common_headers} ${ARGN})
  endif()
endfunction()

# TARGET reads the generated asset pack when it runs, so building it builds the pack. With Ninja
# only its link waits for the pack: a dependency on the pack's target would hold back the
# compiling of every one of its files until the pack is made (about a minute of one core).
function(horsecare_needs_pack target)
  if(CMAKE_GENERATOR MATCHES "Ninja")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_BINARY_DIR}/pack.stamp)
  else()
    add_dependencies(${target} asset_pack)
  endif()
endfunction()
