target_sources(pvnapp PRIVATE
  settings/CAppSettings.cpp
)
