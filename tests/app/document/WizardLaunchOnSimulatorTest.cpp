// Launch Wizard from the program on drives of the simulated bus, with the real
// plug-ins in the definition folder: the wizard's window comes up while the
// browser's refresh thread is stopped, and when it closes the document is still
// online with the refresh thread running again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "AppTexts.h"
#include "BrowserColumns.h"
#include "CBrowserListView.h"
#include "CBrowserModel.h"
#include "CCommunicationFacade.h"
#include "CDriveControlBar.h"
#include "CDriveMonitor.h"
#include "CDriveReconnection.h"
#include "CFrameCommandHost.h"
#include "CHeldDriveStop.h"
#include "CMDIFrameWnd.h"
#include "CMainFrameBars.h"
#include "CMonitorBrowserServices.h"
#include "CMonitorController.h"
#include "CMonitorData.h"
#include "CMonitorFrame.h"
#include "CMonitorSettingsDlg.h"
#include "CMonitorView.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CRegisterDriveControl.h"
#include "CSAPDriveModel.h"
#include "CServiceStatus.h"
#include "CSheetDriver.h"
#include "CTarget.h"
#include "CView.h"
#include "CWizardLaunch.h"
#include "CommandIds.h"
#include "CommandWordFrames.h"
#include "DoubleInput.h"
#include "FrameworkTexts.h"
#include "IBrowserView.h"
#include "ModalWindow.h"
#include "MonitorTestSupport.h"
#include "MonitorWindow.h"
#include "OnlineFixture.h"
#include "ShellTexts.h"

using namespace online;

namespace {

constexpr WORD kMVR612 = 1;
constexpr WORD kGVR612 = 2;   // WZ_4417K, the DC wizard
constexpr WORD kMVK876 = 4;
constexpr WORD kMVR296 = 5;   // MVR296WizardGerman
constexpr WORD kMVR297 = 6;   // MVR297Wizard
constexpr WORD kMVR265 = 7;   // MVR265Wizard, MVR265WizardGerman for a drive speaking German
constexpr UINT kStoppedTraceAtReidentify = 10165;
constexpr UINT kRunningText = 11105, kStoppedText = 11106;
// The DC wizard's control word register and its commands.
constexpr WORD kDcControl = 81, kDcStop = 0x0400, kDcStart = 0x8000;

// The stop commands the wire carried to a DC register drive while a test looked;
// optionally the drive's answers come garbled from its first start command on
// (it still carries out every request).
class DcStopFrames {
public:
    DcStopFrames(CDriveSimulator& simulator, WORD node, bool garbleFromStart) : m_simulator(simulator) {
        m_simulator.SetRequestObserver([this, node, garbleFromStart](const std::vector<std::uint8_t>& frame) {
            if (frame.empty() || frame[0] != node) return;
            const std::optional<DWORD> word = CommandWordIn(frame, kDcControl);
            if (!word) return;
            if (*word & kDcStop) ++m_stops;
            if ((*word & kDcStart) && garbleFromStart && !m_garbled.exchange(true))
                m_simulator.Faults().Add(node,
                                         {.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever});
        });
    }
    ~DcStopFrames() { m_simulator.SetRequestObserver({}); }
    DcStopFrames(const DcStopFrames&) = delete;
    DcStopFrames& operator=(const DcStopFrames&) = delete;

    int Stops() const { return m_stops; }
    void Clear() { m_stops = 0; }

private:
    CDriveSimulator& m_simulator;
    std::atomic<int> m_stops{0};
    std::atomic<bool> m_garbled{false};
};

// A browser view that only notes whether its refresh thread runs.
class RecordingBrowserView : public QWidget, public CView, public IBrowserView {
public:
    QWidget* GetWidget() override { return this; }
    bool LoadParameterTree() override { return true; }
    void RefreshValues(bool, bool) override {}
    void UpdateItemImages() override {}
    void RefreshItemTexts() override {}
    void StopRefreshThread() override {
        running = false;
        ++stops;
    }
    void StartRefreshThread() override {
        running = true;
        ++starts;
    }
    bool running = true;
    int stops = 0;
    int starts = 0;
};

class WizardLaunchOnSimulator : public OnlineFixture {
protected:
    // A definition folder of the sample library and the wizard plug-ins built
    // beside the program, as the program finds them.
    void MakeDefinitionFolder() {
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(m_library.Path());
        for (const fs::directory_entry& entry : fs::directory_iterator(PVN_DRIVES_DIR))
            fs::create_symlink(entry.path(), folder / entry.path().filename());
        for (const char* plugin : {"MVK876Wizard.so", "MVR612DefaultWizard.so", "MVR297Wizard.so",
                                   "MVR296WizardGerman.so", "WZ_4417K.so", "MVR265Wizard.so", "MVR265WizardGerman.so"})
            fs::create_symlink(fs::path(PVN_BIN_DIR) / plugin, folder / plugin);
        m_workingDirectory = m_library.Path();
    }

    // The document online on the node, with a browser view that records unless
    // the document is to close. A SAP drive's clock runs ahead by what the test
    // adds (m_clockAhead). Null when a step failed.
    CDriveDoc* Online(WORD node, bool recordingView = true) {
        MakeDefinitionFolder();
        StartBus({node}, [this, node] {
            // The simulator outlives the test's own members: the clock holds its share.
            if (CSAPDriveModel* sap = m_services.Sap(node))
                sap->SetClock([ahead = m_clockAhead, start = std::chrono::steady_clock::now()] {
                    const auto ran = std::chrono::steady_clock::now() - start;
                    return static_cast<std::uint64_t>(
                               std::chrono::duration_cast<std::chrono::milliseconds>(ran).count()) +
                           ahead->load();
                });
        });
        if (HasFatalFailure()) return nullptr;
        StartApp({node, node}, m_statusRateMs);
        CDriveDoc* document = NewOnlineDriveUntilFound();
        if (document && recordingView) document->AddView(&m_view);
        return document;
    }

