target_sources(pvnapp PRIVATE
  shell/QtTranslation.cpp
  shell/CAboutDlg.cpp
  shell/CBusFrameLog.cpp
  shell/CCommandLineInfo.cpp
  shell/CConnectionPane.cpp
  shell/CDriveControlBar.cpp
  shell/CDriveNoticeHandler.cpp
  shell/CDriveReconnection.cpp
  shell/CDriveStatusPanel.cpp
  shell/CExternalApplication.cpp
  shell/CFontConfigReader.cpp
  shell/CIconStatusBar.cpp
  shell/CMainApp.cpp
  shell/CMaintenanceRequiredDlg.cpp
  shell/CMainFrame.cpp
  shell/CMainFrameBars.cpp
  shell/CMainFrameNoticeListener.cpp
  shell/COutageQuietPrompt.cpp
  shell/CProgramExit.cpp
  shell/CReferenceEntry.cpp
  shell/CRunningProgram.cpp
  shell/CShellMenus.cpp
  shell/CShellStyle.cpp
  shell/DriveToolbarState.cpp
  shell/DriveStatusTexts.cpp
  shell/IShellApp.cpp
  shell/IShellFrame.cpp
  shell/Shell.qrc
  shell/StartupProbe.cpp
)
# Renders images/*.svg to the PNG files of Shell.qrc (see RenderIcons.cpp); built on request only.
add_executable(pvn_render_icons EXCLUDE_FROM_ALL shell/images/RenderIcons.cpp)
target_link_libraries(pvn_render_icons PRIVATE Qt6::Gui Qt6::Svg)
