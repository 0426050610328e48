// WZ_4417K run by the wizard host as the program runs it, on the simulated
// GVR612: the pages of each kind of speed feedback and field mode with the
// writes each page makes, autotuning that comes back when the drive is done,
// Back, Cancel and a second run; and the sheet ending a run that failed.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

#include "CDriveInfo.h"
#include "CKolmarSheet.h"
#include "CPageSequence.h"
#include "CTarget.h"
#include "CWizardHost.h"
#include "FailedListReads.h"
#include "KolmarHostSuite.h"
#include "KolmarTestSupport.h"
#include "SharedLibrary.h"

namespace {
constexpr const char* kPlugin = "WZ_4417K.so";

const QString kGeneral = "GVR 612 - General Data";
const QString kFieldCurrent = "GVR 612 - Field Current Control";
const QString kArmature = "GVR 612 - Arm. Current Control";
const QString kSpeed = "GVR 612 - Speed Measurement Adjustment";
const QString kConstantField = "GVR 612 - Constant Field Control";
const QString kFieldWeakening = "GVR 612 - Field Weakening Control";
const QString kMonitoring = "GVR 612 - Monitoring";
const QString kOutputs = "GVR 612 - Outputs";

using Registers = std::set<WORD>;
// These are compared as sets, so the tests fix which registers a page writes but not the order or
// how often.
const Registers kGeneralWrites = {101, 102, 103, 104, 105, 106, 201, 203, 204, 502, 503, 509, 510, 511, 701};
const Registers kMonitoringWrites = {317, 318, 515, 516, 517};
const Registers kOutputWrites = {605, 606, 607, 608, 609, 610, 611, 612, 613, 614, 615};

// Waits, letting the page's timer tick, until the condition holds (bounded).
bool WaitFor(const std::function<bool()>& condition) {
    // The condition is tested before the clock, so one that already holds returns at once. After
    // about 5 seconds the wait gives up with false, so a drive that never finishes fails the test
    // instead of hanging it.
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 5000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The page's refresh timer ticks at once instead of every second.
void HurryTheRefresh(CSheetDriver& sheet) {
    // This reaches the page shown at the moment of the call, so it has to be called again after
    // moving to another page. With no page or no such timer it does nothing.
    if (QTimer* timer = sheet.Page() ? sheet.Page()->findChild<QTimer*>("refreshTimer") : nullptr)
        timer->setInterval(5);
}
} // namespace

// The host and its simulated drive are started once for the whole suite, so register values
// outlive a test. SetUp puts back the ones listed there; a test that changes others has to restore
// them itself.
class KolmarWizard : public KolmarHostSuite {
protected:
    static void SetUpTestSuite() { StartHost(kDcDrive, {{kPlugin}}); }
    void SetUp() override {
        ASSERT_NE(nullptr, s_drive);
        host().Prompt().Clear();
        Set({{105, 1500}, {106, 1500}, {502, 0}, {318, 50}, {702, 0}, {703, 0}});
        SwitchOffAndStop();
        // Long enough that a function does not finish by itself during an ordinary test; the
        // autotuning test shortens it to 50 ms.
        host().Controls().DcCommissioning(kDcDrive)->SetFunctionDuration(std::chrono::milliseconds(4000));
        // Done last, so that nothing from the preparation above counts as a write of the wizard.
        host().ClearWrites();
    }

