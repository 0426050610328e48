target_sources(pvnapp PRIVATE
  settings/CAppSettings.cpp
  settings/CMonitorSignal.h
  settings/CCommSettingsDlg.cpp
  settings/CConfirmationOptionsDlg.cpp
  settings/CommSettingsRules.cpp
)
