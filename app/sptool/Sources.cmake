# Sequence programming tool: binding of controls to drive parameters, transfers,
# programme shape and states, connection table, run control, status bar, the
# state diagram (geometry, links, boxes, its widget and view), the state sheet and
# the tool's window; dialogs/ lists its own.
target_sources(pvnapp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CPageSPState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CPageSPStateWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPActiveStatePoll.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPComboControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPDiagram.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPDiagramGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPDiagramLinks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPDiagramPrintJob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPDiagramWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPFormView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPFrameWnd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPOpeningRead.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPRunCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPRunControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPSheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPSheetWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPStateBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPStateData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPStatusBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPStatusBarWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPTransferAll.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SPConnectionTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SPParameterBinding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SPParameterTransfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SPProgrammeShape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SPStateLayout.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/dialogs/Sources.cmake)
# The SP toolbar's buttons (":/sptool/toolbar/<file>").
qt_add_resources(pvnapp sptool_toolbar_images
  PREFIX /sptool/toolbar
  BASE ${CMAKE_CURRENT_LIST_DIR}/images
  FILES
    ${CMAKE_CURRENT_LIST_DIR}/images/pause.svg
    ${CMAKE_CURRENT_LIST_DIR}/images/reset.svg
    ${CMAKE_CURRENT_LIST_DIR}/images/start.svg
    ${CMAKE_CURRENT_LIST_DIR}/images/stop.svg
)
