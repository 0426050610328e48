target_sources(pvnbo32 PRIVATE
  control/CTimerEvent.cpp
  control/CTimerThread.cpp
  control/CControlPanelSettings.cpp
)