    static void Set(const std::map<WORD, WORD>& values) {
        for (const auto& [reg, value] : values) host().Simulator().Drive(kDcDrive)->SetValue(reg, value);
    }
    // -1 means the drive has no value for the register. It lies outside the range of a WORD, so it
    // cannot be mistaken for a real value.
    static int Value(WORD reg) { return host().Simulator().Drive(kDcDrive)->Value(reg).value_or(-1); }
    static bool Running() { return host().Controls().Register(kDcDrive)->IsRunning(); }
    // The registers the drive received since the last call.
    static Registers Written() {
        // Reading and clearing go together, so calling this after every Next splits the writes
        // page by page. The clearing also drops writes recorded for other nodes.
        Registers written;
        for (const CRecordedWrite& write : host().Writes())
            if (write.node == kDcDrive) written.insert(write.parameter);
        host().ClearWrites();
        return written;
    }
};

// Every case walks the sheet from the first page to the last with Next, noting the caption before
// each press and the registers written by it, then compares both lists with the expected route.
TEST_F(KolmarWizard, EachSpeedFeedbackAndFieldModeHasItsPagesAndEachPageWritesItsValues) {
    struct Case {
        const char* feedbackButton;
        bool fieldWeakening;
        QString speedPage;
        QString fieldPage;
        Registers armatureWrites;   // the armature page's Next also opens the speed page
        Registers speedWrites;
        int feedback;   // 5.02 after the run
    };
    const Case cases[] = {
        {"c1039", false, kSpeed, kConstantField, {304, 307, 308}, {}, 0},
        // The tacho page is opened with 5.02 at EMF and left with it at tacho.
        {"c1040", false, kSpeed, kConstantField, {304, 307, 308, 502}, {502}, 1},
        {"c1041", true, kSpeed, kFieldWeakening, {304, 307, 308}, {}, 2},
        {"c1039", true, kSpeed, kFieldWeakening, {304, 307, 308}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feedbackButton);
        // The framework runs SetUp once per test, not per case. Without this call a case would
        // start with the 1200 in register 105 or the feedback in 502 left by the one before.
        SetUp();
        std::vector<QString> captions;
        std::vector<Registers> writes;
        const CWizardHost::Outcome outcome = host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            EXPECT_TRUE(sheet.SetChecked(c.feedbackButton));
            EXPECT_TRUE(sheet.SetChecked("c1026", c.fieldWeakening));
            if (c.fieldWeakening) {
                EXPECT_TRUE(sheet.Type("c1025", "1200"));
            }
            // The std::string makes this a comparison of characters; two plain char pointers would
            // be compared by address.
            EXPECT_EQ(c.feedbackButton == std::string("c1041"), sheet.IsEnabled("c1042"));
            // Discards whatever was written before the first Next, so that writes[0] belongs to
            // General Data alone.
            Written();
            // A refused Next leaves the sheet open on the same page, so without the limit of 10
            // the loop could run forever. The expected route has 7 pages, and the last Next closes
            // the sheet.
            while (sheet.IsOpen() && captions.size() < 10) {
                captions.push_back(sheet.Caption());
                if (!sheet.Press("nextButton")) break;
                writes.push_back(Written());
            }
        });
        EXPECT_EQ(0, outcome.result);
        EXPECT_FALSE(outcome.leftOpen);
        EXPECT_EQ((std::vector<QString>{kGeneral, kFieldCurrent, kArmature, c.speedPage, c.fieldPage, kMonitoring,
                                        kOutputs}),
                  captions);
        // Must stop the case here on a mismatch, because the checks below index entries 0 to 6.
        ASSERT_EQ(7u, writes.size());
        EXPECT_EQ(kGeneralWrites, writes[0]);
        EXPECT_EQ(Registers{}, writes[1]);   // the field voltage is only shown there
        EXPECT_EQ(c.armatureWrites, writes[2]);
        EXPECT_EQ(c.speedWrites, writes[3]);
        EXPECT_EQ(Registers{}, writes[4]);
        EXPECT_EQ(kMonitoringWrites, writes[5]);
        EXPECT_EQ(kOutputWrites, writes[6]);
        // 1200 was typed for field weakening; otherwise the 1500 from SetUp has to survive the
        // run.
        EXPECT_EQ(c.fieldWeakening ? 1200 : 1500, Value(105));
        EXPECT_EQ(c.feedback, Value(502));
        EXPECT_FALSE(Running());
        EXPECT_TRUE(host().Prompt().Records().empty());
    }
}

// Register 502 starts at 1, must be 0 while the tacho page is open, and must be 1 again
// afterwards. Cancel is pressed with the motor running, so leaving has to both stop the drive and
// restore the feedback.
TEST_F(KolmarWizard, TheTachoIsAdjustedWithEmfFeedbackAndTachoComesBackAfterCancel) {
    Set({{502, 1}});
    host().RunWizard(drive(), [](CSheetDriver& sheet) {
        sheet.Press("nextButton");
        sheet.Press("nextButton");
        sheet.Press("nextButton");
        EXPECT_TRUE(sheet.Exists("c1018"));   // the tacho page's hint
        EXPECT_EQ(0, Value(502));
        EXPECT_EQ("150", sheet.Text("c1012"));
        EXPECT_TRUE(sheet.Press("c1004"));
        EXPECT_TRUE(Running());
        // The speed sent on start is the one the page showed in c1012.
        EXPECT_EQ(std::vector<WORD>{150}, WritesTo(82));
        EXPECT_TRUE(sheet.Press("cancelButton"));
    });
    EXPECT_EQ(1, Value(502));
    EXPECT_FALSE(Running());
}

