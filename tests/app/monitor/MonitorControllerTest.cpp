// The monitor window's logic with its frame, chart, timer and settings dialog
// replaced by recorders: starting and stopping, the toolbar's states, the chart's
// lines and window, monitor files, printing texts, and letting the receivers go.
#include <QLocale>
#include <cmath>

#include "AppTexts.h"
#include "CMonitorController.h"
#include "CMonitorSignal.h"
#include "CMonitorUpdateReceiver.h"
#include "CommandIds.h"
#include "MonitorTestSupport.h"

using namespace monitortest;

namespace {

// Drives the controller through its command handlers and reads the outcome from recorders standing
// in for the frame, chart, timer and settings dialog. A test stores records and attaches a drive
// with its monitors, calls Open, runs handlers, then looks at the toolbar, the pictures drawn, the
// batches handed over and the prompt's messages. The controller receives plain pointers to the
// recorders. It is therefore declared last: members are destroyed in reverse order, so it goes
// before the objects it points to.
class MonitorControllerTest : public MonitorFixture {
protected:
    void SetUp() override {
        MonitorFixture::SetUp();
        // Cleared after the base set-up so that the exact counts of messages and entries in the
        // tests start from zero.
        prompt.Clear();
    }
    // The logic of a window opened on the document.
    CMonitorController& Open() {
        // The new controller is built before the assignment destroys the one held before. A test
        // that reopens the window therefore calls controller.reset() first, so that two
        // controllers never share the document.
        controller = std::make_unique<CMonitorController>(&document, *settings, prompt);
        controller->SetFrame(&frame);
        controller->SetChartView(&chart);
        controller->SetRefreshTimer(&timer);
        controller->SetSettingsRunner(&dialog);
        // Called after the four recorders are connected, so whatever the opening step sets or
        // draws lands in them.
        controller->OnInitialUpdate();
        return *controller;
    }
    // Records 0 .. n-1 with the chart settings the view reads from record 0.
    void StoreRecords(int count, int visibleMin, int visibleMax, int xAxisLength) {
        for (int n = 0; n < count; ++n) {
            CMonitorSignal record;
            // The records share one index and name on purpose: the chart test still expects labels
            // such as "1.02  B", which shows that labels come from the drive's monitors and not
            // from these records.
            record.SetIndex(L"1.01");
            record.SetName(L"x");
            // Registers count up from 101, the numbers the tests give their monitors: record 0 is
            // for 101, record 3 for 104.
            record.SetRegister(static_cast<WORD>(101 + n));
            // In milliseconds, matching the 0.02 s between samples that the tests pass to
            // AddMonitor.
            record.SetInterval(20);
            record.SetVisibleMinY(visibleMin);
            record.SetVisibleMaxY(visibleMax);
            record.SetXAxisLength(xAxisLength);
            record.SetSampleAmount(1000);
            record.SetScale(1.0);
            record.SetResolution(1);
            settings->WriteMonitorSignal(n, record);
        }
    }
    // Asks the recorded toolbar, not the controller, so it shows what the user would see.
    bool Enabled(UINT id) const { return frame.toolbar.IsButtonEnabled(id); }