    // Works every window the wizard opens with the script while Launch Wizard runs.
    void Launch(CDriveDoc& document, const std::function<void(CSheetDriver&)>& script) {
        QTimer hands;
        hands.setInterval(20);
        bool worked = false;
        QObject::connect(&hands, &QTimer::timeout, [&] {
            if (QMessageBox* box = Shown<QMessageBox>()) {
                m_boxes.push_back(box->text());
                box->button(box->standardButtons() & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok)->click();
                return;
            }
            QDialog* sheet = Shown<QDialog>();
            if (!sheet || worked) return;
            worked = true;
            m_refreshStoppedMeanwhile = !m_view.running;
            CSheetDriver driver(sheet);
            m_caption = driver.Caption();
            script(driver);
        });
        hands.start();
        document.OnLaunchWizard();
        hands.stop();
        m_sheetShown = worked;
    }

    // Answers the message boxes the script's own steps bring up (OK, or Yes),
    // noting them in m_boxes, for as long as it lives: the hands that run the
    // script are busy with it meanwhile.
    class BoxAnswers {
    public:
        explicit BoxAnswers(QStringList& boxes) {
            m_timer.setInterval(20);
            QObject::connect(&m_timer, &QTimer::timeout, [&boxes] {
                if (QMessageBox* box = Shown<QMessageBox>()) {
                    boxes.push_back(box->text());
                    box->button(box->standardButtons() & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok)
                        ->click();
                }
            });
            m_timer.start();
        }

    private:
        QTimer m_timer;
    };

    // The drive toolbar's Stop as the frame's update rule leaves it now.
    bool ToolbarStopEnabled() {
        Frame().UpdateCommandUI();
        for (QAction* action : Frame().Bars().DriveToolbar()->actions())
            if (CMDIFrameWnd::CommandId(action) == Cmd::Stop) return action->isEnabled();
        return false;
    }

    QString StatusBarText() const { return Frame().statusBar()->currentMessage(); }

