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
# The folders and targets below a folder (pvn_targets_below).
include(${CMAKE_CURRENT_LIST_DIR}/TargetLinks.cmake)
set(PVN_UNITY_BATCH_SIZE 40 CACHE STRING "Sources per generated source of the unity build")
# The folders (below the checkout) whose targets are built so.
set(PVN_UNITY_FOLDERS app wizards tests objectmodel simulator pvncom32)
# Sources (below the checkout) compiled on their own all the same: they use a
# name that Qt's headers, included by the sources before them, define as a macro.
set(PVN_UNITY_OWN_UNITS app/sptool/CPageSPState.cpp)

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
# names; its type aliases of one line, in aliases, each as name=type with the
# blanks left out, and its using declarations (using X::y;), as y=using:X::y:
# an alias may be declared again for the same type and a using declaration
# again, so sources that declare the same one (using Kind = CFaultInjector::Kind;)
# may share a batch; the namespaces its top level uses (using namespace X;), in directives;
# leaks is true when its top level reaches into the sources after it in a batch
# in another way (#define); unread is true when a line at its top level says
# what the scan cannot read (see pvn_unity_scan_line): such a source is kept
# apart, as a name it declares may be another source's.
# A function or variable of a named namespace's block (namespace X { ... }, not
# inside an anonymous one) that is not static, inline, constexpr, const or a
# template has external linkage: it is the program's one, declared again
# wherever a header declares it, and is not file-local. Such names go to
# external, each as X:name (X the namespace's last name), and the named
# namespaces the source opens to spaces: a source whose code stands in X sees
# X:name before a file-local name of its own. Every name declared inside a
# named namespace X (through anonymous ones) goes to members as X:name too. The blocks are followed by the
# lines that open and close them: a block ends at "} // namespace", the comment
# that the formatter writes after every block of more than one line, or at the
# first "}" after a block of one complete line.
function(pvn_unity_scan path names aliases leaks directives external spaces members unread)
  # Lines that a backslash continues are left out (a macro's body): in the list
  # the backslash would join each to the line after it. A #define that reaches
  # into the sources after it is found on its first line alone. A line of the
  # top level begins with a name, "#", "}" or "//"; one that begins otherwise is
  # read too: an attribute or a qualified name ([[nodiscard]], ::testing::...)
  # before a declaration, or what the scan cannot read.
  # Read as UTF-8: a character outside ASCII (a text in German) would
  # otherwise end the line there and begin another.
  file(STRINGS ${path} lines ENCODING UTF-8
       REGEX "^[^ \t/](.*[^\\])?$|^ +[A-Za-z_][A-Za-z0-9_]* *((=[^=]|,)(.*[^\\])?)?$")
  file(STRINGS ${path} defines ENCODING UTF-8 REGEX "^#define")
  set(unreadable FALSE)
  set(found)
  set(typed)
  set(used)
  set(outside)
  set(opened)
  set(within)
  set(leaking FALSE)
  if(defines)
    set(leaking TRUE)
  endif()
  # "declarators" while a top-level declaration goes on past its line,
  # "enumerators" inside an unscoped enum's braces.
  set(open "")
  # The blocks around the line, innermost last: a named namespace's last name,
  # "-" for an anonymous namespace, "extern" for an extern "C" block; the lines
  # read inside the innermost since it opened, and whether the last ended its
  # declaration.
  set(stack)
  set(inside 0)
  set(complete TRUE)
  # The named namespace the line stands in ("" outside one or inside an anonymous
  # one), whether the declaration going on past its line has external linkage,
  # and whether the line before was a template's head.
  set(space "")
  set(spread FALSE)
  set(templated FALSE)
  # The innermost named namespace around the line, through anonymous ones, and
  # how many names and aliases were found before it.
  set(inner "")
  set(found_mark 0)
  set(typed_mark 0)
  foreach(line IN LISTS lines)
    pvn_unity_scan_members()
    if(line MATCHES "^ ")
      math(EXPR inside "${inside} + 1")
      if(open STREQUAL "enumerators")
        # Every enumerator of the line: "kA = 1, kB = 2,", the comment left out.
        string(REGEX REPLACE "//.*" "" code "${line}")
        string(REGEX MATCHALL "(^|,) *[A-Za-z_][A-Za-z0-9_]*" enumerators "${code}")
        foreach(enumerator ${enumerators})
          string(REGEX MATCH "[A-Za-z_][A-Za-z0-9_]*" name "${enumerator}")
          list(APPEND found ${name})
        endforeach()
      elseif(open STREQUAL "declarators")
        string(REGEX MATCHALL "(^|,) *[A-Za-z_][A-Za-z0-9_]* *=[^=]" more "${line}")
        foreach(declarator ${more})
          string(REGEX REPLACE "^,? *([A-Za-z_][A-Za-z0-9_]*).*" "\\1" name "${declarator}")
          if(spread)
            list(APPEND outside "${space}:${name}")
          else()
            list(APPEND found ${name})
          endif()
        endforeach()
        if(NOT line MATCHES ", *$")
          set(open "")
        endif()
      endif()
      set(complete FALSE)
      continue()
    endif()
    set(macro "")
    if(line MATCHES "^[^A-Za-z#}]|^[A-Z][A-Z0-9_]+ *\\(|\\[\\[|alignas|__attribute__")
      pvn_unity_scan_line("${line}" line macro)
    endif()
    if(line STREQUAL "")
      # An attribute on a line of its own: the declaration follows.
      continue()
    endif()
    set(open "")
    set(head ${templated})
    set(templated FALSE)
    if(line MATCHES "^(inline +)?namespace( +([A-Za-z_][A-Za-z0-9_:]*))? *{ *(//.*)?$")
      if(NOT "${CMAKE_MATCH_3}" STREQUAL "")
        string(REGEX REPLACE ".*::" "" block "${CMAKE_MATCH_3}")
        list(APPEND opened ${block})
      else()
        set(block "-")
      endif()
      list(APPEND stack ${block})
      set(inside 0)
      set(complete TRUE)
    elseif(line MATCHES "^extern \"C\" *{")
      list(APPEND stack extern)
      set(inside 0)
      set(complete TRUE)
    elseif(line MATCHES "^} *// *(namespace|extern)" OR
           (line MATCHES "^} *;? *$" AND NOT "${stack}" STREQUAL "" AND (inside EQUAL 0 OR (inside EQUAL 1 AND complete))))
      if(NOT "${stack}" STREQUAL "")
        list(POP_BACK stack)
      endif()
      # The block around it has more than one line.
      set(inside 2)
      set(complete TRUE)
    else()
      math(EXPR inside "${inside} + 1")
      set(complete FALSE)
      if(line MATCHES "[;}] *(//.*)?$")
        set(complete TRUE)
      endif()
    endif()
    set(space "")
    set(inner "")
    set(anonymous FALSE)
    foreach(block ${stack})
      if(block STREQUAL "-")
        set(anonymous TRUE)
      elseif(NOT block STREQUAL "extern")
        set(inner ${block})
      endif()
    endforeach()
    if(NOT anonymous)
      set(space "${inner}")
    endif()
    if(macro STREQUAL "unread")
      set(unreadable TRUE)
    elseif(NOT macro STREQUAL "")
      # A name a macro declares: file-local when the macro makes it static, or
      # outside a named namespace; the namespace's otherwise.
      string(REGEX REPLACE "^(static|extern):" "" name "${macro}")
      if(macro MATCHES "^extern:" AND NOT "${space}" STREQUAL "")
        list(APPEND outside "${space}:${name}")
      else()
        list(APPEND found ${name})
      endif()
    elseif(line MATCHES "^using namespace +std::([a-z_]+::)?[a-z_]*literals *;")
      # Literal suffixes only (10ms, "x"s): they reach no other name.
    elseif(line MATCHES "^using namespace +([A-Za-z_][A-Za-z0-9_:]*) *;")
      list(APPEND used ${CMAKE_MATCH_1})
    elseif(line MATCHES "^(using namespace|#define)")
      set(leaking TRUE)
    elseif(line MATCHES "^template")
      set(templated TRUE)
    elseif(line MATCHES "^(#|}|namespace|inline +namespace|extern \"C\" *{)")
    elseif(line MATCHES "^enum( +[A-Za-z_][A-Za-z0-9_]*)?( *:[^{;]*)? *{?$")
      # An unscoped enum whose enumerators follow on lines of their own.
      if(line MATCHES "^enum +([A-Za-z_][A-Za-z0-9_]*)")
        list(APPEND found ${CMAKE_MATCH_1})
      endif()
      set(open "enumerators")
    elseif(line MATCHES "^enum( +class| +struct)?( +[A-Za-z_][A-Za-z0-9_]*)?( *:[^{;]*)? *{([^}]*)} *;")
      # An enum of one line: its name, and the enumerators of an unscoped one.
      set(scoped "${CMAKE_MATCH_1}")
      set(body "${CMAKE_MATCH_4}")
      if(NOT "${CMAKE_MATCH_2}" STREQUAL "")
        string(STRIP "${CMAKE_MATCH_2}" name)
        list(APPEND found ${name})
      endif()
      if(NOT scoped)
        string(REGEX MATCHALL "(^|,) *[A-Za-z_][A-Za-z0-9_]*" enumerators "${body}")
        foreach(enumerator ${enumerators})
          string(REGEX MATCH "[A-Za-z_][A-Za-z0-9_]*" name "${enumerator}")
          list(APPEND found ${name})
        endforeach()
      endif()
    elseif(line MATCHES "^(struct|class|union|enum)( +class| +struct)? +([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND found ${CMAKE_MATCH_3})
    elseif(line MATCHES "^using +([A-Za-z_][A-Za-z0-9_]*) *= *([^;]+);")
      set(alias ${CMAKE_MATCH_1})
      string(REGEX REPLACE "[ \t]" "" type "${CMAKE_MATCH_2}")
      list(APPEND typed "${alias}=${type}")
    elseif(line MATCHES "^using +([A-Za-z_][A-Za-z0-9_]*) *=")
      list(APPEND found ${CMAKE_MATCH_1})
    elseif(line MATCHES "^using +((::)?([A-Za-z_][A-Za-z0-9_]*::)+([A-Za-z_][A-Za-z0-9_]*)) *;")
      # A using declaration, like an alias: the same one may be declared again.
      list(APPEND typed "${CMAKE_MATCH_4}=using:${CMAKE_MATCH_1}")
    # The name before the first parenthesis, not one inside it: the parameter
    # "void (C::*step)(int)" of a member function's definition declares nothing.
    elseif(line MATCHES "^([^(=;]*[^(:A-Za-z0-9_])([A-Za-z_][A-Za-z0-9_]*) *(\\[[A-Za-z0-9_ ]*\\])? *[=({;]")
      set(prefix "${CMAKE_MATCH_1}")
      set(name ${CMAKE_MATCH_2})
      # External linkage: in a named namespace, no template, and neither a
      # specifier that keeps it to the source nor const on the entity itself
      # (a const after the last * or &: "const char* const"; none, any const).
      set(spread FALSE)
      if(NOT "${space}" STREQUAL "" AND NOT head)
        set(spread TRUE)
        string(REGEX REPLACE "^.*[*&]" "" entity "${prefix}")
        set(word "(^|[^A-Za-z0-9_])")
        if(prefix MATCHES "${word}(static|inline|constexpr|consteval|constinit|thread_local|typedef)([^A-Za-z0-9_]|$)"
           OR (entity MATCHES "${word}const([^A-Za-z0-9_]|$)" AND NOT prefix MATCHES "${word}extern[^A-Za-z0-9_]"))
          set(spread FALSE)
        endif()
      endif()
      # Further declarators of the line: "constexpr UINT kOK = 1, kCancel = 2;".
      string(REGEX MATCHALL ", *[A-Za-z_][A-Za-z0-9_]* *=[^=]" more "${line}")
      foreach(declarator ${more})
        string(REGEX REPLACE "^, *([A-Za-z_][A-Za-z0-9_]*).*" "\\1" further "${declarator}")
        list(APPEND name ${further})
      endforeach()
      if(spread)
        list(TRANSFORM name PREPEND "${space}:")
        list(APPEND outside ${name})
      else()
        list(APPEND found ${name})
      endif()
      if(line MATCHES ", *$")
        set(open "declarators")
      endif()
    endif()
  endforeach()
  pvn_unity_scan_members()
  list(REMOVE_DUPLICATES found)
  list(REMOVE_DUPLICATES typed)
  list(REMOVE_DUPLICATES used)
  list(REMOVE_DUPLICATES outside)
  list(REMOVE_DUPLICATES opened)
  list(REMOVE_DUPLICATES within)
  set(${names} ${found} PARENT_SCOPE)
  set(${aliases} ${typed} PARENT_SCOPE)
  set(${leaks} ${leaking} PARENT_SCOPE)
  set(${directives} ${used} PARENT_SCOPE)
  set(${external} ${outside} PARENT_SCOPE)
  set(${spaces} ${opened} PARENT_SCOPE)
  set(${members} ${within} PARENT_SCOPE)
  set(${unread} ${unreadable} PARENT_SCOPE)
endfunction()

# Macros whose declarations at the top level of a source name nothing that a
# call in another source could bind to: the test framework's (the names they
# declare are made of the suite's and the test's, and a second declaration of
# one does not compile), and the checkout's macros that expand to those alone.
set(PVN_UNITY_NAMELESS_MACROS
    TEST TEST_F TEST_P TYPED_TEST TYPED_TEST_P TYPED_TEST_SUITE TYPED_TEST_SUITE_P REGISTER_TYPED_TEST_SUITE_P
    INSTANTIATE_TEST_SUITE_P INSTANTIATE_TYPED_TEST_SUITE_P GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST
    Q_DECLARE_METATYPE
    GEN2_LIST_SHARE_TESTS)
# Macros that declare a name, each as macro=linkage:place: the name is their
# argument of that place (1 the first), static where the macro makes it
# file-local, extern where it has the linkage of a function of its namespace.
set(PVN_UNITY_DECLARING_MACROS
    Q_GLOBAL_STATIC=static:2 Q_GLOBAL_STATIC_WITH_ARGS=static:2
    Q_LOGGING_CATEGORY=extern:1 Q_DECLARE_LOGGING_CATEGORY=extern:1 Q_DECLARE_EXPORTED_LOGGING_CATEGORY=extern:1)

# Part of pvn_unity_scan: a line of the top level as the scan reads it, in out,
# and what a macro at its start declares, in macro. The attributes of the line
# ([[nodiscard]], [[maybe_unused]], alignas(8)) are left out: what stays is
# read as the line would be without them, and a line of attributes alone gives
# "", as does a line that begins with "{". A macro's use (a name of capitals
# followed by "(") gives nothing for a macro of PVN_UNITY_NAMELESS_MACROS,
# static:name or extern:name for one of PVN_UNITY_DECLARING_MACROS whose name
# stands on the line, and "unread" for any other: what it declares is not
# known. A line that begins with neither a name nor "::", "#" or "}" gives
# "unread" as well.
function(pvn_unity_scan_line line out macro)
  set(declared "")
  # Nested brackets and parentheses one deep: [[deprecated("x")]], alignas(sizeof(T)).
  string(REGEX REPLACE "\\[\\[([^]]|\\][^]])*\\]\\]" "" line "${line}")
  string(REGEX REPLACE "(^|[^A-Za-z0-9_])(alignas|__attribute__) *\\(([^()]|\\([^()]*\\))*\\)" "\\1" line "${line}")
  string(REGEX REPLACE "^ +" "" line "${line}")
  if(line MATCHES "^([A-Z][A-Z0-9_]+) *\\((.*)")
    set(name ${CMAKE_MATCH_1})
    set(arguments "${CMAKE_MATCH_2}")
    set(declared unread)
    if(name IN_LIST PVN_UNITY_NAMELESS_MACROS)
      set(declared "")
    else()
      foreach(entry ${PVN_UNITY_DECLARING_MACROS})
        if(entry MATCHES "^${name}=([a-z]+):([0-9]+)$")
          set(linkage ${CMAKE_MATCH_1})
          set(place ${CMAKE_MATCH_2})
          # The arguments up to the macro's closing parenthesis, the commas
          # inside template arguments and parentheses left out.
          set(previous "")
          while(NOT arguments STREQUAL previous)
            set(previous "${arguments}")
            string(REGEX REPLACE "<[^<>()]*>|\\([^()]*\\)" "" arguments "${arguments}")
          endwhile()
          if(arguments MATCHES "^([^)]*)\\)")
            string(REPLACE "," ";" listed "${CMAKE_MATCH_1}")
            list(LENGTH listed count)
            if(count GREATER_EQUAL place)
              math(EXPR index "${place} - 1")
              list(GET listed ${index} argument)
              string(STRIP "${argument}" argument)
              if(argument MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
                set(declared "${linkage}:${argument}")
              endif()
            endif()
          endif()
        endif()
      endforeach()
    endif()
  elseif(line MATCHES "^{")
    # A block's brace on a line of its own: the line before declared it.
    set(line "")
  elseif(NOT line STREQUAL "" AND NOT line MATCHES "^([A-Za-z_#}]|::)")
    set(declared unread)
  endif()
  set(${out} "${line}" PARENT_SCOPE)
  set(${macro} "${declared}" PARENT_SCOPE)
endfunction()

# Part of pvn_unity_scan: the names and aliases found since it last ran, as
# members of the named namespace the lines before stood in.
macro(pvn_unity_scan_members)
  list(LENGTH found found_end)
  list(LENGTH typed typed_end)
  if(NOT "${inner}" STREQUAL "")
    set(recent)
    set(recent_aliases)
    if(found_end GREATER found_mark)
      list(SUBLIST found ${found_mark} -1 recent)
    endif()
    if(typed_end GREATER typed_mark)
      list(SUBLIST typed ${typed_mark} -1 recent_aliases)
      list(TRANSFORM recent_aliases REPLACE "=.*" "")
    endif()
    foreach(name IN LISTS recent recent_aliases)
      list(APPEND within "${inner}:${name}")
    endforeach()
  endif()
  set(found_mark ${found_end})
  set(typed_mark ${typed_end})
endmacro()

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
          pvn_unity_scan(${found} names aliases leaks used external spaces members unread)
          list(TRANSFORM aliases REPLACE "=.*" "")
          list(TRANSFORM external REPLACE "^[^:]*:" "")
          list(APPEND imported ${names} ${aliases} ${external})
        endif()
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES imported)
  endif()
  set(${out} ${imported} PARENT_SCOPE)
endfunction()

# The names that the checkout's headers declare in a namespace (by its last
# name: pvn::comm as comm, every namespace of that name counting), read once.
function(pvn_unity_namespace_names space out)
  string(REGEX REPLACE ".*::" "" space "${space}")
  get_property(indexed GLOBAL PROPERTY pvn_unity_spaces_indexed)
  if(NOT indexed)
    get_property(headers GLOBAL PROPERTY pvn_unity_headers)
    foreach(header ${headers})
      file(STRINGS ${header} opened REGEX "^(inline +)?namespace +[A-Za-z_][A-Za-z0-9_:]* *{")
      foreach(line IN LISTS opened)
        string(REGEX REPLACE "^(inline +)?namespace +([A-Za-z_][A-Za-z0-9_:]*).*" "\\2" name "${line}")
        string(REGEX REPLACE ".*::" "" name "${name}")
        set_property(GLOBAL APPEND PROPERTY pvn_unity_opens_${name} ${header})
      endforeach()
    endforeach()
    set_property(GLOBAL PROPERTY pvn_unity_spaces_indexed TRUE)
  endif()
  get_property(known GLOBAL PROPERTY pvn_unity_space_${space} SET)
  if(NOT known)
    get_property(headers GLOBAL PROPERTY pvn_unity_opens_${space})
    list(REMOVE_DUPLICATES headers)
    set(declared)
    foreach(header ${headers})
      pvn_unity_scan(${header} names aliases leaks used external spaces members unread)
      foreach(entry IN LISTS external members)
        if(entry MATCHES "^${space}:(.*)")
          list(APPEND declared ${CMAKE_MATCH_1})
        endif()
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES declared)
    set_property(GLOBAL PROPERTY pvn_unity_space_${space} "${declared}")
  endif()
  get_property(declared GLOBAL PROPERTY pvn_unity_space_${space})
  set(${out} ${declared} PARENT_SCOPE)
