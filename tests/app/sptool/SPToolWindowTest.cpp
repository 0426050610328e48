// The sequence programming tool's window in the running program on scripted
// drives: how it opens on a drive document, its bars and menu rules, the read of
// the active state on a thread of its own, the errors shown by its timer, the
// state sheet behind the Edit buttons, copying, printing and help, and how it
// closes.
#include <gmock/gmock.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "CBrowserCommands.h"
#include "CBrowserListView.h"
#include "CDriveDoc.h"
#include "CLibraryFrame.h"
#include "CMainApp.h"
#include "CMultiDocTemplate.h"
#include "CPageSPStateWidget.h"
#include "CSPCommonSettingsDialogs.h"
#include "CSPDiagramPrintJob.h"
#include "CSPDiagramWidget.h"
#include "CSPFormView.h"
#include "CSPFrameWnd.h"
#include "CSPSheetWindow.h"
#include "CSPStatusBarWidget.h"
#include "CommandIds.h"
#include "GPrintSetup.h"
#include "PrintTestSupport.h"
#include "QtText.h"
#include "SPBrowserFlags.h"
#include "SPProgrammeDrive.h"
#include "SPTextIds.h"
#include "SPToolWindowSupport.h"
#include "ShellFixture.h"

using namespace sptest;
using namespace spwindow;
using ::testing::ElementsAre;

namespace {
// Timers that never fire by themselves: the tests tick by hand.
const char* const kSettings = "[Startup]\nStartInOnlineMode=0\n[SPTool]\nUpdateRate=60000\nStatusUpdateRate=60000\n";

// The active-state parameter (01.68): reads of it can be held, made to fail,
// and counted; they come from the view's poll thread.
class ActiveStateParameter : public CParameter {
public:
    explicit ActiveStateParameter(CParameterSet* parent)
        : CParameter(parent, L"68", L"SEQ PROG STATE", 168, kSignal, 0, 16, 1, CString(), kUnsigned16, nullptr, 0) {}

    int DoUpload() override {
        std::unique_lock lock(m_mutex);
        ++m_reads;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_held; });
        if (m_failing > 0) {
            --m_failing;
            return 0;
        }
        SetValue(m_driveValue, false);
        return 1;
    }
    void Hold(bool held) {
        std::lock_guard lock(m_mutex);
        m_held = held;
        m_changed.notify_all();
    }
    void SetDriveValue(WORD value) {
        std::lock_guard lock(m_mutex);
        m_driveValue = value;
    }
    // The next reads fail.
    void Fail(int reads) {
        std::lock_guard lock(m_mutex);
        m_failing = reads;
    }
    int Reads() {
        std::lock_guard lock(m_mutex);
        return m_reads;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    int m_failing = 0;
    WORD m_driveValue = 0;
    int m_reads = 0;
};

// A programme drive with the run parameters, the status 01.67 and the active state 01.68.
std::unique_ptr<ProgrammeDrive> MakeDrive(int lastState, int layout) {
    auto drive = std::make_unique<ProgrammeDrive>(lastState, layout);
    for (int number : {8402, 8403, 8404}) drive->Add(number);
    drive->Add(8405, 0, 16);
    drive->AddList(167, {L"STOPPED", L"RUNNING", L"PAUSED", L"FORCED"});
    ScriptedGroup* group = drive->Group(L"1");
    group->AddChild(std::make_unique<ActiveStateParameter>(group));
    CParameterGroup::NoteStructureChanged();
    return drive;
}

void LoseFocus(QWidget* widget) {
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &focusOut);
}
} // namespace

class SPToolWindow : public ::testing::Test {
protected:
    SPToolWindow() {
        m_program = std::make_unique<ToolProgram>(kSettings, [this](const QUrl& url) {
            m_helpPages.push_back(url.toLocalFile().toStdString());
            return true;
        });
        m_prompt = m_program->Prompt();
        m_app = m_program->App();
        EXPECT_TRUE(m_program->Started());
    }
    ~SPToolWindow() override {
        m_program.reset();
        CParameterSet::SetOnline(false);
        CErrorStorage::ClearErrorArray();
    }

    // A drive document on the drive, its connection held, online or offline.
    CDriveDoc* OpenDocument(std::unique_ptr<ProgrammeDrive> drive, bool online) {
        m_drive = drive.get();
        return m_program->OpenDocument(std::move(drive), online);
    }
    CSPFormView* OpenTool(CDriveDoc* document) { return m_program->OpenTool(document); }
    // The tool on an 8-state programme running 1 to 2 to 3 and back, its diagram up to date.
    CSPFormView* OpenSample(bool online = true, int lastState = 7, int layout = SP_LAYOUT_BASIC) {
        auto drive = MakeDrive(lastState, layout);
        CDriveDoc* document = OpenDocument(std::move(drive), online);
        m_drive->Next(1), m_drive->Next(2), m_drive->Branch(3, 1, 1);
        CSPFormView* view = OpenTool(document);
        if (view) FrameOf(view)->OnSetFocus();
        return view;
    }
    ActiveStateParameter* ActiveState() {
        return static_cast<ActiveStateParameter*>(m_drive->Group(L"1")->Children().back().get());
    }