    // The Stop button the program gives the wizard's window, once it shows one.
    static QPushButton* SheetStop(const CSheetDriver& sheet) {
        QPushButton* stop = nullptr;
        guitest::PollUntil([&] {
            stop = sheet.Sheet()->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName));
            return stop && stop->isVisible();
        });
        return stop && stop->isVisible() ? stop : nullptr;
    }

    // A window of that kind on show at the top level.
    template <class Window>
    static Window* Shown() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible()) return window;
        return nullptr;
    }

    // The help pages F1 opened on the start page and on the language page of the
    // wizard of the drive at the node, in the program of that language.
    std::vector<std::string> F1Pages(WORD node, const char* language) {
        m_extraSettings = std::string("[Language]\nResource=") + language + "\n";
        CDriveDoc* document = Online(node);
        EXPECT_TRUE(document && document->IsOnline());
        std::vector<std::string> opened;
        if (!document) return opened;
        m_app->SetHelpOpener([&opened](const QUrl& url) {
            opened.push_back(url.toLocalFile().toStdString());
            return true;
        });
        Launch(*document, [](CSheetDriver& sheet) {
            QTest::keyClick(sheet.Sheet(), Qt::Key_F1);
            ASSERT_TRUE(sheet.SetChecked("startUpAssistant"));
            ASSERT_TRUE(sheet.Press("proceedButton"));
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : sheet.Sheet(), Qt::Key_F1);
            sheet.Press("cancelButton");
        });
        EXPECT_TRUE(m_sheetShown);
        for (const std::string& page : opened) EXPECT_TRUE(std::filesystem::exists(page)) << page;
        return opened;
    }

    // The document's own parameter browser, its group of the parameter open; the
    // row of the parameter (-1 when there is none).
    static int BrowserRow(CDriveDoc& document, const wchar_t* number, CBrowserListView*& browser) {
        browser = nullptr;
        for (CView* view : document.GetViews())
            if (auto* shown = dynamic_cast<CBrowserListView*>(view)) browser = shown;
        auto* parameter = dynamic_cast<CParameter*>(
            CParameterGroup::FindChildByRegister(dynamic_cast<CParameterGroup*>(document.GetParameterSet()), number));
        if (!browser || !parameter) return -1;
        int row = browser->Model().FindRow(parameter);
        if (row < 0) {
            browser->ExpandGroup(browser->Model().FindRow(parameter->GetParent()));
            row = browser->Model().FindRow(parameter);
        }
        return row;
    }

    // In the German wizard of an MVR296: the language section, whose page is the
    // run's last ("Fertig stellen"), the next language of the list chosen with
    // mouse and keys. The wizard's own question is answered Yes with the mouse
    // and noted in asked; closed tells whether the wizard closed then.
    static void ChangeTheLanguage(CSheetDriver& sheet, QString& chosen, bool& closed, QStringList& asked) {
        QTimer answers;
        answers.setInterval(20);
        QObject::connect(&answers, &QTimer::timeout, [&asked] {
            if (QMessageBox* box = Shown<QMessageBox>(); box && box->standardButtons() & QMessageBox::Yes) {
                asked << box->text();
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            }
        });
        answers.start();
        ASSERT_TRUE(sheet.SetChecked("sectionLanguage"));
        ASSERT_TRUE(sheet.Press("proceedButton"));
        doubleinput::SeeThePage();   // the page takes the mouse once the user has seen it
        QPushButton* finish = nullptr;
        for (QPushButton* button : sheet.Sheet()->findChildren<QPushButton*>("nextButton"))
            if (button->isVisible()) finish = button;
        ASSERT_NE(nullptr, finish);
        EXPECT_EQ("Fertig stellen", finish->text());
        auto* list = sheet.Page()->findChild<QComboBox*>("value9901");
        ASSERT_NE(nullptr, list);
        QTest::mouseClick(list, Qt::LeftButton);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(nullptr, popup) << "the list opened";
        QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : popup;
        QTest::keyClick(keys, Qt::Key_Down);
        chosen = list->itemText(list->view()->currentIndex().row());
        QTest::keyClick(keys, Qt::Key_Return);
        closed = !sheet.IsOpen();
        if (!closed) sheet.Press("cancelButton");
    }

    // A drive drops its SAP connection after a minute without a request. The
    // wizard of an MVR265 idles that long on its last page, then the user
    // confirms a new language: the answer ends the run, and the lapsed
    // connection is opened again. Then what the test does to the drive before
    // the program reads its status (beforeStatusRead); the drive answers, so it
    // is not taken for lost, and it is identified anew in its new language: its
    // texts, its status and the plug-in of the next wizard.
    void ChangeTheLanguageAfterTheConnectionLapsed(const std::function<void()>& beforeStatusRead) {
        CDriveDoc* document = Online(kMVR265, false);
        ASSERT_TRUE(document && document->IsOnline());
        const CDriveDoc::OpenWatch watch(*document);
        QStringList asked;
        bool openAfterTheAnswer = true;
        Launch(*document, [&](CSheetDriver& sheet) {
            QTimer answers;
            answers.setInterval(20);
            QObject::connect(&answers, &QTimer::timeout, [&asked] {
                if (QMessageBox* box = Shown<QMessageBox>(); box && box->standardButtons() & QMessageBox::Yes) {
                    asked << box->text();
                    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
                }
            });
            answers.start();
            ASSERT_TRUE(sheet.SetChecked("sectionLanguage"));
            ASSERT_TRUE(sheet.Press("proceedButton"));
            EXPECT_EQ("Finish", sheet.Text("nextButton"));
            *m_clockAhead += 65000;
            ASSERT_TRUE(sheet.Choose("value9901", "DEUTSCH"));
            openAfterTheAnswer = sheet.IsOpen();
            if (openAfterTheAnswer) sheet.Press("cancelButton");
        });
        ASSERT_TRUE(m_sheetShown);
        EXPECT_TRUE(m_caption.startsWith("MVR 265 Wizard")) << m_caption.toStdString();
        ASSERT_EQ(1, asked.size()) << m_boxes.join("|").toStdString();
        EXPECT_FALSE(openAfterTheAnswer) << "Yes ended the run";
        EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join("|").toStdString();
        EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(CWizardLaunch::kReidentifyText)));
        beforeStatusRead();

        ASSERT_TRUE(guitest::PollUntil(
            [&] {
                CDriveDoc* now = Frame().GetActiveDriveDoc();
                return !watch.IsOpen() && now && now->IsOnline();
            },
            std::chrono::seconds(60)));
        EXPECT_EQ(0, Frame().Reconnection().Attempts()) << "the drive was not taken for lost";
        CDriveDoc* again = Frame().GetActiveDriveDoc();
        EXPECT_TRUE(guitest::PollUntil([&] { return Frame().GetDriveState() == IShellFrame::kStateOK; }));
        auto* root = dynamic_cast<CParameterGroup*>(again->GetParameterSet());
        ASSERT_NE(root, nullptr);
        CString startUp;
        for (const auto& group : root->Children())
            if (group->GetIndex() == L"99") startUp = group->GetName();
        EXPECT_EQ(startUp, CString(L"INBETRIEBNAHME"));

        Launch(*again, [](CSheetDriver& sheet) { sheet.Press("cancelButton"); });
        EXPECT_TRUE(m_sheetShown);
        EXPECT_TRUE(m_caption.startsWith("MVR 265 Assistent")) << "the German plug-in: " << m_caption.toStdString();
    }

    // The monitor window records two signals of the drive and the user stops
    // it: a trace no file holds. Null when that did not come about.
    CMonitorView* RecordATrace(CDriveDoc& document) {
        m_chooser.registers = {101, 102};
        CMonitorBrowserServices::SetSignalChooser(&m_chooser);
        if (!document.OnCmdMsg(Cmd::MonitorWindow, nullptr)) return nullptr;
        guitest::ProcessEvents();
        CMonitorView* view = MonitorWindow::FindView(document);
        if (!view) return nullptr;
        auto& frame = *dynamic_cast<CMonitorFrame*>(view->GetParentFrame());
        const auto open = [&] { frame.RunToolbarCommand(Cmd::MonitorSettings); };
        const bool set = guitest::WhileModal<CMonitorSettingsDlg>(open, [](CMonitorSettingsDlg* dialog) {
            if (!monitortest::EnterTwentyMsSettings(*dialog)) dialog->reject();
        });
        if (!set || document.GetTarget()->GetDriveMonitorCount() <= 0) return nullptr;
        frame.RunToolbarCommand(Cmd::MonitorStart);
        guitest::PollUntil([&] {
            std::uint64_t first = 0, end = 0;
            if (CDriveMonitor* signal = document.GetTarget()->GetDriveMonitor(0))
                signal->GetMonitorData()->GetHeldRange(first, end);
            return end - first >= 5;
        });
        frame.RunToolbarCommand(Cmd::MonitorStop);
        return view->Controller()->HoldsUnsavedTrace() ? view : nullptr;
    }

    void TearDown() override {
        CMonitorBrowserServices::SetSignalChooser(nullptr);
        if (m_view.GetDocument()) m_view.GetDocument()->RemoveView(&m_view);
    }

    // How often the status thread reads the drive.
    int m_statusRateMs = 100;
    guitest::TempFolder m_library;
    std::shared_ptr<std::atomic<std::uint64_t>> m_clockAhead = std::make_shared<std::atomic<std::uint64_t>>(0);   // ms
    monitortest::ScriptedChooser m_chooser;
    RecordingBrowserView m_view;
    bool m_refreshStoppedMeanwhile = false;
    bool m_sheetShown = false;
    QString m_caption;
    QStringList m_boxes;
};

} // namespace

