# Precompiled headers for the targets of the unity build (cmake/UnityBuild.cmake).
# Each batch otherwise parses the same heavy headers again: Qt's widgets, the
# standard library and, in the tests, GoogleTest and GoogleMock.
#
# A precompiled header costs seconds to build, and most targets have only a
# few batches, so one is built per family of targets and shared by all of them:
#   pvn_pch_qt_library         Qt libraries (position-independent code)
#   pvn_pch_qt_library_hidden  Qt libraries and plug-ins that export only
#                              what they mark (the wizards)
#   pvn_pch_qt_test            Qt test programs (position-independent executables)
#   pvn_pch_test               the other test programs (GoogleTest and the
#                              standard library)
#   pvn_pch_library            libraries without Qt (the standard library): the
#                              communication library, the object model, the
#                              simulator's parts, the platform library
# Clang takes a precompiled header only with the same language options (-fPIC
# or -fPIE, symbol visibility, sanitizers) and the macros it was built with
# defined alike; extra macros of a target are fine as long as the headers
# inside do not read them. So each family's donor links the least its members
# all link, and QtTest stays out (its header reads which other Qt libraries a
# target links). With clang only (see pvn_precompiled_headers_all).
#
# A library without Qt spends about a third of its compile on the standard
# library's headers, the same in each batch, so it shares their header too.
#
# Every source of a Qt family's target then sees Qt's headers first, and with
# them Qt's keyword macros (signals, slots, emit, foreach, forever): a source
# kept out of the batches for such a name (PVN_UNITY_OWN_UNITS) does without.
#
# ccache caches these compiles with CCACHE_SLOPPINESS=pch_defines,time_macros;
# the precompiled headers leave out the headers' times for it. They name the
# build folder, though: another checkout compiles their users again.

set(PVN_PCH_STANDARD_HEADERS
  <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <filesystem> <functional>
  <map> <memory> <mutex> <optional> <set> <span> <string> <string_view> <thread>
  <utility> <vector>)
set(PVN_PCH_QT_HEADERS <QtWidgets>)
set(PVN_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

# A target that only builds the precompiled header its family reuses.
function(pvn_pch_donor name)
  cmake_parse_arguments(DONOR "PIE;HIDDEN" "" "LINKS;HEADERS" ${ARGN})
  # CMake places the header of a target with sources only.
  set(source ${PROJECT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "")
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE ${DONOR_LINKS})
  target_precompile_headers(${name} PRIVATE ${DONOR_HEADERS})
  if(DONOR_PIE)
    # An executable's compile flag; an object library would get -fPIC.
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${name} PRIVATE -fPIE)
  endif()
  if(DONOR_HIDDEN)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
  if(DONOR_LINKS MATCHES "GTest::gmock" AND COMMAND pvn_test_program_sanitizers)
    pvn_test_program_sanitizers(${name})
  endif()
  # Without the headers' times in it, the header is the same in every build,
  # and the compiles that use it keep their cache entries.
  target_compile_options(${name} PRIVATE -Xclang -fno-pch-timestamp)
endfunction()

# The family of a target (the name of its donor), or "" for one that keeps to
# parsing its headers (a program of neither Qt nor tests, a library that
# hides only some of its symbols).
function(pvn_pch_family target out)
  set(${out} "" PARENT_SCOPE)
  get_target_property(type ${target} TYPE)
  get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
  get_target_property(inlines ${target} VISIBILITY_INLINES_HIDDEN)
  if(NOT visibility AND NOT inlines)
    set(hidden "")
  elseif(visibility STREQUAL "hidden" AND inlines)
    set(hidden "_hidden")
  else()
    return()
  endif()
  pvn_links_to(${target} Qt6::Widgets qt)
  pvn_links_to(${target} GTest::gmock gmock)
  if(qt AND type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
    set(${out} pvn_pch_qt_library${hidden} PARENT_SCOPE)
  elseif(NOT qt AND NOT gmock AND NOT hidden AND type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
    set(${out} pvn_pch_library PARENT_SCOPE)
  elseif(type STREQUAL "EXECUTABLE" AND gmock AND NOT hidden)
    if(qt)
      set(${out} pvn_pch_qt_test PARENT_SCOPE)
    else()
      set(${out} pvn_pch_test PARENT_SCOPE)
    endif()
  endif()
endfunction()

function(pvn_pch_make_donor family)
  set(options)
  if(family MATCHES "_hidden$")
    list(APPEND options HIDDEN)
  endif()
  if(family STREQUAL "pvn_pch_test")
    pvn_pch_donor(${family} PIE LINKS GTest::gtest GTest::gmock
      HEADERS ${PVN_PCH_STANDARD_HEADERS} ${PVN_PCH_TEST_HEADERS})
  elseif(family STREQUAL "pvn_pch_library")
    pvn_pch_donor(${family} HEADERS ${PVN_PCH_STANDARD_HEADERS})
  elseif(family STREQUAL "pvn_pch_qt_test")
    pvn_pch_donor(${family} PIE LINKS Qt6::Widgets GTest::gtest GTest::gmock
      HEADERS ${PVN_PCH_STANDARD_HEADERS} ${PVN_PCH_QT_HEADERS} ${PVN_PCH_TEST_HEADERS})
  else()
    pvn_pch_donor(${family} ${options} LINKS Qt6::Widgets
      HEADERS ${PVN_PCH_STANDARD_HEADERS} ${PVN_PCH_QT_HEADERS})
  endif()
endfunction()

function(pvn_precompiled_headers target)
  pvn_pch_family(${target} family)
  get_target_property(sources ${target} SOURCES)
  # Qt's headers go only before sources that share a batch with others, which
  # therefore already see the keyword macros of the Qt headers before them.
  if(NOT family OR (family MATCHES "_qt_" AND NOT sources MATCHES "_unity/batch_"))
    return()
  endif()
  if(NOT TARGET ${family})
    pvn_pch_make_donor(${family})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${family})
  # The header is C++; a C source (a plug-in's version record) does without.
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(source ${sources})
    if(source MATCHES "\\.c$")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  foreach(own ${PVN_UNITY_OWN_UNITS})
    set_source_files_properties(${PROJECT_SOURCE_DIR}/${own} TARGET_DIRECTORY ${target}
      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endforeach()
endfunction()

function(pvn_precompiled_headers_all)
  # Clang only: GCC's header of the same headers is some 370 MB and takes about
  # 50 s to build, and a batch that loads it spends most of what it saves on
  # reading it in.
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  if(PVN_BUILD_GUI)
    # Qt's targets are known in the folders that looked Qt up; the donors are
    # made here, at the top.
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
  endif()
  pvn_folders_below(${PROJECT_SOURCE_DIR} added)
  set(targets)
  # The folders of the unity build, and the platform library's, whose few
  # sources compile one by one, each with the standard library's headers.
  foreach(folder ${PVN_UNITY_FOLDERS} platform)
    if(${PROJECT_SOURCE_DIR}/${folder} IN_LIST added)
      pvn_targets_below(${PROJECT_SOURCE_DIR}/${folder} below)
      list(APPEND targets ${below})
    endif()
  endforeach()
  foreach(target ${targets})
    pvn_precompiled_headers(${target})
  endforeach()
endfunction()
