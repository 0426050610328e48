# The print job and the report layout.
target_sources(pvnapp PRIVATE
  printing/GFontSelection.cpp
  printing/GPrintFaces.cpp
  printing/GPrintFont.cpp
  printing/GPrintJob.cpp
  printing/GPrintSetup.cpp
  printing/GPrintUnit.cpp
  printing/GQtPrintCanvas.cpp
  printing/GRecordingCanvas.cpp
  printing/GTextLayout.cpp
  printing/GTextMarkup.cpp
  printing/PrintTexts.cpp
  printing/QtPrintPrompt.cpp
)
