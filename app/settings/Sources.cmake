target_sources(pvnapp PRIVATE
  settings/CAppSettings.cpp
  settings/CCheckTreeCtrl.cpp
  settings/CSubsetSelectionDlg.cpp
)
