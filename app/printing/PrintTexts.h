#pragma once
// The numbered texts of printing, looked up in the loaded language library.
#include "BrowserColumns.h"
#include "CString.h"
#include "WinTypes.h"

namespace PrintTexts {
// The parameter list's column headings: the browser's.
constexpr UINT kName = browsercolumns::Heading(browsercolumns::kName);
constexpr UINT kValue = browsercolumns::Heading(browsercolumns::kValue);
constexpr UINT kUnit = browsercolumns::Heading(browsercolumns::kUnit);
constexpr UINT kMin = browsercolumns::Heading(browsercolumns::kMin);
constexpr UINT kMax = browsercolumns::Heading(browsercolumns::kMax);
constexpr UINT kMakerName = 160;
constexpr UINT kVersion = 161;
constexpr UINT kProductName = 162;
constexpr UINT kPage = 163;
constexpr UINT kParametersAndSignals = 164;
constexpr UINT kPrintAllQuestion = 208;
constexpr UINT kSPCommonParameters = 409;
constexpr UINT kDrawingFailed = 15000;
constexpr UINT kPrintToFileCaption = 15001;
constexpr UINT kPrintToFileFilter = 15002;
constexpr UINT kPrintToFileName = 15003;
constexpr UINT kNotRead = 15010;
} // namespace PrintTexts

// The text with that number; empty before the program has loaded its texts.
CString PrintText(UINT id);
