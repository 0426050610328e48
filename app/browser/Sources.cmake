target_sources(pvnapp PRIVATE
  browser/CIOMappingDlg.cpp
  browser/IOMappingRows.cpp
  browser/IOMapping.qrc
)
