target_sources(pvnbo32 PRIVATE
  files/CNameIndex.cpp
  files/CSafeFileWriter.cpp
  files/CIniFile.cpp
)
