target_sources(pvnbo32 PRIVATE
  drive/CTarget.cpp
  drive/CIdentificationSettings.cpp
  drive/CDriveInfo.cpp
)
