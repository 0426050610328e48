#pragma once
// Launch Wizard from the program on drives of the simulated bus, with the real
// plug-ins in the definition folder: the drive's document online with a browser
// view that records whether its refresh thread runs, and hands that work the
// wizard's windows and answer the boxes while Launch Wizard runs.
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
#include <optional>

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

namespace online {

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
        if (!StartApp({node, node}, m_statusRateMs)) return nullptr;
        CDriveDoc* document = NewOnlineDriveUntilFound();
        if (document && recordingView) document->AddView(&m_view);
        return document;
    }

    // The DC drive's document online (m_document), the drive's run state
    // (m_dcDrive) and the stop commands the wire carries to it from now on
    // (m_dcWire), the drive's answers garbled from its first start command on
    // when asked. A step that failed stops the test with its reason: the caller
    // wraps the call in ASSERT_NO_FATAL_FAILURE.
    void OnlineOnTheDcDrive(bool garbleFromStart = false) {
        m_document = Online(kGVR612);
        ASSERT_TRUE(m_document && m_document->IsOnline()) << "the DC drive's document is not online";
        m_dcDrive = m_controls->Register(kGVR612);
        ASSERT_NE(nullptr, m_dcDrive) << "the DC drive has no run state";
        m_dcWire.emplace(m_simulator, kGVR612, garbleFromStart);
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

    // The DC wizard's test run started as the user starts it: Next over the
    // first three pages to Speed Measurement Adjustment and Drive ON there, after
    // which the simulated drive runs.
    ::testing::AssertionResult StartTheTestRun(CSheetDriver& sheet) const {
        for (int page = 0; page < 3; ++page) sheet.Press("nextButton");
        if (!sheet.Press("c1004")) return ::testing::AssertionFailure() << "Drive ON took no click";
        if (!m_dcDrive->IsRunning()) return ::testing::AssertionFailure() << "the drive does not run after Drive ON";
        return ::testing::AssertionSuccess();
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
    // Set by OnlineOnTheDcDrive.
    CDriveDoc* m_document = nullptr;
    CRegisterDriveControl* m_dcDrive = nullptr;
    std::optional<DcStopFrames> m_dcWire;
};

} // namespace online
