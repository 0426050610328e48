#pragma once
// The layout shared by the parameter list reports: a header line with the date
// and time, the report's title with the set's name and software version and the
// page number; the column headings Name, (blank), Value, Unit, Min, Max over
// 80 % of the printable width; for each top-level group an empty line, the
// group's line and, when all is printed, one row per parameter. Every page
// begins with the column headings, and one where a group's rows go on with the
// group's line again; a group's line never ends a page without its first row.
// A footer with product, version, maker and the file name. Body rows are in
// 9-point Arial, headings in its bold, header in 11-point and footer in 9-point
// Garamond.
// A derived report gives its title and its group line and parameter index.
// A report of an online drive prints what the drive holds when it prints: a
// group's values are read before its rows print (a group not read before, and
// the signals, which the drive changes itself); a value that cannot be read
// prints as not read.
#include "CParameterSet.h"
#include "CString.h"
#include "GPrintFont.h"
#include "GPrintUnit.h"
#include "WinTypes.h"

class CParameterSet;
class CTarget;
class IParameterPrintView;

class GParameterTableReport : public GPrintUnit {
public:
    GParameterTableReport(GPrintJob* job, CParameterSet* parameterSet, bool printAll, CString fileName, CTarget* drive,
                          IParameterPrintView* view);

    bool Print() override;
    // The drive's values are read as the report prints (an online drive).
    void SetReadsDriveValues(bool reads) { m_readsDriveValues = reads; }

protected:
    void DefineColumns() override;
    void CreateFonts() override;
    void SetupPage() override;
    void PrintFooter() override;
    void PrintHeader() override;
    bool CheckPageBreak(int height) override;

    // The number of the title text.
    virtual UINT TitleTextId() const = 0;
    // The line that starts a group.
    virtual void PrintGroupLine(CParameterSet& group) = 0;
    // The index printed in a parameter's first cell.
    virtual CString IndexOf(CParameterSet& parameter) = 0;

    CParameterSet* m_pParameterSet;
    bool m_bPrintAll;
    CString m_strFileName;
    CTarget* m_pDrive;
    IParameterPrintView* m_pView;
    bool m_readsDriveValues = false;

    GPrintFont m_bodyFont;
    GPrintFont m_headingFont;
    GPrintFont m_titleFont;
    GPrintFont m_footerFont;

private:
    // An empty line and the column headings.
    void PrintPageTop();
    void PrintGroupParameters(CParameterSet& group);
    void ReadDriveValues(CParameterSet& group, const CParameterSetList& parameters);
    void PrintParameterRow(CParameterSet& parameter);
    // A large drive's view and status updates rest while its groups are read.
    bool PausesForGroups();
    int LineHeightOf(const GPrintFont& font);

    bool m_repeatsPageTop = false;   // while the body prints
    bool m_inPageTop = false;
    CParameterSet* m_continuedGroup = nullptr;   // whose rows print now
};