endfunction()

# Whether the source reader names a name of a namespace that the source user
# uses and reader does not (seen TRUE), as a word anywhere in its text: the
# names the headers declare in it and those user's own blocks of it declare.
function(pvn_unity_unseen reader user seen)
  set(result FALSE)
  if(NOT DEFINED pvn_unity_words_${reader})
    # A qualified name (X::name) or a member (a.name, p->name) is not looked up
    # among the namespaces a directive names, nor is a header's name.
    file(READ ${reader} text)
    string(REGEX REPLACE "#include[^\n]*" "" text "${text}")
    string(REGEX REPLACE "([A-Za-z0-9_>])( *:: *[A-Za-z_~][A-Za-z0-9_]*)+" "\\1" text "${text}")
    string(REGEX REPLACE "(\\.|->) *[A-Za-z_~][A-Za-z0-9_]*" "" text "${text}")
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" words "${text}")
    list(REMOVE_DUPLICATES words)
    set(pvn_unity_words_${reader} ${words})
    set(pvn_unity_words_${reader} ${words} PARENT_SCOPE)
  endif()
  foreach(directive ${scan_${user}_directives})
    if(directive IN_LIST scan_${reader}_directives)
      continue()
    endif()
    pvn_unity_namespace_names(${directive} declared)
    string(REGEX REPLACE ".*::" "" space "${directive}")
    foreach(entry ${scan_${user}_external})
      if(entry MATCHES "^${space}:(.*)")
        list(APPEND declared ${CMAKE_MATCH_1})
      endif()
    endforeach()
    foreach(name ${declared})
      if(name IN_LIST pvn_unity_words_${reader})
        set(result TRUE)
        break()
      endif()
    endforeach()
    if(result)
      break()
    endif()
  endforeach()
  set(${seen} ${result} PARENT_SCOPE)
