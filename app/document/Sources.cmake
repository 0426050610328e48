target_sources(pvnapp PRIVATE
  document/CBusScan.cpp
  document/CDocumentReaders.cpp
  document/CDriveCommands.cpp
  document/CFrameCommandHost.cpp
  document/CStepFunctionSettingsDlg.cpp
  document/CWizardLaunch.cpp
  document/CDriveDoc.cpp
  document/CDriveLostListener.cpp
  document/CDriveView.cpp
  document/CGoOnlineDlg.cpp
  document/CSubsetGroup.cpp
  document/DriveDocRules.cpp
)
