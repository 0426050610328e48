// F12 pressed behind a wait box, while the program is busy with the drive,
// stops each kind of drive while the box is up.
#include <gtest/gtest.h>

#include "StopReachesTheDriveFixture.h"

using namespace online;
using namespace std::chrono_literals;

namespace {

// --- F12 while the program is busy with the drive behind a wait box ---

struct WaitBoxCase {
    DriveKind kind;
    const char* language;
    // The work outlasts the drive's standing long enough to see the panel
    // follow it: not so on the DC drive, whose Compare has a dozen short reads
    // left after the stop, fewer than one status tick of its six reads takes.
    bool outlastsTheStop = true;
};
const WaitBoxCase kWaitBoxCases[] = {
    {kKinds[0], "pvneng.dll"}, {kKinds[1], "pvneng.dll", false}, {kKinds[2], "pvneng.dll"},
    {kKinds[3], "pvneng.dll"}, {kKinds[0], "pvnger.dll"},        {kKinds[3], "pvnger.dll"},
};

class StopInAWaitBox : public StopReachesTheDrive, public ::testing::WithParamInterface<WaitBoxCase> {
protected:
    // What a posted press runs on the user-interface thread. A press is posted
    // from the simulator's thread too, past the program's queued calls (which
    // wait while the work looks up): the call it posts carries nothing, what
    // it runs is set and read on the user-interface thread alone, and the
    // hand-over holds a lock that a thread checker sees, as the program's does.
    static const std::function<void()>*& PressTarget() {
        static const std::function<void()>* target = nullptr;
        return target;
    }
    static std::mutex& HandOverLock() {
        static std::mutex lock;
        return lock;
    }
    static void Pressing(const std::function<void()>* press) { PressTarget() = press; }
    static void PostPress() {
        const std::lock_guard posting(HandOverLock());
        QMetaObject::invokeMethod(
            qApp,
            [] {
                { const std::lock_guard handedOver(HandOverLock()); }
                if (const std::function<void()>* press = PressTarget()) (*press)();
            },
            Qt::QueuedConnection);
    }
    // The "Please wait..." box on show.
    static QDialog* ShownWaitBox() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("CPleaseWaitDlg") && widget->isVisible()) return qobject_cast<QDialog*>(widget);
        return nullptr;
    }
    // The main window with the box over it, as it is on screen now; nothing
    // is processed for it (the program is in the middle of its work).
    void PictureNow(QWidget& box, const std::string& name) {
        const char* folder = std::getenv("PVN2_GUI_SNAPSHOT_DIR");
        if (!folder || !*folder) return;
        QPixmap picture = Frame().grab();
        QPainter painter(&picture);
        painter.drawPixmap(box.mapToGlobal(QPoint(0, 0)) - Frame().mapToGlobal(QPoint(0, 0)), box.grab());
        painter.end();
        picture.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
    }
};

