#pragma once
// The sheet that holds a wizard's pages in a fixed order (the page index is the
// position), shows one of them at a time, gives them the drive and the run's
// tools, and ends the run with a code. Its window (CSheetWindow) is made only
// for the modal run; without one the sheet's rules run all the same, so the
// paths through the pages are tested without widgets.
//
// The first- and second-generation sheets derive from it and link their runs
// from tables: ApplyLinks sets indexes page by page, LinkSections chains chosen
// sections one after the other.
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include <QPixmap>

#include "CSpareTimeReader.h"
#include "CString.h"
#include "IPageHost.h"
#include "IWizardRun.h"
#include "WinTypes.h"
#include "WizardConstants.h"

class CInputHold;
class QTimer;
class CParameterBinding;
class CParameterGroup;
class CSheetWindow;
class CTarget;
class CWizardPropertyPage;
class CWizardStringTable;
class IWizardPrompt;

// The pages see the sheet as their host (IPageHost); the sheet sees its run
// through IWizardRun.
class CWizardSheet : public IPageHost {
public:
    // Keep the index as it is.
    static constexpr int kKeep = -1;

    // One row of a link table: a page and the pages its Back and Next open.
    struct PageLinks {
        int index;
        int previous;   // kKeep: unchanged
        int next;       // kKeep: unchanged
    };
    // A section the user may choose: its id and its pages, run in this order.
    struct Section {
        WORD id;
        std::vector<int> pages;
    };
    // Makes a page on its page template.
    using PageFactory = std::unique_ptr<CWizardPropertyPage> (*)();
    // A page of a page table: its index (the factory's), its template and the
    // string that titles it.
    struct PageRow {
        int index;
        UINT templateId;
        UINT titleText;
    };

    CWizardSheet(IWizardRun& app, CString caption, int firstPage = 0);
    virtual ~CWizardSheet();
    CWizardSheet(const CWizardSheet&) = delete;
    CWizardSheet& operator=(const CWizardSheet&) = delete;

    void AddPage(std::unique_ptr<CWizardPropertyPage> page);
    // Takes the drive, adds one page per row in the rows' order, made by the
    // factory at the row's index and titled with the tag string, then the
    // row's title string, and gives every page the sheet. A page that cannot
    // be made still takes its place, so the indexes stay the table's.
    void AddPages(CTarget* drive, std::span<const PageRow> rows, std::span<const PageFactory> factories, UINT tagText);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CWizardPropertyPage* GetPage(int index) const;
    int GetActiveIndex() const { return m_active; }
    CWizardPropertyPage* GetActivePage() const { return GetPage(m_active); }

    void SetTarget(CTarget* drive) { m_drive = drive; }
    CTarget* GetTarget() const { return m_drive; }
    IWizardRun& App() const { return m_app; }
    IWizardPrompt& Prompt() const override;
    const CWizardStringTable& Texts() const override;
    CParameterBinding& Tools() const override;
    // A picture of the plug-in's resources.
    QPixmap LoadBitmap(UINT id) const;

    // Leaves the active page and activates the page with the index; FALSE when
    // the index names no page (an unlinked or finishing index) or the run ended.
    // The sheet holds its input from the moment the page is shown until it is
    // read (the page releases it before its note).
    BOOL SetActivePage(int index) override;
    // Ends the run with the code, which the modal run returns. Values that lists
    // set in memory only are put back first (CParameterBinding::PutBackPreviews),
    // and a group list a structure change left owed is read, as one step
    // (CParameterBinding::ReadOwedGroupList).
    void EndWizard(int code) override;
    void CancelWizard() override;
    bool HasEnded() const { return m_ended; }
    int GetEndCode() const { return m_endCode; }

    void SetWindowText(const CString& text) override;
    // A hold also ends the reading ahead (the user acts on the drive's tree).
    void HoldInput() override;
    // Once the page on show is read and has been live for kSpareTimeGrace, the
    // pages after it are read ahead on the bus's spare time (ReadAheadOfUser).
    void ReleaseInput() override;
    // A user who turns a page within this time has not read it: the bus stays
    // free for the Next that follows.
    static constexpr int kSpareTimeGrace = 1000;   // ms