TEST_F(KolmarWizard, AutotuningRunsOnTheDriveAndTheStartButtonComesBackWhenItIsDone) {
    // Replaces the 4 seconds from SetUp, so that the function ends well within the limit of
    // WaitFor.
    host().Controls().DcCommissioning(kDcDrive)->SetFunctionDuration(std::chrono::milliseconds(50));
    host().RunWizard(drive(), [](CSheetDriver& sheet) {
        sheet.Press("nextButton");
        // Inside the lambda a failed ASSERT leaves just the lambda; the checks after RunWizard
        // still run.
        ASSERT_EQ(kFieldCurrent, sheet.Caption());
        EXPECT_EQ("0", sheet.Text("c1038"));   // no field current while the drive is off
        host().ClearWrites();
        EXPECT_TRUE(sheet.Press("c1002"));
        EXPECT_EQ(std::vector<WORD>{2}, WritesTo(702));
        // The start button stays disabled while the function runs, and the page's refresh enables
        // it again. That makes it the signal to wait for before the results are read.
        EXPECT_FALSE(sheet.IsEnabled("c1002"));
        HurryTheRefresh(sheet);
        EXPECT_TRUE(WaitFor([&] { return sheet.IsEnabled("c1002"); }));
        EXPECT_EQ("102", sheet.Text("c1011"));
        EXPECT_EQ("2.5", sheet.Text("c1038"));
        EXPECT_EQ(120, Value(404));
        EXPECT_FALSE(Running());

        // The armature current page starts only after the limits are confirmed.
        EXPECT_TRUE(sheet.Press("nextButton"));
        EXPECT_FALSE(sheet.IsEnabled("c1002"));
        EXPECT_TRUE(sheet.Press("c1003"));
        // Clears the earlier start with 2, so that the list for register 702 holds just the 1
        // written by this page.
        host().ClearWrites();
        EXPECT_TRUE(sheet.Press("c1002"));
        EXPECT_EQ(std::vector<WORD>{1}, WritesTo(702));
        HurryTheRefresh(sheet);
        EXPECT_TRUE(WaitFor([&] { return sheet.IsEnabled("c1002"); }));
        EXPECT_EQ("101", sheet.Text("c1011"));
    });
    EXPECT_EQ(2, host().Controls().DcCommissioning(kDcDrive)->CompletedFunctions());
}

TEST_F(KolmarWizard, TheSliderRunsTheMotorOnTheFieldWeakeningPage) {
    // With register 105 below 106 the run reaches the field weakening page without c1026 being
    // touched.
    Set({{105, 1000}, {106, 2000}});
    host().RunWizard(drive(), [](CSheetDriver& sheet) {
        for (int page = 0; page < 4; ++page) sheet.Press("nextButton");
        ASSERT_EQ(kFieldWeakening, sheet.Caption());
        auto* slider = sheet.Page()->findChild<QScrollBar*>("c1019");
        ASSERT_NE(nullptr, slider);
        EXPECT_FALSE(slider->isEnabled());
        EXPECT_TRUE(sheet.Press("c1004"));
        EXPECT_TRUE(slider->isEnabled());
        host().ClearWrites();
        // Triggers the action as a click beside the slider's handle would. The step leads to 20,
        // and 400 is sent: 20 percent of the 2000 in register 106.
        slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(20, slider->value());
        EXPECT_EQ(std::vector<WORD>{400}, WritesTo(82));
        EXPECT_EQ("400", sheet.Text("c1008"));
        // Past base speed the field weakens.
        slider->triggerAction(QAbstractSlider::SliderToMaximum);
        HurryTheRefresh(sheet);
        // The motor needs time to reach the new speed, so both readings are waited for. At 2000,
        // twice the 1000 in register 105, the field current is 1.25, half of the 2.5 seen after
        // autotuning.
        EXPECT_TRUE(WaitFor([&] { return sheet.Text("c1043") == "2000"; }));
        EXPECT_TRUE(WaitFor([&] { return sheet.Text("c1038") == "1.25"; }));
        // Next stops the motor as the page closes.
        EXPECT_TRUE(sheet.Press("nextButton"));
        EXPECT_FALSE(Running());
        EXPECT_EQ(kMonitoring, sheet.Caption());
    });
}

