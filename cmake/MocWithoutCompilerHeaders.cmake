# moc for the targets that run it (AUTOMOC), without the compiler's own include
# directories.
#
# moc reads every header a class's header includes, for the macros defined
# there. AUTOMOC hands it the compiler's own include directories as well, and
# moc then reads the C++ standard library under Qt's headers: 0.5 s for each of
# the program's classes, where 0.2 s of it is Qt's headers and the project's.
# The standard library defines no macro moc acts on, so moc writes the same
# code without it (compared for every class of the program when this was
# written), and a build runs moc for the program's classes in less than half the
# time. A small script between AUTOMOC and moc leaves those directories out.
#
# pvn_moc_without_compiler_headers(target...): in a folder that found Qt.
function(pvn_moc_without_compiler_headers)
  if(NOT TARGET Qt6::moc)
    return()
  endif()
  get_target_property(moc Qt6::moc LOCATION)
  set(patterns)
  foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    list(APPEND patterns "-I'${dir}'")
  endforeach()
  list(JOIN patterns "|" patterns)
  if(NOT moc OR NOT patterns)
    return()
  endif()
  set(script ${PROJECT_BINARY_DIR}/moc-without-compiler-headers)
  file(CONFIGURE OUTPUT ${script} @ONLY CONTENT [[#!/bin/sh
# moc without the compiler's own include directories (cmake/MocWithoutCompilerHeaders.cmake).
for arg do
  shift
  case "$arg" in
    @patterns@) continue ;;
  esac
  set -- "$@" "$arg"
done
exec '@moc@' "$@"
]])
  file(CHMOD ${script} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                   GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  foreach(target IN LISTS ARGN)
    set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${script})
  endforeach()
endfunction()
