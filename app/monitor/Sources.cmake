target_sources(pvnapp PRIVATE
  monitor/CMonitorSignal.h
)
