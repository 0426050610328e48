target_sources(pvnapp PRIVATE
  document/CBusScan.cpp
  document/CDriveDoc.cpp
  document/CDriveLostListener.cpp
  document/CDriveView.cpp
  document/CGoOnlineDlg.cpp
  document/CParameterDocSave.cpp
  document/CParameterFileLoad.cpp
  document/CRestoreParametersDlg.cpp
  document/DriveDocRules.cpp
  document/ParameterFileChecks.cpp
)