TEST_F(KolmarWizard, BackReturnsAPageAndCancelEndsTheRunWithTheDriveStopped) {
    host().RunWizard(drive(), [](CSheetDriver& sheet) {
        EXPECT_FALSE(sheet.Exists("backButton"));
        sheet.Press("nextButton");
        EXPECT_TRUE(sheet.Press("backButton"));
        EXPECT_EQ(kGeneral, sheet.Caption());
        // Back led to the first page, so three presses are needed again to reach the speed page.
        for (int page = 0; page < 3; ++page) sheet.Press("nextButton");
        EXPECT_EQ(kSpeed, sheet.Caption());
        // The motor is started so that Cancel has something to stop; with an idle drive the last
        // check would prove nothing.
        EXPECT_TRUE(sheet.Press("c1004"));
        EXPECT_TRUE(Running());
        EXPECT_TRUE(sheet.Press("cancelButton"));
        EXPECT_FALSE(sheet.IsOpen());
    });
    EXPECT_FALSE(Running());
}

// Enter pressed while General Data is written is not taken by the page that
// comes: the sheet holds from Next until Field Current Control has read its values.
TEST_F(KolmarWizard, EnterPressedWhileAPageIsWrittenDoesNotPassTheNextPage) {
    // Both events are built beforehand and handed over with release, because postEvent takes
    // ownership and deletes them after delivery. It may be called from any thread, so the write
    // callback can use it wherever it runs.
    std::vector<std::unique_ptr<QKeyEvent>> enter;
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        enter.emplace_back(new QKeyEvent(type, Qt::Key_Return, Qt::NoModifier, "\r"));
    std::atomic<bool> posted{false};
    QString captionAfter;
    bool nextAfter = false;
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        QDialog* window = sheet.Sheet();
        host().OnWrite([&, window](const CRecordedWrite&) {
            // One page causes many writes, but the keys are posted at the first one. A second pass
            // would find the pointers already released and post null events.
            if (posted.exchange(true)) return;
            for (std::unique_ptr<QKeyEvent>& event : enter) QCoreApplication::postEvent(window, event.release());
        });
        ASSERT_TRUE(sheet.Press("nextButton"));
        // The callback refers to local variables of this test, so it is removed before they go out
        // of scope.
        host().OnWrite({});
        // Whatever the user pressed meanwhile is handled now, as the program's loop would.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        captionAfter = sheet.Caption();
        nextAfter = sheet.IsEnabled("nextButton");
        sheet.Press("cancelButton");
    });
    // Without this check the test would also pass if no key had ever been sent.
    EXPECT_TRUE(posted);
    EXPECT_EQ(kFieldCurrent, captionAfter);
    // The hold on the sheet must end once the page has its values; a Next button left disabled
    // would also have kept the page from being passed.
    EXPECT_TRUE(nextAfter);
}

