# Parameter files and documents: the file names of parameter-file folders, the
# catalog of the definition files, the New Parameter Document dialog and the
# download differences dialog.
target_sources(pvnapp PRIVATE
  files/CDiffListCombo.cpp
  files/CDownloadDiffDlg.cpp
  files/CDriveCatalog.cpp
  files/CNewParameterDocDlg.cpp
  files/DownloadExceptions.cpp
  files/Files.qrc
  files/FilesImages.cpp
  files/NewParameterDocRules.cpp
  files/ParameterFileNames.cpp
)