// The drive runs in local control; Compare reads every value of the drive
// first, behind "Please wait... Uploading parameters...". F12, pressed once the
// reading is under way (the box on show, the program in the middle of its
// work, the bus busy with it): the stop command reaches the drive while the
// box is still up, with reads of the work after it, and the drive stands; the
// box carries the Stop button; once the work is done the Stop is told as the
// main window's Stop tells it. Meanwhile, the work slowed to a line of 9600
// baud, the status panel follows the drive: it shows it standing and the box's
// Stop goes while the box is still up.
TEST_P(StopInAWaitBox, F12StopsTheDriveWhileTheBoxIsUp) {
    const WaitBoxCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartProgram(row.kind, row.language));
    const std::string language = QString::fromLatin1(row.language).left(6).toStdString();
    ASSERT_NO_FATAL_FAILURE(RunInLocal());
    ASSERT_TRUE(
        guitest::PollUntil([&] { return Panel().Text(kRun) == AppTexts::LoadQ(DriveStatusTexts::RunTextId(true)); }));
    m_hands.Next([](QWidget& box) {
        if (!box.inherits("CCompareParametersDlg")) return false;
        qobject_cast<QDialog*>(&box)->reject();
        return true;
    });
    WatchForTheStop();
    // Once some frames of the reading went out, the key is pressed from the
    // user-interface thread as the work lets it look up; the frames that come
    // after the stop command are counted while the work is still under way.
    std::atomic<bool> working{false};
    bool pressed = false;
    QString stopText;
    bool stopShown = false;
    std::size_t frames = 0;
    bool stopSeen = false;
    bool stopWhileWorking = false;
    std::size_t framesAfterStop = 0;
    std::optional<Clock::time_point> panelStoodAt;
    bool boxStopGone = false;
    int looksAfterPanelStood = 0;   // looks of the work after the one where the panel showed the drive standing
    // After the press, at each look of the work: the panel and the box's Stop
    // follow the drive, the box still up.
    const auto follow = [&] {
        QDialog* box = ShownWaitBox();
        // A look between two of the work's boxes: the following goes on.
        if (!box) {
            PostPress();
            return;
        }
        // The drive ran when the key was pressed: the panel's "Stopped" comes
        // from a status read after the stop. The look that shows it may be the
        // last that runs this (once the drive stands, a look takes events only
        // for a new sample), and the watcher may note the drive standing only
        // after it: the two moments are compared once the work is done.
        if (panelStoodAt) ++looksAfterPanelStood;
        if (!panelStoodAt && Panel().Text(kRun) == AppTexts::LoadQ(DriveStatusTexts::RunTextId(false)))
            panelStoodAt = Clock::now();
        auto* stop = box->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName));
        if (panelStoodAt && stop && !stop->isVisible()) boxStopGone = true;
        if (!panelStoodAt || !boxStopGone) {
            PostPress();
            return;
        }
        PictureNow(*box, "wait_box_after_f12_" + std::string(m_kind.name) + "_" + language);
        m_simulator.SetPacing(0);
    };
    // The press, on the user-interface thread: it waits for the busy work to
    // look up for the Stop (the work is in the middle of its reads then).
    const std::function<void()> press = [&] {
        if (!working) return;
        if (pressed) return follow();
        if (!CHeldDriveStop::IsLookingUp()) {
            PostPress();
            return;
        }
        QDialog* box = ShownWaitBox();
        if (!box) return;
        if (auto* stop = box->findChild<QPushButton*>(QString::fromLatin1(CHeldDriveStop::kButtonName))) {
            stopShown = stop->isVisible();
            stopText = stop->text();
        }
        PictureNow(*box, "wait_box_with_stop_" + std::string(m_kind.name) + "_" + language);
        {
            std::lock_guard lock(m_framesLock);
            m_pressedAt = Clock::now();
        }
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &Frame();
        QTest::keyClick(focus, Qt::Key_F12);
        pressed = true;
        m_simulator.SetPacing(9600);
        PostPress();
    };
    Pressing(&press);
    {
        std::lock_guard lock(m_framesLock);
        m_onFrame = [&](const std::vector<std::uint8_t>& frame) {
            const std::optional<DWORD> word = CommandWordIn(frame, m_kind.commandRegister);
            if (word && (*word & m_kind.stopBit) && !stopSeen) {
                stopSeen = true;
                stopWhileWorking = working;
            } else if (stopSeen && working && frame[0] == m_kind.node) {
                ++framesAfterStop;
            }
            if (!working || ++frames != 5) return;
            PostPress();
        };
    }
    working = true;
    Frame().RouteCommand(Cmd::Compare);
    working = false;
    m_simulator.SetPacing(0);
    {
        std::lock_guard lock(m_framesLock);
        m_onFrame = nullptr;
    }
    guitest::ProcessEvents();
    Pressing(nullptr);
    ASSERT_TRUE(pressed) << "the key was pressed while the box was on show";
    EXPECT_TRUE(stopShown) << "the wait box carries the Stop";
    EXPECT_EQ(stopText, AppTexts::LoadQ(10004));
    EXPECT_TRUE(stopWhileWorking) << "the stop command went while the box was up";
    EXPECT_GT(framesAfterStop, 0u) << "in the middle of the work, not after it";
    EXPECT_TRUE(StoodInTime());
    if (row.outlastsTheStop) {
        EXPECT_TRUE(panelStoodAt.has_value()) << "the panel showed the drive standing while the box was up";
        // The box's Stop goes at a look that follows the drive seen standing
        // by the program's run state, which the look after the panel's may
        // be on a loaded machine; the work may end before that.
        if (looksAfterPanelStood > 1)
            EXPECT_TRUE(boxStopGone) << "the box's Stop went once the drive stood, the box still up ("
                                     << looksAfterPanelStood << " looks after the panel showed it)";
    }
    if (panelStoodAt) {
        std::lock_guard lock(m_framesLock);
        if (m_stoodAt)
            std::printf("%s: the panel showed the drive standing %lld ms after it stood, behind the wait box\n",
                        m_kind.name,
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::milliseconds>(*panelStoodAt - *m_stoodAt).count()));
    }
    EXPECT_TRUE(guitest::PollUntil([&] { return StatusBarMessage() == AppTexts::LoadQ(kStoppedMessage); }))
        << "the Stop is told once the work is done";
    EXPECT_FALSE(m_hands.Busy()) << "Compare went on to its dialog";
}

INSTANTIATE_TEST_SUITE_P(Kinds, StopInAWaitBox, ::testing::ValuesIn(kWaitBoxCases),
                         [](const ::testing::TestParamInfo<WaitBoxCase>& info) {
                             return std::string(info.param.kind.name) +
                                    (std::string(info.param.language) == "pvneng.dll" ? "" : "German");
                         });

}   // namespace
