# Run after a test program links (cmake -P): lists its GoogleTest tests and
# writes the ctest file that runs them: the program's tests in one process, as
# one ctest test named after the program.
#
# Starting a sanitized test program, and the first Qt window, font and
# simulated bus in it, costs more CPU than most tests do: a process per test
# spent more than half of the test run starting them, and a process per suite
# still about a quarter. Tests whose full name matches LONG get a ctest test of
# their own ("program:Suite.Test") that ctest starts first (COST), so that a run
# on few cores does not wait for them at its end; the program's run leaves them
# out.
# The other programs start largest first, those marked FIRST (long for their
# number of tests) before them.
#
# Tests whose full name matches ALONE measure time itself (how soon a cancel
# ends a scan, how late a tick comes); a busy machine can stretch what they
# measure, so each gets a ctest test of its own, labelled "alone", that ctest
# runs while no other test runs.
#
# A program whose tests each run a whole wizard takes minutes on a busy
# machine: PARTS above 1 shares its other tests, in turn, among that many ctest
# tests ("program:part2of3"), each its own process, so that none comes near the
# time limit.
#
# A test that runs a simulation over a range of seeds (the first and the
# count read from two environment variables) works a core for minutes on a busy
# machine: SEEDS shares its seeds among ctest tests of their own
# ("program:Suite.Test:seeds1to250"), each the same test over its share of the
# range, started first as the long tests are.
#
# Variables: PROGRAM (the target's name), EXE, WORKDIR, OUT (the ctest file),
# LABELS (separated by ","), LONG and ALONE (regular expressions on "Suite.Test"),
# PARTS (a number, 1 for one ctest test), FIRST (1 to start the program's ctest
# tests before the other programs'); ENVIRONMENT, if given, the variables
# (NAME=value) every ctest test of the program runs with (the target's property
# PVN_TEST_ENVIRONMENT); SEEDS, if given, the seeded tests separated by ",",
# each "Suite.Test:FIRST_VARIABLE:COUNT_VARIABLE:seeds:shares" (the target's
# property PVN_TEST_SEEDS, see pvn_split_seeds in tests/CMakeLists.txt).
cmake_policy(VERSION 3.25)
foreach(var PROGRAM EXE WORKDIR OUT LABELS LONG ALONE PARTS FIRST)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ProgramTests.cmake needs ${var}")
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

# The seeded tests: their names, and each one's variables, seeds and shares.
set(seeded)
if(SEEDS)
  string(REPLACE "," ";" seed_specs "${SEEDS}")
  foreach(spec IN LISTS seed_specs)
    if(spec STREQUAL "")
      continue()
    endif()
    if(NOT spec MATCHES "^([A-Za-z0-9_/]+\\.[A-Za-z0-9_/]+):([A-Z0-9_]+):([A-Z0-9_]+):([0-9]+):([0-9]+)$")
      message(FATAL_ERROR "ProgramTests.cmake: a seeded test as Suite.Test:FIRST:COUNT:seeds:shares, not ${spec}")
    endif()
    list(APPEND seeded ${CMAKE_MATCH_1})
    set(seeds_of_${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} ${CMAKE_MATCH_5})
  endforeach()
endif()

set(long)
set(alone)
set(split)
set(others)
set(count 0)
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.$")
    set(suite ${CMAKE_MATCH_1})
  elseif(suite AND line MATCHES "^  ([A-Za-z0-9_/]+)$")
    set(test "${suite}.${CMAKE_MATCH_1}")
    if(test IN_LIST seeded)
      list(APPEND split ${test})
    elseif(test MATCHES "${ALONE}")
      list(APPEND alone ${test})
    elseif(test MATCHES "${LONG}")
      list(APPEND long ${test})
    else()
      list(APPEND others ${test})
      math(EXPR count "${count} + 1")
    endif()
  endif()
endforeach()

string(REPLACE "," ";" labels "${LABELS}")
set(environment "")
if(ENVIRONMENT)
  set(environment " ENVIRONMENT [==[${ENVIRONMENT}]==]")
endif()
set(text "")
# name: the ctest test; filter: the program's --gtest_filter. ctest starts the
# highest cost first: the long tests (1000), the programs marked FIRST (500 more
# than their number of tests), then the others by their number of tests.
set(first_cost 0)
if(FIRST)
  set(first_cost 500)
endif()
macro(add_ctest_test name filter cost)
  string(APPEND text
    "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==] --gtest_also_run_disabled_tests)\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
    " LABELS [==[${labels}]==] COST ${cost}${environment})\n")
endmacro()

foreach(test IN LISTS long)
  add_ctest_test("${PROGRAM}:${test}" "${test}" 1000)
endforeach()
# Each share of a seeded test: the seeds from..to, the last share taking what
# the division leaves.
foreach(test IN LISTS split)
  list(GET seeds_of_${test} 0 first_variable)
  list(GET seeds_of_${test} 1 count_variable)
  list(GET seeds_of_${test} 2 seeds)
  list(GET seeds_of_${test} 3 shares)
  math(EXPR share_size "${seeds} / ${shares}")
  set(from 1)
  foreach(share RANGE 1 ${shares})
    if(share EQUAL shares)
      math(EXPR size "${seeds} - ${from} + 1")
    else()
      set(size ${share_size})
    endif()
    math(EXPR to "${from} + ${size} - 1")
    set(name "${PROGRAM}:${test}:seeds${from}to${to}")
    set(share_environment "${first_variable}=${from};${count_variable}=${size}")
    if(ENVIRONMENT)
      set(share_environment "${ENVIRONMENT};${share_environment}")
    endif()
    string(APPEND text
      "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${test}]==] --gtest_also_run_disabled_tests)\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
      " LABELS [==[${labels}]==] COST 1000 ENVIRONMENT [==[${share_environment}]==])\n")
    math(EXPR from "${to} + 1")
  endforeach()
endforeach()
foreach(test IN LISTS alone)
  string(APPEND text
    "add_test([==[${PROGRAM}:${test}]==] [==[${EXE}]==] [==[--gtest_filter=${test}]==] --gtest_also_run_disabled_tests)\n"
    "set_tests_properties([==[${PROGRAM}:${test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
    " LABELS [==[${labels};alone]==] RUN_SERIAL TRUE${environment})\n")
endforeach()
if(PARTS GREATER 1 AND count GREATER 1)
  foreach(part RANGE 1 ${PARTS})
    set(share)
    set(index 0)
    foreach(test IN LISTS others)
      math(EXPR turn "${index} % ${PARTS} + 1")
      if(turn EQUAL part)
        list(APPEND share ${test})
      endif()
      math(EXPR index "${index} + 1")
    endforeach()
    if(share)
      list(LENGTH share size)
      list(JOIN share ":" filter)
      math(EXPR size "${size} + ${first_cost}")
      add_ctest_test("${PROGRAM}:part${part}of${PARTS}" "${filter}" ${size})
    endif()
  endforeach()
elseif(count GREATER 0)
  set(filter "*")
  set(left_out ${long} ${alone} ${split})
  if(left_out)
    list(JOIN left_out ":" left_out)
    set(filter "*:-${left_out}")
  endif()
  math(EXPR count "${count} + ${first_cost}")
  add_ctest_test("${PROGRAM}" "${filter}" ${count})
endif()

# Written aside and renamed into place: ctest may read the folder's test files
# while another program of the build is linked (scripts/test runs the threads
# tests of the lower layers while the rest of their build goes on).
file(WRITE "${OUT}.new" "${text}")
file(RENAME "${OUT}.new" "${OUT}")
