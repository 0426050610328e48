/*
 * Supplies the title, group line and index that the shared table report asks for.
 */
#include "CParameterReport.h"

#include "CParameterSet.h"
#include "PrintTexts.h"

CParameterReport::~CParameterReport() = default;

UINT CParameterReport::TitleTextId() const { return PrintTexts::kParametersAndSignals; }

void CParameterReport::PrintGroupLine(CParameterSet& group) {
    // Checked before the first cell, so that a page break cannot split the row.
    CheckPageBreak(kCellHeight);
    PrintColumnText(0, group.GetIndex(), 0);
    PrintColumnText(1, group.GetName(), 0);
    EndRow();
}

CString CParameterReport::IndexOf(CParameterSet& parameter) { return parameter.GetIndex(); }