    std::vector<std::string> m_helpPages;
    std::unique_ptr<ToolProgram> m_program;
    ScriptedPrompt* m_prompt = nullptr;
    TestMainApp* m_app = nullptr;
    ProgrammeDrive* m_drive = nullptr;
};

TEST_F(SPToolWindow, OpensAsAWindowOfItsOwnOnTheDocumentOnce) {
    CSPFormView* view = OpenSample();
    ASSERT_NE(nullptr, view);
    CSPFrameWnd* frame = FrameOf(view);
    EXPECT_TRUE(frame->isWindow());
    EXPECT_EQ(m_app->GetMainFrame(), frame->parentWidget());
    EXPECT_EQ(QSize(800, 600), frame->size());
    EXPECT_EQ("Sequence Programming Tool", frame->windowTitle());
    QStringList menus;
    for (QAction* menu : frame->menuBar()->actions()) menus << menu->text();
    EXPECT_EQ(QStringList({"&File", "&Edit", "&Common Settings", "&Drive", "&View", "&Help"}), menus);
    // A new tool shows the status bar only.
    EXPECT_EQ(nullptr, frame->ToolBar());
    ASSERT_NE(nullptr, frame->StatusBar());
    EXPECT_EQ(frame->GetStatusParameter(), frame->StatusBar()->Bar().GetStatusParameter());

    // The command again brings the same window up.
    CDriveDoc* document = static_cast<CDriveDoc*>(view->GetDocument());
    EXPECT_TRUE(document->HasSPView());
    EXPECT_EQ(view, OpenTool(document));
    EXPECT_EQ(2u, document->GetViews().size());
    EXPECT_TRUE(m_prompt->Entries().empty());
}

TEST_F(SPToolWindow, TwoToolsOfTwoDocumentsEachFollowTheirOwnDocumentsOnlineState) {
    CSPFormView* online = OpenSample(true);
    ASSERT_NE(nullptr, online);
    CDriveDoc* offlineDocument = OpenDocument(MakeDrive(7, SP_LAYOUT_BASIC), false);
    CSPFormView* offline = OpenTool(offlineDocument);
    ASSERT_NE(nullptr, offline);
    ASSERT_NE(online, offline);
    // The offline tool opened last, and both tools' timers ran: each asks its own document.
    online->OnTimer();
    offline->OnTimer();
    EXPECT_TRUE(FrameOf(online)->Tool().IsOnline());
    EXPECT_TRUE(FrameOf(online)->RunCommands().States().startEnabled);
    EXPECT_FALSE(FrameOf(offline)->Tool().IsOnline());
    EXPECT_FALSE(FrameOf(offline)->RunCommands().States().startEnabled);
    // A document going offline takes its own tool along at once, and no other.
    static_cast<CDriveDoc*>(online->GetDocument())->SetOnline(false);
    EXPECT_FALSE(FrameOf(online)->RunCommands().States().startEnabled);
    EXPECT_FALSE(FrameOf(offline)->Tool().IsOnline());
}

TEST_F(SPToolWindow, TwoToolsOfTwoDrivesEachKeepTheirOwnProgrammesShape) {
    CSPFormView* eight = OpenSample(true, 7, SP_LAYOUT_BASIC);
    ASSERT_NE(nullptr, eight);
    CDriveDoc* extendedDocument = OpenDocument(MakeDrive(15, SP_LAYOUT_EXTENDED), false);
    CSPFormView* sixteen = OpenTool(extendedDocument);
    ASSERT_NE(nullptr, sixteen);
    ASSERT_NE(eight, sixteen);
    // The second tool's drive decided its own shape and left the first tool's as it was.
    struct Expected {
        CSPFormView* view;
        int lastState;
        int layout;
    };
    for (const Expected& e : {Expected{eight, 7, SP_LAYOUT_BASIC}, Expected{sixteen, 15, SP_LAYOUT_EXTENDED}}) {
        SCOPED_TRACE(e.lastState);
        CSPFrameWnd* frame = FrameOf(e.view);
        EXPECT_EQ(e.lastState, frame->Tool().Shape().LastState());
        EXPECT_EQ(e.layout, frame->Tool().Shape().Layout());
        Trigger(frame, Cmd::SPToolbar);
        frame->UpdateCommandUI();
        ASSERT_NE(nullptr, frame->StateList());
        EXPECT_EQ(e.lastState + 1, frame->StateList()->count());
        EXPECT_EQ(e.layout == SP_LAYOUT_EXTENDED,
                  frame->CommandAction(CSPCommonSettingsDialogs::kPositionCountersCommand)->isEnabled());
    }
}