TEST_F(WizardLaunchOnSimulator, MVK876WizardOpensAndCancelReturnsWithTheRefreshRunning) {
    CDriveDoc* document = Online(kMVK876);
    ASSERT_TRUE(document && document->IsOnline());
    bool unknownMeanwhile = false;
    Launch(*document, [&](CSheetDriver& sheet) {
        guitest::SaveSnapshot(sheet.Sheet(), "wizard_mvk876");
        // The status reads are paused: the panel shows nothing of the drive as current.
        unknownMeanwhile = Panel().Text(kRun) == "-" && Panel().Text(kControlMode) == "-";
        EXPECT_TRUE(sheet.Press("cancelButton"));
    });
    EXPECT_TRUE(unknownMeanwhile);
    EXPECT_TRUE(m_sheetShown) << "the wizard's sheet came up";
    EXPECT_FALSE(m_caption.isEmpty());
    EXPECT_TRUE(m_refreshStoppedMeanwhile) << "the refresh thread was stopped while the wizard ran";
    EXPECT_TRUE(m_view.running);
    EXPECT_EQ(m_view.stops, 1);
    EXPECT_EQ(m_view.starts, 1);
    EXPECT_TRUE(document->IsOnline());
    EXPECT_EQ(Frame().GetActiveDriveDoc(), document) << "no re-identification after Cancel";
    EXPECT_TRUE(m_prompt->Messages().empty()) << m_prompt->Messages()[0].ToUtf8();
    // The status updates run again.
    EXPECT_TRUE(guitest::PollUntil([&] { return Panel().Text(kFrequency) != "-"; }));
}

// The DC wizard's test run turns the motor from the PC (Speed Measurement
// Adjustment, Drive ON). The status panel follows the run, in the program's
// language; the toolbar's Stop behind the modal wizard is not offered, the
// wizard's window offers its own; F12 in the wizard stops the drive with one
// stop command on the wire, and the panel shows it standing.
class DcWizardRun : public WizardLaunchOnSimulator, public ::testing::WithParamInterface<const char*> {};

TEST_P(DcWizardRun, F12StopsTheTestRunAndThePanelFollowsIt) {
    const std::string language = GetParam();
    if (language != "English") m_extraSettings = "[Language]\nResource=PVNGER.DLL\n";
    CDriveDoc* document = Online(kGVR612);
    ASSERT_TRUE(document && document->IsOnline());
    CRegisterDriveControl* drive = m_controls->Register(kGVR612);
    ASSERT_NE(nullptr, drive);
    DcStopFrames wire(m_simulator, kGVR612, false);
    const auto panelShows = [&](UINT text) {
        return guitest::PollUntil([&] { return Panel().Text(kRun) == Q(text); });
    };
    bool runShown = false, toolbarStopGrey = false, sheetStopShown = false, stopShown = false, driveOffGrey = false;
    bool stoppedTold = false, stoppedToldOnRun = true;
    int stops = -1;
    Launch(*document, [&](CSheetDriver& sheet) {
        const BoxAnswers answers(m_boxes);
        for (int page = 0; page < 3; ++page) sheet.Press("nextButton");
        ASSERT_TRUE(sheet.Press("c1004"));
        ASSERT_TRUE(drive->IsRunning());
        runShown = panelShows(kRunningText);
        // Behind the modal wizard the toolbar's Stop would take no click: the
        // wizard's window offers its own.
        toolbarStopGrey = !ToolbarStopEnabled();
        sheetStopShown = SheetStop(sheet) != nullptr;
        guitest::SaveSnapshot(&Frame(), "dc_wizard_run_panel_" + language);
        wire.Clear();
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : sheet.Sheet(), Qt::Key_F12);
        guitest::PollUntil([&] { return !drive->IsRunning(); });
        stopShown = panelShows(kStoppedText);
        stops = wire.Stops();
        guitest::SaveSnapshot(&Frame(), "dc_wizard_after_f12_panel_" + language);
        // The page sees the drive standing at its next refresh.
        driveOffGrey = guitest::PollUntil([&] { return !sheet.IsEnabled("c1005") && sheet.IsEnabled("c1004"); });
        stoppedTold =
            guitest::PollUntil([&] { return StatusBarText() == AppTexts::LoadQ(CFrameCommandHost::kStopped); });
        // Running again, the drive is no longer told stopped.
        ASSERT_TRUE(sheet.Press("c1004"));
        stoppedToldOnRun =
            !guitest::PollUntil([&] { return StatusBarText() != AppTexts::LoadQ(CFrameCommandHost::kStopped); });
        sheet.Press("cancelButton");
    });
    ASSERT_TRUE(m_sheetShown);
    EXPECT_TRUE(stoppedTold) << StatusBarText().toStdString();
    EXPECT_FALSE(stoppedToldOnRun) << "the status bar keeps the stop of a drive running again";
    EXPECT_TRUE(runShown) << "the panel follows the test run: " << Panel().Text(kRun).toStdString();
    EXPECT_TRUE(toolbarStopGrey) << "the toolbar's Stop behind the modal wizard is not offered";
    EXPECT_TRUE(sheetStopShown) << "the wizard's window offers the Stop";
    EXPECT_FALSE(drive->IsRunning());
    EXPECT_TRUE(stopShown);
    EXPECT_EQ(1, stops) << "F12 put one stop command on the wire";
    EXPECT_TRUE(driveOffGrey);
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join("|").toStdString();
}

// The Stop the wizard's window offers, clicked with the mouse, stops the test
// run with one stop command on the wire and goes once the drive stands.
TEST_P(DcWizardRun, TheWizardWindowsStopStopsTheTestRun) {
    const std::string language = GetParam();
    if (language != "English") m_extraSettings = "[Language]\nResource=PVNGER.DLL\n";
    CDriveDoc* document = Online(kGVR612);
    ASSERT_TRUE(document && document->IsOnline());
    CRegisterDriveControl* drive = m_controls->Register(kGVR612);
    ASSERT_NE(nullptr, drive);
    DcStopFrames wire(m_simulator, kGVR612, false);
    bool offered = false, stopped = false, stopGone = false;
    QString stopText;
    int stops = -1;
    Launch(*document, [&](CSheetDriver& sheet) {
        const BoxAnswers answers(m_boxes);
        for (int page = 0; page < 3; ++page) sheet.Press("nextButton");
        ASSERT_TRUE(sheet.Press("c1004"));
        ASSERT_TRUE(drive->IsRunning());
        QPushButton* stop = SheetStop(sheet);
        offered = stop != nullptr;
        if (!stop) return (void)sheet.Press("cancelButton");
        stopText = stop->text();
        guitest::SaveSnapshot(sheet.Sheet(), "dc_wizard_sheet_stop_" + language);
        wire.Clear();
        QTest::mouseClick(stop, Qt::LeftButton);
        stopped = guitest::PollUntil([&] { return !drive->IsRunning(); });
        stops = wire.Stops();
        stopGone = guitest::PollUntil([&] { return !stop->isVisible(); });
        guitest::SaveSnapshot(sheet.Sheet(), "dc_wizard_sheet_after_stop_" + language);
        sheet.Press("cancelButton");
    });
    ASSERT_TRUE(m_sheetShown);
    ASSERT_TRUE(offered) << "the wizard's window offers the Stop while its test run turns the motor";
    EXPECT_EQ(stopText, AppTexts::LoadQ(FrameworkTexts::kStopDrive));
    EXPECT_TRUE(stopped);
    EXPECT_EQ(1, stops) << "one stop command on the wire";
    EXPECT_TRUE(stopGone) << "the Stop goes once the drive stands";
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, DcWizardRun, ::testing::Values("English", "German"));

