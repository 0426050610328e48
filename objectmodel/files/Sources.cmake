target_sources(pvnbo32 PRIVATE
  files/CNameIndex.cpp
  files/CWholeFile.cpp
  files/CSafeFileWriter.cpp
  files/CIniFile.cpp
  files/CTextFile.cpp
  files/CFileNameParser.cpp
)
