target_sources(pvnbo32 PRIVATE
  monitor/CSampleBuffer.cpp
  monitor/CSampleSummary.cpp
  monitor/CMonitorData.cpp
  monitor/CStopwatch.cpp
  monitor/CDriveMonitor.cpp
  monitor/CMonitorFile.cpp
  monitor/CIOMappingTable.cpp
  monitor/CMonitorBuild.cpp
)
