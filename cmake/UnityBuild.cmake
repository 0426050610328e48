# Unity build: each target compiles its C++ sources in batches, one generated
# source per batch that includes them. Without optimisation most of a compile
# is the code of the inline functions and templates a source uses (Qt's, the
# standard library's, GoogleTest's), which every source emits again; a batch
# emits them once.
#
# The generated sources include the real ones by their path below the checkout,
# so that their text is the same in every checkout and a compiler cache serves
# one checkout's objects to another. Sources whose file-local names are the same
# go to different batches (see pvn_unity_scan); a source that still cannot share
# a batch is kept apart in PVN_UNITY_OWN_UNITS below, or with
#   set_source_files_properties(X.cpp PROPERTIES PVN_OWN_UNIT ON)
set(PVN_UNITY_BATCH_SIZE 40 CACHE STRING "Sources per generated source of the unity build")
# The folders (below the checkout) whose targets are built so.
set(PVN_UNITY_FOLDERS app wizards tests objectmodel simulator pvncom32)
# Sources (below the checkout) compiled on their own all the same: they use a
# name that Qt's headers, included by the sources before them, define as a macro.
set(PVN_UNITY_OWN_UNITS app/sptool/CPageSPState.cpp)

# Every folder the build added, at dir and below it.
function(pvn_folders_below dir out)
  set(folders ${dir})
  get_property(added DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder ${added})
    pvn_folders_below(${folder} below)
    list(APPEND folders ${below})
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Every target defined in dir and below it.
function(pvn_targets_below dir out)
  pvn_folders_below(${dir} folders)
  set(targets)
  foreach(folder ${folders})
    get_property(defined DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND targets ${defined})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The target's C++ sources of the checkout (not generated ones) that may share a batch.
function(pvn_unity_sources target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(eligible)
  foreach(source ${sources})
    if(source MATCHES "\\$<" OR NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${path} NORMALIZE generated)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE checked_in)
    if(generated OR NOT checked_in)
      continue()
    endif()
    get_source_file_property(own ${path} TARGET_DIRECTORY ${target} PVN_OWN_UNIT)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    if(NOT own AND NOT relative IN_LIST PVN_UNITY_OWN_UNITS)
      list(APPEND eligible ${path})
    endif()
  endforeach()
  set(${out} ${eligible} PARENT_SCOPE)
endfunction()

