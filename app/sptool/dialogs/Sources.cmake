# The sequence programming tool's common-settings dialogs, their pictures and the
# printing of their parameters.
target_sources(pvnapp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CSPAnalogInputsDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPAnalogOutputsDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPCommandsReferencesDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPCommonSettingsDialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPCommonSettingsDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPGeneralSettingsDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPPleaseWaitBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPPositionCountersDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPPrintCommonDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPPrintGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPRampDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPRelayOutputsDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPSettingsWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPSupervisionDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPTimedFunctionsDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPTimerCounterDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CSPTriggeringConditionsDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SPPrintCommonSettings.cpp
)
target_include_directories(pvnapp PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# The dialogs' pictures (":/sptool/<file>").
qt_add_resources(pvnapp sptool_dialog_images
  PREFIX /sptool
  BASE ${CMAKE_CURRENT_LIST_DIR}/images
  FILES
    ${CMAKE_CURRENT_LIST_DIR}/images/ai_scaling.svg
    ${CMAKE_CURRENT_LIST_DIR}/images/ao_scaling.svg
    ${CMAKE_CURRENT_LIST_DIR}/images/filter_step.svg
    ${CMAKE_CURRENT_LIST_DIR}/images/relay_delays.svg
    ${CMAKE_CURRENT_LIST_DIR}/images/supervision.svg
)
