target_sources(pvnbo32 PRIVATE
  common/CLibraryFrame.cpp
  common/CErrorStorage.cpp
  common/CHeldMessages.cpp
  common/CRepeatedMessageFilter.cpp
  common/CStringTokenizer.cpp
  common/CTickMark.cpp
  common/CTimerEvent.cpp
  common/CTimerThread.cpp
)
