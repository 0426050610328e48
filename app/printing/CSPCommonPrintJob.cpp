/*
 * Hands the job's fields to a report that lives only while it prints.
 */
#include "CSPCommonPrintJob.h"

#include "CSPCommonReport.h"

CSPCommonPrintJob::~CSPCommonPrintJob() = default;

void CSPCommonPrintJob::PrintContent() {
    CSPCommonReport report(this, m_pParameterSet, m_bPrintAll, m_strFileName, m_pDrive, m_pView);
    report.Print();
}
