#pragma once
// The printed list of the sequence programming tool's common settings: the
// tool's temporary tree, one group per settings page, each group's name as a
// full-width line and its parameters with their full index.
#include "GParameterTableJob.h"

class CSPCommonPrintJob : public GParameterTableJob {
public:
    using GParameterTableJob::GParameterTableJob;
    ~CSPCommonPrintJob() override;

protected:
    void PrintContent() override;
};
