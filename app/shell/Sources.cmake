target_sources(pvnapp PRIVATE
  shell/CAboutDlg.cpp
  shell/CCommandLineInfo.cpp
  shell/CDriveControlBar.cpp
  shell/CDriveStatusPanel.cpp
  shell/CIconStatusBar.cpp
  shell/CMainApp.cpp
  shell/CMainFrame.cpp
  shell/CMainFrameBars.cpp
  shell/CMainFrameNoticeListener.cpp
  shell/CPleaseWaitDlg.cpp
  shell/CProgressDlg.cpp
  shell/CShellMenus.cpp
  shell/CWarningsReportedDlg.cpp
  shell/DriveToolbarState.cpp
  shell/Shell.qrc
  shell/StartupProbe.cpp
)
