target_sources(pvnapp PRIVATE
  settings/CAppSettings.cpp
  settings/CMonitorSignal.h
  settings/CCommSettingsDlg.cpp
  settings/CConfirmationOptionsDlg.cpp
  settings/CommSettingsRules.cpp
)
# The default list of definition files is the sample library's (SampleLibrary.h).
include(${PROJECT_SOURCE_DIR}/cmake/SampleLibrary.cmake)
target_include_directories(pvnapp PRIVATE ${PVN_GENERATED_DIR})
