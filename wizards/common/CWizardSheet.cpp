#include "CWizardSheet.h"

#include <algorithm>
#include <set>
#include <utility>

#include <QTimer>

#include "CInputHold.h"
#include "CParameterBinding.h"
#include "CParameterGroup.h"
#include "CSheetWindow.h"
#include "CStepRunner.h"
#include "CTarget.h"
#include "CWizardPropertyPage.h"
#include "CWizardStringTable.h"
#include "IWizardPrompt.h"
#include "WizardQt.h"

CWizardSheet::CWizardSheet(IWizardRun& app, CString caption, int firstPage)
    : m_app(app), m_caption(std::move(caption)), m_firstPage(firstPage) {}

CWizardSheet::~CWizardSheet() { m_spareTime.Stop(); }

void CWizardSheet::AddPage(std::unique_ptr<CWizardPropertyPage> page) { m_pages.push_back(std::move(page)); }

void CWizardSheet::AddPages(CTarget* drive, std::span<const PageRow> rows, std::span<const PageFactory> factories,
                            UINT tagText) {
    SetTarget(drive);
    const CString tag = Texts().LoadString(tagText);
    for (const PageRow& row : rows) {
        const auto position = static_cast<std::size_t>(row.index);
        const PageFactory factory = position < factories.size() ? factories[position] : nullptr;
        std::unique_ptr<CWizardPropertyPage> page = factory ? factory() : nullptr;
        if (!page) page = std::make_unique<CWizardPropertyPage>(row.templateId);
        page->SetPageTitle(tag + Texts().LoadString(row.titleText));
        AddPage(std::move(page));
    }
    for (int index = 0; index < GetPageCount(); ++index) GetPage(index)->SetSheet(this);
}

CWizardPropertyPage* CWizardSheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)].get() : nullptr;
}

IWizardPrompt& CWizardSheet::Prompt() const { return m_app.Prompt(); }
const CWizardStringTable& CWizardSheet::Texts() const { return m_app.Texts(); }
CParameterBinding& CWizardSheet::Tools() const { return m_app.Tools(); }
QPixmap CWizardSheet::LoadBitmap(UINT id) const { return m_app.LoadBitmap(id); }

BOOL CWizardSheet::SetActivePage(int index) {
    CWizardPropertyPage* page = GetPage(index);
    if (!page || m_ended) return FALSE;
    const InputHold hold(this);
    if (CWizardPropertyPage* leaving = GetActivePage()) leaving->OnKillActive();
    m_active = index;
    if (m_window) m_window->ShowPage(index);
    // The page is on show, grey, before anything of it is read.
    if (m_hold) m_hold->Repaint();
    page->OnSetActive();
    if (m_window && m_active == index && !m_ended) m_window->FocusPage(index);
    return TRUE;
}

void CWizardSheet::HoldInput() {
    StopSpareTime();   // also one about to begin
    if (m_window && !m_hold) m_hold = std::make_unique<CInputHold>(m_window, m_window->PageArea());
}

// The page is read: it gets the room its rows need before the user works it.
void CWizardSheet::ReleaseInput() {
    if (m_window && m_active >= 0) m_window->FitPage(m_active);
    m_hold.reset();
    ReadAheadAfter(kSpareTimeGrace);
}

std::vector<const CWizardPropertyPage*> CWizardSheet::NextPages() const {
    std::vector<const CWizardPropertyPage*> pages;
    std::set<int> passed{m_active};
    for (const CWizardPropertyPage* page = GetActivePage(); page;) {
        const int next = page->GetNextPage();
        if (!passed.insert(next).second) break;
        page = GetPage(next);
        if (page) pages.push_back(page);
    }
    return pages;
}

namespace {
void AddOnce(std::vector<CString>& numbers, const std::vector<CString>& more) {
    for (const CString& number : more)
        if (std::find(numbers.begin(), numbers.end(), number) == numbers.end()) numbers.push_back(number);
}
}   // namespace

