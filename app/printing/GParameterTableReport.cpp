#include "GParameterTableReport.h"

#include <QDateTime>
#include <QLocale>
#include <utility>

#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterTreeLock.h"
#include "CTarget.h"
#include "CWaitCursor.h"
#include "GFontSelection.h"
#include "GTextMarkup.h"
#include "IParameterPrintView.h"
#include "IPrintCanvas.h"
#include "PrintTexts.h"
#include "ValueText.h"

namespace {
constexpr int kMargin = 500;   // printer dots on every side

// The date and time in the program's language (the default locale the
// application sets from its language library), as the rest of the page.
std::wstring NowText() {
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    return (locale.toString(now.date(), QLocale::ShortFormat) + u' ' + locale.toString(now.time(), QLocale::ShortFormat))
        .toStdWString();
}
} // namespace

GParameterTableReport::GParameterTableReport(GPrintJob* job, CParameterSet* parameterSet, bool printAll,
                                             CString fileName, CTarget* drive, IParameterPrintView* view)
    : GPrintUnit(job), m_pParameterSet(parameterSet), m_bPrintAll(printAll), m_strFileName(std::move(fileName)),
      m_pDrive(drive), m_pView(view) {}

void GParameterTableReport::CreateFonts() {
    m_bodyFont = GPrintFont::CreatePointFont(90, L"Arial");
    m_headingFont = GPrintFont::CreatePointFontIndirect(90, 700, 1, L"Arial");
    m_titleFont = GPrintFont::CreatePointFont(110, L"Garamond");
    m_footerFont = GPrintFont::CreatePointFont(90, L"Garamond");
}

int GParameterTableReport::LineHeightOf(const GPrintFont& font) {
    GFontSelection selection(DC(), &font);
    return DC()->TextHeight();
}

void GParameterTableReport::SetupPage() {
    m_nHeaderLine = LineHeightOf(m_titleFont);
    m_nHeaderBand = 2 * m_nHeaderLine;
    m_nFooterLine = LineHeightOf(m_footerFont);
    m_nFooterBand = 2 * m_nFooterLine;
    m_nCellHeight = LineHeightOf(m_bodyFont);
    m_nHeadingHeight = m_nCellHeight;
    SetMargins(kMargin, kMargin, kMargin, kMargin);
}

void GParameterTableReport::DefineColumns() {
    AddColumn(0, PrintText(PrintTexts::kName).str(), 0.05, 0);
    AddColumn(1, L" ", 0.25, 0);
    AddColumn(2, PrintText(PrintTexts::kValue).str(), 0.20, 0);
    AddColumn(3, PrintText(PrintTexts::kUnit).str(), 0.10, 0);
    AddColumn(4, PrintText(PrintTexts::kMin).str(), 0.10, 0);
    AddColumn(5, PrintText(PrintTexts::kMax).str(), 0.10, 0);
    GPrintUnit::DefineColumns();
}

bool GParameterTableReport::Print() {
    GPrintUnit::Print();
    StartPage();
    GFontSelection body(DC(), &m_bodyFont);
    PrintPageTop();
    m_repeatsPageTop = true;
    const CParameterSetList* groups = m_pParameterSet ? m_pParameterSet->GetChildren() : nullptr;
    if (groups) {
        for (const auto& group : *groups) {
            if (IsAborted()) break;
            // An empty line before each group; its line stays on one page with its first row.
            CheckPageBreak(m_nCellHeight * (m_bPrintAll ? 3 : 2));
            PrintColumnText(0, L" ", 0);
            EndRow();
            PrintGroupLine(*group);
            if (m_bPrintAll) PrintGroupParameters(*group);
        }
    }
    m_repeatsPageTop = false;
    EndPage();
    return true;
}

void GParameterTableReport::PrintPageTop() {
    GFontSelection heading(DC(), &m_headingFont);
    CheckPageBreak(kCellHeight);
    PrintColumnText(0, L" ", 0);
    EndRow();
    PrintColumnHeadings(0);
}

// A page the body breaks to begins as the first one did, with the column
// headings, and a group whose rows go on there with its line again.
bool GParameterTableReport::CheckPageBreak(int height) {
    if (!GPrintUnit::CheckPageBreak(height)) return false;
    if (m_repeatsPageTop && !m_inPageTop) {
        m_inPageTop = true;
        PrintPageTop();
        if (m_continuedGroup) PrintGroupLine(*m_continuedGroup);
        m_inPageTop = false;
    }
    return true;
}