endfunction()

# Replaces the target's eligible sources by generated batches. A source joins the
# first open batch that has room, declares none of its file-local names (but
# the same type alias) and imports none of them.
# A using directive reaches both ways: into the sources after it, and the names
# it imports (pvn_unity_imports) meet the file-local names of every other source
# of the batch: an anonymous namespace's kCancel beside X::kCancel is ambiguous
# wherever a source using X names kCancel. So a batch includes the sources that
# use no namespace first, where no directive reaches them, and those that do
# after them, fewest namespaces first. Of two sources that use namespaces, one
# uses every namespace the other uses, or neither names a name that the other's
# further namespaces declare (pvn_unity_unseen): the second sees the first's
# namespaces too, which changes nothing where it names none of their names.
# A function or variable of a named namespace (external in pvn_unity_scan)
# meets the file-local names of the sources whose code stands in that namespace
# or uses it (their reach): there it would come before them.
# A source that leaks into the sources after it in another way closes its
# batch, as its last (and so uses every namespace its batch uses).
# Every target of a folder is handled, so that a source two targets share is
# compiled through a batch in both.
# Sets out TRUE when a name of the first list stands in the second; leaves it
# as it is otherwise, so that several checks add up to one clash.
function(pvn_unity_any_in first second out)
  foreach(name ${first})
    if(name IN_LIST second)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

