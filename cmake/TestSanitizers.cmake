# The sanitizer build checks the program's code, its libraries, plug-ins and the
# simulator, with AddressSanitizer and UBSan. The test programs' own code carries
# AddressSanitizer only: UBSan's checks of every arithmetic operation, pointer use
# and virtual call made their compiles about a third longer and their objects two
# and a half times larger, to check code whose faults a failed assertion shows.
# A memory fault of a test's own code is still found there, and every UBSan check
# of the code it drives stays in that code. A test program is an executable that
# links GoogleMock; the precompiled headers of the test programs (PrecompiledHeaders.cmake)
# take the same options, as clang wants them alike.

function(pvn_test_program_sanitizers target)
  if(NOT PVN_SANITIZE)
    return()
  endif()
  get_target_property(options ${target} COMPILE_OPTIONS)
  if(NOT options)
    return()
  endif()
  list(TRANSFORM options REPLACE "^-fsanitize=address,undefined$" "-fsanitize=address")
  set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${options}")
endfunction()

# Every test program below the folder.
function(pvn_test_programs_sanitizers dir)
  pvn_targets_below(${dir} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    pvn_links_to(${target} GTest::gmock gmock)
    if(gmock)
      pvn_test_program_sanitizers(${target})
    endif()
  endforeach()
endfunction()
