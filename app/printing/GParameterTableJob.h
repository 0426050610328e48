#pragma once
// The print job of a parameter list: a parameter set whose top-level groups are
// printed, with their parameters or as group lines only, a file name for the
// footer, and the document's drive and browser view (either may be null). The
// browser's parameter list and the sequence programming tool's common settings
// are printed by jobs of this kind.
#include "CString.h"
#include "GPrintJob.h"

class CParameterSet;
class CTarget;
class IParameterPrintView;

class GParameterTableJob : public GPrintJob {
public:
    GParameterTableJob(CParameterSet* parameterSet, bool printAll, CString fileName, CTarget* drive,
                       IParameterPrintView* view);

    // The file name a report's footer shows for the drive: its parameter file's
    // path, or nothing when the drive has none or it is a drive parameter file
    // (".par" in any case), which is built from the definition, not chosen.
    static CString FooterFileName(CTarget* drive);
    // The drive is online: the report reads its values as it prints them.
    void SetReadsDriveValues(bool reads) { m_readsDriveValues = reads; }

protected:
    CParameterSet* m_pParameterSet;
    bool m_bPrintAll;
    CString m_strFileName;
    CTarget* m_pDrive;
    IParameterPrintView* m_pView;
    bool m_readsDriveValues = false;
};
