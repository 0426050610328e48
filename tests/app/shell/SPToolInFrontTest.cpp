// The sequence programming tool stays the window the user works in, in the
// real program with its own prompt service (Qt's boxes) on a model 296 drive
// of the sample library whose programme runs on the simulated bus: a box that
// comes while the tool is active (a read that failed) opens over the tool and
// leaves it in front and active, as a reconnection does; the Window menu lists
// the tool and brings it forward. In English and German.
//
// With PVN2_GUI_SNAPSHOT_DIR set the screen is saved at each step; on a real
// display (QT_QPA_PLATFORM=xcb, e.g. under Xvfb) it is the screen as it lies.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "AppTexts.h"
#include "BoxHands.h"
#include "CDriveReconnection.h"
#include "CHeldDriveStop.h"
#include "CSAPDriveModel.h"
#include "CSPFormView.h"
#include "CSPFrameWnd.h"
#include "CSPStatusBarWidget.h"
#include "CWarningsReportedDlg.h"
#include "OnlineFixture.h"

using namespace online;

namespace {

constexpr WORD kModel296 = 5;   // MVR296, a SAP drive with a sample programme
constexpr std::chrono::seconds kTurnToMain{3};

// The report's OK (not the drive's Stop it may carry).
QPushButton* OkOf(QDialog& report) {
    for (QPushButton* button : report.findChildren<QPushButton*>())
        if (button->objectName() != QLatin1String(CHeldDriveStop::kButtonName)) return button;
    return nullptr;
}

class SPToolInFront : public OnlineFixture, public ::testing::WithParamInterface<const char*> {
protected:
    ~SPToolInFront() override {
        m_hands.DismissAll();
        CloseProgram();
    }

    // The program as the user runs it, the drive online, the tool open and
    // active, its programme running.
    void StartWithTool() {
        StartBus({kModel296});
        m_settings.Write("cpvn2.ini",
                         SettingsFile({kModel296, kModel296, 600, 2}, 100, m_workingDirectory) +
                             "[SPTool]\nUpdateRate=20\nStatusUpdateRate=50\n[Language]\nResource=" + GetParam() + "\n");
        m_hands.CancelTheNewParameterDocument();
        m_app = std::make_unique<CMainApp>(nullptr, m_settings.PathC());
        ASSERT_TRUE(m_app->InitInstance());
        guitest::ProcessEvents();
        m_document = NewOnlineDriveUntilFound([this] { m_hands.AnswerAMissedScan(); });
        m_hands.Next({});
        ASSERT_TRUE(m_document && m_document->IsOnline()) << "the drive is not online";
        Frame().RouteCommand(Cmd::SPTool);
        guitest::ProcessEvents();
        for (CView* view : m_document->GetViews())
            if (auto* form = dynamic_cast<CSPFormView*>(view))
                m_tool = static_cast<CSPFrameWnd*>(form->GetParentFrame());
        ASSERT_NE(m_tool, nullptr);
        m_tool->activateWindow();
        ASSERT_TRUE(guitest::PollUntil([&] { return m_tool->isActiveWindow(); }));
        m_services.Sap(kModel296)->SetParameterValue(84, 2, 11);   // the programme runs, in state 1
    }

    // The screen as the user sees it now.
    void Shot(const std::string& step) {
        const char* folder = std::getenv("PVN2_GUI_SNAPSHOT_DIR");
        if (!folder || !*folder) return;
        guitest::ProcessEvents();
        const std::string name =
            std::string("sp_tool_") + (std::string(GetParam()) == "pvnger.dll" ? "de_" : "en_") + step;
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QString::fromStdString(std::string(folder) + "/" + name + ".png"));
            return;
        }
        guitest::SaveScreenSnapshot(&Frame(), name);
    }

    // A reconnection beside the boxes: the same drive came back, Yes; any
    // other box (what the failed reads came to), OK.
    void AnswerTheReconnection() {
        m_hands.Others([this](QDialog& shown) {
            const auto* message = qobject_cast<QMessageBox*>(&shown);
            m_othersSeen += "[" + (message ? message->text() : shown.windowTitle()).toStdString() + " over " +
                            (shown.parentWidget() ? shown.parentWidget()->metaObject()->className() : "none") + "] ";
            if (auto* report = qobject_cast<CWarningsReportedDlg*>(&shown)) {
                QTest::mouseClick(OkOf(*report), Qt::LeftButton);
                return true;
            }
            auto* box = qobject_cast<QMessageBox*>(&shown);
            if (!box) return false;
            QAbstractButton* button = box->button(QMessageBox::Yes);
            if (!button) button = box->button(QMessageBox::Ok);
            if (button) QTest::mouseClick(button, Qt::LeftButton);
            return button != nullptr;
        });
    }

    // The Window menu's entry that names the tool (not the Tools menu's command
    // that opens it); null when it lists none.
    QAction* WindowMenuEntryOfTheTool() {
        for (QAction* top : Frame().menuBar()->actions()) {
            QMenu* menu = top->menu();
            const auto cascade = [](const QAction* action) {
                return CMDIFrameWnd::CommandId(action) == Cmd::WindowCascade;
            };
            const QList<QAction*> items = menu ? menu->actions() : QList<QAction*>();
            if (std::none_of(items.begin(), items.end(), cascade)) continue;
            emit menu->aboutToShow();
            for (QAction* entry : menu->actions())
                if (CMDIFrameWnd::CommandId(entry) == 0 && entry->text().endsWith(m_tool->windowTitle())) return entry;
        }
        return nullptr;
    }

    BoxHands m_hands;
    CDriveDoc* m_document = nullptr;
    QPointer<CSPFrameWnd> m_tool;
    std::string m_othersSeen;   // the boxes the reconnection's hands answered
};