# The file-local names a source declares at its top level (the names of its
# types, constants, variables and free functions, read from lines that start in
# the first column, the further declarators of such a line that ends in a comma
# on the indented lines after it, and the enumerators of an unscoped enum), in
# names; the namespaces its top level uses (using namespace X;), in directives;
# leaks is true when its top level reaches into the sources after it in a batch
# in another way (#define).
function(pvn_unity_scan path names leaks directives)
  file(STRINGS ${path} lines REGEX "^[A-Za-z#}]|^ +[A-Za-z_][A-Za-z0-9_]* *(=[^=]|,|$)")
  set(found)
  set(used)
  set(leaking FALSE)
  # "declarators" while a top-level declaration goes on past its line,
  # "enumerators" inside an unscoped enum's braces.
  set(open "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^ ")
      if(open STREQUAL "enumerators" AND line MATCHES "^ +([A-Za-z_][A-Za-z0-9_]*)")
        list(APPEND found ${CMAKE_MATCH_1})
      elseif(open STREQUAL "declarators")
        string(REGEX MATCHALL "(^|,) *[A-Za-z_][A-Za-z0-9_]* *=[^=]" more "${line}")
        foreach(declarator ${more})
          string(REGEX REPLACE "^,? *([A-Za-z_][A-Za-z0-9_]*).*" "\\1" name "${declarator}")
          list(APPEND found ${name})
        endforeach()
        if(NOT line MATCHES ", *$")
          set(open "")
        endif()
      endif()
      continue()
    endif()
    set(open "")
    if(line MATCHES "^using namespace +std::([a-z_]+::)?[a-z_]*literals *;")
      # Literal suffixes only (10ms, "x"s): they reach no other name.
    elseif(line MATCHES "^using namespace +([A-Za-z_][A-Za-z0-9_:]*) *;")
      list(APPEND used ${CMAKE_MATCH_1})
    elseif(line MATCHES "^(using namespace|#define)")
      set(leaking TRUE)
    elseif(line MATCHES "^(#|}|namespace|template|extern \"C\" *{)")
    elseif(line MATCHES "^enum( +[A-Za-z_][A-Za-z0-9_]*)?( *:[^{;]*)? *{?$")
      # An unscoped enum whose enumerators follow on lines of their own.
      if(line MATCHES "^enum +([A-Za-z_][A-Za-z0-9_]*)")
        list(APPEND found ${CMAKE_MATCH_1})
      endif()
      set(open "enumerators")
    elseif(line MATCHES "^(struct|class|union|enum)( +class| +struct)? +([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND found ${CMAKE_MATCH_3})
    elseif(line MATCHES "^using +([A-Za-z_][A-Za-z0-9_]*) *=")
      list(APPEND found ${CMAKE_MATCH_1})
    elseif(line MATCHES "^[^(=;]*[^:A-Za-z0-9_]([A-Za-z_][A-Za-z0-9_]*) *(\\[[A-Za-z0-9_ ]*\\])? *[=({;]")
      list(APPEND found ${CMAKE_MATCH_1})
      # Further declarators of the line: "constexpr UINT kOK = 1, kCancel = 2;".
      string(REGEX MATCHALL ", *[A-Za-z_][A-Za-z0-9_]* *=[^=]" more "${line}")
      foreach(declarator ${more})
        string(REGEX REPLACE "^, *([A-Za-z_][A-Za-z0-9_]*).*" "\\1" name "${declarator}")
        list(APPEND found ${name})
      endforeach()
      if(line MATCHES ", *$")
        set(open "declarators")
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  list(REMOVE_DUPLICATES used)
  set(${names} ${found} PARENT_SCOPE)
  set(${leaks} ${leaking} PARENT_SCOPE)
  set(${directives} ${used} PARENT_SCOPE)
endfunction()

# The names that the namespaces a source uses (using namespace X;) bring into
# it from the checkout's headers it includes: each such header that opens one
# of those namespaces gives the names it declares at its top level. Headers are
# found by file name (pvn_unity_build_all lists them), every match counting.
function(pvn_unity_imports path directives out)
  set(imported)
  if(directives)
    file(STRINGS ${path} includes REGEX "^#include +\"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include +\"([^\"]+)\".*" "\\1" header "${line}")
      cmake_path(GET header FILENAME name)
      foreach(found ${pvn_unity_header_${name}})
        file(STRINGS ${found} opened REGEX "^namespace +[A-Za-z_][A-Za-z0-9_:]* *{")
        set(opens FALSE)
        foreach(directive ${directives})
          foreach(line2 IN LISTS opened)
            string(REGEX REPLACE "^namespace +([A-Za-z_][A-Za-z0-9_:]*).*" "\\1" space "${line2}")
            if(directive STREQUAL space OR directive MATCHES "::${space}$")
              set(opens TRUE)
            endif()
          endforeach()
        endforeach()
        if(opens)
          pvn_unity_scan(${found} names leaks used)
          list(APPEND imported ${names})
        endif()
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES imported)
  endif()
  set(${out} ${imported} PARENT_SCOPE)
endfunction()

