target_sources(pvnbo32 PRIVATE
  driveapi/CTarget.cpp
  driveapi/CIdentificationSettings.cpp
  driveapi/CDriveInfo.cpp
  driveapi/CSAPDriveTexts.cpp
)
