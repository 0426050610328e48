# The print job, the report layout, the parameter list reports and the bitmap
# conversion for printing.
target_sources(pvnapp PRIVATE
  printing/CParameterPrintCommand.cpp
  printing/CParameterPrintJob.cpp
  printing/CParameterReport.cpp
  printing/CUserPrintPrompt.cpp
  printing/CSPCommonPrintJob.cpp
  printing/CSPCommonReport.cpp
  printing/CopyBitmapToDIB.cpp
  printing/GFontSelection.cpp
  printing/GParameterTableJob.cpp
  printing/GParameterTableReport.cpp
  printing/GPdfCanvas.cpp
  printing/GPdfFontFile.cpp
  printing/GPdfFontProgram.cpp
  printing/GPdfFontSubset.cpp
  printing/GPdfWriter.cpp
  printing/GPrintFaces.cpp
  printing/GPrintFont.cpp
  printing/GPrintJob.cpp
  printing/GPrintSetup.cpp
  printing/GPrintUnit.cpp
  printing/GPrinterFont.cpp
  printing/GQtPrintCanvas.cpp
  printing/GRecordingCanvas.cpp
  printing/GTextLayout.cpp
  printing/GTextMarkup.cpp
  printing/PrintTexts.cpp
  printing/QtPrintPrompt.cpp
)
