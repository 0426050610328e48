target_sources(pvnbo32 PRIVATE
  files/CNameIndex.cpp
  files/CWholeFile.cpp
  files/CSafeFileWriter.cpp
  files/CIniFile.cpp
  files/CTextFile.cpp
  files/CFileNameParser.cpp
  files/CDriveDefinitionFile.cpp
)
target_sources(pvnbo32 PRIVATE files/CSAPBackupRestoreFileManager.cpp files/CBackupSettings.cpp)
# MD5 and Blowfish of the backup file.
target_link_libraries(pvnbo32 PRIVATE nettle)
target_sources(pvnbo32 PRIVATE
  files/CDriveLanguageTexts.cpp
  files/CDriveTextFileReader.cpp
)
target_sources(pvnbo32 PRIVATE files/CDriveTextCleaner.cpp)