namespace {
// A value the drive changes by itself.
bool IsSignal(const CParameter& parameter) {
    return parameter.GetType() == CParameter::kSignal || parameter.GetType() == CParameter::kTimeSignal;
}
} // namespace

// A register or SAP drive's group is read in one block; a large drive's signals
// one by one (its other values were read as its group was made). A parameter
// that was not read is marked so (drive dependent) and prints as not read.
void GParameterTableReport::ReadDriveValues(CParameterSet& group, const CParameterSetList& parameters) {
    if (group.IsLargeDrive()) {
        for (const auto& child : parameters) {
            if (IsAborted()) return;
            auto* parameter = dynamic_cast<CParameter*>(child.get());
            if (!parameter || !IsSignal(*parameter)) continue;
            if (!parameter->DoUpload()) parameter->SetDriveDependent(true);
            parameter->GetLastError(0);
        }
        return;
    }
    bool hasSignals = false;
    for (const auto& child : parameters)
        if (auto* parameter = dynamic_cast<CParameter*>(child.get()); parameter && IsSignal(*parameter)) hasSignals = true;
    if (group.IsUpdated() && !hasSignals) return;
    if (group.DoUpload()) group.SetUpdated(true);
    group.GetLastError(0);
}

bool GParameterTableReport::PausesForGroups() { return m_pDrive && m_pView && m_pDrive->IsLargeDrive(); }

void GParameterTableReport::PrintGroupParameters(CParameterSet& group) {
    const bool pause = PausesForGroups();
    if (pause) {
        const CWaitCursor wait;
        m_pView->StopRefreshThread();
        m_pDrive->StopStatusUpdate();
    }
    // Without a view the group reads its children itself when it must.
    const CParameterSetList* parameters = m_pView ? m_pView->EnsureGroupInitialized(&group, true) : group.GetChildren();
    if (parameters) {
        // The values are read as the browsers' refresh threads may write them.
        const CParameterTreeLock::Guard lock;
        if (m_readsDriveValues) ReadDriveValues(group, *parameters);
        m_continuedGroup = &group;
        for (const auto& parameter : *parameters) {
            if (IsAborted()) break;
            PrintParameterRow(*parameter);
        }
        m_continuedGroup = nullptr;
    }
    if (PausesForGroups()) {
        m_pView->StartRefreshThread();
        m_pDrive->StartStatusUpdate();
    }
}

void GParameterTableReport::PrintParameterRow(CParameterSet& node) {
    CheckPageBreak(kCellHeight);
    PrintColumnText(0, IndexOf(node), 0);
    PrintColumnText(1, node.GetName(), 0);
    if (auto* parameter = dynamic_cast<CParameter*>(&node)) {
        const bool notRead = m_readsDriveValues && parameter->IsDriveDependent();
        PrintColumnText(2, notRead ? PrintText(PrintTexts::kNotRead) : parameter->GetStringValue(), 0);
        PrintColumnText(3, parameter->GetUnit(), 0);
        PrintColumnText(4, dtoa(parameter->GetMinValue(), 2), 0);
        PrintColumnText(5, dtoa(parameter->GetMaxValue(), 2), 0);
    }
    EndRow();
}

void GParameterTableReport::PrintHeader() {
    GFontSelection title(DC(), &m_titleFont);
    CString version;
    if (auto* root = dynamic_cast<CParameterGroup*>(m_pParameterSet)) version = root->GetOsVersion();
    const CString name = m_pParameterSet ? m_pParameterSet->GetName() : CString();
    const CString titleText = PrintText(TitleTextId()) + L" (" + name + L"/" + version + L")";
    const CString pageText = PrintText(PrintTexts::kPage) + L" " + CString(std::to_wstring(CurrentPage()));
    PrintHeaderLine(NowText() + GTextMarkup::kCentre + titleText.str() + GTextMarkup::kRight + pageText.str());
}

void GParameterTableReport::PrintFooter() {
    GFontSelection footer(DC(), &m_footerFont);
    const CString text = CString(L"\n\n\n") + PrintText(PrintTexts::kProductName) + L" " +
                         PrintText(PrintTexts::kVersion) + GTextMarkup::kCentre + PrintText(PrintTexts::kMakerName) +
                         L"\n" + m_strFileName;
    PrintFooterLine(text.str());
}