// A read that fails while the tool is active: its report opens over the tool,
// and after OK the tool is the active window again, in front of the main window.
TEST_P(SPToolInFront, ABoxOverTheToolLeavesItInFront) {
    ASSERT_NO_FATAL_FAILURE(StartWithTool());
    QPointer<QWidget> boxParent;
    QString told;
    m_hands.Next([&](QWidget& shown) {
        auto* report = qobject_cast<CWarningsReportedDlg*>(&shown);
        if (!report) return false;
        boxParent = report->parentWidget();
        told = report->Text();
        m_simulator.Faults().ClearAll();
        Shot("box_over_the_tool");
        QTest::mouseClick(OkOf(*report), Qt::LeftButton);
        return true;
    });
    // The drive silent until the box is up, and the status bar's read of 01.67
    // made now: the panel's and the diagram's own reads, which tell nothing,
    // may meet the silence first.
    m_simulator.Faults().Add(kModel296, {.kind = CFaultInjector::Kind::NoAnswer, .count = CFaultInjector::kForever});
    if (CSPStatusBarWidget* bar = m_tool->StatusBar()) bar->Bar().OnTimer();
    // On a loaded machine the silence may last long enough for the drive to
    // count as lost: the reconnection that follows finds it back.
    AnswerTheReconnection();
    ASSERT_TRUE(guitest::PollUntil([&] { return !told.isEmpty(); })) << "a box tells of the failed read";
    EXPECT_EQ(boxParent.data(), m_tool.data()) << told.toStdString();
    // The tool is in front once no box and no reconnection is left.
    EXPECT_TRUE(guitest::PollUntil(
        [&] {
            return !Frame().Reconnection().IsRunning() && !QApplication::activeModalWidget() &&
                   m_tool->isActiveWindow();
        },
        std::chrono::seconds(60)))
        << "the tool is active after the box; other boxes: " << m_othersSeen;
    EXPECT_NE(QApplication::activeWindow(), static_cast<QWidget*>(&Frame()));
    Shot("in_front_after_the_box");
}

// The Window menu lists the tool; choosing it brings the tool forward.
TEST_P(SPToolInFront, TheWindowMenuListsTheToolAndBringsItForward) {
    ASSERT_NO_FATAL_FAILURE(StartWithTool());
    // The user turns to the main window (a window manager that keeps an owned
    // window above its owner may leave the tool in front all the same).
    Frame().activateWindow();
    guitest::PollUntil([&] { return Frame().isActiveWindow(); }, kTurnToMain);
    QAction* entry = WindowMenuEntryOfTheTool();
    ASSERT_NE(entry, nullptr) << "the Window menu lists the tool";
    // The user opens the menu and clicks the entry.
    auto* menu = qobject_cast<QMenu*>(entry->parent());
    ASSERT_NE(menu, nullptr);
    const QString text = entry->text();
    menu->popup(Frame().mapToGlobal(QPoint(300, 30)));
    ASSERT_TRUE(guitest::PollUntil([&] { return menu->isVisible(); }));
    Shot("window_menu");
    // The menu lists its windows anew as it opens.
    QAction* shown = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == text) shown = action;
    ASSERT_NE(shown, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(shown).center());
    EXPECT_TRUE(guitest::PollUntil([&] { return m_tool->isActiveWindow(); }));
    Shot("brought_forward_by_the_window_menu");
}

// The drive goes and comes back while the tool is active: after the
// reconnection the tool is in front and active again.
TEST_P(SPToolInFront, AfterAReconnectionTheToolIsInFront) {
    ASSERT_NO_FATAL_FAILURE(StartWithTool());
    AnswerTheReconnection();
    m_simulator.Faults().Gone(kModel296);
    ASSERT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().IsRunning(); }, std::chrono::seconds(20)));
    Shot("during_the_reconnection");
    m_simulator.Faults().Clear(kModel296);
    ASSERT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(m_document->IsOnline());
    ASSERT_NE(m_tool, nullptr) << "the tool stays";
    // The way back's questions opened over the tool, not behind it over the main window.
    EXPECT_EQ(m_othersSeen.find("over CMainFrame"), std::string::npos) << m_othersSeen;
    EXPECT_TRUE(guitest::PollUntil([&] { return m_tool->isActiveWindow(); }))
        << "the tool is active again, not "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    Shot("in_front_after_the_reconnection");
    EXPECT_NE(WindowMenuEntryOfTheTool(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Languages, SPToolInFront, ::testing::Values("pvneng.dll", "pvnger.dll"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "pvnger.dll" ? "German" : "English";
                         });

}   // namespace