// F12 at once after a test run's start, before the status thread has read the
// run (its period is long here), stops the drive: the key looks at the drive
// first. Drive ON on Speed Measurement Adjustment and Start Autotuning on Field
// Current Control alike.
TEST_F(WizardLaunchOnSimulator, F12RightAfterATestRunStartsStopsIt) {
    struct Case {
        const char* what;
        int nexts;
        const char* start;
    } const cases[] = {
        {"Drive ON", 3, "c1004"},
        {"Start Autotuning", 1, "c1002"},
    };
    m_statusRateMs = 60000;
    CDriveDoc* document = Online(kGVR612);
    ASSERT_TRUE(document && document->IsOnline());
    CRegisterDriveControl* drive = m_controls->Register(kGVR612);
    ASSERT_NE(nullptr, drive);
    // The autotuning keeps the drive running until it is stopped.
    m_controls->DcCommissioning(kGVR612)->SetFunctionDuration(std::chrono::minutes(5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DcStopFrames wire(m_simulator, kGVR612, false);
        bool ran = false, stopped = false;
        int stops = -1;
        Launch(*document, [&](CSheetDriver& sheet) {
            const BoxAnswers answers(m_boxes);
            for (int page = 0; page < c.nexts; ++page) sheet.Press("nextButton");
            ASSERT_TRUE(sheet.Press(c.start));
            ran = drive->IsRunning();
            wire.Clear();
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : sheet.Sheet(), Qt::Key_F12);
            stopped = guitest::PollUntil([&] { return !drive->IsRunning(); });
            stops = wire.Stops();
            sheet.Press("cancelButton");
        });
        ASSERT_TRUE(m_sheetShown);
        EXPECT_TRUE(ran);
        EXPECT_EQ(1, stops) << "F12 put one stop command on the wire";
        EXPECT_TRUE(stopped);
        EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join("|").toStdString();
        m_boxes.clear();
    }
}

// The drive's answers come garbled from the test run's start command on; the
// drive carries out every request and runs. The page says the start was not
// confirmed and keeps Drive OFF live; Cancel stops the drive (one stop command
// on the wire) and says the stop was not confirmed either. The drive taken for
// lost meanwhile is searched for once the wizard is closed.
TEST_F(WizardLaunchOnSimulator, ADCTestRunWhoseAnswersComeGarbledIsToldAndCancelStopsIt) {
    CDriveDoc* document = Online(kGVR612);
    ASSERT_TRUE(document && document->IsOnline());
    CRegisterDriveControl* drive = m_controls->Register(kGVR612);
    ASSERT_NE(nullptr, drive);
    const CDriveDoc::OpenWatch watch(*document);
    int stops = -1;
    bool ranGarbled = false, driveOffLive = false;
    {
        DcStopFrames wire(m_simulator, kGVR612, true);
        Launch(*document, [&](CSheetDriver& sheet) {
            const BoxAnswers answers(m_boxes);
            for (int page = 0; page < 3; ++page) sheet.Press("nextButton");
            ASSERT_TRUE(sheet.Press("c1004"));
            ranGarbled = drive->IsRunning() && m_simulator.Faults().Holds(kGVR612, CFaultInjector::Kind::BadCrc);
            driveOffLive = sheet.IsEnabled("c1005");
            wire.Clear();
            sheet.Press("cancelButton");
            stops = wire.Stops();
        });
    }
    ASSERT_TRUE(m_sheetShown);
    EXPECT_TRUE(ranGarbled);
    EXPECT_TRUE(driveOffLive) << "a drive that may run keeps Drive OFF live";
    EXPECT_FALSE(drive->IsRunning()) << "Cancel stopped it";
    EXPECT_GE(stops, 1);
    const QStringList told{
        QString::fromUtf8("Start was sent; the drive has not confirmed it. The drive may be running."),
        QString::fromUtf8("Stop was sent; the drive has not confirmed it.")};
    EXPECT_EQ(told, m_boxes);
    m_simulator.Faults().Clear(kGVR612);
    // Searched for once the wizard is closed, and found.
    EXPECT_TRUE(guitest::PollUntil(
        [&] {
            CDriveDoc* now = Frame().GetActiveDriveDoc();
            return now && now->IsOnline() && !Frame().Reconnection().IsRunning();
        },
        std::chrono::seconds(60)));
}

// A test run whose answers come garbled from its start command on: the start
// is not confirmed and the drive's status cannot be read, but it runs. F12
// sends the stop all the same.
TEST_F(WizardLaunchOnSimulator, F12StopsATestRunWhoseStatusCannotBeRead) {
    m_statusRateMs = 60000;
    CDriveDoc* document = Online(kGVR612);
    ASSERT_TRUE(document && document->IsOnline());
    CRegisterDriveControl* drive = m_controls->Register(kGVR612);
    ASSERT_NE(nullptr, drive);
    int stops = -1;
    bool ranGarbled = false;
    {
        DcStopFrames wire(m_simulator, kGVR612, true);
        Launch(*document, [&](CSheetDriver& sheet) {
            const BoxAnswers answers(m_boxes);
            for (int page = 0; page < 3; ++page) sheet.Press("nextButton");
            ASSERT_TRUE(sheet.Press("c1004"));
            ranGarbled = drive->IsRunning() && m_simulator.Faults().Holds(kGVR612, CFaultInjector::Kind::BadCrc);
            wire.Clear();
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : sheet.Sheet(), Qt::Key_F12);
            guitest::PollUntil([&] { return !drive->IsRunning(); });
            stops = wire.Stops();
            m_simulator.Faults().Clear(kGVR612);
            sheet.Press("cancelButton");
        });
    }
    ASSERT_TRUE(m_sheetShown);
    EXPECT_TRUE(ranGarbled);
    EXPECT_GE(stops, 1) << "F12 put the stop command on the wire";
    EXPECT_FALSE(drive->IsRunning());
}

