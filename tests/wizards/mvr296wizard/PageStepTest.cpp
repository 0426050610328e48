// The step from the language page to the motor page of the English build on a
// simulated MVR297 drive whose bus runs at the run command's speed (9600 baud),
// as a user meets it: the language is written, the drive's structure read again
// and the motor page's parameters read. While that runs the motor page is on
// show under its caption, its rows named one way before and after they are read,
// a step that lasts more than a moment shows a box, and Enter pressed meanwhile
// does not carry the run past the page.
//
// Nothing here depends on how fast the machine is: the samples taken while the
// step runs say what was on show; a box is required only of a step that the
// samples saw running for seconds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "CParameterGroup.h"
#include "CStepRunner.h"
#include "CTarget.h"
#include "CWizardHost.h"

namespace {
constexpr WORD kEnglishDrive = 6;   // MVR297: MVR297Wizard
constexpr int kLanguagePage = 1;
constexpr int kMotorPage = 2;
constexpr unsigned long kRunBaud = 9600;
constexpr int kEnterPresses = 5;
// A step the samples saw running this long must have shown its box by then.
constexpr std::chrono::seconds kBoxDue{3};
const QString kMotorCaption = "MVR 297 Wizard - Motor Setup";

struct Sample {
    std::chrono::steady_clock::duration since;
    bool stepRunning;
    int page;
    QString caption;
    bool boxShown;
    QString voltageLabel;
};

bool BoxShown() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "wizardStepBox" && window->isVisible()) return true;
    return false;
}

// Enter pressed and released a few times, made on the user-interface thread and
// posted to the sheet from whichever thread Post is called on, once.
class EnterPresses {
public:
    EnterPresses() {
        for (int press = 0; press < kEnterPresses; ++press) {
            m_events.emplace_back(new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"));
            m_events.emplace_back(new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r"));
        }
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

// With PVN2_GUI_SNAPSHOT_DIR set, the sheet and the step's box as they are on show.
bool Picture(CSheetDriver& sheet) {
    const char* folder = std::getenv("PVN2_GUI_SNAPSHOT_DIR");
    if (!folder) return true;
    sheet.Grab(QDir(folder).filePath("wizard-step-sheet.png"));
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "wizardStepBox" && window->isVisible())
            window->grab().save(QDir(folder).filePath("wizard-step-box.png"));
    return true;
}

// Reads every group of the tree, as the browser has when the wizard starts.
void ReadEveryGroup(CTarget& drive) {
    CParameterSet* root = nullptr;
    if (!drive.GetParameterSet(root) || !root) return;
    for (const auto& child : *root->GetChildren())
        if (auto* group = dynamic_cast<CParameterGroup*>(child.get())) group->GetChildren();
}
} // namespace

// The English drive on the simulated bus, its wizard plug-in installed.
class SecondGenerationPageStep : public ::testing::Test {
protected:
    void SetUp() override {
        host.SetBusTimeOut(1000);
        std::string error;
        ASSERT_TRUE(host.Start({kEnglishDrive}, error)) << error;
        ASSERT_TRUE(host.InstallPlugin("MVR297Wizard.so"));
        drive = host.BuildDrive(kEnglishDrive, error);
        ASSERT_NE(nullptr, drive) << error;
    }

    CWizardHost host;
    std::unique_ptr<CTarget> drive;
};

TEST_F(SecondGenerationPageStep, TheMotorPageShowsWhileItIsReadAndEnterPressedMeanwhileDoesNotPassIt) {
    ReadEveryGroup(*drive);

    std::vector<Sample> samples;
    bool pictured = false;
    EnterPresses enter;
    int pageAfter = -1;
    QString captionAfter;
    QString motorValue;
    QString labelAfter;
    double stepSeconds = 0;
    const CWizardHost::Outcome outcome = host.RunWizard(*drive, [&](CSheetDriver& sheet) {
        ASSERT_TRUE(sheet.SetChecked("startUpAssistant"));
        ASSERT_TRUE(sheet.Press("proceedButton"));
        ASSERT_EQ(kLanguagePage, sheet.ActivePage());
        QDialog* window = sheet.Sheet();
        // Enter pressed again and again while waiting: queued for the sheet as the
        // language is written, so they arrive while the step runs.
        host.OnWrite([window, &enter](const CRecordedWrite& write) {
            if (write.parameter == 9901) enter.Post(window);
        });
        host.Simulator().SetPacing(kRunBaud);
        const auto start = std::chrono::steady_clock::now();
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            samples.push_back({std::chrono::steady_clock::now() - start, window->property("pageStep").toBool(),
                               sheet.ActivePage(), sheet.Caption(), BoxShown(), sheet.Text("label9905")});
            if (!pictured && samples.back().boxShown) pictured = Picture(sheet);
        });
        sampler.start(20);
        sheet.Press("nextButton");
        stepSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Whatever the user pressed meanwhile is handled now, as the program's loop would.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        sampler.stop();
        host.OnWrite({});
        host.Simulator().SetPacing(0);
        if (const char* folder = std::getenv("PVN2_GUI_SNAPSHOT_DIR"))
            sheet.Grab(QDir(folder).filePath("wizard-motor-page.png"));
        pageAfter = sheet.ActivePage();
        captionAfter = sheet.Caption();
        motorValue = sheet.Text("value9905");
        labelAfter = sheet.Text("label9905");
    });
    ASSERT_TRUE(outcome.shown);
    ASSERT_TRUE(enter.Posted());
    std::printf("language to motor page: %.2f s, %zu samples\n", stepSeconds, samples.size());

