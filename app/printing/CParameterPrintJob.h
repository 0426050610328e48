#pragma once
// The printed list of a drive document's parameters: every top-level group with
// its parameters (index, name, value, unit, minimum, maximum), or the group
// lines only.
#include "GParameterTableJob.h"

class CParameterPrintJob : public GParameterTableJob {
public:
    using GParameterTableJob::GParameterTableJob;
    ~CParameterPrintJob() override;

protected:
    void PrintContent() override;
};