TEST_F(SPToolWindow, EachToolLeavesItsRequestsForTheBrowserOfItsOwnDocument) {
    CSPFormView* first = OpenSample(true);
    ASSERT_NE(nullptr, first);
    CDriveDoc* secondDocument = OpenDocument(MakeDrive(7, SP_LAYOUT_BASIC), false);
    CSPFormView* second = OpenTool(secondDocument);
    ASSERT_NE(nullptr, second);
    auto* firstDocument = static_cast<CDriveDoc*>(first->GetDocument());
    ASSERT_NE(firstDocument, secondDocument);
    // The settings dialogs' reload requests go where the tool's state points.
    EXPECT_EQ(&firstDocument->BrowserFlags(), FrameOf(first)->Tool().BrowserFlags());
    EXPECT_EQ(&secondDocument->BrowserFlags(), FrameOf(second)->Tool().BrowserFlags());
    firstDocument->BrowserFlags() = {};
    secondDocument->BrowserFlags() = {};
    FrameOf(second)->OnKillFocus();
    EXPECT_EQ(1, secondDocument->BrowserFlags().refreshPending);
    EXPECT_EQ(0, firstDocument->BrowserFlags().refreshPending);
}

TEST_F(SPToolWindow, ABlockedDocumentOrAnOfflineDocumentNotReadInFullRefuses) {
    struct Case {
        const char* name;
        bool blocked;
        bool online;
        bool textsInDrive;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"blocked", true, true, false,
         L"You have activated \"Offline Only\" type parameter browser. Sequence programming tool window can not "
         L"be opened. Activate Online parameter browser and try again."},
        {"offline, not read in full", false, false, true,
         L"You haven't uploaded all parameter data. In Offline mode you don't have access to parameters whose data "
         L"you haven't uploaded.\n Upload all parameters and then try to start SP tool again."},
        {"online, not read in full: opens", false, true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompt->Clear();
        auto drive = MakeDrive(7, SP_LAYOUT_BASIC);
        if (c.textsInDrive) drive->Find(8420)->HoldTextsInDrive();
        CDriveDoc* document = OpenDocument(std::move(drive), c.online);
        document->SetConnectionBlocked(c.blocked ? 1 : 0);
        CSPFormView* view = OpenTool(document);
        EXPECT_EQ(c.message == nullptr, view != nullptr);
        if (c.message) {
            EXPECT_THAT(m_prompt->Messages(), ElementsAre(CString(c.message)));
        }
        document->OnCloseDocument();
        guitest::ProcessEvents();
    }
}

TEST_F(SPToolWindow, ViewSPToolbarShowsTheToolbarAndAStateListOfTheProgrammesStates) {
    for (const int lastState : {7, 15}) {
        SCOPED_TRACE(lastState);
        CSPFormView* view = OpenSample(true, lastState);
        ASSERT_NE(nullptr, view);
        CSPFrameWnd* frame = FrameOf(view);
        Trigger(frame, Cmd::SPToolbar);
        ASSERT_NE(nullptr, frame->ToolBar());
        EXPECT_TRUE(frame->CommandAction(Cmd::SPToolbar)->isChecked());
        ASSERT_NE(nullptr, frame->StateList());
        EXPECT_EQ(lastState + 1, frame->StateList()->count());
        EXPECT_EQ("STATE 1", frame->StateList()->currentText());
        EXPECT_EQ(QString("STATE %1").arg(lastState + 1), frame->StateList()->itemText(lastState));
        // Counters for Position Control only in the extended layout; the rest always.
        EXPECT_FALSE(frame->CommandAction(CSPCommonSettingsDialogs::kPositionCountersCommand)->isEnabled());
        EXPECT_TRUE(frame->CommandAction(Cmd::SPUploadAll)->isEnabled());
        Trigger(frame, Cmd::SPToolbar);
        EXPECT_EQ(nullptr, frame->ToolBar());
        EXPECT_EQ(nullptr, frame->StateList());
        ASSERT_NE(nullptr, frame->StatusBar());
        view->GetDocument()->OnCloseDocument();
        guitest::ProcessEvents();
    }
}