// Each list whose register the drive cannot read shows no entry; Next is refused
// until the user picks one, and neither Next nor Back writes a value the drive
// did not hold.
TEST_F(KolmarWizard, AListWhoseReadFailedWritesNothingTheUserDidNotChoose) {
    struct Case {
        QString page;
        const char* list;
        WORD parameter;
    };
    const Case cases[] = {
        {kGeneral, "c1031", 701}, {kGeneral, "c1028", 201}, {kOutputs, "c1050", 605}, {kOutputs, "c1051", 606},
        {kOutputs, "c1053", 608}, {kOutputs, "c1054", 609}, {kOutputs, "c1056", 611}, {kOutputs, "c1057", 612},
        {kOutputs, "c1058", 613}, {kOutputs, "c1059", 614}, {kOutputs, "c1060", 615},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        SetUp();
        failedreads::Outcome outcome;
        outcome.parameter = c.parameter;
        // The values are collected before the reads are made to fail, so that the register under
        // test is recorded as well.
        for (WORD reg = 100; reg < 1000; ++reg)
            if (const std::optional<WORD> value = failedreads::Held(host(), kDcDrive, reg)) outcome.held[reg] = *value;
        failedreads::FailReads(host(), kDcDrive, c.parameter, true);
        // Differs from the empty text expected below, so a run that never reaches the page fails
        // instead of passing by accident.
        QString shown = "not reached";
        bool stayed = false;
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            // For General Data the caption matches at once and Next is not pressed. The limit of 8
            // ends the search if a page on the way refuses to be left.
            for (int page = 0; page < 8 && sheet.Caption() != c.page; ++page) sheet.Press("nextButton");
            if (sheet.Caption() != c.page) return;
            shown = sheet.Text(c.list);
            host().ClearWrites();
            sheet.Press("nextButton");
            stayed = sheet.IsOpen() && sheet.Caption() == c.page;
            // General Data has no Back button, so the result of this press is not checked.
            if (stayed) sheet.Press("backButton");
            // Taken after both Next and Back, so the writes of either are examined, and before
            // Cancel.
            outcome.writes = host().Writes();
            sheet.Press("cancelButton");
        });
        // The drive is shared with the following cases and tests, so the failure is lifted before
        // anything is checked.
        failedreads::FailReads(host(), kDcDrive, c.parameter, false);
        EXPECT_EQ("", shown);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(std::vector<std::string>{}, failedreads::Unchosen(outcome));
    }
}

TEST_F(KolmarWizard, ATypingMistakeKeepsThePageAndHelpSaysThereIsNone) {
    host().RunWizard(drive(), [](CSheetDriver& sheet) {
        EXPECT_TRUE(sheet.Type("c1047", "3300"));
        // Press gives true although the page refuses to move on, so the caption has to be checked
        // to see what happened.
        EXPECT_TRUE(sheet.Press("nextButton"));
        EXPECT_EQ(kGeneral, sheet.Caption());
        EXPECT_TRUE(sheet.Press("helpButton"));
        // Queued before Cancel is pressed, because the question is asked and answered during that
        // press.
        host().Prompt().QueueAnswer(pvn::IDYES);   // leave without the value typed
        EXPECT_TRUE(sheet.Press("cancelButton"));
        EXPECT_FALSE(sheet.IsOpen());
    });
    // Three records in this order: the limit message, the help message and the question on
    // leaving. An ASSERT, since they are accessed by index below.
    ASSERT_EQ(3u, host().Prompt().Records().size());
    EXPECT_EQ(L"Parameter value 5.09 is out of limits. Please enter a value between 0 and 3000 sec!",
              host().Prompt().Records()[0].text);
    EXPECT_EQ(L"There is no help for this page.", host().Prompt().Records()[1].text);
    EXPECT_EQ(UINT(pvn::MB_YESNO | pvn::MB_ICONQUESTION), host().Prompt().Records()[2].style);
}

