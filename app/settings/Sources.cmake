target_sources(pvnapp PRIVATE
  settings/CAppSettings.cpp
  settings/CCheckTreeCtrl.cpp
  settings/CCommSettingsDlg.cpp
  settings/CConfirmationOptionsDlg.cpp
  settings/CSubsetSelectionDlg.cpp
  settings/CommSettingsRules.cpp
)