std::vector<CString> CWizardSheet::NumbersOfNextPages() const {
    std::vector<CString> numbers;
    for (const CWizardPropertyPage* page : NextPages()) {
        AddOnce(numbers, page->NumbersShown());
        AddOnce(numbers, page->NumbersShownWithoutLists());
    }
    return numbers;
}

std::vector<CString> CWizardSheet::NumbersOfNextPagesWithoutLists() const {
    std::vector<CString> rows, others;
    for (const CWizardPropertyPage* page : NextPages()) {
        AddOnce(rows, page->NumbersShown());
        AddOnce(others, page->NumbersShownWithoutLists());
    }
    // A parameter that one page shows in a row needs its list.
    std::erase_if(others,
                  [&](const CString& number) { return std::find(rows.begin(), rows.end(), number) != rows.end(); });
    return others;
}

void CWizardSheet::ReadAheadOfUser() {
    const CWizardPropertyPage* page = GetActivePage();
    const bool pageLive = m_window && m_drive && !m_ended && !m_hold && !m_inStep && page;
    if (pageLive && !m_spareTime.IsReading() && !Tools().IsParameterStructureChanged()) {
        CParameterSet* root = nullptr;
        if (m_drive->GetParameterSet(root)) {
            // What the page sets itself it shows nowhere: read first, without
            // lists; one the pages after it show is read again for its list.
            std::vector<CString> numbers = page->NumbersSetByPage();
            const std::size_t setByPage = numbers.size();
            const std::vector<CString> next = NumbersOfNextPages();
            numbers.insert(numbers.end(), next.begin(), next.end());
            m_spareTime.Start(dynamic_cast<CParameterGroup*>(root), std::move(numbers), setByPage,
                              NumbersOfNextPagesWithoutLists());
        }
    }
    FollowSpareTime();
}

void CWizardSheet::ReadAheadAfter(int milliseconds) {
    if (!m_window || !m_spareTimer || m_ended) return;
    m_startSpareTime = true;
    m_window->setProperty(kSpareTimeProperty, true);
    m_spareTimer->start(milliseconds);
}

void CWizardSheet::FollowSpareTime() {
    if (!m_window || !m_spareTimer) return;
    const bool reading = m_spareTime.IsReading();
    m_window->setProperty(kSpareTimeProperty, reading || m_startSpareTime);
    // The reading thread posts nothing: the window looks at it while it reads.
    if (reading && !m_spareTimer->isActive()) m_spareTimer->start(kSpareTimeLook);
}

// The reading begun once the page was live for a while (or taken up again
// after a rule took the tree), or a look at it.
void CWizardSheet::OnSpareTimer() {
    if (std::exchange(m_startSpareTime, false)) ReadAheadOfUser();
    else FollowSpareTime();
}

bool CWizardSheet::StopSpareTime() {
    m_startSpareTime = false;
    if (m_spareTimer) m_spareTimer->stop();
    const bool unfinished = m_spareTime.Stop();
    if (m_window) m_window->setProperty(kSpareTimeProperty, false);
    return unfinished;
}

void CWizardSheet::EndWizard(int code) {
    if (m_ended) return;
    StopSpareTime();
    // A choice only shown in memory goes back, so the tree holds what the drive holds.
    if (Tools().HasPreviews()) Tools().PutBackPreviews(GetTargetParameterSet(this));
    // Whoever shows the drive's groups next finds them as the drive has them.
    if (Tools().IsGroupListOwed())
        CStepRunner::Run(m_window, ToQString(m_caption), ToQString(Texts().LoadString(kStepText)),
                         [this] { Tools().ReadOwedGroupList(m_drive); });
    m_ended = true;
    m_endCode = code;
    if (m_window) m_window->done(code);
}

void CWizardSheet::CancelWizard() {
    if (m_ended) return;
    const CWizardPropertyPage* page = GetActivePage();
    const CString question = Texts().LoadString(kLeaveQuestionText);
    if (page && page->HasUnsavedChanges() && !question.IsEmpty() &&
        Prompt().Show(question, m_app.GetName(), pvn::MB_YESNO | pvn::MB_ICONQUESTION, page->GetPageWindow()) !=
            pvn::IDYES)
        return;
    EndWizard(WIZ_END_CANCEL);
}

