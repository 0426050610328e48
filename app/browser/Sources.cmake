# The parameter browser: its rows and their rules, the in-place editor, the
# refresh thread, the search, the commands and the group of subset parameters.
target_sources(pvnapp PRIVATE
  browser/BrowserCommandEnables.cpp
  browser/BrowserValueCommit.cpp
  browser/CBrowserCommands.cpp
  browser/CBrowserFindDlg.cpp
  browser/CBrowserFrame.cpp
  browser/CBrowserItemDelegate.cpp
  browser/CBrowserListView.cpp
  browser/CBrowserModel.cpp
  browser/CBrowserRows.cpp
  browser/CBrowserSearch.cpp
  browser/CBrowserTimer.cpp
  browser/CBrowserValueCombo.cpp
  browser/CEditFieldComboStyle.cpp
  browser/CCompareParametersDlg.cpp
  browser/CCompareResultsDlg.cpp
  browser/ParameterComparison.cpp
  browser/CIOMappingDlg.cpp
  browser/IOMapping.qrc
  browser/IOMappingRows.cpp
)