    FakeFrame frame;
    FakeChart chart;
    FakeTimer timer;
    ScriptedSettings dialog;
    std::unique_ptr<CMonitorController> controller;
};

TEST_F(MonitorControllerTest, TheWindowsTitleLeavesOutTheConnection) {
    // The title is cut at the dash, so the blank before it stays: "PVN1 - Using COM1" leaves "PVN1
    // ". Without a dash there is nothing to cut and no trailing blank.
    EXPECT_EQ(CMonitorController::WindowTitle(L"PVN1 - Using COM1"), CString(L"Drive Monitor - PVN1 "));
    EXPECT_EQ(CMonitorController::WindowTitle(L"PVN1"), CString(L"Drive Monitor - PVN1"));
    // Set before Open because the frame gets its title while the window is opened.
    document.SetTitle(L"MVR612 - Using COM7");
    Open();
    EXPECT_EQ(frame.title, CString(L"Drive Monitor - MVR612 "));
    // In German the document's title names the port in its own words.
    const guitest::ScopedTexts german(guitest::German());
    // The port wording is loaded from the same text table the program uses, while German is in
    // force, so the test does not spell out the German phrase.
    EXPECT_EQ(CMonitorController::WindowTitle(L"MVR612 - " + AppTexts::Load(11001) + L"7"),
              CString(L"Antriebsmonitor - MVR612 "));
}

TEST_F(MonitorControllerTest, StartNeedsAnOnlineDocumentAndMonitors) {
    AttachDrive(false);
    Open().OnStartMonitoring();
    // Comparing the whole list also proves that no second message was shown.
    EXPECT_EQ(prompt.Messages(), std::vector<CString>{L"Start of Drive monitoring is not possible in Offline mode."});
    EXPECT_FALSE(controller->IsMonitoring());
    EXPECT_TRUE(Enabled(Cmd::MonitorStart));
    EXPECT_FALSE(Enabled(Cmd::MonitorStop));
    EXPECT_FALSE(timer.IsRunning());
    // The offline check comes before the search for monitors: although the drive has none, the
    // settings dialog does not open.
    EXPECT_EQ(dialog.runs, 0);

    // Online without monitors: the settings dialog opens; cancelled, the start fails.
    document.SetOnline(true);
    controller->OnStartMonitoring();
    EXPECT_EQ(dialog.runs, 1);
    EXPECT_FALSE(controller->IsMonitoring());
    EXPECT_TRUE(Enabled(Cmd::MonitorStart));
    EXPECT_FALSE(Enabled(Cmd::MonitorStop));
    // Unlike the offline refusal above, which leaves the timer stopped, a start that fails for
    // lack of monitors has already set the refresh period.
    EXPECT_EQ(timer.period, 500) << "the refresh runs all the same";
}

TEST_F(MonitorControllerTest, StartStopAndAMonitorThatEndsItselfSetTheToolbar) {
    CDrive& drive = AttachDrive(true);
    AddMonitor(drive, 102, L"SPEED", 0, 0.02, Ramp);
    Open();
    // Checked before the start: receivers are attached when the window opens, not when monitoring
    // begins.
    ASSERT_NE(drive.GetDriveMonitor(0)->GetUpdateListener(), nullptr) << "each monitor gets a receiver";

    controller->OnStartMonitoring();
    EXPECT_TRUE(controller->IsMonitoring());
    EXPECT_FALSE(controller->CanUseFileCommands());
    EXPECT_FALSE(Enabled(Cmd::MonitorStart));
    EXPECT_FALSE(Enabled(Cmd::MonitorClearGraph));
    EXPECT_TRUE(Enabled(Cmd::MonitorStop));
    EXPECT_EQ(timer.period, 500);

    // Clears the flag and resets the buttons as OnStopMonitoring does, but leaves the refresh
    // period in place; the explicit stop further down also stops the timer.
    controller->OnMonitorStopped();   // a stop condition ended a monitor
    EXPECT_FALSE(controller->IsMonitoring());
    EXPECT_TRUE(Enabled(Cmd::MonitorStart));
    EXPECT_TRUE(Enabled(Cmd::MonitorClearGraph));
    EXPECT_FALSE(Enabled(Cmd::MonitorStop));
    EXPECT_EQ(timer.period, 500) << "the chart goes on refreshing";

    controller->OnStartMonitoring();
    controller->OnStopMonitoring();
    EXPECT_FALSE(controller->IsMonitoring());
    EXPECT_TRUE(controller->CanUseFileCommands());
    EXPECT_FALSE(timer.IsRunning());

    // Without a toolbar the flag and the buttons are left alone.
    frame.hasToolbar = false;
    // The drive is online and has a monitor, so the missing toolbar is the one thing that keeps
    // this start from setting the flag.
    controller->OnStartMonitoring();
    EXPECT_FALSE(controller->IsMonitoring());
}

// Up to four lines in red, blue, magenta and green, dashed on paper from the
// second on; a signal without samples is listed in its plain colour.
TEST_F(MonitorControllerTest, TheChartDrawsEachSignalInItsColourUnderItsLabel) {
    StoreRecords(4, -10, 200, 10);
    CDrive& drive = AttachDrive(true);
    AddMonitor(drive, 101, L"A", 100, 0.02, Ramp);
    AddMonitor(drive, 102, L"B", 100, 0.02, Ramp);
    // C has no samples but a scale of 2.0: it must still appear in the list, with "* 2.00" in its
    // label and empty data.
    AddMonitor(drive, 103, L"C", 0, 0.02, Ramp).SetMonitorScale(2.0);
    AddMonitor(drive, 104, L"D", 100, 0.02, Ramp).SetMonitorResolution(10);
    Open();
    controller->DrawChart();
    const TrendChartPicture& screen = chart.pictures.back();
    ASSERT_EQ(screen.series.size(), 4u);
    // Red is in the high byte (0xRRGGBB), the reverse of a Windows COLORREF; swapping the order
    // would exchange the first two lines' colours.
    const std::uint32_t colours[] = {0xFF0000, 0x0000FF, 0xFF00FF, 0x008000};
    const wchar_t* labels[] = {L"1.01  A * 1.00", L"1.02  B * 1.00", L"1.03  C * 2.00", L"1.04  D * 1.00"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(screen.series[k].colour, colours[k]);
        EXPECT_EQ(screen.series[k].label, CString(labels[k]));
        // On the screen colour alone tells the lines apart; dashes appear in the picture made by
        // CreatePrintChart.
        EXPECT_EQ(screen.series[k].style, TrendLineStyle::Solid);
    }
    EXPECT_TRUE(screen.series[2].data.times.empty());
    ASSERT_EQ(screen.series[3].data.values.size(), 100u);
    // Resolution divides the raw value: the last of 100 samples is raw 99, and 99 / 10 gives 9.9.
    // The label's factor stays 1.00, since it shows the scale and not the resolution.
    EXPECT_DOUBLE_EQ(screen.series[3].data.values[99], 9.9);
    EXPECT_EQ(screen.xFrom, 0.0);
    EXPECT_EQ(screen.xTo, 10.0);
    EXPECT_EQ(screen.yBottom, -10.0);
    EXPECT_EQ(screen.yTop, 200.0);
    ASSERT_EQ(screen.texts.size(), 2u);
    EXPECT_EQ(screen.texts[0].text, CString(L"0.00"));
    EXPECT_EQ(screen.texts[1].text, CString(L"10.00"));
    // Positions are checked relative to the recorder's size, so the test holds whatever size the
    // fake chart has.
    EXPECT_EQ(screen.texts[1].x, chart.width - 60);
    EXPECT_EQ(screen.plotWidth, chart.width - 100);
    EXPECT_EQ(screen.plotHeight, chart.height - 135);
    {
        // The range is shown in the language's decimal separator.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        controller->DrawChart();
        const TrendChartPicture german = chart.pictures.back();
        // The default locale belongs to the whole process. It is put back before the next ASSERT,
        // because a failing ASSERT leaves the test at once and would leave German set for the
        // tests after it.
        QLocale::setDefault(before);
        ASSERT_EQ(german.texts.size(), 2u);
        EXPECT_EQ(german.texts[0].text, CString(L"0,00"));
        EXPECT_EQ(german.texts[1].text, CString(L"10,00"));
    }

    const TrendChartPicture paper = controller->CreatePrintChart(1);
    EXPECT_EQ(paper.series[0].style, TrendLineStyle::Solid);
    EXPECT_EQ(paper.series[1].style, TrendLineStyle::DotDash);
    EXPECT_EQ(paper.series[2].style, TrendLineStyle::Solid) << "no samples: its plain colour";
    EXPECT_EQ(paper.series[3].style, TrendLineStyle::Dot);
}

// Each refresh hands the frame one batch and draws the newest window.
TEST_F(MonitorControllerTest, ARefreshHandsOverTheSamplesThatArrivedAndFollowsThem) {
    StoreRecords(1, 0, 100, 10);
    CDrive& drive = AttachDrive(true);
    CDriveMonitor& monitor = AddMonitor(drive, 101, L"A", 0, 0.02, Ramp);
    Open();
    controller->OnStartMonitoring();
    auto* receiver = dynamic_cast<CMonitorUpdateReceiver*>(monitor.GetUpdateListener());
    ASSERT_NE(receiver, nullptr);
    // Runs after the start, since a start may empty the samples. The last one is number 1499 at
    // 1499 * 0.02 = 29.98 s, so a window 10 s long has to show 19.98 to 29.98.
    for (int n = 0; n < 1500; ++n) {   // 30 s of samples, as the sampling thread would bring them
        monitor.GetMonitorData()->AddSample(n, n * 0.02);
        // Each sample is fed in twice, to the monitor's data and to its receiver, yet the batch
        // below counts 1500 and not 3000: a sample is handed over once.
        receiver->UpdateRawValue(n * 0.02, static_cast<WORD>(n));
    }
    const std::size_t before = chart.pictures.size();
    controller->OnTimer();
    ASSERT_EQ(frame.batches.size(), 1u);
    EXPECT_EQ(frame.batches[0].CountOf(L"1.01  A * 1.00"), 1500u);
    ASSERT_GT(chart.pictures.size(), before);
    const TrendChartPicture& picture = chart.pictures.back();
    EXPECT_NEAR(picture.xTo, 29.98, 1e-9);
    EXPECT_NEAR(picture.xFrom, 19.98, 1e-9);
    // The first refresh took the waiting samples, so a second one finds none and must not hand
    // over an empty batch.
    controller->OnTimer();
    EXPECT_EQ(frame.batches.size(), 1u) << "no new samples, nothing handed over";
    EXPECT_TRUE(chart.bar.enabled) << "the data is longer than the window";
    controller->OnStopMonitoring();
}

// With Auto Y-axis the axis spans the values drawn (a 30 Hz trace does not lie
// flat at the bottom of the stored 0 to 2000), follows them as they change and
// gives way to a zoom on the values; Manual keeps the stored axis. The choice
// outlives the window.
TEST_F(MonitorControllerTest, AutoYAxisSpansTheValuesAndANewWindowKeepsTheChoice) {
    StoreRecords(1, 1, 2000, 10);
    CDrive& drive = AttachDrive(true);
    // Raw values run from 295 to 304 in steps of 1; the resolution of 10 set on the next line
    // turns them into 29.5 to 30.4.
    CDriveMonitor& frequency = AddMonitor(drive, 101, L"F", 100, 0.02, [](int n) { return 295.0 + n % 10; });
    frequency.SetMonitorResolution(10);   // 29.5 to 30.4 Hz
    Open();
    EXPECT_FALSE(controller->GetAutoYAxis()) << "a new settings folder: Manual";
    controller->DrawChart();
    EXPECT_EQ(chart.pictures.back().yBottom, 1.0);
    EXPECT_EQ(chart.pictures.back().yTop, 2000.0);

    controller->SetAutoYAxis(true);
    controller->DrawChart();
    // A copy, not a reference: later draws append to the recorder's pictures and could move the
    // stored ones, while this one is compared until the end of the test.
    const TrendChartPicture fitted = chart.pictures.back();
    EXPECT_LE(fitted.yBottom, 29.5);
    EXPECT_GE(fitted.yTop, 30.4);
    // The values span 0.9, so a limit of 2.0 leaves room for a margin around them and still rules
    // out the stored axis of 1 to 2000.
    EXPECT_LT(fitted.yTop - fitted.yBottom, 2.0) << fitted.yBottom << " to " << fitted.yTop;
    // Zoomed in on the values, the zoom holds.
    controller->OnZoomRectangle(0.0, 1.0, 0.25, 0.75);
    const TrendChartPicture zoomed = chart.pictures.back();
    EXPECT_GT(zoomed.yBottom, fitted.yBottom);
    EXPECT_LT(zoomed.yTop, fitted.yTop);
    controller->OnResetZoom();
    EXPECT_EQ(chart.pictures.back().yBottom, fitted.yBottom);
    EXPECT_EQ(chart.pictures.back().yTop, fitted.yTop);

    // A new window of the document remembers the choice.
    controller.reset();
    Open();
    // The controller that took the choice has been destroyed, so the value must have been kept
    // outside it.
    EXPECT_TRUE(controller->GetAutoYAxis());
    controller->DrawChart();
    EXPECT_EQ(chart.pictures.back().yTop, fitted.yTop);
    controller->SetAutoYAxis(false);
    controller->ApplyMonitorSettings();
    controller->DrawChart();
    EXPECT_EQ(chart.pictures.back().yTop, 2000.0) << "Manual: the stored axis";
    controller.reset();
    Open();
    EXPECT_FALSE(controller->GetAutoYAxis());
}

TEST_F(MonitorControllerTest, ClosingLetsEveryReceiverGo) {
    CDrive& drive = AttachDrive(true);
    AddMonitor(drive, 101, L"A", 0, 0.02, Ramp);
    AddMonitor(drive, 102, L"B", 0, 0.02, Ramp);
    Open();
    controller->OnStartMonitoring();
    // Detached in the middle of monitoring, without a stop. The drive and its monitors outlive the
    // controller, so the listeners must be null before the controller goes; checking them ahead of
    // reset() shows that detaching does it, not the destructor.
    controller->DetachDocument();
    for (int slot : {0, 1}) EXPECT_EQ(drive.GetDriveMonitor(slot)->GetUpdateListener(), nullptr);
    controller.reset();
}

TEST_F(MonitorControllerTest, NewScalingReachesEveryMonitorOfTheRegister) {
    TreeDrive* drive = new TreeDrive(m_folder.PathC());
    // The document takes ownership; the plain pointer stays usable because the document keeps the
    // drive for the rest of the test.
    document.AdoptTarget(std::unique_ptr<CTarget>(drive));
    // The last two arguments, 100 and 2, are the resolution and data type expected below in both
    // monitors of register 104.
    CParameter* current = drive->Add(104, L"1.04", L"CURRENT", 0, 200, 100, 2);
    AddMonitor(*drive, 104, L"CURRENT", 0, 0.02, Ramp);
    AddMonitor(*drive, 104, L"CURRENT", 0, 0.02, Ramp);
    AddMonitor(*drive, 103, L"OTHER", 0, 0.02, Ramp);
    Open();
    // False does not mean that nothing was done: both monitors of the register are updated all the
    // same.
    EXPECT_FALSE(controller->UpdateSignalScaling(current));
    for (int slot : {0, 1}) {
        CDriveMonitor* monitor = drive->GetDriveMonitor(slot);
        EXPECT_EQ(monitor->GetMonitorResolution(), 100);
        EXPECT_EQ(monitor->GetDataType(), 2);
        auto* receiver = dynamic_cast<CMonitorUpdateReceiver*>(monitor->GetUpdateListener());
        ASSERT_NE(receiver, nullptr);
        // The receiver answers with its own getters, so it is checked apart from the monitor:
        // updating one without the other would scale new samples differently.
        EXPECT_EQ(receiver->GetResolution(), 100);
        EXPECT_EQ(receiver->GetDataType(), 2);
    }
    // Register 103 is not the parameter's, so its monitor keeps the resolution of 1.
    EXPECT_EQ(drive->GetDriveMonitor(2)->GetMonitorResolution(), 1);
    EXPECT_FALSE(controller->UpdateSignalScaling(nullptr));
}

TEST_F(MonitorControllerTest, SaveAsksForANameOnceAndAFailedSaveAsksAgain) {
    CDrive& drive = AttachDrive(true);
    AddMonitor(drive, 101, L"A", 10, 0.02, Ramp);
    Open();
    const CString path = CString::FromUtf8(m_folder.File("run.pvm"));
    prompt.QueueFile(path);
    controller->OnFileSave();
    ASSERT_EQ(prompt.Entries().size(), 1u);
    EXPECT_EQ(prompt.Entries()[0].file.initialName, CString(L"Monitor Data"));
    EXPECT_EQ(prompt.Entries()[0].file.defaultExtension, CString(L".pvm"));
    EXPECT_TRUE(prompt.Entries()[0].file.save);
    EXPECT_TRUE(m_folder.Exists("run.pvm"));
    // No answer is queued for this save; the entry count staying at 1 proves that the stored name
    // was used.
    controller->OnFileSave();
    EXPECT_EQ(prompt.Entries().size(), 1u) << "the second Save writes without asking";
    EXPECT_EQ(controller->FileName(), path);

    // The folder does not exist, so the write fails. The name is then emptied instead of falling
    // back to run.pvm, which makes the next Save ask again.
    prompt.QueueFile(CString::FromUtf8(m_folder.File("missing/folder/run.pvm")));
    controller->OnFileSaveAs();
    EXPECT_TRUE(controller->FileName().IsEmpty());
}

// Opening a file: the drive's monitors are the file's, the stored records get the
// loaded limits, and the window starts at 0 with the scroll bar over the data.
TEST_F(MonitorControllerTest, AnOpenedFileIsShownFromItsStart) {
    StoreRecords(2, 0, 100, 10);
    CDrive& drive = AttachDrive(true);
    AddMonitor(drive, 101, L"A", 2000, 0.02, Ramp);   // 40 s
    AddMonitor(drive, 102, L"B", 2000, 0.02, Ramp);
    const CString path = CString::FromUtf8(m_folder.File("two.pvm"));
    // With -1 both monitors go into one file, as the count of 2 after opening shows.
    ASSERT_TRUE(drive.SaveMonitorData(-1, path));
    drive.RemoveDriveMonitor(-1);
    Open();
    prompt.QueueFile(path);
    controller->OnFileOpen();
    EXPECT_TRUE(controller->IsFileLoaded());
    ASSERT_EQ(drive.GetDriveMonitorCount(), 2);
    for (int slot : {0, 1}) EXPECT_NE(drive.GetDriveMonitor(slot)->GetUpdateListener(), nullptr);
    // The monitors' limits are 0: the records get 1 and 0.
    CMonitorSignal record;
    settings->ReadMonitorSignal(1, &record);
    EXPECT_EQ(record.GetMaxY(), 1);
    EXPECT_EQ(record.GetMinY(), 0);
    const TrendChartPicture& picture = chart.pictures.back();
    EXPECT_EQ(picture.xFrom, 0.0);
    EXPECT_EQ(picture.xTo, 10.0);
    EXPECT_TRUE(chart.bar.enabled);
    EXPECT_EQ(frame.refilled, 2);

    // Starting after a file empties the samples first.
    controller->OnStartMonitoring();
    EXPECT_EQ(drive.GetDriveMonitor(0)->GetMonitorData()->FindFirstAtOrAfter(0.0), 0u);
    controller->OnStopMonitoring();
}

// A file the program saved opens again with as many monitors as it holds, also
// when a signal's name holds "Index".
TEST_F(MonitorControllerTest, ASavedFileOpensAgainWhateverItsSignalsAreNamed) {
    CDrive& drive = AttachDrive(true);
    AddMonitor(drive, 101, L"Index of speed", 20, 0.02, Ramp);
    AddMonitor(drive, 102, L"Torque Index", 20, 0.02, Ramp);
    const CString path = CString::FromUtf8(m_folder.File("Überwachung.pvm"));
    ASSERT_TRUE(drive.SaveMonitorData(-1, path));
    Open();
    prompt.QueueFile(path);
    controller->OnFileOpen();
    // The streamed text is evaluated only when the check fails, so reading element 0 of an empty
    // list does not happen on success.
    EXPECT_TRUE(prompt.Messages().empty()) << prompt.Messages()[0].ToUtf8();
    EXPECT_TRUE(controller->IsFileLoaded());
    // The drive still held its two monitors when the file was opened, so a count of 2 also shows
    // that the file's monitors replace them and are not added.
    EXPECT_EQ(drive.GetDriveMonitorCount(), 2) << "no phantom monitor";
    EXPECT_EQ(drive.GetDriveMonitor(1)->GetMonitorName(), CString(L"Torque Index"));
}

// A file that is not a monitor document, or whose blocks do not load, is refused
// with a box and changes nothing: the drive keeps its monitors, the stored records
// their limits and the window its file.
TEST_F(MonitorControllerTest, AFileThatIsNoMonitorDocumentIsRefusedAndChangesNothing) {
    StoreRecords(2, 0, 100, 10);
    for (int n : {0, 1}) {
        CMonitorSignal record;
        settings->ReadMonitorSignal(n, &record);
        // 700 and -70 differ from the 1 and 0 that opening a file with zero limits would store, so
        // an unwanted write would show.
        record.SetMaxY(700);
        record.SetMinY(-70);
        settings->WriteMonitorSignal(n, record);
    }
    CDrive& drive = AttachDrive(true);
    // Kept as pointers so that the check after each refusal compares identity: monitors rebuilt
    // with equal contents would not pass.
    CDriveMonitor* first = &AddMonitor(drive, 101, L"A", 20, 0.02, Ramp);
    CDriveMonitor* second = &AddMonitor(drive, 102, L"B", 20, 0.02, Ramp);
    const CString saved = CString::FromUtf8(m_folder.File("saved.pvm"));
    Open();
    prompt.QueueFile(saved);
    controller->OnFileSave();
    ASSERT_EQ(controller->FileName(), saved);

    std::string random;
    // Looks random but is the same on each run: 7, 138, 13 and so on. As 131 is odd, each of the
    // 256 byte values, zero included, turns up 8 times in 2048 bytes.
    for (int i = 0; i < 2048; ++i) random += static_cast<char>((i * 131 + 7) % 256);
    // The cases fail at different depths: no content, no structure, proper keys in single-byte
    // text, and proper UTF-16 text whose sample amount is negative.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"random", random},
        {"8-bit text", "Index;1.01;\r\nName;Motor speed;\r\nInterval;500;\r\n"},
        {"out of range", CString(L"Index;1.01;\r\nName;n;\r\nInterval;500;\r\nMaxValue;1;\r\nMinValue;0;\r\n"
                                 L"Register;3;\r\nResolution;1;\r\nDataType;2;\r\nScale;1;\r\nSampleAmount;-4;\r\n")
                             .ToUtf16LE()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        m_folder.Write("Fremd ä.pvm", c.bytes);
        prompt.QueueFile(CString::FromUtf8(m_folder.File("Fremd ä.pvm")));
        controller->OnFileOpen();
        ASSERT_EQ(prompt.Messages().size(), 1u) << "a box says why";
        EXPECT_FALSE(prompt.Messages()[0].IsEmpty());
        EXPECT_EQ(drive.GetDriveMonitor(0), first);
        EXPECT_EQ(drive.GetDriveMonitor(1), second);
        EXPECT_NE(first->GetUpdateListener(), nullptr) << "the window still shows the drive's monitors";
        std::uint64_t held = 0, end = 0;
        first->GetMonitorData()->GetHeldRange(held, end);
        // The range is half open, from the first held sample to one past the last, so the
        // difference is the number of samples.
        EXPECT_EQ(end - held, 20u) << "its samples stay";
        EXPECT_EQ(controller->FileName(), saved);
        // The window has a file name because it saved one; the loaded flag stands for a file that
        // was opened, so it stays false.
        EXPECT_FALSE(controller->IsFileLoaded());
        for (int n : {0, 1}) {
            CMonitorSignal record;
            settings->ReadMonitorSignal(n, &record);
            EXPECT_EQ(record.GetMaxY(), 700);
            EXPECT_EQ(record.GetMinY(), -70);
        }
    }
}

TEST_F(MonitorControllerTest, SavingWithoutMonitorsSaysSoAndWritesNothing) {
    AttachDrive(true);
    Open();
    prompt.QueueFile(CString::FromUtf8(m_folder.File("none.pvm")));
    controller->OnFileSave();
    ASSERT_EQ(prompt.Messages().size(), 1u);
    EXPECT_EQ(prompt.Messages()[0], AppTexts::Load(915));
    EXPECT_FALSE(m_folder.Exists("none.pvm"));
    EXPECT_TRUE(controller->FileName().IsEmpty());
}

TEST_F(MonitorControllerTest, AFileWithoutSamplesAndAnEmptyYRangeDivideNothingByZero) {
    CDrive& drive = AttachDrive(true);
    AddMonitor(drive, 101, L"A", 0, 0.02, Ramp);
    const CString path = CString::FromUtf8(m_folder.File("empty.pvm"));
    ASSERT_TRUE(drive.SaveMonitorData(-1, path));
    Open();   // no records: the y range is 1 .. 1
    prompt.QueueFile(path);
    controller->OnFileOpen();
    controller->OnZoomOut();
    controller->OnResetZoom();
    const MonitorViewPort& port = controller->Chart().ViewPort();
    // With no samples the data is 0 s long and the y range 0 high; dividing by either would give
    // infinity or NaN, which isfinite catches.
    for (double fraction : {port.left, port.top, port.width, port.height}) EXPECT_TRUE(std::isfinite(fraction));
    const TrendChartPicture& picture = chart.pictures.back();
    EXPECT_TRUE(std::isfinite(picture.xFrom) && std::isfinite(picture.xTo));
    EXPECT_FALSE(chart.bar.enabled);
}

TEST_F(MonitorControllerTest, ThePrintedPageNamesTheDriveAndTheProduct) {
    document.AdoptTarget(std::make_unique<TreeDrive>(m_folder.PathC()));
    Open();
    const MonitorPrintTexts page = controller->PrintTexts();
    EXPECT_FALSE(page.texts[0].IsEmpty());
    EXPECT_EQ(page.texts[1], CString(L"Monitor (MVR612/231)"));
    EXPECT_EQ(page.texts[2], CString(L"Page: 1"));
    EXPECT_EQ(page.texts[3], CString(L"Parvane Version 2.95"));
    EXPECT_EQ(page.texts[4], CString(L"Parvane Drive Systems"));
    EXPECT_TRUE(page.texts[5].IsEmpty());
}

// Zoom by selection: the button checks itself and the other view commands wait.
TEST_F(MonitorControllerTest, ZoomBySelectionTogglesItsButtonAndTheMouse) {
    AttachDrive(true);
    Open();
    controller->OnZoomSelectedArea();
    EXPECT_TRUE(frame.toolbar.IsButtonChecked(Cmd::MonitorZoomSelectedArea));
    EXPECT_TRUE(chart.zoomMode);
    for (UINT id : {Cmd::MonitorSettings, Cmd::MonitorAutoScroll}) EXPECT_FALSE(Enabled(id));
    // Selecting an area needs a view that holds still, so entering the mode also ends following
    // the newest sample.
    EXPECT_FALSE(controller->Chart().m_bAutoScroll);
    controller->OnZoomSelectedArea();
    EXPECT_FALSE(frame.toolbar.IsButtonChecked(Cmd::MonitorZoomSelectedArea));
    EXPECT_FALSE(chart.zoomMode);
    for (UINT id : {Cmd::MonitorSettings, Cmd::MonitorAutoScroll}) EXPECT_TRUE(Enabled(id));
}

// Zoom Out and Reset Zoom wait for two views to go between and for data.
TEST_F(MonitorControllerTest, TheZoomButtonsFollowTheZoomHistory) {
    StoreRecords(1, 0, 100, 10);
    CDrive& drive = AttachDrive(true);
    AddMonitor(drive, 101, L"A", 2000, 0.02, Ramp);
    Open();
    // The samples were put in directly and no refresh has run, so the newest time is set by hand:
    // 1999 * 0.02 = 39.98 s for 2000 samples.
    controller->Chart().m_dNewestTime = 39.98;
    controller->DrawChart();
    EXPECT_FALSE(Enabled(Cmd::MonitorZoomOut));
    EXPECT_FALSE(Enabled(Cmd::MonitorResetZoom));
    // Takes 2 to 6 s out of the 0 to 10 s shown and adds a second view to the history, which
    // enables both buttons.
    controller->OnZoomRectangle(0.2, 0.6, 0.1, 0.9);
    EXPECT_TRUE(controller->CanZoomOut());
    EXPECT_TRUE(Enabled(Cmd::MonitorZoomOut));
    EXPECT_TRUE(Enabled(Cmd::MonitorResetZoom));
    controller->OnResetZoom();
    // Reset Zoom leaves a single view in the history, so there is nothing to go back to.
    EXPECT_FALSE(Enabled(Cmd::MonitorZoomOut));
}

} // namespace