// The drive's answers come garbled for a while during a test run, long enough
// for the bus to count the drive lost. The status reads go on meanwhile (the
// panel shows the drive unknown) and follow the drive again once its answers
// come sound, while the wizard is still open: the run is watched again, and the
// drive, back, is not searched for when the wizard closes.
TEST_F(WizardLaunchOnSimulator, AfterGarbledAnswersDuringATestRunTheStatusReadsFollowTheDriveAgain) {
    CDriveDoc* document = Online(kGVR612);
    ASSERT_TRUE(document && document->IsOnline());
    CRegisterDriveControl* drive = m_controls->Register(kGVR612);
    ASSERT_NE(nullptr, drive);
    const CDriveDoc::OpenWatch watch(*document);
    const auto panelShows = [&](UINT text) {
        return guitest::PollUntil([&] { return Panel().Text(kRun) == Q(text); }, std::chrono::seconds(30));
    };
    bool lost = false, unknownMeanwhile = false, followedAgain = false, stillRunning = false;
    Launch(*document, [&](CSheetDriver& sheet) {
        const BoxAnswers answers(m_boxes);
        for (int page = 0; page < 3; ++page) sheet.Press("nextButton");
        ASSERT_TRUE(sheet.Press("c1004"));
        ASSERT_TRUE(panelShows(kRunningText));
        m_simulator.Faults().Add(kGVR612, {.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever});
        lost = guitest::PollUntil(
            [] {
                DWORD silentMs = 0;
                return CCommunicationFacade::HasLostTheDrive(kGVR612, silentMs);
            },
            std::chrono::seconds(30));
        unknownMeanwhile = guitest::PollUntil([&] { return Panel().Text(kRun) == "-"; });
        guitest::SaveSnapshot(&Frame(), "dc_wizard_garbled_panel");
        m_simulator.Faults().Clear(kGVR612);
        followedAgain = panelShows(kRunningText);
        stillRunning = drive->IsRunning();
        guitest::SaveSnapshot(&Frame(), "dc_wizard_garble_cleared_panel");
        sheet.Press("cancelButton");
    });
    ASSERT_TRUE(m_sheetShown);
    ASSERT_TRUE(lost) << "the bus counted the drive lost";
    EXPECT_TRUE(unknownMeanwhile);
    EXPECT_TRUE(followedAgain) << "the status reads follow the drive again: " << Panel().Text(kRun).toStdString();
    EXPECT_TRUE(stillRunning);
    EXPECT_FALSE(drive->IsRunning()) << "Cancel stopped it";
    guitest::ProcessEvents();
    EXPECT_TRUE(watch.IsOpen() && document->IsOnline());
    EXPECT_FALSE(Frame().Reconnection().IsRunning()) << "the drive is back: nothing to search for";
    EXPECT_EQ(0, Frame().Reconnection().Attempts());
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join("|").toStdString();
}

// The test run's reference is the wizard's: once the wizard is closed the
// drive holds the reference it held before (the user's), and the toolbar's
// reference shows that.
TEST_F(WizardLaunchOnSimulator, AfterTheDCWizardTheDriveHoldsTheUsersReferenceAgain) {
    CDriveDoc* document = Online(kGVR612);
    ASSERT_TRUE(document && document->IsOnline());
    constexpr WORD kReference = 82, kUsers = 500;
    ASSERT_EQ(0, CCommunicationFacade::WriteRegister(kGVR612, kReference, kUsers));
    WORD during = 0;
    Launch(*document, [&](CSheetDriver& sheet) {
        const BoxAnswers answers(m_boxes);
        for (int page = 0; page < 3; ++page) sheet.Press("nextButton");
        ASSERT_TRUE(sheet.Press("c1004"));
        CCommunicationFacade::ReadRegister(kGVR612, kReference, &during);
        sheet.Press("cancelButton");
    });
    ASSERT_TRUE(m_sheetShown);
    EXPECT_NE(kUsers, during) << "the test run ran at its own reference";
    WORD after = 0;
    EXPECT_EQ(0, CCommunicationFacade::ReadRegister(kGVR612, kReference, &after));
    EXPECT_EQ(kUsers, after);
    // As the parameter browser shows the drive when it becomes active again.
    CDriveControlBar& bar = *Frame().GetDriveControlBar();
    bar.ShowDrive(document->GetTarget(), true, true);
    EXPECT_EQ(QString::number(kUsers), bar.ReferenceEdit()->text());
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join("|").toStdString();
}

