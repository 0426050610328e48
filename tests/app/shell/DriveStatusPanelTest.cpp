// The drive status panel: samples from another thread are shown on the UI
// thread, the fault box follows the fault text, the advanced part toggles, and
// a panel without a drive shows nothing of a sample.
#include <QLabel>
#include <chrono>
#include <functional>
#include <thread>

#include "AppTexts.h"
#include "CDrivePicture.h"
#include "CDriveStatusPanel.h"
#include "CIconStatusBar.h"
#include "CTarget.h"
#include "IStatusUpdateListener.h"
#include "ShellFixture.h"

namespace {

using DriveStatusPanel = ShellFixture;
constexpr int kStateText = 1005, kRun = 1009, kDirection = 1010, kSpeed = 1022, kStatusHex = 1012;

QString Q(UINT id) { return AppTexts::LoadQ(id); }

// A drive that only answers the panel's questions.
class PanelDrive : public CTarget {
public:
    CString GetDriveParameterPath() override { return CString(); }
    CDriveInfo* GetDriveInfo() override { return nullptr; }
    bool IsRemote() override { return true; }
    bool IsSAPDrive() override { return false; }
    bool IsMVKOrMVR275Drive() override { return false; }
    void SetStatusListener(IStatusUpdateListener* listener) override { this->listener = listener; }
    void RemoveStatusListener() override { listener = nullptr; }
    void SetStatusUpdateRate(DWORD) override {}
    void StartStatusUpdate() override { ++starts; }
    void StopStatusUpdate() override { ++stops; }
    const CDrivePicture* GetDrivePicture() override { return &picture; }
    IStatusUpdateListener* listener = nullptr;
    CDrivePicture picture;
    int starts = 0, stops = 0;
};

// A status read as the status thread makes it: the drive's picture first,
// then the panel's listener.
void Report(PanelDrive& drive, bool running, bool fault, const wchar_t* faultText, WORD status, const wchar_t* speed) {
    CDrivePicture::Reading reading;
    reading.running = running;
    reading.fault = fault;
    drive.picture.StatusRead(reading, CDrivePicture::Clock::now());
    IStatusUpdateListener& listener = *drive.listener;
    std::thread([&] {
        listener.StatusUpdated(false, running, true, false, fault, faultText, status, 0, 0, 0, L"10 Hz", L"1 A",
                               L"2 kW", speed);
    }).join();
}

// The panel lets its drive go before the drive goes, also when a test ends early.
struct DetachedAtEnd {
    CDriveStatusPanel& panel;
    ~DetachedAtEnd() { panel.Detach(); }
};

} // namespace

TEST_F(DriveStatusPanel, ShowsTheSamplesOfTheStatusThread) {
    CMainFrame* started = Start();
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    CDriveStatusPanel& panel = *frame.GetStatusPanel();
    EXPECT_FALSE(panel.IsAdvancedStatusEnabled()) << "the frame hides the advanced part at creation";
    PanelDrive drive;
    const DetachedAtEnd detached{panel};
    ASSERT_TRUE(panel.AttachTarget(&drive, 100));
    ASSERT_NE(drive.listener, nullptr);
    EXPECT_EQ(drive.starts, 1);

    Report(drive, true, false, L"", 1, L"-12.0 rpm");
    ASSERT_TRUE(guitest::PollUntil([&] { return panel.Text(kSpeed) == "-12.0 rpm"; }));
    EXPECT_EQ(panel.Text(kRun), Q(11105));
    EXPECT_EQ(panel.Text(kDirection), Q(11108)) << "not an AC drive: the speed's sign";
    EXPECT_EQ(panel.Text(kStateText), Q(146));
    EXPECT_EQ(panel.Text(kStatusHex), "0001h");
    EXPECT_FALSE(panel.IsFaultTextShown());
    EXPECT_TRUE(guitest::PollUntil([&] { return frame.GetDriveState() == 2; })) << "the Drive pane follows";

    Report(drive, false, true, L"F 12 Overcurrent", 8, L"0 rpm");
    ASSERT_TRUE(guitest::PollUntil([&] { return panel.IsFaultTextShown(); }));
    EXPECT_EQ(panel.Text(kStateText), Q(148));
    EXPECT_EQ(panel.findChild<QLabel*>("control1063")->toolTip(), "F 12 Overcurrent");
    Report(drive, false, false, L"", 0, L"0 rpm");
    ASSERT_TRUE(guitest::PollUntil([&] { return !panel.IsFaultTextShown(); })) << "an empty fault text hides the box";

    panel.ToggleAdvancedStatus();
    panel.ToggleAdvancedStatus();
    EXPECT_FALSE(panel.IsAdvancedStatusEnabled()) << "twice gives the layout it started from";

    panel.Detach();
    EXPECT_EQ(drive.stops, 1);
    EXPECT_EQ(drive.listener, nullptr) << "the drive lets the panel's listener go";
    EXPECT_EQ(panel.Text(kSpeed), Q(11109));
    EXPECT_FALSE(panel.DetachTarget(nullptr));
    EXPECT_EQ(panel.GetTarget(), nullptr);
}

