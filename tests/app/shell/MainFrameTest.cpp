// The main frame: confirmations, the error display, the status bar, messages
// posted from other threads, commands and menus, help.
#include <QAction>
#include <QDialog>
#include <QMenuBar>
#include <QToolBar>
#include <filesystem>
#include <thread>

#include <QTest>

#include "AppTexts.h"
#include "CCommSettingsDlg.h"
#include "CConfirmationOptionsDlg.h"
#include "CDriveDoc.h"
#include "CErrorStorage.h"
#include "CIOMappingDlg.h"
#include "CIconStatusBar.h"
#include "CMDIChildWnd.h"
#include "CMainFrameBars.h"
#include "CMainFrameNoticeListener.h"
#include "CMonitorSettingsDlg.h"
#include "CMultiDocTemplate.h"
#include "CStepFunctionSettingsDlg.h"
#include "CommandIds.h"
#include "ShellFixture.h"

namespace {

using MainFrame = ShellFixture;

// Searches the menus afresh at each call, because the menu bar changes with the active window. It
// looks one level deep: every entry of the bar must own a menu, since menu() is used unchecked,
// and items inside submenus are not found. The result is nullptr when no menu lists the id, and
// the tests dereference it directly, so ask for a command that the current menus contain.
QAction* MenuAction(CMainFrame& frame, UINT id) {
    for (QAction* top : frame.menuBar()->actions())
        for (QAction* item : top->menu()->actions())
            if (CMDIFrameWnd::CommandId(item) == id) return item;
    return nullptr;
}

// Keeps the ampersands and the order of the bar, so the expected lists must spell the titles with
// their mnemonics, as in "&File".
QStringList MenuTitles(CMainFrame& frame) {
    QStringList titles;
    for (QAction* menu : frame.menuBar()->actions()) titles << menu->text();
    return titles;
}

// Runs the same table against two starts of the application, one with every key set to 1 and one
// with every key set to 0.
TEST_F(MainFrame, ConfirmationsAskExactlyWhenTheirKeyIsSet) {
    const struct {
        UINT id;
        const char* key;
    } table[] = {{183, "Start"},    {184, "Stop"},         {185, "Reset"},
                 {186, "ReferenceChange"}, {187, "Download"}, {188, "SwitchOnline"},
                 {189, "ChangeValueInOnlineMode"}, {5049, "FileLoadOnline"}};
    // [Confirmations] has to be the last section of the text, because the loop below appends the
    // keys to its end. For the first row that gives "Start=1" in one text and "Start=0" in the
    // other.
    std::string all = "[Startup]\nStartInOnlineMode=0\n[Confirmations]\n";
    std::string none = all;
    for (const auto& row : table) {
        all += std::string(row.key) + "=1\n";
        none += std::string(row.key) + "=0\n";
    }
    CMainFrame* startedAsking = Start(all.c_str());
    ASSERT_NE(nullptr, startedAsking);
    CMainFrame& asking = *startedAsking;
    for (const auto& row : table) {
        for (int answer : {pvn::IDYES, pvn::IDNO}) {
            // Clearing in each round makes the size check and index 0 below refer to this question
            // alone. The eight rows with two answers each ask sixteen questions in turn.
            m_prompt->Clear();
            m_prompt->QueueAnswer(answer);
            EXPECT_EQ(asking.ConfirmAction(row.id), answer == pvn::IDYES) << row.key;
            ASSERT_EQ(m_prompt->Messages().size(), 1u) << row.key;
            EXPECT_EQ(m_prompt->Messages()[0], AppTexts::Load(row.id));
            EXPECT_EQ(m_prompt->Entries()[0].style, UINT(pvn::MB_YESNO | pvn::MB_ICONQUESTION));
        }
    }
    m_prompt->Clear();
    // No answer is queued for this id, so the result has to come without a question, which the
    // empty entry list confirms.
    EXPECT_TRUE(asking.ConfirmAction(190)) << "an id outside the table needs no question";
    EXPECT_TRUE(m_prompt->Entries().empty());

    // The first application is destroyed before the second one starts with the other settings. The
    // reference "asking" belongs to the first start and is not used from here on.
    m_app.reset();
    CMainFrame* startedSilent = Start(none.c_str());
    ASSERT_NE(nullptr, startedSilent);
    CMainFrame& silent = *startedSilent;
    m_prompt->Clear();
    for (const auto& row : table) EXPECT_TRUE(silent.ConfirmAction(row.id)) << row.key;
    EXPECT_TRUE(m_prompt->Entries().empty());
}

// Two warnings and one error are stored in advance, and the scripted prompt runs a callback while
// an entry is open, which lets the test ask for a second report in the middle of the first.
TEST_F(MainFrame, ReportedErrorsShowWarningsThenErrorsAndOnlyOneReportAtATime) {
    CMainFrame* started = Start();
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    m_prompt->Clear();
    CErrorStorage::AddWarning(L"warning 1");
    CErrorStorage::AddWarning(L"warning 2");
    CErrorStorage::AddError(L"error 1");
    int nested = 0;
    m_prompt->WhileOpen([&](const ScriptedPrompt::Entry&) {
        // The callback runs for the warnings and again for the error. The counter is 0 the first
        // time, so the nested report is requested once; at the error it is 1 and the callback
        // returns at once.
        if (nested++) return;
        // Another report asked for while the first is open, and a warning that
        // arrives meanwhile: it waits for the next report.
        CErrorStorage::AddWarning(L"late warning");
        frame.ShowReportedErrors();
    });
    frame.ShowReportedErrors();
    // Removes the callback, so the later reports in this test add no further warning and start no
    // nested report.
    m_prompt->WhileOpen({});
    // Held by reference on purpose: the same name shows the list growing from 2 to 3 entries after
    // the next report.
    const auto& entries = m_prompt->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].kind, ScriptedPrompt::Kind::Warnings);
    EXPECT_EQ(entries[0].style, 200u);
    EXPECT_EQ(entries[0].lines, (CStringArray{L"warning 1", L"warning 2"}));
    EXPECT_EQ(entries[1].style, 100u);
    EXPECT_EQ(entries[1].lines, (CStringArray{L"error 1"}));
    // The late warning is still stored at this point, so a waiting warning alone does not count as
    // an error.
    EXPECT_FALSE(CErrorStorage::IsError());

    frame.ShowReportedErrors();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].lines, (CStringArray{L"late warning"}));
    frame.ShowReportedErrors();
    EXPECT_EQ(entries.size(), 3u) << "nothing stored, nothing shown";
}

