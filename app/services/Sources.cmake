# Program-wide services that every window may use: the wait, please-wait,
# progress and warnings boxes, F1 help of dialogs, the shell's texts and images,
# the lock of a drive's parameter tree, the parameter browser's columns and row
# texts (which the settings, the printed lists and the dialogs share), and the
# running program behind the narrow IRunningProgram interface.
target_sources(pvnapp PRIVATE
  services/BrowserColumns.cpp
  services/BrowserRowTexts.cpp
  services/CBrowserUi.cpp
  services/CParameterTreeLock.cpp
  services/CPleaseWaitDlg.cpp
  services/CProgressDlg.cpp
  services/CWarningsReportedDlg.cpp
  services/DialogHelp.cpp
  services/IRunningProgram.cpp
  services/ShellIcons.cpp
)