// A status the drive's reads could not get, and a panel that is disabled (the
// drive searched for), show the state as not known: every value "-" and
// greyed, the state and the Drive pane N/A, the fault box gone; the next
// sample shows the drive again, a disabled panel none until it is enabled (a
// sample read before it was disabled may still come).
TEST_F(DriveStatusPanel, AStatusNotKnownShowsNoValueOfTheDriveAsCurrent) {
    CMainFrame* started = Start();
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    CDriveStatusPanel& panel = *frame.GetStatusPanel();
    PanelDrive drive;
    const DetachedAtEnd detached{panel};
    ASSERT_TRUE(panel.AttachTarget(&drive, 100));
    const auto greyed = [&] { return !panel.findChild<QLabel*>(QStringLiteral("control%1").arg(kRun))->isEnabled(); };
    const auto shownAsNotKnown = [&] {
        for (int id : {kRun, kDirection, kSpeed, kStatusHex})
            if (panel.Text(id) != Q(11109)) return false;
        return panel.Text(kStateText) == Q(145) && !panel.IsFaultTextShown() && greyed();
    };
    const auto running = [&] {
        Report(drive, true, true, L"F 12 Overcurrent", 1, L"-12.0 rpm");
        return guitest::PollUntil([&] { return panel.Text(kSpeed) == "-12.0 rpm"; });
    };
    const struct {
        const char* name;
        std::function<void()> makeUnknown;
        std::function<void()> makeKnown;
    } ways[] = {
        {"the reads failed",
         [&] {
             drive.picture.StatusUnknown();
             std::thread([&] { drive.listener->StatusUnknown(); }).join();
         },
         [] {}},
        {"the panel disabled",
         [&] {
             panel.EnablePanel(false);
             Report(drive, true, true, L"F 12 Overcurrent", 1, L"-12.0 rpm");
             guitest::ProcessEvents();
         },
         [&] { panel.EnablePanel(true); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(running());
        EXPECT_TRUE(panel.IsFaultTextShown());
        way.makeUnknown();
        EXPECT_TRUE(guitest::PollUntil(shownAsNotKnown));
        EXPECT_TRUE(panel.IsStateUnknown());
        EXPECT_TRUE(guitest::PollUntil([&] { return frame.GetDriveState() == 3; })) << "the Drive pane says N/A";
        way.makeKnown();
        ASSERT_TRUE(running()) << "the next sample shows the drive";
        EXPECT_EQ(panel.Text(kRun), Q(11105));
        EXPECT_FALSE(panel.IsStateUnknown());
        EXPECT_FALSE(greyed());
    }
    panel.Detach();
}

// Reads that stop coming without a word, then come again (a line whose answers
// come late, one now and then in time): a read that shows the drive otherwise
// than the last sample (it stopped meanwhile) does not bring that sample back
// as the drive's; the state stays not known until the read's own sample comes.
TEST_F(DriveStatusPanel, AReadThatShowsTheDriveChangedDoesNotBringBackTheOldSample) {
    CMainFrame* started = Start();
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    CDriveStatusPanel& panel = *frame.GetStatusPanel();
    PanelDrive drive;
    const DetachedAtEnd detached{panel};
    ASSERT_TRUE(panel.AttachTarget(&drive, 100));
    const auto read = [&](bool running, std::chrono::milliseconds ago) {
        CDrivePicture::Reading reading;
        reading.running = running;
        drive.picture.StatusRead(reading, CDrivePicture::Clock::now() - ago);
    };
    Report(drive, true, false, L"", 1, L"-12.0 rpm");
    ASSERT_TRUE(guitest::PollUntil([&] { return panel.Text(kRun) == Q(11105); }));
    read(true, std::chrono::seconds(5));
    ASSERT_TRUE(guitest::PollUntil([&] { return panel.IsStateUnknown(); }));
    read(false, std::chrono::milliseconds(0));
    panel.ShowNewestSample();
    EXPECT_TRUE(panel.IsStateUnknown()) << "the drive shown running, its last read standing";
    EXPECT_NE(panel.Text(kRun), Q(11105));
    Report(drive, false, false, L"", 0, L"0.0 rpm");
    EXPECT_TRUE(guitest::PollUntil([&] { return !panel.IsStateUnknown() && panel.Text(kRun) == Q(11106); }));
    panel.Detach();
}

// Reads that stop coming without a word (held behind work that keeps the
// line): once the drive's picture has nothing read within two status periods
// and a second, the panel shows the state not known; once reads come again,
// with nothing new to report, the last sample shows again.
TEST_F(DriveStatusPanel, ReadsThatStopWithoutAWordAgeOutOfThePanel) {
    CMainFrame* started = Start();
    ASSERT_NE(nullptr, started);
    CMainFrame& frame = *started;
    CDriveStatusPanel& panel = *frame.GetStatusPanel();
    PanelDrive drive;
    const DetachedAtEnd detached{panel};
    ASSERT_TRUE(panel.AttachTarget(&drive, 100));
    const auto read = [&](std::chrono::milliseconds ago) {
        CDrivePicture::Reading reading;
        reading.running = true;
        drive.picture.StatusRead(reading, CDrivePicture::Clock::now() - ago);
    };
    read(std::chrono::milliseconds(0));
    Report(drive, true, false, L"", 1, L"-12.0 rpm");
    ASSERT_TRUE(guitest::PollUntil([&] { return panel.Text(kSpeed) == "-12.0 rpm"; }));
    // Read lately enough: still current.
    read(std::chrono::milliseconds(900));
    guitest::ProcessEvents();
    EXPECT_FALSE(panel.IsStateUnknown());
    read(std::chrono::seconds(5));
    ASSERT_TRUE(guitest::PollUntil([&] { return panel.IsStateUnknown(); }));
    EXPECT_EQ(panel.Text(kSpeed), Q(11109));
    guitest::SaveSnapshot(&panel, "status_panel_reads_held");
    read(std::chrono::milliseconds(0));
    EXPECT_TRUE(guitest::PollUntil([&] { return !panel.IsStateUnknown() && panel.Text(kSpeed) == "-12.0 rpm"; }));
    EXPECT_EQ(panel.Text(kRun), Q(11105));
    guitest::SaveSnapshot(&panel, "status_panel_reads_again");
    // A status not known that the status thread told stays so until a sample comes.
    std::thread([&] { drive.listener->StatusUnknown(); }).join();
    ASSERT_TRUE(guitest::PollUntil([&] { return panel.IsStateUnknown(); }));
    guitest::ProcessEvents();
    panel.ShowNewestSample();
    EXPECT_TRUE(panel.IsStateUnknown());
    panel.Detach();
}