// In a program run in German the DC wizard's box for a stop its test run's
// drive did not confirm is German throughout: text, caption, its OK and the
// Stop the program gives it.
TEST_F(WizardLaunchOnSimulator, TheDCWizardsStopNotConfirmedBoxIsGermanInAGermanProgram) {
    m_extraSettings = "[Language]\nResource=PVNGER.DLL\n";
    CDriveDoc* document = Online(kGVR612);
    ASSERT_TRUE(document && document->IsOnline());
    CRegisterDriveControl* drive = m_controls->Register(kGVR612);
    ASSERT_NE(nullptr, drive);
    struct Box {
        QString text, caption;
        QStringList buttons;
    };
    std::vector<Box> boxes;
    Launch(*document, [&](CSheetDriver& sheet) {
        QTimer hands;
        hands.setInterval(20);
        QObject::connect(&hands, &QTimer::timeout, [&] {
            QMessageBox* box = Shown<QMessageBox>();
            if (!box) return;
            Box seen{box->text(), box->windowTitle(), {}};
            for (QPushButton* button : box->findChildren<QPushButton*>())
                if (button->isVisible()) seen.buttons << button->text();
            seen.buttons.sort();
            boxes.push_back(seen);
            guitest::SaveSnapshot(box, "dc_wizard_stop_not_confirmed_German");
            box->button(QMessageBox::Ok)->click();
        });
        hands.start();
        for (int page = 0; page < 3; ++page) sheet.Press("nextButton");
        ASSERT_TRUE(sheet.Press("c1004"));
        ASSERT_TRUE(guitest::PollUntil([&] { return Panel().Text(kRun) == Q(kRunningText); }));
        m_simulator.Faults().Add(kGVR612, {.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever});
        sheet.Press("c1005");
        guitest::PollUntil([&] { return !boxes.empty(); });
        m_simulator.Faults().Clear(kGVR612);
        guitest::PollUntil([&] { return !drive->IsRunning(); });
        sheet.Press("cancelButton");
    });
    ASSERT_TRUE(m_sheetShown);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(QString::fromUtf8("Der Stoppbefehl wurde gesendet; der Antrieb hat ihn nicht bestätigt."), boxes[0].text);
    EXPECT_EQ(QString::fromUtf8("GVR 612 Assistent"), boxes[0].caption);
    EXPECT_EQ((QStringList{QString::fromUtf8("Antrieb stoppen (F12)"), "OK"}), boxes[0].buttons);
}

TEST_F(WizardLaunchOnSimulator, MVR612DefaultWizardRunsToItsEnd) {
    CDriveDoc* document = Online(kMVR612);
    ASSERT_TRUE(document && document->IsOnline());
    QStringList captions;
    Launch(*document, [&captions](CSheetDriver& sheet) {
        captions << sheet.Caption();
        ASSERT_TRUE(sheet.Press("nextButton"));
        captions << sheet.Caption();
        ASSERT_TRUE(sheet.Press("nextButton"));
        captions << sheet.Caption();
        guitest::SaveSnapshot(sheet.Sheet(), "wizard_mvr612");
        ASSERT_TRUE(sheet.Press("finishButton"));
    });
    ASSERT_TRUE(m_sheetShown);
    EXPECT_EQ(captions, (QStringList{"Commissioning Wizard - MVR 612  Page 1 of 3",
                                     "Commissioning Wizard - MVR 612  Page 2 of 3",
                                     "Commissioning Wizard - MVR 612  Page 3 of 3"}));
    EXPECT_TRUE(m_refreshStoppedMeanwhile);
    EXPECT_TRUE(m_view.running);
    EXPECT_TRUE(document->IsOnline());
    EXPECT_TRUE(m_prompt->Messages().empty()) << "result 0: nothing to say";
}

TEST_F(WizardLaunchOnSimulator, TheDriveInLocalControlIsRefusedBeforeAnyPlugInLoads) {
    CDriveDoc* document = Online(kMVR612);
    ASSERT_TRUE(document && document->IsOnline());
    Frame().RouteCommand(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil([&] { return document->GetTarget()->IsLocal(); }));
    Launch(*document, [](CSheetDriver& sheet) { sheet.Press("cancelButton"); });
    EXPECT_FALSE(m_sheetShown);
    EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(14023)));
    EXPECT_EQ(m_view.stops, 0) << "a refusal stops nothing";
    Frame().RouteCommand(Cmd::LocalMode);
}

// F1 in a second-generation wizard opens the wizards' help page in the program's
// language, on the start page and on the pages after it.
TEST_F(WizardLaunchOnSimulator, F1InTheEnglishWizardOpensTheWizardsHelpPage) {
    EXPECT_EQ(F1Pages(kMVR297, "pvneng.dll"),
              std::vector<std::string>(2, std::string(PVN_BIN_DIR) + "/PVN2Help/wizards.html"));
}

TEST_F(WizardLaunchOnSimulator, F1InTheGermanWizardOpensTheGermanWizardsHelpPage) {
    EXPECT_EQ(F1Pages(kMVR296, "PVNGER.DLL"),
              std::vector<std::string>(2, std::string(PVN_BIN_DIR) + "/PVN2HelpGerman/wizards.html"));
}

// After Finish the open browser shows what the wizard left in the drive, at
// once; the sample MVR612 holds 7.2 A in 9906.
TEST_F(WizardLaunchOnSimulator, AfterFinishTheOpenBrowserShowsTheValuesTheWizardWrote) {
    CDriveDoc* document = Online(kMVR612);
    ASSERT_TRUE(document && document->IsOnline());
    CBrowserListView* browser = nullptr;
    const int row = BrowserRow(*document, L"9906", browser);
    ASSERT_GE(row, 0);
    EXPECT_EQ("7.2", browser->Model().Text(row, browsercolumns::kValue));
    Launch(*document, [](CSheetDriver& sheet) {
        ASSERT_TRUE(sheet.DoubleClickRow("valueList", "9906"));
        ASSERT_TRUE(sheet.Type("valueEditor", "8"));
        ASSERT_TRUE(sheet.KeyDown(Qt::Key_Return));
        ASSERT_TRUE(sheet.Press("nextButton"));
        ASSERT_TRUE(sheet.Press("nextButton"));
        ASSERT_TRUE(sheet.Press("finishButton"));
    });
    ASSERT_TRUE(m_sheetShown);
    EXPECT_EQ(std::optional<std::uint16_t>(80), m_simulator.Drive(kMVR612)->Value(9906));
    EXPECT_EQ("8", browser->Model().Text(BrowserRow(*document, L"9906", browser), browsercolumns::kValue));
}