// The states are set from a second thread, and the panes are read on the test's own thread.
TEST_F(MainFrame, StatusBarStatesSetFromAnyThreadReachThePanes) {
    CMainFrame* started = Start();
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    CIconStatusBar* bar = frame.GetStatusBar();
    EXPECT_EQ(bar->PaneText(CIconStatusBar::kDrivePane), "Drive N/A");
    EXPECT_EQ(bar->PaneText(CIconStatusBar::kConnectionPane), "Connection N/A");
    CErrorStorage::AddError(L"from the status thread");
    // join() guarantees that both calls have been made, not that the panes have changed, hence the
    // polling below. The connection is set before the drive, so once the drive pane shows its new
    // text the connection pane can be checked without another wait.
    std::thread([&] {
        frame.SetConnectionState(CMainFrame::kStateOK);
        frame.SetDriveState(CMainFrame::kStateFault);
    }).join();
    EXPECT_TRUE(guitest::PollUntil([&] { return bar->PaneText(CIconStatusBar::kDrivePane) == "Drive Fault"; }));
    EXPECT_EQ(bar->PaneText(CIconStatusBar::kConnectionPane), "Connection OK");
    EXPECT_TRUE(m_prompt->WasShown(L"from the status thread")) << "the nudge shows what was reported";

    // Each refused row has one value out of range. States -1, 1 and 3 are accepted while their
    // neighbours 4 and -2 are refused on valid panes; state 2 lies inside the range, so its two
    // refusals come from panes 0 and 3.
    struct Case {
        int state, pane;
        bool accepted;
    } cases[] = {{1, 1, true}, {3, 2, true}, {-1, 1, true}, {4, 1, false}, {-2, 2, false}, {2, 0, false}, {2, 3, false}};
    for (const Case& c : cases) EXPECT_EQ(bar->SetPaneState(c.state, c.pane), c.accepted) << c.state << "," << c.pane;
}

