// The monitor window's widgets offscreen: the frame's toolbar as the source of
// the commands' states, the numeric-value bars over the sample stores, and the
// settings dialog's controls.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

#include "CMonitorBrowserServices.h"
#include "CMonitorFrame.h"
#include "CMonitorSampleListModel.h"
#include "CMonitorSampleListView.h"
#include "CMonitorSettingsDlg.h"
#include "CMonitorSignalBar.h"
#include "CommandIds.h"
#include "MonitorTestSupport.h"

using namespace monitortest;

namespace {

using MonitorWindow = MonitorFixture;

// The toolbar state object holds the enabled flags. The test changes that object and then checks
// both readers of it, the toolbar's actions and the command update that a menu would ask for.
TEST_F(MonitorWindow, TheToolbarHoldsTheCommandsStatesAndTheMenuFollowsIt) {
    CMonitorFrame frame;
    QToolBar* toolbar = frame.ToolBarWidget();
    std::vector<UINT> shown;
    for (QAction* action : toolbar->actions()) shown.push_back(action->isSeparator() ? 0 : 1);
    // Separators have their own entries in Buttons(), so they count here too.
    EXPECT_EQ(shown.size(), CMonitorToolbarState::Buttons().size());
    EXPECT_FALSE(frame.ToolBarAction(Cmd::MonitorStop)->isEnabled()) << "Stop starts disabled";
    EXPECT_TRUE(frame.ToolBarAction(Cmd::MonitorStart)->isEnabled());
    EXPECT_EQ(frame.ToolBarAction(Cmd::MonitorStart)->toolTip(), QStringLiteral("Start Monitoring"));

    frame.GetToolBar()->EnableButton(Cmd::MonitorStart, false);
    frame.GetToolBar()->EnableButton(Cmd::MonitorStop, true);
    EXPECT_FALSE(frame.ToolBarAction(Cmd::MonitorStart)->isEnabled());
    EXPECT_TRUE(frame.ToolBarAction(Cmd::MonitorStop)->isEnabled());
    for (UINT id : {Cmd::MonitorStart, Cmd::MonitorStop, Cmd::MonitorZoomIn}) {
        CCmdUI ui(id);
        ASSERT_TRUE(frame.OnCmdMsg(id, &ui));
        // The optional tells a state set to false from one that was not set at all. Zoom In is
        // expected disabled although the test has not touched it.
        EXPECT_EQ(ui.Enabled(), std::optional<bool>(id == Cmd::MonitorStop)) << id;
    }
    // A disabled button's command does not run.
    frame.RunToolbarCommand(Cmd::MonitorStart);
    EXPECT_FALSE(frame.ToolBarAction(Cmd::MonitorStart)->isChecked());
}

// Two signals with different fill levels: A holds 30 samples, far below its capacity of 1000, and
// B exactly 1000, so the next sample for B must push out its oldest.
class SignalBars : public MonitorFixture {
protected:
    void SetUp() override {
        MonitorFixture::SetUp();
        CDrive& drive = AttachDrive(true);
        AddMonitor(drive, 101, L"A", 30, 0.5, Ramp, 1000);
        // Data type 2 makes the list show the stored values as signed 16-bit numbers: 65535 reads
        // as -1, 65534 as -2.
        AddMonitor(drive, 102, L"B", 1000, 0.02, [](int n) { return 65535.0 - n; }, 1000).SetDataType(2);
    }
    // AttachDrive moved the drive into the document, which owns it; the tests fetch it from there.
    CTarget* Drive() { return document.GetTarget(); }
    // Column 0 is the sample's value and column 1 its time in seconds.
    static QString Row(CMonitorSignalBar& bar, int row, int column) {
        return bar.Rows()->index(row, column).data().toString();
    }
};

TEST_F(SignalBars, ABarListsTheChosenSignalsSamplesAndFollowsItsLabelOnly) {
    CMonitorFrame frame;
    frame.AddSignalBar(Drive());
    ASSERT_EQ(frame.GetSignalBars().size(), 1u);
    CMonitorSignalBar& bar = *frame.GetSignalBars()[0];
    ASSERT_EQ(bar.SignalList()->count(), 2);
    EXPECT_EQ(bar.SignalList()->itemText(0), QStringLiteral("1.01  A * 1.00"));
    EXPECT_EQ(bar.SignalList()->itemText(1), QStringLiteral("1.02  B * 1.00"));
    EXPECT_EQ(bar.Rows()->rowCount(), 30);
    EXPECT_EQ(Row(bar, 29, 0), QStringLiteral("29"));
    // Sample 29 lies at 29 * 0.5 = 14.5 seconds.
    EXPECT_EQ(Row(bar, 29, 1), QStringLiteral("14.5"));
    EXPECT_EQ(bar.Rows()->GetRowLimit(), 1000);

    // Another signal: all its stored samples, read as signed register values.
    bar.SignalList()->setCurrentIndex(1);
    // QComboBox emits activated only when a user picks an entry, not on setCurrentIndex, so the
    // test has to emit it itself.
    emit bar.SignalList()->activated(1);
    ASSERT_EQ(bar.Rows()->rowCount(), 1000);
    EXPECT_EQ(Row(bar, 0, 0), QStringLiteral("-1"));
    // The last of the 1000 samples lies at 999 * 0.02 = 19.98 seconds.
    EXPECT_EQ(Row(bar, 999, 1), QStringLiteral("19.98"));

    // A new sample of another label adds nothing; one of its own label keeps the
    // newest 1000 rows.
    CDriveMonitor* b = Drive()->GetDriveMonitor(1);
    // This fills the store only. The bar's rows stay as they are until the frame is handed a batch
    // with the bar's label.
    b->GetMonitorData()->AddSample(7, 20.0);
    MonitorSampleBatch other;
    other.arrivals.push_back({L"1.01  A * 1.00", 1});
    frame.AddSamples(other);
    EXPECT_EQ(Row(bar, 999, 1), QStringLiteral("19.98"));
    MonitorSampleBatch own;
    // The label has to equal the entry's text in the signal list, coefficient included. The batch
    // carries a label and a count but no value, so the 7 expected below has to come from the
    // monitor's store.
    own.arrivals.push_back({L"1.02  B * 1.00", 1});
    frame.AddSamples(own);
    ASSERT_EQ(bar.Rows()->rowCount(), 1000);
    // The row with -1 has dropped out at the top, so the former second sample, 65534, is now
    // first.
    EXPECT_EQ(Row(bar, 0, 0), QStringLiteral("-2"));
    EXPECT_EQ(Row(bar, 999, 0), QStringLiteral("7"));

    frame.ClearSignalBars();
    EXPECT_EQ(bar.Rows()->rowCount(), 0);
}

// The list draws the rows on the screen, the newest at the bottom.
TEST_F(SignalBars, TheListShowsItsNewestRows) {
    CMonitorFrame frame;
    frame.resize(500, 400);
    frame.show();
    frame.AddSignalBar(Drive());
    CMonitorSignalBar& bar = *frame.GetSignalBars()[0];
    bar.SignalList()->setCurrentIndex(1);
    emit bar.SignalList()->activated(1);
    // Layout and painting happen in the event loop; without this the number of visible rows would
    // not yet fit the window's size.
    guitest::ProcessEvents();
    CMonitorSampleListView& list = *bar.RowView();
    // Rules out a list with no room for rows, for which the next check would say little.
    ASSERT_GT(list.VisibleRows(), 3);
    // With 20 visible rows, for example, the first one would be row 980.
    EXPECT_EQ(list.FirstVisibleRow(), 1000 - list.VisibleRows());
    const QImage picture = list.viewport()->grab().toImage();
    int dark = 0;
    // Only the lower half is scanned, where the newest rows must be; each pixel with a grey value
    // below 100 adds one.
    for (int y = picture.height() / 2; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) dark += qGray(picture.pixel(x, y)) < 100;
    EXPECT_GT(dark, 50) << "the rows' texts are drawn";
    guitest::SaveSnapshot(&frame, "monitor_signal_bar");
}

TEST_F(SignalBars, AClosedBarGoesAndANewOneCanBeOpened) {
    CMonitorFrame frame;
    frame.AddSignalBar(Drive());
    frame.GetSignalBars()[0]->close();
    // The frame may let go of the bar while events are processed, so the count is taken only after
    // that.
    guitest::ProcessEvents();
    EXPECT_TRUE(frame.GetSignalBars().empty());
    frame.AddSignalBar(Drive());
    EXPECT_EQ(frame.GetSignalBars().size(), 1u);
}

TEST_F(SignalBars, WithoutMonitorsTheListIsEmpty) {
    CMonitorSampleListModel rows;
    // The drive has slots 0 and 1, so these are the first one past the end, a negative one and one
    // well beyond.
    for (int slot : {2, -1, 4}) {
        rows.ShowSamples(Drive(), slot);
        EXPECT_EQ(rows.rowCount(), 0) << slot;
    }
    // Here -1 removes both monitors, not a single slot.
    Drive()->RemoveDriveMonitor(-1);
    CMonitorFrame frame;
    frame.AddSignalBar(Drive());
    EXPECT_EQ(frame.GetSignalBars()[0]->SignalList()->count(), 0);
    EXPECT_EQ(frame.GetSignalBars()[0]->Rows()->rowCount(), 0);
}

// The dialog's controls follow its rules: nothing but Select, OK and Cancel
// without a signal; a coefficient takes two decimals at most.
TEST_F(MonitorWindow, TheSettingsDialogsControlsFollowItsRules) {
    TreeDrive drive(m_folder.PathC());
    drive.Add(102, L"1.02", L"SPEED", 0, 30000, 1, 8);
    ScriptedChooser chooser;
    chooser.registers = {102};
    // The services keep a pointer to this local chooser, so it must be reset before the test
    // returns. The checks in between are EXPECTs, which do not leave the function on failure.
    CMonitorBrowserServices::SetSignalChooser(&chooser);
    FakeSettingsView view;
    CMonitorSettingsDlg dialog(*settings, prompt);
    dialog.SetTarget(&drive);
    dialog.SetMonitorView(&view);
    dialog.InitDialog();
    const auto edit = [&dialog](const char* name) { return dialog.findChild<QLineEdit*>(QString::fromLatin1(name)); };
    EXPECT_FALSE(edit("interval")->isEnabled());
    EXPECT_FALSE(edit("coefficient")->isEnabled());
    EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("select"))->isEnabled());

    // The click runs the scripted chooser, which finds register 102 in the drive's tree; with a
    // signal chosen, the fields open up.
    dialog.findChild<QPushButton*>(QStringLiteral("select"))->click();
    EXPECT_TRUE(edit("interval")->isEnabled());
    EXPECT_TRUE(edit("coefficient")->isEnabled());
    EXPECT_FALSE(edit("stopValue")->isEnabled()) << "the signal stops by hand";
    edit("coefficient")->clear();
    // Typed key by key because setText would bypass a validator. The 4 is refused as a third
    // decimal, which leaves 1.23.
    QTest::keyClicks(edit("coefficient"), QStringLiteral("1.234"));
    EXPECT_EQ(edit("coefficient")->text(), QStringLiteral("1.23"));
    dialog.findChild<QRadioButton*>(QStringLiteral("autoYAxis"))->click();
    EXPECT_FALSE(edit("maxY")->isEnabled());
    // The view has the choice already, before OK is pressed.
    EXPECT_TRUE(view.autoYAxis);
    dialog.reject();
    CMonitorBrowserServices::SetSignalChooser(nullptr);
}

} // namespace
