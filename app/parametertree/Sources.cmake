# The parts that show a drive's parameter tree, shared by the browser, the
# monitor's signal choice and the download differences: row images,
# loading groups on first use, the group of subset parameters and its file, value
# entry, and the subset selection dialog with its check tree.
target_sources(pvnapp PRIVATE
  parametertree/Browser.qrc
  parametertree/BrowserImages.cpp
  parametertree/BrowserLazyTree.cpp
  parametertree/CCheckTreeCtrl.cpp
  parametertree/CCollectingGroup.cpp
  parametertree/CSubsetSelectionDlg.cpp
  parametertree/SubsetFile.cpp
  parametertree/ValueEntry.cpp
)