// The second notice is sent and its events are processed from within the open question, so it
// arrives at the moment when a second question could appear. One message at the end shows that it
// did not.
TEST_F(MainFrame, DriveNoticesAskOnceWhileTheQuestionIsOpen) {
    ASSERT_TRUE(Start());
    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDNO);
    m_prompt->WhileOpen([](const ScriptedPrompt::Entry&) {
        std::thread([] { CMainFrame::GetNoticeListener()->EventReceived(2, L"second"); }).join();
        guitest::ProcessEvents();
    });
    // Kinds 0 and 4 come before kind 1, so a question raised by either of them would add to the
    // message count. The notices come from another thread, and the question is expected once this
    // thread processes its events.
    std::thread([] {
        for (BYTE kind : {0, 4}) CMainFrame::GetNoticeListener()->EventReceived(kind, L"ignored");
        CMainFrame::GetNoticeListener()->EventReceived(1, L"first");
    }).join();
    guitest::ProcessEvents();
    m_prompt->WhileOpen({});
    ASSERT_EQ(m_prompt->Messages().size(), 1u);
    EXPECT_NE(m_prompt->Messages()[0].Find(L"The parameter structure of the drive is changed."), -1);
}

// Both windows are destroyed behind the frame's back, which must then no longer use the pointers
// it was given.
TEST_F(MainFrame, TheReconnectWindowAndTheIOMappingDialogAreNeverTouchedOnceGone) {
    CMainFrame* started = Start();
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    auto* reconnect = new QWidget;
    reconnect->show();
    frame.SetReconnectWindow(reconnect);
    CMainFrame::PostFrameMessage(CMainFrame::WM_APP_HIDE_RECONNECT);
    guitest::ProcessEvents();
    EXPECT_FALSE(reconnect->isVisible());
    delete reconnect;
    // The same message as before, now with the widget deleted: handling it must not reach the old
    // pointer. There is nothing to compare here; getting past the event processing is the check.
    CMainFrame::PostFrameMessage(CMainFrame::WM_APP_HIDE_RECONNECT);
    guitest::ProcessEvents();

    auto* dialog = new QDialog(&frame);
    // With this attribute close() also deletes the dialog, but Qt defers the deletion, so events
    // are processed before the frame is asked for its pointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    frame.SetIOMappingDlg(dialog);
    dialog->show();
    dialog->close();
    guitest::ProcessEvents();
    EXPECT_EQ(frame.GetIOMappingDlg(), nullptr);
}

// Menu items are read after UpdateCommandUI(), which carries the frame's state over to them. The
// online, offline and refresh buttons are read directly after the calls that set them.
TEST_F(MainFrame, CommandsFollowTheFrameState) {
    CMainFrame* started = Start();
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    CMainFrameBars& bars = frame.Bars();
    frame.UpdateCommandUI();
    EXPECT_TRUE(MenuAction(frame, Cmd::FileNew)->isEnabled());
    frame.SetNewOnlineEnabled(0);
    frame.UpdateCommandUI();
    EXPECT_FALSE(MenuAction(frame, Cmd::FileNew)->isEnabled());

    // The drive control buttons of the start: an AC drive's set, nothing enabled.
    for (UINT hidden : {Cmd::ContactorOn, Cmd::ContactorOff, Cmd::Auto}) EXPECT_FALSE(bars.Button(hidden)->isVisible());
    for (UINT command : {Cmd::Start, Cmd::Stop, Cmd::LocalMode, Cmd::Refresh, Cmd::SetReference})
        EXPECT_FALSE(bars.Button(command)->isEnabled()) << command;

    frame.UpdateOnlineButtons(false, false);
    EXPECT_TRUE(bars.Button(Cmd::OfflineButton)->isChecked());
    EXPECT_FALSE(bars.Button(Cmd::OnlineButton)->isChecked());
    EXPECT_TRUE(bars.Button(Cmd::Refresh)->isEnabled());
    frame.SetRefreshFinished(false);
    EXPECT_TRUE(bars.Button(Cmd::Refresh)->isChecked());
    // With both arguments true neither of the two mode buttons is checked and Refresh is disabled,
    // unlike the call with two false values above, which checks Offline and enables Refresh.
    frame.UpdateOnlineButtons(true, true);
    EXPECT_FALSE(bars.Button(Cmd::OnlineButton)->isChecked());
    EXPECT_FALSE(bars.Button(Cmd::OfflineButton)->isChecked());
    EXPECT_FALSE(bars.Button(Cmd::Refresh)->isEnabled());

    QAction* toolbarItem = MenuAction(frame, Cmd::ViewAppToolbar);
    toolbarItem->trigger();
    frame.UpdateCommandUI();
    EXPECT_FALSE(bars.AppToolbar()->isVisible());
    EXPECT_FALSE(toolbarItem->isChecked());
    // This one item hides three bars together: the drive toolbar, the reference toolbar and the
    // control bar holder.
    QAction* panelItem = MenuAction(frame, Cmd::ViewDriveControlPanel);
    panelItem->trigger();
    frame.UpdateCommandUI();
    for (QToolBar* bar : {bars.DriveToolbar(), bars.ReferenceToolbar(), bars.ControlBarHolder()})
        EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(panelItem->isChecked());
}