TEST_F(SPToolWindow, TheRunCommandsFollowTheProgrammeAndTheExtendedLayoutOffersThePositionCounters) {
    CSPFormView* view = OpenSample(true, 15, SP_LAYOUT_EXTENDED);
    ASSERT_NE(nullptr, view);
    CSPFrameWnd* frame = FrameOf(view);
    Trigger(frame, Cmd::SPToolbar);
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->CommandAction(CSPCommonSettingsDialogs::kPositionCountersCommand)->isEnabled());
    EXPECT_TRUE(frame->CommandAction(Cmd::SPStart, true)->isEnabled());
    EXPECT_FALSE(frame->CommandAction(Cmd::SPStop, true)->isEnabled());
    EXPECT_FALSE(frame->ForceStateButton()->isEnabled());
    Trigger(frame, Cmd::SPStart, true);
    Trigger(frame, Cmd::SPPause, true);
    EXPECT_EQ(11, m_drive->Find(8402)->driveValue);
    EXPECT_EQ(6, m_drive->Find(8403)->driveValue);
    EXPECT_TRUE(frame->CommandAction(Cmd::SPPause, true)->isChecked());
    EXPECT_TRUE(frame->CommandAction(Cmd::SPStop, true)->isEnabled());
    ASSERT_TRUE(frame->ForceStateButton()->isEnabled());
    frame->StateList()->setCurrentIndex(12);
    frame->ForceStateButton()->click();
    EXPECT_EQ(13, m_drive->Find(8405)->driveValue);
    EXPECT_TRUE(m_prompt->Entries().empty());
}

TEST_F(SPToolWindow, TheActiveStateIsReadOnAThreadOfItsOwnOneReadAtATime) {
    CSPFormView* view = OpenSample();
    ASSERT_NE(nullptr, view);
    ActiveStateParameter* state = ActiveState();
    ASSERT_EQ(state, view->GetActiveStateParameter());
    EXPECT_TRUE(view->IsPolling());

    // While a read is on its way, ticks ask for none: one read for three ticks.
    state->Hold(true);
    state->SetDriveValue(2);
    view->OnTimer();
    ASSERT_TRUE(guitest::PollUntil([&] { return state->Reads() == 1; }));
    view->OnTimer();
    view->OnTimer();
    guitest::ProcessEvents();
    EXPECT_EQ(1, state->Reads());
    EXPECT_EQ(SP_NO_STATE, HighlightedState(view));
    state->Hold(false);
    ASSERT_TRUE(guitest::PollUntil([&] { return HighlightedState(view) == 1; }));
    EXPECT_EQ(2, state->GetValue());

    // 0 and values above 16 name no state.
    for (const auto& [value, highlighted] : {std::pair<WORD, int>{0, SP_NO_STATE}, {3, 2}, {17, SP_NO_STATE}}) {
        state->SetDriveValue(value);
        view->OnTimer();
        EXPECT_TRUE(guitest::PollUntil([&, expected = highlighted] { return HighlightedState(view) == expected; })) << value;
    }

    // Offline nothing is read and nothing is highlighted.
    const int reads = state->Reads();
    static_cast<CDriveDoc*>(view->GetDocument())->SetOnline(false);
    view->OnTimer();
    guitest::ProcessEvents();
    EXPECT_EQ(reads, state->Reads());
    EXPECT_EQ(SP_NO_STATE, HighlightedState(view));
}

