target_sources(pvnapp PRIVATE
  document/CBusScan.cpp
  document/CDriveDoc.cpp
  document/CDriveLostListener.cpp
  document/CDriveView.cpp
  document/CGoOnlineDlg.cpp
  document/DriveDocRules.cpp
)