// Escape, the window's close button and Cancel with a value typed or chosen and
// not written ask first, as every wizard does: No keeps the page and the value,
// Yes ends the run. Nothing changed, or what was changed written with Apply,
// ends it at once. Leaving writes nothing.
TEST_F(KolmarWizard, LeavingWithAValueNotWrittenAsksFirst) {
    const CString question =
        L"You have changed values that are not downloaded yet.\n"
        L"Do you want to exit the wizard without downloading them?";
    // Typed changes an edit field, Chosen a radio button and Picked a list entry. Applied types a
    // value and then writes it with Apply, which must count as nothing left to lose.
    enum class Change { None, Typed, Chosen, Picked, Applied };
    struct Case {
        const char* how;
        Change change;
        int answer;
        bool asked, stays;
    };
    // Cases that expect no question still have No as the answer: if one were asked after all, the
    // page would stay and the case would fail.
    const Case cases[] = {
        {"escape", Change::Typed, pvn::IDNO, true, true},     {"close", Change::Typed, pvn::IDYES, true, false},
        {"cancel", Change::Chosen, pvn::IDNO, true, true},    {"cancel", Change::Picked, pvn::IDYES, true, false},
        {"escape", Change::None, pvn::IDNO, false, false},    {"cancel", Change::None, pvn::IDNO, false, false},
        {"cancel", Change::Applied, pvn::IDNO, false, false},
    };
    // The Applied case really writes register 509, which SetUp does not restore, so its value is
    // kept here and put back at the end.
    const int ramp = Value(509);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + std::to_string(static_cast<int>(c.change)));
        host().Prompt().Clear();
        bool stayed = false;
        Registers written;
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            ASSERT_EQ(kGeneral, sheet.Caption());
            switch (c.change) {
            case Change::None: break;
            case Change::Typed: ASSERT_TRUE(sheet.Type("c1047", "12")); break;
            // Picks whichever button is not checked, so the press is a real change whatever the
            // drive held. The list below is handled in the same way.
            case Change::Chosen: ASSERT_TRUE(sheet.SetChecked(sheet.IsChecked("c1029b") ? "c1029c" : "c1029b")); break;
            case Change::Picked:
                ASSERT_TRUE(sheet.Choose("c1031", sheet.Text("c1031") == "Deutsch" ? "English" : "Deutsch"));
                break;
            case Change::Applied:
                ASSERT_TRUE(sheet.Type("c1047", "12"));
                ASSERT_TRUE(sheet.Press("applyButton"));
                break;
            }
            const QString shown = sheet.Text("c1047");
            // Drops the writes made by Apply, so that what is collected later comes from leaving
            // alone.
            Written();
            host().Prompt().QueueAnswer(c.answer);
            if (std::string(c.how) == "escape") sheet.KeyDown(Qt::Key_Escape);
            else if (std::string(c.how) == "close") sheet.Sheet()->close();
            else sheet.Press("cancelButton");
            stayed = sheet.IsOpen();
            if (stayed) EXPECT_EQ(shown, sheet.Text("c1047"));
            written = Written();
            // After No the run is still open, so it is ended here with Yes. Its writes were
            // collected before this second Cancel.
            if (stayed) {
                host().Prompt().QueueAnswer(pvn::IDYES);
                sheet.Press("cancelButton");
            }
        });
        EXPECT_EQ(c.stays, stayed);
        EXPECT_EQ(Registers{}, written) << "nothing is written by leaving";
        const std::vector<CString> shown = host().Prompt().Texts();
        if (c.asked) {
            ASSERT_FALSE(shown.empty());
            // Just the first text is compared, because the cases that stay are asked a second time
            // when they are finally closed.
            EXPECT_EQ(question, shown[0]);
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
    Set({{509, static_cast<WORD>(ramp)}});
}

// The General Data page names the stop modes and ramps as the drive's
// parameters are named, spelt right and whole.
TEST_F(KolmarWizard, TheGeneralDataPageNamesItsStopModesAndRampsWhole) {
    const std::pair<const char*, const char*> rows[] = {
        {"c1029b", "Stop by Torque Lim."},      {"c1030b", "Stop by Torque Lim."},
        {"label1047", "Accel. Ramp (5.09)"},    {"label1048", "Decel. Ramp (5.10)"},
        {"label1049", "Eme. Stop Ramp (5.11)"},
    };
    QStringList cut;
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        ASSERT_EQ(kGeneral, sheet.Caption());
        for (const auto& [control, text] : rows) EXPECT_EQ(QString(text), sheet.Text(control)) << control;
        cut = sheet.CutTexts();
        sheet.Press("cancelButton");
    });
    EXPECT_EQ(QStringList{}, cut);
}