// A failed read says nothing and ends nothing: while reads fail no box is
// highlighted (the drive's state is not known) and the status bar says so; the
// highlight follows the status bar: once its next read shows the status, the
// next read that succeeds highlights the state the drive is in by then. The
// status bar's own failed read says the state is unknown too, so that no box is
// highlighted, and stops its reads until the document has gone offline and
// online again. A read asked for before the document went offline and online
// that fails afterwards tells nothing of the drive back online.
TEST_F(SPToolWindow, WhileReadsFailNoStateIsShownAndTheReadsGoOn) {
    CSPFormView* view = OpenSample();
    ASSERT_NE(nullptr, view);
    auto* document = static_cast<CDriveDoc*>(view->GetDocument());
    CSPStatusBarWidget* bar = FrameOf(view)->StatusBar();
    ASSERT_NE(nullptr, bar);
    ActiveStateParameter* state = ActiveState();
    state->SetDriveValue(2);
    view->OnTimer();
    ASSERT_TRUE(guitest::PollUntil([&] { return HighlightedState(view) == 1; }));

    // Three reads fail in a row; the programme moves on meanwhile.
    state->Fail(3);
    const int reads = state->Reads();
    view->OnTimer();
    ASSERT_TRUE(guitest::PollUntil([&] { return view->IsActiveStateUnknown(); }));
    EXPECT_EQ(SP_NO_STATE, HighlightedState(view)) << "no state is known";
    const QLabel* statusValue = bar->findChild<QLabel*>(QStringLiteral("SPStatusValue"));
    ASSERT_NE(nullptr, statusValue);
    EXPECT_EQ(ToQString(CLibraryFrame::LoadText(sptext::kStateUnknownText)), statusValue->text())
        << "the status says so too";
    EXPECT_TRUE(view->IsPolling());
    state->SetDriveValue(3);
    ASSERT_TRUE(guitest::PollUntil([&] {
        view->OnTimer();
        return !view->IsActiveStateUnknown();
    }));
    EXPECT_EQ(SP_NO_STATE, HighlightedState(view)) << "the status still says unknown";
    bar->Bar().OnTimer();
    EXPECT_NE(ToQString(CLibraryFrame::LoadText(sptext::kStateUnknownText)), statusValue->text());
    ASSERT_TRUE(guitest::PollUntil([&] {
        view->OnTimer();
        return HighlightedState(view) == 2;
    }));
    EXPECT_GE(state->Reads(), reads + 4) << "each tick read again";
    EXPECT_FALSE(view->IsActiveStateUnknown());
    EXPECT_TRUE(m_prompt->Entries().empty()) << "nothing was said";

    m_drive->Find(167)->failUploads = 1;
    bar->Bar().OnTimer();
    EXPECT_FALSE(bar->IsRefreshing());
    ASSERT_EQ(1u, m_prompt->Entries().size()) << "the status bar's failure";
    EXPECT_EQ(ScriptedPrompt::Kind::Warnings, m_prompt->Entries()[0].kind);
    EXPECT_EQ(ToQString(CLibraryFrame::LoadText(sptext::kStateUnknownText)), statusValue->text());
    // The diagram's reads go on and succeed, but the status says unknown: no box.
    const int readsBefore = state->Reads();
    ASSERT_TRUE(guitest::PollUntil([&] {
        view->OnTimer();
        return state->Reads() >= readsBefore + 2;
    }));
    EXPECT_FALSE(view->IsActiveStateUnknown());
    EXPECT_EQ(SP_NO_STATE, HighlightedState(view)) << "the status says unknown";
    // Offline and online again: the status bar reads again.
    document->SetOnline(false);
    view->OnTimer();
    EXPECT_EQ(SP_NO_STATE, HighlightedState(view)) << "offline";
    document->SetOnline(true);
    EXPECT_TRUE(bar->IsRefreshing());
    bar->Bar().OnTimer();   // its next tick shows the status

    // A read on its way while the document goes offline and online fails after
    // the switch: it tells nothing, and the reads go on.
    state->Hold(true);
    state->Fail(1);
    const int before = state->Reads();
    // Ticks until the last read's result is in and the next read is on its way.
    ASSERT_TRUE(guitest::PollUntil([&] {
        view->OnTimer();
        return state->Reads() == before + 1;
    }));
    document->SetOnline(false);
    document->SetOnline(true);
    state->SetDriveValue(1);
    state->Hold(false);
    EXPECT_TRUE(guitest::PollUntil([&] {
        view->OnTimer();
        return HighlightedState(view) == 0;
    }));
    EXPECT_TRUE(view->IsPolling());
    EXPECT_EQ(1u, m_prompt->Entries().size());
}

TEST_F(SPToolWindow, StoredErrorsAreShownOnceAndTheListIsNotOpenedAgainWhileItIsOpen) {
    CSPFormView* view = OpenSample(false);
    ASSERT_NE(nullptr, view);
    m_prompt->Clear();
    int nested = 0;
    m_prompt->WhileOpen([&](const ScriptedPrompt::Entry& entry) {
        if (entry.kind != ScriptedPrompt::Kind::Warnings || nested++ > 0) return;
        // The timer keeps ticking while the list is open, and another error comes.
        CErrorStorage::AddError(L"second");
        view->OnTimer();
    });
    CErrorStorage::AddError(L"first");
    view->OnTimer();
    ASSERT_EQ(1u, m_prompt->Entries().size());
    EXPECT_EQ(CString(L"first"), m_prompt->Entries()[0].text);
    view->OnTimer();
    ASSERT_EQ(2u, m_prompt->Entries().size());
    EXPECT_EQ(CString(L"second"), m_prompt->Entries()[1].text);
    view->OnTimer();
    EXPECT_EQ(2u, m_prompt->Entries().size());
}

