#pragma once
// The report of the sequence programming tool's common settings: titled "SP
// Common Parameters"; a group's name is one line across the whole body (cut at
// its right edge), and a parameter's index is the group's index joined with its
// own.
#include "GParameterTableReport.h"

class CSPCommonReport : public GParameterTableReport {
public:
    using GParameterTableReport::GParameterTableReport;
    ~CSPCommonReport() override;

protected:
    UINT TitleTextId() const override;
    void PrintGroupLine(CParameterSet& group) override;
    CString IndexOf(CParameterSet& parameter) override;
};
