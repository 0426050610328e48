# The parameter browser: its rows and their rules, the in-place editor, the
# refresh thread, the search, the commands and the group of subset parameters.
target_sources(pvnapp PRIVATE
  browser/Browser.qrc
  browser/BrowserCommandEnables.cpp
  browser/BrowserImages.cpp
  browser/BrowserLazyTree.cpp
  browser/BrowserRowTexts.cpp
  browser/BrowserValueCommit.cpp
  browser/CBrowserCommands.cpp
  browser/CBrowserFindDlg.cpp
  browser/CBrowserFrame.cpp
  browser/CBrowserListView.cpp
  browser/CBrowserModel.cpp
  browser/CBrowserRows.cpp
  browser/CBrowserSearch.cpp
  browser/CBrowserTimer.cpp
  browser/CBrowserUi.cpp
  browser/CBrowserValueCombo.cpp
  browser/CCollectingGroup.cpp
  browser/CCompareParametersDlg.cpp
  browser/CCompareResultsDlg.cpp
  browser/ParameterComparison.cpp
  browser/CIOMappingDlg.cpp
  browser/IOMapping.qrc
  browser/IOMappingRows.cpp
  browser/SubsetFile.cpp
  browser/ValueEntry.cpp
)