TEST_F(SPToolWindow, TheEditButtonOpensItsStatesPageAndThePagesWrapRound) {
    CSPFormView* view = OpenSample();
    ASSERT_NE(nullptr, view);
    const int box = view->Model().BoxOf(2);
    ASSERT_EQ(2, box);
    struct Seen {
        QString title, next, previous;
    };
    std::vector<Seen> seen;
    const auto open = [&] { view->Diagram()->EditButton(box)->click(); };
    const bool acted = WhileModal<CSPSheetWindow>(open, [&](CSPSheetWindow* sheet) {
        auto look = [&] {
            CPageSPStateWidget* page = sheet->CurrentPage();
            seen.push_back({sheet->windowTitle(), page->NextButton()->text(), page->PreviousButton()->text()});
        };
        look();
        for (int i = 0; i < 6; ++i) sheet->CurrentPage()->NextButton()->click();   // 4 .. 8, then 1
        look();
        sheet->CurrentPage()->PreviousButton()->click();
        look();
        sheet->CurrentPage()->CloseButton()->click();
    });
    ASSERT_TRUE(acted);
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ("State 3 Properties", seen[0].title);
    EXPECT_EQ("Go to State 4", seen[0].next);
    EXPECT_EQ("Go to State 2", seen[0].previous);
    EXPECT_EQ("State 1 Properties", seen[1].title);
    EXPECT_EQ("Go to State 8", seen[1].previous);
    EXPECT_EQ("State 8 Properties", seen[2].title);
    EXPECT_EQ("Go to State 1", seen[2].next);
    EXPECT_EQ("Go to State 7", seen[2].previous);
}

TEST_F(SPToolWindow, EnterInAFieldStaysOnTheStateAndOnlyAFocusedButtonTakesEnter) {
    CSPFormView* view = OpenSample();
    ASSERT_NE(nullptr, view);
    bool anyDefault = true, openAfterEnter = false;
    QString titleAfterEnter, titleAfterButton;
    const auto open = [&] { FrameOf(view)->ShowStatePage(2); };
    const bool acted = WhileModal<CSPSheetWindow>(open, [&](CSPSheetWindow* sheet) {
        CPageSPStateWidget* page = sheet->CurrentPage();
        anyDefault = false;
        for (QPushButton* button : sheet->findChildren<QPushButton*>()) anyDefault = anyDefault || button->isDefault();
        for (QWidget* field : {static_cast<QWidget*>(page->FieldCombo(SP_SLOT_RAMP)), static_cast<QWidget*>(page->Delay())}) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Return);
        }
        titleAfterEnter = sheet->windowTitle();
        openAfterEnter = sheet->isVisible();
        page->NextButton()->setFocus();
        QTest::keyClick(page->NextButton(), Qt::Key_Return);
        titleAfterButton = sheet->windowTitle();
        sheet->CurrentPage()->CloseButton()->click();
    });
    ASSERT_TRUE(acted);
    EXPECT_FALSE(anyDefault);
    EXPECT_EQ("State 3 Properties", titleAfterEnter);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ("State 4 Properties", titleAfterButton);
}

TEST_F(SPToolWindow, AStatePageWritesEachChangeAtOnceAndTheDiagramFollowsOnFocus) {
    CSPFormView* view = OpenSample();
    ASSERT_NE(nullptr, view);
    CSPFrameWnd* frame = FrameOf(view);
    m_drive->log.clear();
    bool noteAfterSame = false, noteAfterCleared = true;
    const auto open = [&] { frame->ShowStatePage(2); };
    const bool acted = WhileModal<CSPSheetWindow>(open, [&](CSPSheetWindow* sheet) {
        CPageSPStateWidget* page = sheet->CurrentPage();
        LoseFocus(page->FieldCombo(SP_SLOT_RAMP));   // unchanged: nothing written
        Choose(page->FieldCombo(SP_SLOT_NEXT_TRIGGER), "DI1");   // the same as branch 1
        noteAfterSame = page->SameConditionNote()->isVisibleTo(page);
        Choose(page->FieldCombo(SP_SLOT_BRANCH1_TRIGGER), "NOT SEL");
        noteAfterCleared = page->SameConditionNote()->isVisibleTo(page);
        page->Delay()->setText("5");
        LoseFocus(page->Delay());
        page->CloseButton()->click();
    });
    ASSERT_TRUE(acted);
    EXPECT_TRUE(noteAfterSame);
    EXPECT_FALSE(noteAfterCleared);
    std::vector<std::string> writes;
    for (const std::string& entry : m_drive->log)
        if (entry.starts_with("down")) writes.push_back(entry);
    EXPECT_THAT(writes, ElementsAre("down 8445=1", "down 8446=0", "down 8444=5"));

    // The diagram changes when the window has the focus again: state 3 now moves on to 4.
    EXPECT_EQ(-1, view->Model().BoxOf(3));
    frame->OnSetFocus();
    EXPECT_EQ(3, view->Model().BoxOf(3));
    EXPECT_TRUE(view->Model().Links().IsNextLinkShown(2));
    EXPECT_FALSE(view->Model().Links().IsBranchLinkShown(2, 0));
}