TEST_F(MainFrame, TheMenuFollowsTheActiveWindow) {
    CMainFrame* started = Start();
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    EXPECT_EQ(MenuTitles(frame), (QStringList{"&File", "&View", "&Options", "&Help"}));
    // A null path makes a new, empty document instead of opening a file. Its window becomes the
    // active one, and the menu grows from four titles to eight.
    CDocument* document = m_app->GetBrowserTemplate()->OpenDocumentFile(nullptr);
    ASSERT_NE(document, nullptr);
    guitest::ProcessEvents();
    EXPECT_EQ(MenuTitles(frame), (QStringList{"&File", "&Parameters", "&Drive", "&Tools", "&View", "&Options",
                                              "&Window", "&Help"}));
    EXPECT_EQ(frame.windowTitle(), "Parvane 2 - Drive N/A") << "a new drive document names no drive yet";
    EXPECT_EQ(MenuAction(frame, Cmd::FileOpen)->text(), "&Open in Browser...\tCtrl+O");
    frame.UpdateCommandUI();
    EXPECT_FALSE(MenuAction(frame, Cmd::Start)->isEnabled()) << "a document without a drive runs nothing";
    guitest::SaveSnapshot(&frame, "main_window_with_document");

    document->OnCloseDocument();
    guitest::ProcessEvents();
    EXPECT_EQ(MenuTitles(frame), (QStringList{"&File", "&View", "&Options", "&Help"}));
    EXPECT_EQ(frame.windowTitle(), "Parvane 2");
}

// Opened pages are collected in m_opened in the order of the calls, so each index below matches
// one of the three requests.
TEST_F(MainFrame, HelpOpensTheTopicOfTheContextOrTheDefaultTopic) {
    CMainFrame* started = Start();
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    frame.RouteCommand(Cmd::Help);
    frame.WinHelp(0x20000 + 180);   // a dialog without a topic of its own
    frame.RouteCommand(Cmd::HelpFinder);
    ASSERT_EQ(m_opened.size(), 3u);
    EXPECT_EQ(m_opened[0], std::string(PVN_BIN_DIR) + "/PVN2Help/main_window.html");
    EXPECT_EQ(m_opened[1], std::string(PVN_BIN_DIR) + "/PVN2Help/index.html");
    EXPECT_EQ(m_opened[2], m_opened[1]);
    EXPECT_TRUE(m_prompt->Messages().empty());
}

// The help folder in the working directory holds index.html and nothing else, so one request
// succeeds and the other names a missing page. The language setting selects both the German folder
// and the German message.
TEST_F(MainFrame, HelpPrefersTheWorkingDirectoryAndSaysWhenATopicIsMissing) {
    guitest::TempFolder work;
    std::filesystem::create_directories(work.File("PVN2HelpGerman"));
    work.Write("PVN2HelpGerman/index.html", "<p>eigene Hilfe</p>");
    const std::string ini = "[Startup]\nStartInOnlineMode=0\n[Language]\nResource=pvnger.dll\n[Environment]\nWorkingDirectory=" +
                            work.Path() + "\n";
    CMainFrame* started = Start(ini.c_str());
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    frame.WinHelp(0);
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0], work.File("PVN2HelpGerman/index.html"));
    // Context 0x20000 + 154 stands for dialog 154, whose topic is comm_settings.html. The missing
    // page is reported with its full path and does not fall back to the index, so m_opened keeps
    // its size of 1.
    frame.WinHelp(0x20000 + 154);
    EXPECT_EQ(m_opened.size(), 1u);
    ASSERT_EQ(m_prompt->Messages().size(), 1u);
    EXPECT_EQ(m_prompt->Messages()[0],
              CString(L"Das Hilfethema ") + CString::FromUtf8(work.File("PVN2HelpGerman/comm_settings.html")) +
                  L" wurde nicht gefunden.");
}

TEST_F(MainFrame, ClosingTheWindowClosesTheDocuments) {
    CMainFrame* started = Start();
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    CDocument* document = m_app->GetBrowserTemplate()->OpenDocumentFile(nullptr);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(frame.close());
    // Read before events are processed, while the document pointer is still used; after that the
    // test asks the template for its list and leaves the pointer alone.
    EXPECT_TRUE(document->IsClosed());
    guitest::ProcessEvents();
    EXPECT_TRUE(m_app->GetBrowserTemplate()->GetDocuments().empty());
}

} // namespace

