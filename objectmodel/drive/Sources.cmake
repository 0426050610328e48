target_sources(pvnbo32 PRIVATE
  drive/CDrive.cpp
  drive/CRetiredTrees.cpp
  drive/CTargetBuilder.cpp
  drive/CDriveBuilder.cpp
  drive/CTargetDirector.cpp
  drive/CTargetArrayDirector.cpp
  drive/CDriveArrayBuilder.cpp
  drive/CWizardLibrary.cpp
)