TEST_F(SPToolWindow, EachKindOfStateShowsItsOwnBranchesOnItsPage) {
    CSPFormView* view = OpenSample(true, 15, SP_LAYOUT_EXTENDED);
    ASSERT_NE(nullptr, view);
    CSPFrameWnd* frame = FrameOf(view);
    struct Case {
        int page;
        bool branch2, branch3Trigger, branch3Target, branch4;
    };
    for (const Case& c : {Case{7, true, true, false, false}, Case{8, true, true, true, true},
                          Case{10, true, false, false, false}}) {
        SCOPED_TRACE(c.page);
        std::array<bool, 4> shown{};
        const auto open = [&] { frame->ShowStatePage(c.page); };
        const bool acted = WhileModal<CSPSheetWindow>(open, [&](CSPSheetWindow* sheet) {
            CPageSPStateWidget* page = sheet->CurrentPage();
            shown = {page->FieldCombo(SP_SLOT_BRANCH2_TRIGGER)->isVisibleTo(page),
                     page->FieldCombo(SP_SLOT_BRANCH3_TRIGGER)->isVisibleTo(page),
                     page->FieldCombo(SP_SLOT_BRANCH3_TARGET)->isVisibleTo(page),
                     page->FieldCombo(SP_SLOT_BRANCH4_TARGET)->isVisibleTo(page)};
        });
        ASSERT_TRUE(acted);
        EXPECT_EQ((std::array<bool, 4>{c.branch2, c.branch3Trigger, c.branch3Target, c.branch4}), shown);
    }
    // The Force State bar's Edit opens the page of the chosen state.
    Trigger(frame, Cmd::SPToolbar);
    frame->StateList()->setCurrentIndex(2);
    QString title;
    EXPECT_TRUE(WhileModal<CSPSheetWindow>([&] { frame->RouteCommand(Cmd::SPEditState); },
                                           [&](CSPSheetWindow* sheet) { title = sheet->windowTitle(); }));
    EXPECT_EQ("State 3 Properties", title);
}

TEST_F(SPToolWindow, TheDiagramIsCopiedAndPrintedFromItsTopAsOnePicture) {
    CSPFormView* view = OpenSample();
    ASSERT_NE(nullptr, view);
    view->show();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    Trigger(FrameOf(view), Cmd::SPCopyDiagram);
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(QSize(1000, 3100), copied.size());
    EXPECT_EQ(0, view->verticalScrollBar()->value());
    EXPECT_EQ(QColor(Qt::white), copied.pixelColor(999, 3099));
    const QRect box = view->Diagram()->GeometryModel().BoxRect(0);
    EXPECT_NE(QColor(Qt::white), copied.pixelColor(box.left(), box.center().y()));

    // A cancelled print prints nothing; the picture stays with the view.
    printtest::ScriptedPrintPrompt print;
    print.dialogAnswer = pvn::IDCANCEL;
    GPrintSetup::SetPrompt(&print);
    Trigger(FrameOf(view), Cmd::SPPrintStateDiagram);
    ASSERT_EQ(1u, print.dialogs.size());
    EXPECT_TRUE(print.dialogs[0].offerSelection);
    EXPECT_FALSE(print.dialogs[0].offerPageRange);
    ASSERT_TRUE(view->GetPrintedPicture().has_value());
    EXPECT_EQ(copied, SPImageFromDIB(*view->GetPrintedPicture()));
}

TEST_F(SPToolWindow, TheWholeDiagramOfSixteenStatesLiesInsideTheCopiedPicture) {
    auto drive = MakeDrive(15, SP_LAYOUT_EXTENDED);
    CDriveDoc* document = OpenDocument(std::move(drive), true);
    for (int state = 1; state <= 16; ++state) m_drive->Next(state);
    m_drive->Branch(3, 1, 1), m_drive->Branch(6, 1, 1), m_drive->Branch(9, 2, 12), m_drive->Branch(9, 3, 5);
    m_drive->Branch(9, 4, 14), m_drive->Branch(12, 2, 5), m_drive->Branch(8, 3, 0);
    CSPFormView* view = OpenTool(document);
    ASSERT_NE(nullptr, view);
    FrameOf(view)->OnSetFocus();
    ASSERT_EQ(15, view->Model().BoxOf(15));
    EXPECT_TRUE(view->Model().Links().IsNextLinkWrapped(15));
    const QImage picture = view->CaptureDiagram();
    picture.save("sp_state_diagram_16_states.png");
    const QRect last = view->Diagram()->GeometryModel().BoxRect(15);
    ASSERT_LT(last.bottom(), picture.height());
    EXPECT_NE(QColor(Qt::white), picture.pixelColor(last.left(), last.center().y()));
    EXPECT_NE(QColor(Qt::white), picture.pixelColor(view->Diagram()->GeometryModel().LaneX(0), last.bottom()));
}