    // Enter pressed while the step ran did not carry the run past the motor page.
    EXPECT_EQ(kMotorPage, pageAfter);
    EXPECT_EQ(kMotorCaption, captionAfter);
    EXPECT_FALSE(motorValue.isEmpty());
    EXPECT_EQ("9905 MOTOR NOM VOLT", labelAfter);
    // While the step ran the motor page was on show under its own caption, and a
    // step that ran long showed its box.
    bool boxSeen = false;
    for (const Sample& sample : samples) {
        if (!sample.stepRunning) continue;
        boxSeen = boxSeen || sample.boxShown;
        EXPECT_EQ(kMotorPage, sample.page);
        EXPECT_EQ(kMotorCaption, sample.caption);
        // The row is named as the drive names it, its number until then.
        EXPECT_TRUE(sample.voltageLabel == "9905" || sample.voltageLabel == labelAfter)
            << sample.voltageLabel.toStdString();
        if (sample.since >= kBoxDue) {
            EXPECT_TRUE(boxSeen) << "no box after the step ran for seconds";
        }
    }
}

// The language page opened first from the start page at 9600 baud: while its
// values are read it says so (its buttons grey once the step has run a moment,
// the box later), a click on Next meanwhile is not taken, and the page then
// shows the languages with Next back.
TEST_F(SecondGenerationPageStep, TheLanguagePageSaysItIsReadingAndNextMeanwhileIsNotTaken) {
    struct Reading {
        std::chrono::steady_clock::duration since;
        bool stepRunning;
        int listed;
        bool nextEnabled;
    };
    std::vector<Reading> readings;
    int pageAfter = -1;
    int listedAfter = 0;
    bool nextAfter = false;
    bool clicked = false;
    const CWizardHost::Outcome outcome = host.RunWizard(*drive, [&](CSheetDriver& sheet) {
        ASSERT_TRUE(sheet.SetChecked("startUpAssistant"));
        QDialog* window = sheet.Sheet();
        const auto shown = [window]() -> std::pair<QComboBox*, QPushButton*> {
            QPushButton* next = nullptr;
            for (QPushButton* button : window->findChildren<QPushButton*>("nextButton"))
                if (button->isVisible()) next = button;
            return {window->findChild<QComboBox*>("value9901"), next};
        };
        host.Simulator().SetPacing(kRunBaud);
        const auto start = std::chrono::steady_clock::now();
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            const bool running = window->property("pageStep").toBool();
            const auto [list, next] = shown();
            if (!list || !next || sheet.ActivePage() != kLanguagePage) return;
            readings.push_back({std::chrono::steady_clock::now() - start, running, list->count(), next->isEnabled()});
            // The user clicks Next as soon as the page is there.
            if (running && !clicked) {
                clicked = true;
                const QPoint centre = next->rect().center();
                for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                    QCoreApplication::postEvent(
                        next, new QMouseEvent(type, QPointF(centre), next->mapToGlobal(QPointF(centre)), Qt::LeftButton,
                                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                              Qt::NoModifier));
            }
        });
        sampler.start(20);
        sheet.Press("proceedButton");
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        sampler.stop();
        host.Simulator().SetPacing(0);
        pageAfter = sheet.ActivePage();
        const auto [list, next] = shown();
        listedAfter = list ? list->count() : 0;
        nextAfter = next && next->isEnabled();
    });
    ASSERT_TRUE(outcome.shown);
    EXPECT_TRUE(clicked) << "the page was on show while its values were read";
    EXPECT_EQ(kLanguagePage, pageAfter) << "the click on Next during the step was not taken";
    EXPECT_GT(listedAfter, 1);
    EXPECT_TRUE(nextAfter);
    // An empty list on show always went with a step running, and once the step had
    // run for a moment, with Next greyed.
    for (const Reading& reading : readings) {
        if (reading.listed > 0) continue;
        EXPECT_TRUE(reading.stepRunning);
        if (reading.since > 2 * CStepRunner::kGreyDelay) EXPECT_FALSE(reading.nextEnabled);
    }
}
