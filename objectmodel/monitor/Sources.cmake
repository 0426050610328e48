target_sources(pvnbo32 PRIVATE
  monitor/CSampleBuffer.cpp
  monitor/CMonitorData.cpp
)