// The second run is started from inside the first by calling the plug-in's exported RunWizard
// directly. It must return 0 at once and leave the open sheet on its page.
TEST_F(KolmarWizard, ASecondRunWhileOneRunsOnlyBeepsAndARunWithoutADriveShowsNothing) {
    const CWizardHost::Outcome empty = host().CallRunWizard(kPlugin, nullptr);
    EXPECT_EQ(0, empty.result);
    EXPECT_FALSE(empty.shown);

    // Starts at -1 so that the 0 expected later shows that the nested call was made and returned.
    int nested = -1;
    const CWizardHost::Outcome outcome = host().CallRunWizard(kPlugin, &drive(), [&nested](CSheetDriver& sheet) {
        pvn::SharedLibrary library;
        ASSERT_TRUE(library.Load((host().DefinitionFolder() / kPlugin).string()));
        auto run = reinterpret_cast<int (*)(CTarget*)>(library.Symbol("RunWizard"));
        nested = run(&drive());
        EXPECT_TRUE(sheet.IsOpen());
        EXPECT_EQ(kGeneral, sheet.Caption());
    });
    EXPECT_EQ(0, nested);
    EXPECT_TRUE(outcome.shown);
    // The script presses nothing that closes the sheet, so it is still open when the script ends.
    EXPECT_TRUE(outcome.leftOpen);
    EXPECT_EQ(0, outcome.result);
    // The guard is gone with the run.
    EXPECT_TRUE(host().CallRunWizard(kPlugin, &drive()).shown);
}

// Set PVN_WIZARD_SHOTS to a folder to get pictures of the pages.
TEST_F(KolmarWizard, PicturesOfThePages) {
    const char* folder = std::getenv("PVN_WIZARD_SHOTS");
    // Skipping ends the test here, so neither the folder nor the drive values are touched in a
    // normal run.
    if (!folder) GTEST_SKIP() << "PVN_WIZARD_SHOTS not set";
    QDir().mkpath(folder);
    // 1 in register 502 brings up the tacho page and 1000 against 2000 the field weakening page,
    // matching the picture names below, which follow the page order.
    Set({{502, 1}, {105, 1000}, {106, 2000}, {318, 0}});
    host().RunWizard(drive(), [folder](CSheetDriver& sheet) {
        for (const char* name : {"general", "field-current", "armature", "tacho", "field-weakening", "monitoring",
                                 "outputs"}) {
            EXPECT_TRUE(sheet.Grab(QString("%1/kolmar-%2.png").arg(folder, name)));
            sheet.Press("nextButton");
        }
    });
}

namespace {
// Registers whose reads fail with an exception, as no real access does.
class ThrowingRegisters : public kolmar_test::FakeRegisters {
public:
    WORD Read(WORD reg, WORD& value) override {
        // A single register throws; reads of the others go to the fake as usual, so the first page
        // can still load its values.
        if (reg == throwOn) throw std::runtime_error("unexpected");
        return FakeRegisters::Read(reg, value);
    }
    WORD throwOn = 0;
};
} // namespace

TEST(KolmarSheet, AnExceptionInAPageEndsTheRunAsFailedAndStopsNothingHalfway) {
    // Qt needs an application object before any widget is created, and this test does not start
    // the host that the other tests use.
    CWizardHost::Application();
    ThrowingRegisters registers;
    registers.values = {{101, 100}, {102, 420}, {103, 250}, {104, 310}, {105, 1500}, {106, 1500}, {503, 1024},
                        {509, 100}};
    registers.throwOn = 402;   // read by the second page as it opens
    CDcDrive drive(registers, CDcDrive::Timing{std::chrono::milliseconds(1), std::chrono::milliseconds(20)});
    CScriptedPrompt prompt;
    const pvn::kolmar::CPageServices services{kolmar_test::Texts(), prompt, L"WZ_4417K", L'.', {}};
    pvn::kolmar::CPageSequence sequence(drive, services);
    std::vector<pvn::kolmar::CWizDlg*> shown;
    pvn::kolmar::CKolmarSheet sheet(sequence, services, [&shown](pvn::kolmar::CWizDlg* page) { shown.push_back(page); });
    // Run blocks until the sheet ends, so the press is scheduled beforehand and takes place once
    // its event loop is running.
    QTimer::singleShot(0, [&sheet] {
        CSheetDriver hands(&sheet);
        hands.Press("nextButton");
    });
    // The exception must be turned into a false result here: Qt does not support exceptions
    // passing through its event loop.
    EXPECT_FALSE(sheet.Run());
    EXPECT_FALSE(sheet.isVisible());
    // General Data was written completely, and once, before the second page failed on opening; the
    // failure neither repeats nor undoes that write.
    EXPECT_EQ(std::vector<WORD>{100}, registers.WritesTo(509));
}
