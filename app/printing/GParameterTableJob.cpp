/*
 * Keeps what the derived jobs hand to their reports and picks the footer's file name.
 */
#include "GParameterTableJob.h"

#include <utility>

#include "CTarget.h"

GParameterTableJob::GParameterTableJob(CParameterSet* parameterSet, bool printAll, CString fileName, CTarget* drive,
                                       IParameterPrintView* view)
    : m_pParameterSet(parameterSet), m_bPrintAll(printAll), m_strFileName(std::move(fileName)), m_pDrive(drive),
      m_pView(view) {}

CString GParameterTableJob::FooterFileName(CTarget* drive) {
    if (!drive) return CString();
    CString path = drive->GetDriveParameterPath();
    // Only the copy is lowered for the comparison, so the footer shows the path in its own case.
    CString lower = path;
    lower.MakeLower();
    if (lower.Right(4) == L".par") return CString();
    return path;
}
