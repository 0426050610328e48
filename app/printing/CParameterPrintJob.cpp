/*
 * Builds the report from the job's fields; whether it reads drive values must be set before it
 * prints.
 */
#include "CParameterPrintJob.h"

#include "CParameterReport.h"

CParameterPrintJob::~CParameterPrintJob() = default;

void CParameterPrintJob::PrintContent() {
    CParameterReport report(this, m_pParameterSet, m_bPrintAll, m_strFileName, m_pDrive, m_pView);
    report.SetReadsDriveValues(m_readsDriveValues);
    report.Print();
}
