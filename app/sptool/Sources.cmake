# Sequence programming tool: binding of controls to drive parameters, transfers,
# programme shape and states, connection table, run control, status bar.
target_sources(pvnapp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CSPComboControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPRunCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPRunControl.cpp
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
