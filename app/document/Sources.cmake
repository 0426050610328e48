target_sources(pvnapp PRIVATE
  document/CDriveDoc.cpp
  document/CDriveView.cpp
)