// The DC wizard's Help button opens the wizards' help page, as F1 does.
TEST_F(WizardLaunchOnSimulator, TheDCWizardsHelpButtonOpensTheWizardsHelpPage) {
    CDriveDoc* document = Online(kGVR612);
    ASSERT_TRUE(document && document->IsOnline());
    std::vector<std::string> opened;
    m_app->SetHelpOpener([&opened](const QUrl& url) {
        opened.push_back(url.toLocalFile().toStdString());
        return true;
    });
    Launch(*document, [](CSheetDriver& sheet) {
        EXPECT_TRUE(sheet.Press("helpButton"));
        sheet.Press("cancelButton");
    });
    EXPECT_TRUE(m_sheetShown);
    EXPECT_EQ(opened, std::vector<std::string>{std::string(PVN_BIN_DIR) + "/PVN2Help/wizards.html"});
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join("|").toStdString();
}

// In a program run in German the default wizard speaks German: its captions,
// its buttons and the finish page's text, which names those buttons.
TEST_F(WizardLaunchOnSimulator, TheDefaultWizardInAGermanProgramIsGermanThroughout) {
    m_extraSettings = "[Language]\nResource=PVNGER.DLL\n";
    CDriveDoc* document = Online(kMVR612);
    ASSERT_TRUE(document && document->IsOnline());
    QStringList captions;
    QStringList buttons;
    QString finishText;
    Launch(*document, [&](CSheetDriver& sheet) {
        captions << sheet.Caption();
        ASSERT_TRUE(sheet.Press("nextButton"));
        captions << sheet.Caption();
        ASSERT_TRUE(sheet.Press("nextButton"));
        captions << sheet.Caption();
        // As the user reads them: "&" marks the letter of the button's key.
        for (const char* button : {"backButton", "finishButton", "cancelButton"})
            buttons << sheet.Text(button).remove(QLatin1Char('&'));
        finishText = sheet.Text("finishText");
        guitest::SaveSnapshot(sheet.Sheet(), "wizard_mvr612_german_finish");
        sheet.Press("cancelButton");
    });
    ASSERT_TRUE(m_sheetShown);
    EXPECT_EQ(captions, (QStringList{"Inbetriebnahme-Assistent - MVR 612  Seite 1 von 3",
                                     "Inbetriebnahme-Assistent - MVR 612  Seite 2 von 3",
                                     "Inbetriebnahme-Assistent - MVR 612  Seite 3 von 3"}));
    EXPECT_EQ(buttons, (QStringList{"< Zurück", "Fertig stellen", "Abbrechen"}));
    EXPECT_TRUE(finishText.contains("\"Fertig stellen\"") && finishText.contains("\"Abbrechen\""))
        << finishText.toStdString();
}

// A new language chosen with the mouse and the keyboard on the run's last page
// and confirmed in the wizard's own box: the answer ends the run (the program
// identifies the drive anew), with no Finish after it.
TEST_F(WizardLaunchOnSimulator, AConfirmedLanguageChangeOnTheLastPageEndsTheRun) {
    CDriveDoc* document = Online(kMVR296, false);
    ASSERT_TRUE(document && document->IsOnline());
    QStringList asked;
    bool closed = false;
    QString chosen;
    Launch(*document, [&](CSheetDriver& sheet) { ChangeTheLanguage(sheet, chosen, closed, asked); });
    ASSERT_TRUE(m_sheetShown);
    ASSERT_EQ(1, asked.size()) << asked.join("|").toStdString() << m_boxes.join("|").toStdString() << " chose "
                               << chosen.toStdString();
    EXPECT_TRUE(asked[0].startsWith("Sie wollen die Spracheinstellungen des Antriebs")) << asked[0].toStdString();
    EXPECT_TRUE(closed) << "Yes ended the run (" << chosen.toStdString() << " chosen)";
    EXPECT_EQ(m_prompt->Messages(), std::vector<CString>{AppTexts::Load(CWizardLaunch::kReidentifyText)});
}

// The wizard changed the drive's language, so the drive is identified anew:
// what exit asks of a trace no file holds comes first, before anything closes,
// and Cancel keeps the document online with the monitor window and its trace.
TEST_F(WizardLaunchOnSimulator, ALanguageChangeAsksAboutAnUnsavedTraceBeforeTheDriveIsIdentifiedAnew) {
    CDriveDoc* document = Online(kMVR296);
    ASSERT_TRUE(document && document->IsOnline());
    CMonitorView* monitor = RecordATrace(*document);
    ASSERT_NE(monitor, nullptr);
    const CString traceQuestion = AppTexts::LoadReplaced(kStoppedTraceAtReidentify, L"REPLACE", document->GetTitle());
    m_prompt->Clear();
    m_prompt->QueueAnswer(pvn::IDCANCEL);
    QString chosen;
    bool closed = false;
    QStringList asked;
    Launch(*document, [&](CSheetDriver& sheet) { ChangeTheLanguage(sheet, chosen, closed, asked); });
    ASSERT_TRUE(closed) << asked.join("|").toStdString();
    ASSERT_TRUE(guitest::PollUntil([&] { return m_prompt->WasShown(traceQuestion); }));
    guitest::ProcessEvents();
    EXPECT_EQ(m_prompt->Messages(), (std::vector<CString>{AppTexts::Load(CWizardLaunch::kReidentifyText), traceQuestion,
                                                          AppTexts::Load(ShellText::kNotReidentified)}))
        << "the box that announced the re-identification is corrected";
    EXPECT_FALSE(document->IsClosed());
    EXPECT_TRUE(document->IsOnline());
    EXPECT_EQ(MonitorWindow::FindView(*document), monitor) << "the monitor window stays";
    EXPECT_TRUE(monitor->Controller()->HoldsUnsavedTrace()) << "with its trace";
}

// The program's message stays a minute on the screen: the connection lapses
// again before the status read.
TEST_F(WizardLaunchOnSimulator, ALanguageConfirmedAfterTheConnectionLapsedEndsInTheDrivesNewLanguage) {
    ChangeTheLanguageAfterTheConnectionLapsed([this] { *m_clockAhead += 65000; });
}

// The drive refuses the status read, also when asked again on a new connection.
TEST_F(WizardLaunchOnSimulator, ALanguageConfirmedEndsInTheDrivesNewLanguageAlsoWhenTheStatusReadIsRefused) {
    ChangeTheLanguageAfterTheConnectionLapsed(
        [this] { m_services.Sap(kMVR265)->DropSession(CServiceStatus::kNoSession, 2); });
}