function(pvn_unity_build target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
    return()
  endif()
  pvn_unity_sources(${target} sources)
  if(NOT sources)
    return()
  endif()
  # The sources that use namespaces are placed first: each can join only a
  # batch whose others use the same namespaces or fewer, where a source that
  # uses none may join any batch. Those that close their batch come last.
  set(using)
  set(plain)
  set(closing)
  set(apart)
  foreach(path ${sources})
    pvn_unity_scan(${path} names aliases leaks directives external spaces members unread)
    if(unread)
      list(APPEND apart ${path})
      continue()
    endif()
    # The file-local names as the code in each named namespace the source
    # opens or uses meets them: there a name of that namespace comes first.
    list(TRANSFORM aliases REPLACE "=.*" "" OUTPUT_VARIABLE aliased)
    list(TRANSFORM directives REPLACE ".*::" "" OUTPUT_VARIABLE reached)
    set(reach)
    foreach(space IN LISTS spaces reached)
      foreach(name IN LISTS names aliased)
        list(APPEND reach "${space}:${name}")
      endforeach()
    endforeach()
    set(scan_${path}_external ${external})
    set(scan_${path}_reach ${reach})
    set(scan_${path}_names ${names})
    set(scan_${path}_aliases ${aliases})
    set(scan_${path}_leaks ${leaks})
    set(scan_${path}_directives ${directives})
    if(leaks)
      list(APPEND closing ${path})
    elseif(directives)
      list(APPEND using ${path})
    else()
      list(APPEND plain ${path})
    endif()
  endforeach()
  set(batches 0)
  foreach(path ${using} ${plain} ${closing})
    set(names ${scan_${path}_names})
    set(aliases ${scan_${path}_aliases})
    set(leaks ${scan_${path}_leaks})
    set(directives ${scan_${path}_directives})
    set(external ${scan_${path}_external})
    set(reach ${scan_${path}_reach})
    pvn_unity_imports(${path} "${directives}" imports)
    list(TRANSFORM aliases REPLACE "=.*" "" OUTPUT_VARIABLE aliased)
    set(chosen -1)
    if(batches GREATER 0)
      math(EXPR last "${batches} - 1")
      foreach(index RANGE ${last})
        if(batch_${index}_closed OR batch_${index}_count EQUAL PVN_UNITY_BATCH_SIZE)
          continue()
        endif()
        set(clash FALSE)
        foreach(name ${names} ${aliased})
          if(name IN_LIST batch_${index}_names OR name IN_LIST batch_${index}_imports)
            set(clash TRUE)
            break()
          endif()
        endforeach()
        # A using declaration of a name of a namespace the batch uses declares
        # what that namespace's directive brings: no clash with it.
        if(clash)
          set(clash FALSE)
          foreach(name ${names})
            if(name IN_LIST batch_${index}_names OR name IN_LIST batch_${index}_imports)
              set(clash TRUE)
            endif()
          endforeach()
          foreach(alias ${aliases})
            string(REGEX REPLACE "=.*" "" name "${alias}")
            if(name IN_LIST batch_${index}_names)
              set(clash TRUE)
            elseif(name IN_LIST batch_${index}_imports)
              set(space "")
              if(alias MATCHES "=using:(::)?(.*)::[A-Za-z_0-9]+$")
                set(space ${CMAKE_MATCH_2})
              endif()
              if(NOT space OR NOT space IN_LIST batch_${index}_directives)
                set(clash TRUE)
              endif()
            endif()
          endforeach()
        endif()
        pvn_unity_any_in("${names};${imports}" "${batch_${index}_aliased}" clash)
        foreach(alias ${aliases})
          string(REGEX REPLACE "=.*" "" name "${alias}")
          if(name IN_LIST batch_${index}_aliased AND NOT alias IN_LIST batch_${index}_aliases)
            set(clash TRUE)
            break()
          endif()
        endforeach()
        pvn_unity_any_in("${imports}" "${batch_${index}_names}" clash)
        # A function or variable of a named namespace beside a file-local name
        # of the same spelling in a source whose code stands in or uses that namespace.
        pvn_unity_any_in("${external}" "${batch_${index}_reach}" clash)
        pvn_unity_any_in("${reach}" "${batch_${index}_external}" clash)
        if(leaks)
          foreach(directive ${batch_${index}_directives})
            if(NOT directive IN_LIST directives)
              set(clash TRUE)
              break()
            endif()
          endforeach()
        elseif(directives)
          foreach(source ${batch_${index}_usingpaths})
            set(other ${scan_${source}_directives})
            set(within TRUE)
            set(around TRUE)
            foreach(directive ${other})
              if(NOT directive IN_LIST directives)
                set(within FALSE)
              endif()
            endforeach()
            foreach(directive ${directives})
              if(NOT directive IN_LIST other)
                set(around FALSE)
              endif()
            endforeach()
            # Neither uses every namespace of the other: each sees the other's
            # namespaces as well when it comes second, which changes nothing
            # where it names none of their names.
            if(NOT within AND NOT around)
              pvn_unity_unseen(${path} ${source} seen)
              if(NOT seen)
                pvn_unity_unseen(${source} ${path} seen)
              endif()
              if(seen)
                set(clash TRUE)
                break()
              endif()
            endif()
          endforeach()
        endif()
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
      set(batch_${chosen}_aliases)
      set(batch_${chosen}_aliased)
      set(batch_${chosen}_imports)
      set(batch_${chosen}_external)
      set(batch_${chosen}_reach)
      set(batch_${chosen}_directives)
      set(batch_${chosen}_usingpaths)
      set(batch_${chosen}_plain "")
      set(batch_${chosen}_using)
      set(batch_${chosen}_last "")
      set(batch_${chosen}_closed FALSE)
    endif()
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    if(leaks)
      set(batch_${chosen}_last "#include \"${relative}\"\n")
    elseif(directives)
      # Sorted by the number of namespaces when the batch is written.
      list(LENGTH directives count)
      string(LENGTH "00${count}" width)
      math(EXPR width "${width} - 3")
      string(SUBSTRING "00${count}" ${width} 3 count)
      list(APPEND batch_${chosen}_using "${count} ${relative}")
      list(APPEND batch_${chosen}_usingpaths ${path})
    else()
      string(APPEND batch_${chosen}_plain "#include \"${relative}\"\n")
    endif()
    list(APPEND batch_${chosen}_names ${names})
    list(APPEND batch_${chosen}_aliases ${aliases})
    list(APPEND batch_${chosen}_aliased ${aliased})
    list(APPEND batch_${chosen}_imports ${imports})
    list(APPEND batch_${chosen}_external ${external})
    list(APPEND batch_${chosen}_reach ${reach})
    list(APPEND batch_${chosen}_directives ${directives})
    math(EXPR batch_${chosen}_count "${batch_${chosen}_count} + 1")
    if(leaks)
      set(batch_${chosen}_closed TRUE)
    endif()
  endforeach()
  if(batches EQUAL 0)
    return()
  endif()
  get_target_property(binary_dir ${target} BINARY_DIR)
  math(EXPR last "${batches} - 1")
  foreach(index RANGE ${last})
    set(content "${batch_${index}_plain}")
    list(SORT batch_${index}_using)
    foreach(entry ${batch_${index}_using})
      string(REGEX REPLACE "^[0-9]+ " "" relative "${entry}")
      string(APPEND content "#include \"${relative}\"\n")
    endforeach()
    string(APPEND content "${batch_${index}_last}")
    pvn_unity_write_batch(${target} ${binary_dir}/${target}_unity/batch_${index}.cpp "${content}")
  endforeach()
  # A source the scan could not read compiles on its own.
  list(REMOVE_ITEM sources ${apart})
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
  set_property(GLOBAL PROPERTY pvn_unity_headers ${headers})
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
