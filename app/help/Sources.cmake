target_sources(pvnapp PRIVATE
  help/CHelpDisplay.cpp
  help/CHelpWindow.cpp
)
# The topic folders go beside the program, where the help looks when the working
# directory has none.
foreach(helpFolder PVN2Help PVN2HelpGerman)
  file(GLOB_RECURSE helpPages CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/help/${helpFolder}/*)
  foreach(page ${helpPages})
    file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR}/help ${page})
    configure_file(${page} ${CMAKE_BINARY_DIR}/bin/${relative} COPYONLY)
  endforeach()
endforeach()
