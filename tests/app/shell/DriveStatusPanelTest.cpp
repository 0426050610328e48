// The drive status panel: samples from another thread are shown on the UI
// thread, the fault box follows the fault text, the advanced part toggles, and
// a panel without a drive shows nothing of a sample.
#include <QLabel>
#include <thread>

#include "AppTexts.h"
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
    IStatusUpdateListener* listener = nullptr;
    int starts = 0, stops = 0;
};

void Report(IStatusUpdateListener& listener, bool running, bool fault, const wchar_t* faultText, WORD status,
            const wchar_t* speed) {
    // As the status thread does it.
    std::thread([&] {
        listener.StatusUpdated(false, running, true, false, fault, faultText, status, 0, 0, 0, L"10 Hz", L"1 A",
                               L"2 kW", speed);
    }).join();
}

} // namespace

TEST_F(DriveStatusPanel, ShowsTheSamplesOfTheStatusThread) {
    CMainFrame& frame = Start();
    CDriveStatusPanel& panel = *frame.GetStatusPanel();
    EXPECT_FALSE(panel.IsAdvancedStatusEnabled()) << "the frame hides the advanced part at creation";
    PanelDrive drive;
    ASSERT_TRUE(panel.AttachTarget(&drive, 100));
    ASSERT_NE(drive.listener, nullptr);
    EXPECT_EQ(drive.starts, 1);

    Report(*drive.listener, true, false, L"", 1, L"-12.0 rpm");
    ASSERT_TRUE(guitest::PollUntil([&] { return panel.Text(kSpeed) == "-12.0 rpm"; }));
    EXPECT_EQ(panel.Text(kRun), Q(11105));
    EXPECT_EQ(panel.Text(kDirection), Q(11108)) << "not an AC drive: the speed's sign";
    EXPECT_EQ(panel.Text(kStateText), Q(146));
    EXPECT_EQ(panel.Text(kStatusHex), "0001h");
    EXPECT_FALSE(panel.IsFaultTextShown());
    EXPECT_TRUE(guitest::PollUntil([&] { return frame.GetDriveState() == 2; })) << "the Drive pane follows";

    Report(*drive.listener, false, true, L"F 12 Overcurrent", 8, L"0 rpm");
    ASSERT_TRUE(guitest::PollUntil([&] { return panel.IsFaultTextShown(); }));
    EXPECT_EQ(panel.Text(kStateText), Q(148));
    EXPECT_EQ(panel.findChild<QLabel*>("control1063")->toolTip(), "F 12 Overcurrent");
    Report(*drive.listener, false, false, L"", 0, L"0 rpm");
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
