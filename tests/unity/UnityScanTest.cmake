# Configures the probe project (probe/) in batches with the checkout's scan,
# builds it and runs its programs. Each program holds a pair of sources that
# declare a function or object of the same name, each calling its own, the
# first's the better match for the second's call: in one batch the second's
# call would bind to the first's function without a word. The test fails when
# a pair shares a batch, when no two sources share one at all, or when a
# program prints other values than its sources make.
# Variables: CHECKOUT (the checkout's top), WORK (a folder made afresh),
# GENERATOR and CXX (the generator and C++ compiler to build with).
cmake_minimum_required(VERSION 3.25)
foreach(var CHECKOUT WORK GENERATOR CXX)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "UnityScanTest.cmake needs ${var}")
  endif()
endforeach()

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}\n${errors}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
run("configuring the probe" ${CMAKE_COMMAND} -S ${CHECKOUT}/tests/unity/probe -B ${WORK} -G ${GENERATOR}
    -D CHECKOUT=${CHECKOUT} -D CMAKE_CXX_COMPILER=${CXX} -D CMAKE_BUILD_TYPE=Debug)

# program: the pair of sources (the Qt one is configured, not built).
set(pairs
    "attribute_probe:AttributeFirst.cpp:AttributeSecond.cpp"
    "macro_probe:MacroFirst.cpp:MacroSecond.cpp"
    "qt_probe:QtFirst.cpp:QtSecond.cpp")
set(failures "")
set(shared FALSE)
foreach(pair ${pairs})
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 program)
  list(GET pair 1 first)
  list(GET pair 2 second)
  file(GLOB batches ${WORK}/sources/${program}_unity/batch_*.cpp)
  foreach(batch ${batches})
    file(STRINGS ${batch} included REGEX "^#include")
    list(LENGTH included count)
    if(count GREATER 1)
      set(shared TRUE)
    endif()
    if(included MATCHES "/${first}\"" AND included MATCHES "/${second}\"")
      string(APPEND failures "${program}: ${first} and ${second} share ${batch}\n")
    endif()
  endforeach()
endforeach()
if(NOT shared)
  string(APPEND failures "no batch holds more than one source: the probe shows nothing\n")
endif()

run("building the probe" ${CMAKE_COMMAND} --build ${WORK})
foreach(program attribute_probe macro_probe)
  run("running ${program}" ${WORK}/sources/${program})
  string(STRIP "${output}" output)
  if(NOT output STREQUAL "20 250")
    string(APPEND failures "${program} printed \"${output}\", not \"20 250\"\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
