# pvn_add_wizard_plugin(<Name>
#     KERNEL <static library>...        the kernel(s) the plug-in is built on
#     SOURCES <file>...                 its pages, tables and ThisWizardPlugin()
#     TEXTS <file>...                   its string tables, in load order (one language)
#     [IMAGES <file>...]                its pictures, named <id>.svg or <id>.png
#     [OUTPUT_DIRECTORY <dir>]          default: beside the program (build/bin)
#     [ENTRY <file>])                   entry points of its own in place of the shared ones
#
# Makes <Name>.so: the kernel, the plug-in's sources, the shared entry points
# (RunWizard, SetWizardPrompt) and a Qt resource file of its own holding its texts
# under ":/<Name>/texts/" and its pictures under ":/<Name>/images/". Symbols stay
# hidden apart from the entry points, so two plug-ins, or a plug-in and a test
# that links the same kernel, never share a kernel's state.
function(pvn_add_wizard_plugin name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "OUTPUT_DIRECTORY;ENTRY" "KERNEL;SOURCES;TEXTS;IMAGES")
  if(NOT ARG_TEXTS)
    message(FATAL_ERROR "wizard plug-in ${name}: no TEXTS")
  endif()
  set(entries "")
  set(position 10)
  foreach(file ${ARG_TEXTS})
    get_filename_component(path ${file} ABSOLUTE)
    string(APPEND entries "    <file alias=\"texts/${position}-${name}.txt\">${path}</file>\n")
    math(EXPR position "${position} + 1")
  endforeach()
  foreach(file ${ARG_IMAGES})
    get_filename_component(path ${file} ABSOLUTE)
    get_filename_component(image ${file} NAME)
    string(APPEND entries "    <file alias=\"images/${image}\">${path}</file>\n")
  endforeach()
  set(qrc ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.qrc)
  file(CONFIGURE OUTPUT ${qrc} CONTENT "<RCC>\n  <qresource prefix=\"/${name}\">\n${entries}  </qresource>\n</RCC>\n")

  if(NOT ARG_ENTRY)
    set(ARG_ENTRY ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/common/WizardEntry.cpp)
  endif()
  add_library(${name} MODULE ${ARG_SOURCES} ${ARG_ENTRY} ${qrc})
  target_link_libraries(${name} PRIVATE ${ARG_KERNEL} pvnbo32 Qt6::Widgets)
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL)
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    AUTORCC ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(ARG_OUTPUT_DIRECTORY)
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
  endif()
endfunction()