TEST(SPDiagramPrintJob, ThePictureKeepsItsProportionsOnALowPageAndIsStretchedOnATallOne) {
    struct Case {
        GRect draw;
        GRect expected;
    };
    // 600 dots per inch on the printer, 96 on the screen: a screen pixel is 6.25 dots.
    for (const Case& c : {Case{{100, 200, 5100, 6800}, {100, 200, 2229, 6800}},
                          Case{{0, 0, 5000, 20000}, {0, 0, 5000, 20000}}}) {
        EXPECT_EQ(c.expected, CSPDiagramPrintJob::PictureRect(c.draw, {1000, 3100}, 600, 96));
    }
}

TEST_F(SPToolWindow, HelpOpensTheToolsTopicAndContextHelpTheDiagramsTopic) {
    CSPFormView* view = OpenSample();
    ASSERT_NE(nullptr, view);
    Trigger(FrameOf(view), Cmd::SPHelp);
    EXPECT_TRUE(view->OnCommandHelp(0));
    ASSERT_EQ(2u, m_helpPages.size());
    EXPECT_TRUE(m_helpPages[0].ends_with("PVN2Help/html/SeqProg.html")) << m_helpPages[0];
    EXPECT_TRUE(m_helpPages[1].ends_with("PVN2Help/sp_state_diagram.html")) << m_helpPages[1];
    // The frame's own help command does nothing.
    EXPECT_TRUE(FrameOf(view)->RouteCommand(Cmd::Help));
    EXPECT_EQ(2u, m_helpPages.size());
    EXPECT_TRUE(m_prompt->Entries().empty());
}

TEST_F(SPToolWindow, F1InTheSettingsWindowsTheStateSheetAndTheSubsetChoiceOpensTheirTopics) {
    // The extended programme: every settings window of the menu can be opened.
    CSPFormView* view = OpenSample(true, 15, SP_LAYOUT_EXTENDED);
    ASSERT_NE(nullptr, view);
    CSPFrameWnd* frame = FrameOf(view);
    CBrowserListView* browser = nullptr;
    for (CView* other : view->GetDocument()->GetViews())
        if (auto* list = dynamic_cast<CBrowserListView*>(other)) browser = list;
    ASSERT_NE(nullptr, browser);
    struct Case {
        std::string what;
        std::function<void()> open;   // opens the window modally and returns once it is closed
        std::string topic;
    };
    std::vector<Case> cases;
    for (const CSPCommonSettingsDialogs::Entry& entry : CSPCommonSettingsDialogs::Entries()) {
        // The position counters' template has no topic of its own: the help opens at its start.
        const bool counters = entry.command == CSPCommonSettingsDialogs::kPositionCountersCommand;
        cases.push_back({"settings command " + std::to_string(entry.command),
                         [frame, command = entry.command] { Trigger(frame, command); },
                         counters ? "PVN2Help/index.html" : "PVN2Help/html/SeqProg.html"});
    }
    cases.push_back({"state sheet", [view] { view->OnEditBox(0); }, "PVN2Help/html/SeqProg.html"});
    cases.push_back({"subset choice", [browser] { browser->Commands().OnParameterSubset(); },
                     "PVN2Help/monitoring_settings.html"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_helpPages.clear();
        const bool opened = WhileModal(c.open, [&](QWidget* modal) {
            // F1 goes where the keys go: the window's focused field, which leaves it to the window.
            QWidget* focused = modal->focusWidget() ? modal->focusWidget() : modal;
            QTest::keyClick(focused, Qt::Key_F1);
        });
        EXPECT_TRUE(opened);
        ASSERT_EQ(1u, m_helpPages.size());
        EXPECT_TRUE(m_helpPages[0].ends_with(c.topic)) << m_helpPages[0];
    }
}

TEST_F(SPToolWindow, LeavingTheWindowAsksTheBrowserToRefreshAndAChangedDriveClosesIt) {
    CSPFormView* view = OpenSample();
    ASSERT_NE(nullptr, view);
    CSPFrameWnd* frame = FrameOf(view);
    SPBrowserFlags& flags = static_cast<CDriveDoc*>(view->GetDocument())->BrowserFlags();
    flags.refreshPending = 0;
    frame->OnKillFocus();
    EXPECT_EQ(1, flags.refreshPending);

    CDriveDoc* document = static_cast<CDriveDoc*>(view->GetDocument());
    CMainFrame::PostFrameMessage(CMainFrame::WM_APP_CLOSE_SP_TOOL);
    ASSERT_TRUE(guitest::PollUntil([&] { return !document->HasSPView(); }));
    EXPECT_FALSE(document->IsClosed());
    EXPECT_EQ(1u, document->GetViews().size());

    // Close in the tool's menu closes the window only; the document stays with its browser.
    view = OpenTool(document);
    ASSERT_NE(nullptr, view);
    Trigger(FrameOf(view), Cmd::SPClose);
    ASSERT_TRUE(guitest::PollUntil([&] { return !document->HasSPView(); }));
    EXPECT_FALSE(document->IsClosed());
}
