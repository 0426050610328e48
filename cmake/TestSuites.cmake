# Run after a test program links (cmake -P): lists its GoogleTest tests and
# writes the ctest file that runs them, one ctest test per test suite.
#
# A suite runs in one process. Starting a sanitized test program, and the first
# Qt window, font and simulated bus in it, costs more CPU than most tests do,
# so a process per test spent more than half of the test run starting them.
# Tests whose full name matches LONG get a ctest test of their own that ctest
# starts first (COST), so that a run on few cores does not wait for them at its
# end; their suite runs without them. The other suites start largest first.
#
# Variables: PROGRAM (the target's name), EXE, WORKDIR, OUT (the ctest file),
# LABELS (separated by ","), LONG (a regular expression on "Suite.Test").
foreach(var PROGRAM EXE WORKDIR OUT LABELS LONG)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "TestSuites.cmake needs ${var}")
  endif()
endforeach()

execute_process(COMMAND "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  TIMEOUT 60
  RESULT_VARIABLE result
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

# Parameterised and typed tests carry their value or type after "  #".
string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(suites)
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.$")
    set(suite ${CMAKE_MATCH_1})
    list(APPEND suites ${suite})
    set(tests_${suite})
    set(long_${suite})
  elseif(suite AND line MATCHES "^  ([A-Za-z0-9_/]+)$")
    set(test ${CMAKE_MATCH_1})
    if("${suite}.${test}" MATCHES "${LONG}")
      list(APPEND long_${suite} ${test})
    else()
      list(APPEND tests_${suite} ${test})
    endif()
  endif()
endforeach()

string(REPLACE "," ";" labels "${LABELS}")
set(text "")
# name: the ctest test; filter: the program's --gtest_filter.
macro(add_ctest_test name filter cost)
  string(APPEND text
    "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==] --gtest_also_run_disabled_tests)\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
    " LABELS [==[${labels}]==] COST ${cost})\n")
endmacro()

foreach(suite IN LISTS suites)
  set(left_out "")
  foreach(test IN LISTS long_${suite})
    add_ctest_test("${PROGRAM}:${suite}.${test}" "${suite}.${test}" 1000)
    string(APPEND left_out ":${suite}.${test}")
  endforeach()
  if(tests_${suite})
    set(filter "${suite}.*")
    if(left_out)
      string(SUBSTRING "${left_out}" 1 -1 left_out)
      set(filter "${filter}:-${left_out}")
    endif()
    list(LENGTH tests_${suite} count)
    add_ctest_test("${PROGRAM}:${suite}" "${filter}" ${count})
  endif()
endforeach()

file(WRITE "${OUT}" "${text}")
