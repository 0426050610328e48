target_sources(pvnbo32 PRIVATE
  parameters/ValueText.cpp
  parameters/TypedValueCheck.cpp
  parameters/CReferenceGuard.cpp
  parameters/CControlParameter.cpp
  parameters/CNodePool.cpp
  parameters/CNodeText.cpp
  parameters/CParameterSet.cpp
  parameters/CParameterGroup.cpp
  parameters/CParameter.cpp
  parameters/CValueList.cpp
  parameters/CParameterWrite.cpp
  parameters/LostDrive.cpp
  parameters/CParameterStructureReader.cpp
)
target_sources(pvnbo32 PRIVATE parameters/CParCreator.cpp)
# The parameter and backup files read into a tree, and the tree's holder.
target_sources(pvnbo32 PRIVATE
  parameters/CLargeDriveBackupData.cpp
  parameters/CParFile.cpp
  parameters/CDriveParameter.cpp
)