    // The reads of showing a page, as one step (CStepRunner) while the page is
    // on show: the structure re-read when a write changed it, then the
    // parameters read ahead (CParameterBinding::ReadAhead).
    // Nothing runs when there is nothing to read.
    void ReadForPage(const PageReads& reads) override;
    // The text of the box over a long step: the plug-in's string, else the
    // caption of the sheet alone.
    enum : UINT { kStepText = 7900 };
    // The question before a cancel drops a value not written (7901); a
    // plug-in whose texts lack it is not asked.
    enum : UINT { kLeaveQuestionText = 7901 };
    const CString& GetWindowText() const { return m_caption; }

    // Shows the window with the first page and returns when the run has ended:
    // the code given to EndWizard, or WIZ_END_CANCEL when the window was closed
    // (Escape and the window's close button are Cancel: CancelWizard).
    int DoModal();
    QWidget* GetWindow() const;

    // The links of the table's pages.
    void ApplyLinks(std::span<const PageLinks> links);
    // Links a run from the first page through the chosen sections in the order
    // of the ids: each section's pages in a row, and the page reached last
    // finishing. Ids of no section are passed over, and after every id, passed
    // over or not, the page reached last is marked as finishing. A null list
    // changes nothing. Pages outside the run keep their links.
    void LinkSections(const std::vector<WORD>* ids, std::span<const Section> sections);
    // The guided flag of every page.
    void SetGuidedMode(const int& value);

    // The drive's parameter root, or null. Within one page step (a load or a
    // save) a drive without a tree is asked once, so it says so once: later
    // lookups of the step take that answer. Asked on the user-interface thread
    // (a page's rule), it first ends the reading ahead, which goes on once the
    // event loop is back.
    CParameterGroup* ParameterTree();

    // While the user reads the page on show, what its save sets itself
    // (without lists: it shows none of them) and what the pages after it on the
    // run's links show are read on the bus's spare time (CSpareTimeReader),
    // nearest page first; not while a write on the page left the structure to
    // be read again, nor without a window (the rules' runs). The window
    // carries the property "spareTimeReading" (true) while it reads or is
    // about to.
    void ReadAheadOfUser();
    static constexpr const char* kSpareTimeProperty = "spareTimeReading";
    // The numbers the pages after the one on show show, in the order of the
    // run's links, each once: a page's rows, then what it shows without lists.
    std::vector<CString> NumbersOfNextPages() const;
    // Of those, the ones shown without lists.
    std::vector<CString> NumbersOfNextPagesWithoutLists() const;
    using PageStep = IPageHost::PageStep;

protected:
    bool BeginPageStep() override;
    void EndPageStep(bool outerStep) override;

private:
    // The pages after the one on show, in the order of the run's links, each once.
    std::vector<const CWizardPropertyPage*> NextPages() const;
    // Ends the reading ahead; whether it had work left.
    bool StopSpareTime();
    // The window's property follows the reading.
    void FollowSpareTime();
    // The reading ahead begins after the time, on the window's timer.
    void ReadAheadAfter(int milliseconds);
    void OnSpareTimer();
    static constexpr int kSpareTimeLook = 20;   // ms between looks at the reading

    IWizardRun& m_app;
    CString m_caption;
    const int m_firstPage;
    std::vector<std::unique_ptr<CWizardPropertyPage>> m_pages;
    CTarget* m_drive = nullptr;
    int m_active = -1;
    bool m_ended = false;
    int m_endCode = 0;
    CSheetWindow* m_window = nullptr;
    std::unique_ptr<CInputHold> m_hold;
    bool m_inStep = false;
    bool m_noTree = false;   // the drive had no tree when asked in this step
    const std::thread::id m_uiThread = std::this_thread::get_id();
    CSpareTimeReader m_spareTime;
    QTimer* m_spareTimer = nullptr;   // the window's, while it is shown
    bool m_startSpareTime = false;    // the timer begins the reading
};

// The drive's parameter root, or null when the sheet, its drive or the tree is
// missing (CWizardSheet::ParameterTree).
CParameterGroup* GetTargetParameterSet(CWizardSheet* sheet);