TEST_F(MainFrame, F1InTheDriveControlDialogsOpensTheirTopics) {
    ASSERT_TRUE(Start());
    CStepFunctionSettingsDlg step(*m_prompt);
    // The key event is delivered straight to the dialog, which is never shown, so the topic is
    // recorded by the time the call returns.
    QTest::keyClick(&step, Qt::Key_F1);
    CIOMappingDlg* mapping = new CIOMappingDlg(nullptr);
    QTest::keyClick(mapping, Qt::Key_F1);
    mapping->close();
    ASSERT_EQ(m_opened.size(), 2u);
    EXPECT_EQ(m_opened[0], std::string(PVN_BIN_DIR) + "/PVN2Help/step_function.html");
    EXPECT_EQ(m_opened[1], std::string(PVN_BIN_DIR) + "/PVN2Help/io_mapping_table.html");
    // Checks that the pages are present in both language folders, including two that no key press
    // in this test opens.
    for (const char* page : {"drive_control.html", "backup_restore.html", "step_function.html",
                                    "io_mapping_table.html"}) {
        EXPECT_TRUE(std::filesystem::exists(std::string(PVN_BIN_DIR) + "/PVN2Help/" + page)) << page;
        EXPECT_TRUE(std::filesystem::exists(std::string(PVN_BIN_DIR) + "/PVN2HelpGerman/" + page)) << page;
    }
}

TEST_F(MainFrame, F1InTheSettingsDialogsOpensTheirTopics) {
    ASSERT_TRUE(Start());
    CCommSettingsDlg comm(*m_app->GetSettings(), *m_prompt);
    CConfirmationOptionsDlg confirmation(*m_app->GetSettings());
    CMonitorSettingsDlg monitoring(*m_app->GetSettings(), *m_prompt);
    struct Case {
        QWidget* dialog;
        const char* topic;
    };
    for (const Case& c : {Case{&comm, "comm_settings.html"}, Case{&confirmation, "confirmation_options.html"},
                          Case{&monitoring, "monitoring_settings.html"}}) {
        // All three dialogs stay alive through the loop, so the list is emptied in each round to
        // tie index 0 to the dialog that got the key.
        m_opened.clear();
        QTest::keyClick(c.dialog, Qt::Key_F1);
        ASSERT_EQ(m_opened.size(), 1u) << c.topic;
        EXPECT_EQ(m_opened[0], std::string(PVN_BIN_DIR) + "/PVN2Help/" + c.topic);
    }
}

// An offline document saved under a new name: its browser's caption names the
// file, as the window's title does, in place of saying it is offline.
TEST_F(MainFrame, AnOfflineBrowserNamesItsFileOnceSavedUnderANewName) {
    const std::string ini =
        std::string("[Startup]\nStartInOnlineMode=0\n[Environment]\nWorkingDirectory=") + PVN_DRIVES_DIR + "\n";
    CMainFrame* started = Start(ini.c_str());
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    ASSERT_TRUE(
        m_app->CreateOfflineDocument(1, 612, L"MVR612-231_EUR_400V_Scalar_Industrial_En.par", false, L"MVR612"));
    // Creating the document reports just success or failure, so the document and its window are
    // fetched from the frame as the active ones.
    CDriveDoc* document = frame.GetActiveDriveDoc();
    ASSERT_NE(document, nullptr);
    QWidget* window = frame.MDIGetActive();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Parameter Browser - MVR612 - Offline"));

    // The file name has to be queued before the command runs, because saving under a new name asks
    // the prompt for it. The umlaut makes the name pass through the UTF-8 conversion, the file
    // system, the caption and the title.
    m_prompt->QueueFile(CString::FromUtf8(m_settings.File("Gebläse 3.pvp")));
    frame.RouteCommand(Cmd::FileSaveAs);
    EXPECT_TRUE(std::filesystem::exists(m_settings.File("Gebläse 3.pvp")));
    // The window pointer was taken before saving, so this shows the existing browser changing its
    // caption from "Offline" to the file name rather than a new window being opened.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Parameter Browser - MVR612 - Gebläse 3.pvp"));
    EXPECT_EQ(document->GetTitle(), CString(L"Gebläse 3.pvp"));
}
