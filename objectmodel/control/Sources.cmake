target_sources(pvnbo32 PRIVATE
  control/CControlPanelSettings.cpp
  control/CControlPanel.cpp
  control/CControlPanelSmall.cpp
  control/CACControlPanel.cpp
  control/CDCControlPanel.cpp
  control/CPanelLinkControlPanel.cpp
  control/CSAPControlPanel.cpp
  control/CStepFunction.cpp
  control/ReferenceNumber.cpp
  control/CDriveStatus.cpp
  control/CControlBuild.cpp
)
