// Next on a page of the first-generation MVR275 wizard on a simulated drive whose
// bus runs at the run command's speed (9600 baud), as a user meets it: Low Noise
// is written and Timed Functions read. From the press on, the page that comes is
// on show at once, greyed until it has been read; Enter pressed while Low Noise
// was written and a click on Next while Timed Functions was grey are not taken,
// so the run does not pass Timed Functions unseen.
//
// Nothing here depends on how fast the machine is: the samples taken while the
// turn runs say what was on show. With PVN2_GUI_SNAPSHOT_DIR set, the sheet is
// pictured as it was half a second after Next.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include "CTarget.h"
#include "CWizardHost.h"
#include "FirstGenerationPluginTest.h"
#include "QueuedClick.h"

using namespace firstgentest;

namespace {
constexpr WORD kNode = 8;   // MVR275
constexpr unsigned long kRunBaud = 9600;
constexpr auto kPictureAt = std::chrono::milliseconds(500);

struct Sample {
    std::chrono::steady_clock::duration since;
    int page;
    QString caption;
    bool nextEnabled;
    bool areaEnabled;
};

// The Next button of the page on show.
QPushButton* ShownNext(QDialog* sheet) {
    for (QPushButton* button : sheet->findChildren<QPushButton*>("nextButton"))
        if (button->isVisible()) return button;
    return nullptr;
}

// Enter pressed and released, made on the user-interface thread and posted to
// the sheet from whichever thread Post is called on, once.
class EnterPresses {
public:
    EnterPresses() {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            m_events.emplace_back(new QKeyEvent(type, Qt::Key_Return, Qt::NoModifier, "\r"));
    }
    void Post(QObject* target) {
        if (m_posted.exchange(true)) return;
        for (std::unique_ptr<QKeyEvent>& event : m_events) QCoreApplication::postEvent(target, event.release());
    }
    bool Posted() const { return m_posted; }

private:
    std::vector<std::unique_ptr<QKeyEvent>> m_events;
    std::atomic<bool> m_posted{false};
};
}   // namespace

class FirstGenerationPageTurn : public ::testing::Test {
protected:
    void SetUp() override {
        host.SetBusTimeOut(1000);
        std::string error;
        ASSERT_TRUE(host.Start({kNode}, error)) << error;
        ASSERT_TRUE(host.InstallPlugin("MVR275Wizard.so"));
        drive = host.BuildDrive(kNode, error);
        ASSERT_NE(nullptr, drive) << error;
    }

    CWizardHost host;
    std::unique_ptr<CTarget> drive;
};

TEST_F(FirstGenerationPageTurn, TheNextPageShowsGreyAtOnceAndNothingPressedMeanwhilePassesIt) {
    std::vector<Sample> samples;
    EnterPresses enter;
    bool clicked = false;
    int pageAfter = -1;
    bool nextAfter = false;
    QString valueAfter;
    double turnSeconds = 0;
    const CWizardHost::Outcome outcome = host.RunWizard(*drive, [&](CSheetDriver& sheet) {
        Sections(sheet, {"sectionLowNoise", "sectionTimedFunctions", "sectionOutputSignals"});
        ASSERT_EQ(kLowNoise, sheet.ActivePage());
        QDialog* window = sheet.Sheet();
        auto* area = window->findChild<QStackedWidget*>("pageArea");
        ASSERT_NE(nullptr, area);
        // Enter pressed while Low Noise is written: queued for the sheet.
        host.OnWrite([window, &enter](const CRecordedWrite&) { enter.Post(window); });
        host.Simulator().SetPacing(kRunBaud);
        const auto start = std::chrono::steady_clock::now();
        bool pictured = false;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            QPushButton* next = ShownNext(window);
            samples.push_back({std::chrono::steady_clock::now() - start, sheet.ActivePage(), sheet.Caption(),
                               next && next->isEnabled(), area->isEnabled()});
            // The user clicks Next as soon as the new page is there.
            if (!clicked && next && sheet.ActivePage() == kTimedFunctions) {
                clicked = true;
                PostClick(next);
            }
            if (!pictured && samples.back().since >= kPictureAt) {
                pictured = true;
                if (const char* folder = std::getenv("PVN2_GUI_SNAPSHOT_DIR"))
                    sheet.Grab(QDir(folder).filePath("mvr275-next-at-0.5s.png"));
            }
        });
        sampler.start(20);
        ASSERT_TRUE(sheet.Press("nextButton"));
        turnSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        sampler.stop();
        // Whatever the user pressed meanwhile is handled now, as the program's loop would.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        host.OnWrite({});
        host.Simulator().SetPacing(0);
        if (const char* folder = std::getenv("PVN2_GUI_SNAPSHOT_DIR"))
            sheet.Grab(QDir(folder).filePath("mvr275-timed-functions-read.png"));
        pageAfter = sheet.ActivePage();
        QPushButton* next = ShownNext(window);
        nextAfter = next && next->isEnabled();
        valueAfter = sheet.Text("value3601");
        sheet.Press("cancelButton");
    });
    ASSERT_TRUE(outcome.shown);
    std::printf("Low Noise to Timed Functions at %lu baud: %.2f s, %zu samples\n", kRunBaud, turnSeconds,
                samples.size());
    ASSERT_FALSE(samples.empty()) << "the sheet was painted while the page was read";
    EXPECT_TRUE(enter.Posted());
    EXPECT_TRUE(clicked) << "the new page was on show while it was read";

    // Nothing pressed during the turn carried the run past Timed Functions, and
    // the page is live once read.
    EXPECT_EQ(kTimedFunctions, pageAfter);
    EXPECT_TRUE(nextAfter);
    EXPECT_FALSE(valueAfter.isEmpty());
    // While the turn ran, the sheet showed Timed Functions under its caption, grey.
    for (const Sample& sample : samples) {
        EXPECT_EQ(kTimedFunctions, sample.page);
        EXPECT_EQ(QString("MVR 275 Wizard - Timed Functions"), sample.caption);
        EXPECT_FALSE(sample.nextEnabled);
        EXPECT_FALSE(sample.areaEnabled);
    }
}
