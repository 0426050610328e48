#pragma once
// The report of the parameter list: titled "Parameters and Signals"; a group's
// line holds its index and name in the first two columns.
#include "GParameterTableReport.h"

class CParameterReport : public GParameterTableReport {
public:
    using GParameterTableReport::GParameterTableReport;
    ~CParameterReport() override;

protected:
    UINT TitleTextId() const override;
    void PrintGroupLine(CParameterSet& group) override;
    CString IndexOf(CParameterSet& parameter) override;
};