# Replaces the target's eligible sources by generated batches. A source joins the
# first open batch that has room, declares none of its file-local names,
# imports none of them and uses no namespace the source does not use itself.
# A using directive reaches both ways: into the sources after it (a source that
# uses the same namespaces anyway may follow it), and the names it imports
# (pvn_unity_imports) meet the file-local names of every other source of the
# batch: an anonymous namespace's kCancel beside X::kCancel is ambiguous wherever
# a source using X names kCancel. A source that leaks into the sources after it
# in another way closes its batch, as its last.
# Every target of a folder is handled, so that a source two targets share is
# compiled through a batch in both.
function(pvn_unity_build target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
    return()
  endif()
  pvn_unity_sources(${target} sources)
  if(NOT sources)
    return()
  endif()
  set(batches 0)
  foreach(path ${sources})
    pvn_unity_scan(${path} names leaks directives)
    pvn_unity_imports(${path} "${directives}" imports)
    set(chosen -1)
    if(batches GREATER 0)
      math(EXPR last "${batches} - 1")
      foreach(index RANGE ${last})
        if(batch_${index}_closed OR batch_${index}_count EQUAL PVN_UNITY_BATCH_SIZE)
          continue()
        endif()
        set(clash FALSE)
        foreach(name ${names})
          if(name IN_LIST batch_${index}_names OR name IN_LIST batch_${index}_imports)
            set(clash TRUE)
            break()
          endif()
        endforeach()
        foreach(name ${imports})
          if(name IN_LIST batch_${index}_names)
            set(clash TRUE)
            break()
          endif()
        endforeach()
        foreach(directive ${batch_${index}_directives})
          if(NOT directive IN_LIST directives)
            set(clash TRUE)
            break()
          endif()
        endforeach()
        if(NOT clash)
          set(chosen ${index})
          break()
        endif()
      endforeach()
    endif()
    if(chosen EQUAL -1)
      set(chosen ${batches})
      math(EXPR batches "${batches} + 1")
      set(batch_${chosen}_count 0)
      set(batch_${chosen}_names)
      set(batch_${chosen}_imports)
      set(batch_${chosen}_directives)
      set(batch_${chosen}_content "")
      set(batch_${chosen}_closed FALSE)
    endif()
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    string(APPEND batch_${chosen}_content "#include \"${relative}\"\n")
    list(APPEND batch_${chosen}_names ${names})
    list(APPEND batch_${chosen}_imports ${imports})
    list(APPEND batch_${chosen}_directives ${directives})
    math(EXPR batch_${chosen}_count "${batch_${chosen}_count} + 1")
    if(leaks)
      set(batch_${chosen}_closed TRUE)
    endif()
  endforeach()
  get_target_property(binary_dir ${target} BINARY_DIR)
  math(EXPR last "${batches} - 1")
  foreach(index RANGE ${last})
    pvn_unity_write_batch(${target} ${binary_dir}/${target}_unity/batch_${index}.cpp "${batch_${index}_content}")
  endforeach()
  set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()

function(pvn_unity_write_batch target file content)
  file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
  target_sources(${target} PRIVATE ${file})
  # The checkout's top, for the included paths only (quoted includes). GCC takes
  # an included source for a header and warns of each type of its anonymous
  # namespace that a type of the source derives from (test fixtures): a warning
  # meant for headers only.
  set(options -iquote ${PROJECT_SOURCE_DIR})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND options -Wno-subobject-linkage)
  endif()
  set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES
    COMPILE_OPTIONS "${options}" SKIP_AUTOMOC ON)
endfunction()

# Only folders the build added are walked: a build without tests has no
# tests/ folders, though their sources are there.
function(pvn_unity_build_all)
  # The checkout's headers by file name, for pvn_unity_imports.
  set(globs)
  foreach(folder ${PVN_UNITY_FOLDERS} platform)
    list(APPEND globs ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  endforeach()
  file(GLOB_RECURSE headers ${globs})
  foreach(header ${headers})
    cmake_path(GET header FILENAME name)
    list(APPEND pvn_unity_header_${name} ${header})
  endforeach()
  pvn_folders_below(${PROJECT_SOURCE_DIR} added)
  foreach(folder ${PVN_UNITY_FOLDERS})
    if(NOT ${PROJECT_SOURCE_DIR}/${folder} IN_LIST added)
      continue()
    endif()
    pvn_targets_below(${PROJECT_SOURCE_DIR}/${folder} targets)
    foreach(target ${targets})
      pvn_unity_build(${target})
    endforeach()
  endforeach()
endfunction()
