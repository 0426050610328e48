// The boxes of the program's prompt service keep the order they opened in on a
// real X display: a note that a Stop was not confirmed is up beside the main
// window, then a box that a command was not sent opens (a note too while the
// program runs the drive, else a modal box), and a window that raises itself
// again and again behind them (the reconnection's) raises the open boxes
// after it: the box opened last stays on top, in English and German.
//
// Which window lies over which is the X server's stacking order, which only a
// real display keeps: run elsewhere (offscreen), the program runs these tests
// again under a virtual X server (xvfb-run) on Qt's X platform, and skips them
// where there is none. With PVN2_GUI_SNAPSHOT_DIR set the screen is saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "AppTexts.h"
#include "CHeldDriveStop.h"
#include "COpenBoxes.h"
#include "GuiTestSupport.h"
#include "QtUserPrompt.h"
#include "WinTypes.h"

#ifdef PVN_TEST_WITH_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace {

using Question = IUserPrompt::Question;
constexpr UINT kStopNotConfirmed = 14142, kCommandNotSent = 14178;

bool OnX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// The X windows of the screen from the lowest to the highest.
std::vector<WId> StackingOrder() {
    std::vector<WId> order;
#ifdef PVN_TEST_WITH_XCB
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return order;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree) return order;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    order.assign(children, children + xcb_query_tree_children_length(tree));
    std::free(tree);
#endif
    return order;
}

// Of the windows given, the one that lies highest; null when the display knows none of them.
QWidget* Highest(const std::vector<QWidget*>& windows) {
    const std::vector<WId> order = StackingOrder();
    QWidget* highest = nullptr;
    std::ptrdiff_t at = -1;
    for (QWidget* window : windows) {
        const auto found = std::find(order.begin(), order.end(), window->winId());
        if (found != order.end() && found - order.begin() > at) {
            at = found - order.begin();
            highest = window;
        }
    }
    return highest;
}

void Shot(const std::string& name) {
    const char* folder = std::getenv("PVN2_GUI_SNAPSHOT_DIR");
    if (!folder || !*folder) return;
    guitest::ProcessEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

struct Case {
    const char* name;
    bool runsFromPc;   // when the second box opens: it is a note beside the main window, else a modal box
    bool german;
};

class BoxesInFront : public ::testing::TestWithParam<Case> {
protected:
    BoxesInFront() : m_texts(GetParam().german ? guitest::German() : guitest::English()) {
        CHeldDriveStop::Install({[this] { return m_runs; }, [this] { m_runs = false; }, {}, {}, {}});
    }
    ~BoxesInFront() override {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String(QtUserPrompt::kNoteName)) window->close();
        CHeldDriveStop::Install({});
        guitest::ProcessEvents();
    }

    const guitest::ScopedTexts m_texts;
    bool m_runs = true;
};

// Runs the tests of the boxes again under a virtual X server on Qt's X
// platform, in a process of its own; none where that cannot be started.
std::optional<int> RunUnderX(std::string& output) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty()) return std::nullopt;
    // The X platform's desktop bus client keeps a buffer to the end, which the
    // leak checker of a sanitizer build would take for the test's leak.
    QTemporaryFile suppressions;
    if (!suppressions.open()) return std::nullopt;
    suppressions.write("leak:libdbus-1.so\n");
    suppressions.flush();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QString leakOptions = environment.value(QStringLiteral("LSAN_OPTIONS"));
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
                       (leakOptions.isEmpty() ? QString() : leakOptions + QLatin1Char(':')) +
                           QStringLiteral("suppressions=") + suppressions.fileName());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(xvfb, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24"),
                       QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=*/BoxesInFront.*")});
    if (!child.waitForFinished(600000)) {
        child.kill();
        child.waitForFinished();
        output = child.readAll().toStdString();
        return -1;
    }
    output = child.readAll().toStdString();
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

// Off a real display the boxes' tests run on one of their own.
TEST(BoxesInFrontOnX, TheBoxesKeepTheirOrderOnAnXDisplay) {
    if (OnX()) GTEST_SKIP() << "the boxes' tests run on this display themselves";
#ifndef PVN_TEST_WITH_XCB
    GTEST_SKIP() << "built without the X client library";
#endif
    std::string output;
    const std::optional<int> result = RunUnderX(output);
    if (!result) GTEST_SKIP() << "no virtual X server (xvfb-run) to run on";
    EXPECT_EQ(*result, 0) << output;
    EXPECT_EQ(output.find("[  SKIPPED ]"), std::string::npos) << output;
    EXPECT_NE(output.find("[  PASSED  ]"), std::string::npos) << output;
}

TEST_P(BoxesInFront, TheBoxOpenedLastStaysOnTop) {
    if (!OnX()) GTEST_SKIP() << "needs an X display (BoxesInFrontOnX runs it on one)";
    QWidget main;
    main.setWindowTitle(QStringLiteral("Parvane 2"));
    main.setGeometry(100, 100, 900, 600);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(guitest::PollUntil([&] { return main.isVisible(); }));
    QtUserPrompt prompt([&main] { return &main; });
    // The Stop's note, beside the main window while the program runs the drive.
    const Question notConfirmed{AppTexts::Load(kStopNotConfirmed), pvn::MB_OK | pvn::MB_ICONWARNING, 0};
    prompt.TellFollowing(notConfirmed, [&] { return std::optional(notConfirmed); });
    QWidget* note = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String(QtUserPrompt::kNoteName) && window->isVisible()) note = window;
    ASSERT_NE(note, nullptr);
    m_runs = GetParam().runsFromPc;
    // Whether the second box lay on top, and what did.
    std::optional<bool> secondOnTop;
    std::string top;
    QPointer<QWidget> second;
    const auto look = [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window);
                box && box != note && box->isVisible() && box->text() == AppTexts::LoadQ(kCommandNotSent))
                second = box;
        if (!second) return false;
        // The window behind raises itself and the boxes, as the reconnection's look does.
        for (int tick = 0; tick < 3; ++tick) {
            main.raise();
            COpenBoxes::RaiseAll();
            guitest::ProcessEvents();
        }
        QWidget* highest = Highest({&main, note, second.data()});
        secondOnTop = highest == second.data();
        top = highest == note    ? "the first box"
              : highest == &main ? "the main window"
              : highest          ? "the second box"
                                 : "none";
        Shot(std::string("boxes_in_front_") + GetParam().name);
        return true;
    };
    if (GetParam().runsFromPc) {
        prompt.Tell(AppTexts::Load(kCommandNotSent), pvn::MB_ICONWARNING);
        ASSERT_TRUE(guitest::PollUntil(look));
    } else {
        // The modal box: looked at while it is open, then answered.
        QTimer::singleShot(0, &main, [&] {
            guitest::PollUntil(look);
            if (second) qobject_cast<QMessageBox*>(second.data())->accept();
        });
        prompt.Tell(AppTexts::Load(kCommandNotSent), pvn::MB_ICONWARNING);
    }
    ASSERT_TRUE(secondOnTop.has_value()) << "the second box opened";
    EXPECT_TRUE(*secondOnTop) << "on top: " << top;
    if (second) second->close();
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxesInFront,
                         ::testing::Values(Case{"note_over_note_en", true, false},
                                           Case{"box_over_note_en", false, false},
                                           Case{"note_over_note_de", true, true},
                                           Case{"box_over_note_de", false, true}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}   // namespace
