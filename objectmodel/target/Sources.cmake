target_sources(pvnbo32 PRIVATE
  target/CTarget.cpp
  target/CIdentificationSettings.cpp
  target/CDriveInfo.cpp
  target/CSAPDriveTexts.cpp
)