void CWizardSheet::SetWindowText(const CString& text) {
    m_caption = text;
    if (m_window) m_window->SetCaption(text);
}

QWidget* CWizardSheet::GetWindow() const { return m_window; }

void CWizardSheet::ReadForPage(const PageReads& reads) {
    CParameterBinding& tools = Tools();
    if (!m_drive || (reads.IsEmpty() && !tools.IsParameterStructureChanged())) return;
    CTarget* drive = m_drive;
    // The tree is asked for after the re-read, on the step's thread like the reads.
    CStepRunner::Run(m_window, ToQString(m_caption), ToQString(Texts().LoadString(kStepText)), [&] {
        tools.RefreshIfStructureChanged(drive);
        if (!reads.IsEmpty()) tools.ReadAhead(ParameterTree(), reads);
    });
}

int CWizardSheet::DoModal() {
    // Escape and the window's close button end the run as Cancel does.
    CSheetWindow window([this] { CancelWizard(); }, m_caption);
    m_window = &window;
    // A child of the window, so that it goes with it, inside the plug-in.
    m_spareTimer = new QTimer(&window);
    m_spareTimer->setSingleShot(true);
    QObject::connect(m_spareTimer, &QTimer::timeout, &window, [this] { OnSpareTimer(); });
    for (const auto& page : m_pages) window.AddPage(page->CreatePageWindow(window.PageArea()));
    window.show();
    SetActivePage(m_firstPage);
    // A page may end the run while it is first shown.
    if (!m_ended) window.exec();
    StopSpareTime();
    Tools().ReadOwedGroupList(m_drive);
    m_hold.reset();
    m_spareTimer = nullptr;
    m_window = nullptr;
    return m_ended ? m_endCode : WIZ_END_CANCEL;
}

void CWizardSheet::ApplyLinks(std::span<const PageLinks> links) {
    for (const PageLinks& link : links) {
        CWizardPropertyPage* page = GetPage(link.index);
        if (!page) continue;
        if (link.previous != kKeep) page->SetPreviousPage(link.previous);
        if (link.next != kKeep) page->SetNextPage(link.next);
    }
}

void CWizardSheet::LinkSections(const std::vector<WORD>* ids, std::span<const Section> sections) {
    if (!ids) return;
    CWizardPropertyPage* current = GetPage(m_firstPage);
    int previous = m_firstPage;
    for (const WORD id : *ids) {
        for (const Section& section : sections) {
            if (section.id != id) continue;
            for (const int index : section.pages) {
                CWizardPropertyPage* page = GetPage(index);
                if (!page) continue;
                if (current) current->SetNextPage(index);
                page->SetPreviousPage(previous);
                current = page;
                previous = index;
            }
            break;
        }
        if (current) current->SetNextPage(WIZ_PAGE_FINISH);
    }
}

void CWizardSheet::SetGuidedMode(const int& value) {
    for (const auto& page : m_pages) page->SetGuided(value);
}

CParameterGroup* CWizardSheet::ParameterTree() {
    // A rule of the page on show takes the tree: the reading ahead ends first,
    // and goes on when the rule is done.
    // (A reading about to begin is left to begin.)
    if (std::this_thread::get_id() == m_uiThread && m_spareTime.Stop()) ReadAheadAfter(0);
    if (!m_drive || m_noTree) return nullptr;
    CParameterSet* root = nullptr;
    if (!m_drive->GetParameterSet(root) || !root) {
        m_noTree = m_inStep;
        return nullptr;
    }
    return dynamic_cast<CParameterGroup*>(root);
}

// A step inside another (Apply's load after its save) is part of it.
bool CWizardSheet::BeginPageStep() {
    const bool outer = m_inStep;
    m_inStep = true;
    return outer;
}

void CWizardSheet::EndPageStep(bool outerStep) {
    m_inStep = outerStep;
    if (!outerStep) m_noTree = false;
}

CParameterGroup* GetTargetParameterSet(CWizardSheet* sheet) { return sheet ? sheet->ParameterTree() : nullptr; }
