/*
 * Fills in the title, group line and index of the shared table report for the common settings.
 */
#include "CSPCommonReport.h"

#include "CParameterSet.h"
#include "PrintTexts.h"

CSPCommonReport::~CSPCommonReport() = default;

UINT CSPCommonReport::TitleTextId() const { return PrintTexts::kSPCommonParameters; }

void CSPCommonReport::PrintGroupLine(CParameterSet& group) {
    // The break must come before the text, or the line could fall below the body.
    CheckPageBreak(kCellHeight);
    PrintTextLine(group.GetName().str(), 0, 0);
    EndRow();   // the line ended its row already; this adds nothing
}

CString CSPCommonReport::IndexOf(CParameterSet& parameter) { return parameter.GetFQParameterIndex(); }
