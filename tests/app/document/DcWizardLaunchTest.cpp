// The DC wizard launched from the program on the DC drive of the simulated bus:
// its test run turns the motor from the PC, and the Stops the program gives the
// wizard's window (F12, its Stop button, Cancel) reach the drive whatever its
// answers and its status reads do meanwhile.
#include <gtest/gtest.h>

#include "WizardLaunchOnSimulatorFixture.h"

using namespace online;

// The DC wizard's test run turns the motor from the PC (Speed Measurement
// Adjustment, Drive ON). The status panel follows the run, in the program's
// language; the toolbar's Stop behind the modal wizard is not offered, the
// wizard's window offers its own; F12 in the wizard stops the drive with one
// stop command on the wire, and the panel shows it standing.
namespace {

class DcWizardRun : public WizardLaunchOnSimulator, public ::testing::WithParamInterface<const char*> {};

} // namespace

TEST_P(DcWizardRun, F12StopsTheTestRunAndThePanelFollowsIt) {
    const std::string language = GetParam();
    if (language != "English") m_extraSettings = "[Language]\nResource=PVNGER.DLL\n";
    ASSERT_NO_FATAL_FAILURE(OnlineOnTheDcDrive());
    const auto panelShows = [&](UINT text) {
        return guitest::PollUntil([&] { return Panel().Text(kRun) == Q(text); });
    };
    bool runShown = false, toolbarStopGrey = false, sheetStopShown = false, stopShown = false, driveOffGrey = false;
    bool stoppedTold = false, stoppedToldOnRun = true;
    int stops = -1;
    Launch(*m_document, [&](CSheetDriver& sheet) {
        const BoxAnswers answers(m_boxes);
        ASSERT_TRUE(StartTheTestRun(sheet));
        runShown = panelShows(kRunningText);
        // Behind the modal wizard the toolbar's Stop would take no click: the
        // wizard's window offers its own.
        toolbarStopGrey = !ToolbarStopEnabled();
        sheetStopShown = SheetStop(sheet) != nullptr;
        guitest::SaveSnapshot(&Frame(), "dc_wizard_run_panel_" + language);
        m_dcWire->Clear();
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : sheet.Sheet(), Qt::Key_F12);
        guitest::PollUntil([&] { return !m_dcDrive->IsRunning(); });
        stopShown = panelShows(kStoppedText);
        stops = m_dcWire->Stops();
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
    EXPECT_FALSE(m_dcDrive->IsRunning());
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
    ASSERT_NO_FATAL_FAILURE(OnlineOnTheDcDrive());
    bool offered = false, stopped = false, stopGone = false;
    QString stopText;
    int stops = -1;
    Launch(*m_document, [&](CSheetDriver& sheet) {
        const BoxAnswers answers(m_boxes);
        ASSERT_TRUE(StartTheTestRun(sheet));
        QPushButton* stop = SheetStop(sheet);
        offered = stop != nullptr;
        if (!stop) return (void)sheet.Press("cancelButton");
        stopText = stop->text();
        guitest::SaveSnapshot(sheet.Sheet(), "dc_wizard_sheet_stop_" + language);
        m_dcWire->Clear();
        QTest::mouseClick(stop, Qt::LeftButton);
        stopped = guitest::PollUntil([&] { return !m_dcDrive->IsRunning(); });
        stops = m_dcWire->Stops();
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
    ASSERT_NO_FATAL_FAILURE(OnlineOnTheDcDrive());
    // The autotuning keeps the drive running until it is stopped.
    m_controls->DcCommissioning(kGVR612)->SetFunctionDuration(std::chrono::minutes(5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool ran = false, stopped = false;
        int stops = -1;
        Launch(*m_document, [&](CSheetDriver& sheet) {
            const BoxAnswers answers(m_boxes);
            for (int page = 0; page < c.nexts; ++page) sheet.Press("nextButton");
            ASSERT_TRUE(sheet.Press(c.start));
            ran = m_dcDrive->IsRunning();
            m_dcWire->Clear();
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : sheet.Sheet(), Qt::Key_F12);
            stopped = guitest::PollUntil([&] { return !m_dcDrive->IsRunning(); });
            stops = m_dcWire->Stops();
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
    ASSERT_NO_FATAL_FAILURE(OnlineOnTheDcDrive(true));
    const CDriveDoc::OpenWatch watch(*m_document);
    int stops = -1;
    bool ranGarbled = false, driveOffLive = false;
    Launch(*m_document, [&](CSheetDriver& sheet) {
        const BoxAnswers answers(m_boxes);
        ASSERT_TRUE(StartTheTestRun(sheet));
        ranGarbled = m_dcDrive->IsRunning() && m_simulator.Faults().Holds(kGVR612, CFaultInjector::Kind::BadCrc);
        driveOffLive = sheet.IsEnabled("c1005");
        m_dcWire->Clear();
        sheet.Press("cancelButton");
        stops = m_dcWire->Stops();
    });
    ASSERT_TRUE(m_sheetShown);
    EXPECT_TRUE(ranGarbled);
    EXPECT_TRUE(driveOffLive) << "a drive that may run keeps Drive OFF live";
    EXPECT_FALSE(m_dcDrive->IsRunning()) << "Cancel stopped it";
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
    ASSERT_NO_FATAL_FAILURE(OnlineOnTheDcDrive(true));
    int stops = -1;
    bool ranGarbled = false;
    Launch(*m_document, [&](CSheetDriver& sheet) {
        const BoxAnswers answers(m_boxes);
        ASSERT_TRUE(StartTheTestRun(sheet));
        ranGarbled = m_dcDrive->IsRunning() && m_simulator.Faults().Holds(kGVR612, CFaultInjector::Kind::BadCrc);
        m_dcWire->Clear();
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : sheet.Sheet(), Qt::Key_F12);
        guitest::PollUntil([&] { return !m_dcDrive->IsRunning(); });
        stops = m_dcWire->Stops();
        m_simulator.Faults().Clear(kGVR612);
        sheet.Press("cancelButton");
    });
    ASSERT_TRUE(m_sheetShown);
    EXPECT_TRUE(ranGarbled);
    EXPECT_GE(stops, 1) << "F12 put the stop command on the wire";
    EXPECT_FALSE(m_dcDrive->IsRunning());
}

// The drive's answers come garbled for a while during a test run, long enough
// for the bus to count the drive lost. The status reads go on meanwhile (the
// panel shows the drive unknown) and follow the drive again once its answers
// come sound, while the wizard is still open: the run is watched again, and the
// drive, back, is not searched for when the wizard closes.
TEST_F(WizardLaunchOnSimulator, AfterGarbledAnswersDuringATestRunTheStatusReadsFollowTheDriveAgain) {
    ASSERT_NO_FATAL_FAILURE(OnlineOnTheDcDrive());
    const CDriveDoc::OpenWatch watch(*m_document);
    const auto panelShows = [&](UINT text) {
        return guitest::PollUntil([&] { return Panel().Text(kRun) == Q(text); }, std::chrono::seconds(30));
    };
    bool lost = false, unknownMeanwhile = false, followedAgain = false, stillRunning = false;
    Launch(*m_document, [&](CSheetDriver& sheet) {
        const BoxAnswers answers(m_boxes);
        ASSERT_TRUE(StartTheTestRun(sheet));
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
        stillRunning = m_dcDrive->IsRunning();
        guitest::SaveSnapshot(&Frame(), "dc_wizard_garble_cleared_panel");
        sheet.Press("cancelButton");
    });
    ASSERT_TRUE(m_sheetShown);
    ASSERT_TRUE(lost) << "the bus counted the drive lost";
    EXPECT_TRUE(unknownMeanwhile);
    EXPECT_TRUE(followedAgain) << "the status reads follow the drive again: " << Panel().Text(kRun).toStdString();
    EXPECT_TRUE(stillRunning);
    EXPECT_FALSE(m_dcDrive->IsRunning()) << "Cancel stopped it";
    guitest::ProcessEvents();
    EXPECT_TRUE(watch.IsOpen() && m_document->IsOnline());
    EXPECT_FALSE(Frame().Reconnection().IsRunning()) << "the drive is back: nothing to search for";
    EXPECT_EQ(0, Frame().Reconnection().Attempts());
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join("|").toStdString();
}

// The test run's reference is the wizard's: once the wizard is closed the
// drive holds the reference it held before (the user's), and the toolbar's
// reference shows that.
TEST_F(WizardLaunchOnSimulator, AfterTheDCWizardTheDriveHoldsTheUsersReferenceAgain) {
    ASSERT_NO_FATAL_FAILURE(OnlineOnTheDcDrive());
    constexpr WORD kReference = 82, kUsers = 500;
    ASSERT_EQ(0, CCommunicationFacade::WriteRegister(kGVR612, kReference, kUsers));
    WORD during = 0;
    Launch(*m_document, [&](CSheetDriver& sheet) {
        const BoxAnswers answers(m_boxes);
        ASSERT_TRUE(StartTheTestRun(sheet));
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
    bar.ShowDrive(m_document->GetTarget(), true, true);
    EXPECT_EQ(QString::number(kUsers), bar.ReferenceEdit()->text());
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join("|").toStdString();
}

// In a program run in German the DC wizard's box for a stop its test run's
// drive did not confirm is German throughout: text, caption, its OK and the
// Stop the program gives it.
TEST_F(WizardLaunchOnSimulator, TheDCWizardsStopNotConfirmedBoxIsGermanInAGermanProgram) {
    m_extraSettings = "[Language]\nResource=PVNGER.DLL\n";
    ASSERT_NO_FATAL_FAILURE(OnlineOnTheDcDrive());
    struct Box {
        QString text, caption;
        QStringList buttons;
    };
    std::vector<Box> boxes;
    Launch(*m_document, [&](CSheetDriver& sheet) {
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
        ASSERT_TRUE(StartTheTestRun(sheet));
        ASSERT_TRUE(guitest::PollUntil([&] { return Panel().Text(kRun) == Q(kRunningText); }));
        m_simulator.Faults().Add(kGVR612, {.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever});
        sheet.Press("c1005");
        guitest::PollUntil([&] { return !boxes.empty(); });
        m_simulator.Faults().Clear(kGVR612);
        guitest::PollUntil([&] { return !m_dcDrive->IsRunning(); });
        sheet.Press("cancelButton");
    });
    ASSERT_TRUE(m_sheetShown);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(QString::fromUtf8("Der Stoppbefehl wurde gesendet; der Antrieb hat ihn nicht bestätigt."), boxes[0].text);
    EXPECT_EQ(QString::fromUtf8("GVR 612 Assistent"), boxes[0].caption);
    EXPECT_EQ((QStringList{QString::fromUtf8("Antrieb stoppen (F12)"), "OK"}), boxes[0].buttons);
}

// The DC wizard's Help button opens the wizards' help page, as F1 does.
TEST_F(WizardLaunchOnSimulator, TheDCWizardsHelpButtonOpensTheWizardsHelpPage) {
    ASSERT_NO_FATAL_FAILURE(OnlineOnTheDcDrive());
    std::vector<std::string> opened;
    m_app->SetHelpOpener([&opened](const QUrl& url) {
        opened.push_back(url.toLocalFile().toStdString());
        return true;
    });
    Launch(*m_document, [](CSheetDriver& sheet) {
        EXPECT_TRUE(sheet.Press("helpButton"));
        sheet.Press("cancelButton");
    });
    EXPECT_TRUE(m_sheetShown);
    EXPECT_EQ(opened, std::vector<std::string>{std::string(PVN_BIN_DIR) + "/PVN2Help/wizards.html"});
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join("|").toStdString();
}
