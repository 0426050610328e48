# The sample drive library's list of drives (drives/library.tsv, written by
# drives/tools/generate.py) as a C++ header, so that the simulator's node table
# and the program's default list of definition files come from the one list the
# generator writes. The header is written at configure time, again whenever the
# list changes, into ${PVN_GENERATED_DIR}/SampleLibrary.h; a target that
# includes it adds that folder to its include path. Each folder that needs it
# includes this file; it runs once.
include_guard(GLOBAL)
set(PVN_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated CACHE INTERNAL "generated headers")

function(pvn_sample_library_header)
  set(list_file ${PROJECT_SOURCE_DIR}/drives/library.tsv)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} lines)
  set(drives "")
  set(offered "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "\r$" "" line "${line}")
    if(line MATCHES "^#" OR line MATCHES "^node\t" OR line STREQUAL "")
      continue()
    endif()
    string(REPLACE "\t" ";" fields "${line}")
    list(LENGTH fields count)
    if(NOT count EQUAL 8)
      message(FATAL_ERROR "${list_file}: a line without its eight fields: ${line}")
    endif()
    list(GET fields 0 node)
    list(GET fields 1 kind)
    list(GET fields 2 type)
    list(GET fields 3 model)
    list(GET fields 4 definition)
    list(GET fields 5 parameters)
    list(GET fields 6 model_text)
    list(GET fields 7 place)
    if(kind STREQUAL "register")
      set(kind Register)
    elseif(kind STREQUAL "sap")
      set(kind Sap)
    elseif(kind STREQUAL "panellink")
      set(kind PanelLink)
    else()
      message(FATAL_ERROR "${list_file}: drive ${node} of no known kind: ${kind}")
    endif()
    if(model_text STREQUAL "-")
      set(model_text "")
    endif()
    string(APPEND drives "    {${node}, Kind::${kind}, ${type}, L\"${model}\", L\"${definition}\", L\"${parameters}\", L\"${model_text}\"},\n")
    if(NOT place STREQUAL "-")
      # Zero-padded, so that the places sort as numbers.
      string(LENGTH "${place}" digits)
      math(EXPR padding "4 - ${digits}")
      string(REPEAT "0" ${padding} zeros)
      list(APPEND offered "${zeros}${place}:${definition}")
    endif()
  endforeach()
  list(SORT offered)
  set(files "")
  foreach(entry IN LISTS offered)
    string(REGEX REPLACE "^[0-9]+:" "" file "${entry}")
    string(APPEND files "    L\"${file}\",\n")
  endforeach()
  file(CONFIGURE OUTPUT ${PVN_GENERATED_DIR}/SampleLibrary.h CONTENT [=[
#pragma once
// Written by cmake/SampleLibrary.cmake from drives/library.tsv (which
// drives/tools/generate.py writes): do not edit. The drives of the sample drive
// library as the simulator puts them on its bus, and the definition files the
// program offers by default, in the order of its list.
namespace samplelibrary {

enum class Kind { Register, Sap, PanelLink };

struct Drive {
    unsigned short node;
    Kind kind;
    unsigned short driveType;      // 1 AC, 2 DC
    const wchar_t* model;          // the drive-type text
    const wchar_t* definitionFile;
    const wchar_t* parameterFile;  // relative to the library folder
    const wchar_t* modelText;      // SAP drives: what the drive reports as its model
};

inline constexpr Drive kDrives[] = {
@drives@};

inline constexpr const wchar_t* kOfferedDefinitionFiles[] = {
@files@};

} // namespace samplelibrary
]=] @ONLY)
endfunction()

pvn_sample_library_header()
