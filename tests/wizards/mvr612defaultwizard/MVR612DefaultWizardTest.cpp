// The default three-page wizard run by the host as the program runs it, on the
// simulated MVR612 register drive: the pages and their buttons, editing the motor
// data in place, the power check, the macro choice, and what Finish writes, also
// when the drive refuses a write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include <QApplication>
#include <QDir>
#include <QTreeWidget>

#include "CDriveInfo.h"
#include "CDriveSimulator.h"
#include "CFaultInjector.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CTarget.h"
#include "CWizardHost.h"
#include "DoubleInput.h"
#include "WizardHostSuite.h"

namespace {
constexpr WORD kNode = 1;   // MVR612 in the sample library
constexpr const char* kPlugin = "MVR612DefaultWizard.so";

const QString kPage1Caption = "Commissioning Wizard - MVR 612  Page 1 of 3";
const QString kPage2Caption = "Commissioning Wizard - MVR 612  Page 2 of 3";
const QString kPage3Caption = "Commissioning Wizard - MVR 612  Page 3 of 3";
const CString kPowerCheck = L"Error : Motor power higher than the input values suggest. \nPlease check Voltage, "
                            L"Current, Cosphi and Shaft power of \nmotor.\n";
const CString kDownloadFailed = L"The download of the modified parameters failed.";
const CString kMacroFailed = L"The download of the Application Macro failed.";
const CString kLeaveQuestion = L"You have changed values that are not downloaded yet.\nDo you want to exit the "
                               L"wizard without downloading them?";

// The registers the wizard uses, as the sample drive starts with them (raw
// values and the raw limits of the parameter file).
struct Register {
    WORD number;
    WORD value;
    int minimum;
    int maximum;
};
constexpr Register kRegisters[] = {
    {9902, 1, 1, 10},     {9905, 400, 115, 760}, {9906, 72, 2, 330},  {9907, 500, 100, 5000},
    {9908, 1440, 50, 30000}, {9909, 30, 2, 220},  {9910, 83, 30, 99},
};

CParameter* Find(CTarget& drive, const wchar_t* number) {
    CParameterSet* root = nullptr;
    if (!drive.GetParameterSet(root)) return nullptr;
    return dynamic_cast<CParameter*>(
        CParameterGroup::FindChildByRegister(dynamic_cast<CParameterGroup*>(root), number));
}

std::vector<std::pair<WORD, WORD>> Taken(const std::vector<CRecordedWrite>& writes) {
    std::vector<std::pair<WORD, WORD>> taken;
    for (const CRecordedWrite& write : writes)
        if (write.refused == 0) taken.emplace_back(write.parameter, write.value);
    return taken;
}

// Opens the row's value cell, types the text and closes the cell with Enter.
void Edit(CSheetDriver& sheet, const char* row, const QString& text) {
    ASSERT_TRUE(sheet.DoubleClickRow("valueList", row)) << row;
    ASSERT_TRUE(sheet.Type("valueEditor", text)) << row;
    ASSERT_TRUE(sheet.KeyDown(Qt::Key_Return));
}

QString Cell(CSheetDriver& sheet, int row, int column) { return sheet.Column("valueList", column).value(row); }

} // namespace

class DefaultWizard : public WizardHostSuite {
protected:
    static void SetUpTestSuite() { StartHost(kNode, {{kPlugin}}); }
    // Every test starts from the sample drive's values, every register writable.
    void SetUp() override {
        ASSERT_NE(nullptr, s_drive);
        for (const Register& r : kRegisters) Simulated().Define(r.number, {r.value, r.minimum, r.maximum, true});
        host().Prompt().Clear();
        host().ClearWrites();
    }

    static CSimulatedDrive& Simulated() { return *s_host->Simulator().Drive(kNode); }
    static void RefuseWrites(WORD number) {
        for (const Register& r : kRegisters)
            if (r.number == number) Simulated().Define(r.number, {r.value, r.minimum, r.maximum, false});
    }

};

TEST_F(DefaultWizard, WithoutADriveTheWizardGivesZeroAndShowsNothing) {
    const CWizardHost::Outcome outcome = host().CallRunWizard(kPlugin, nullptr);
    EXPECT_EQ(CString(), outcome.loadError);
    EXPECT_EQ(0, outcome.result);
    EXPECT_FALSE(outcome.shown);
    EXPECT_TRUE(host().Prompt().Records().empty());
}

TEST_F(DefaultWizard, ThreePagesInALineWithTheirCaptionsAndButtons) {
    const CWizardHost::Outcome outcome = host().RunWizard(drive(), [](CSheetDriver& sheet) {
        EXPECT_EQ(0, sheet.ActivePage());
        EXPECT_EQ(kPage1Caption, sheet.Caption());
        EXPECT_FALSE(sheet.IsEnabled("backButton"));
        EXPECT_TRUE(sheet.IsEnabled("nextButton"));
        EXPECT_FALSE(sheet.Exists("finishButton"));
        EXPECT_TRUE(sheet.IsEnabled("cancelButton"));

        ASSERT_TRUE(sheet.Press("nextButton"));
        EXPECT_EQ(1, sheet.ActivePage());
        EXPECT_EQ(kPage2Caption, sheet.Caption());
        EXPECT_TRUE(sheet.IsEnabled("backButton"));
        EXPECT_TRUE(sheet.IsEnabled("nextButton"));
        EXPECT_FALSE(sheet.Exists("finishButton"));

        ASSERT_TRUE(sheet.Press("nextButton"));
        EXPECT_EQ(2, sheet.ActivePage());
        EXPECT_EQ(kPage3Caption, sheet.Caption());
        EXPECT_TRUE(sheet.IsEnabled("backButton"));
        EXPECT_FALSE(sheet.Exists("nextButton"));
        EXPECT_TRUE(sheet.IsEnabled("finishButton"));
        EXPECT_EQ("Wizard Finished", sheet.Text("finishedLabel"));

        ASSERT_TRUE(sheet.Press("backButton"));
        ASSERT_TRUE(sheet.Press("backButton"));
        EXPECT_EQ(kPage1Caption, sheet.Caption());
        ASSERT_TRUE(sheet.Press("nextButton"));
        ASSERT_TRUE(sheet.Press("nextButton"));
        ASSERT_TRUE(sheet.Press("cancelButton"));   // on the finish page
    });
    EXPECT_TRUE(outcome.shown);
    EXPECT_FALSE(outcome.leftOpen);
    EXPECT_EQ(0, outcome.result);
    EXPECT_TRUE(host().Writes().empty());
    EXPECT_TRUE(host().Prompt().Records().empty());
}

TEST_F(DefaultWizard, TheMotorDataListShowsTheSixRatingsAsTheDriveHoldsThem) {
    Simulated().SetValue(9905, 415);   // read from the drive, not from the file
    host().RunWizard(drive(), [](CSheetDriver& sheet) {
        EXPECT_EQ((QStringList{"9905  MOTOR NOM VOLT", "9906  MOTOR NOM CURR", "9907  MOTOR NOM FREQ",
                               "9908  MOTOR NOM SPEED", "9909  MOTOR NOM POWER", "9910  MOTOR COS PHI"}),
                  sheet.Column("valueList", 0));
        EXPECT_EQ((QStringList{"415", "7.2", "50", "1440", "3", "0.83"}), sheet.Column("valueList", 1));
        EXPECT_EQ((QStringList{"V", "A", "Hz", "rpm", "kW", ""}), sheet.Column("valueList", 2));
        EXPECT_EQ((QStringList{"115", "0.2", "10", "50", "0.2", "0.3"}), sheet.Column("valueList", 3));
        EXPECT_EQ((QStringList{"760", "33", "500", "30000", "22", "0.99"}), sheet.Column("valueList", 4));
        sheet.Press("cancelButton");
    });
}

TEST_F(DefaultWizard, AValueTheDriveCannotReadIsStillListedAfterItsError) {
    const QString held = QString::fromStdString(Find(drive(), L"9905")->GetStringValue().ToUtf8());
    host().Simulator().Faults().Add(kNode, {.kind = CFaultInjector::Kind::Exception, .exceptionCode = 4});
    Simulated().SetValue(9905, 420);
    host().RunWizard(drive(), [&held](CSheetDriver& sheet) {
        EXPECT_EQ(6, sheet.Column("valueList", 0).size());
        EXPECT_EQ(held, Cell(sheet, 0, 1));   // not the drive's 420
        EXPECT_EQ("7.2", Cell(sheet, 1, 1));
        sheet.Press("cancelButton");
    });
    host().Simulator().Faults().Clear(kNode);
    ASSERT_EQ(1u, host().Prompt().Records().size());
    EXPECT_FALSE(host().Prompt().Records()[0].text.IsEmpty());
    EXPECT_EQ(UINT(pvn::MB_OK), host().Prompt().Records()[0].style);
}

// Finish writes no value whose read failed unless the user gave one: left as
// listed, the drive keeps its own 99.05 while the other values are written;
// typed over, the drive takes the user's.
TEST_F(DefaultWizard, FinishWritesAValueWhoseReadFailedOnlyWhenTheUserGaveOne) {
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed over" : "left as listed");
        host().ClearWrites();
        host().Prompt().Clear();
        Simulated().SetValue(9905, 420);
        host().Simulator().Faults().Add(kNode, {.kind = CFaultInjector::Kind::Exception, .exceptionCode = 4});
        host().RunWizard(drive(), [typed](CSheetDriver& sheet) {
            if (typed) Edit(sheet, "9905", "380");
            ASSERT_TRUE(sheet.Press("nextButton"));
            ASSERT_TRUE(sheet.Press("nextButton"));
            ASSERT_TRUE(sheet.Press("finishButton"));
        });
        host().Simulator().Faults().Clear(kNode);
        EXPECT_EQ(typed ? 380 : 420, Simulated().Value(9905));
        const std::vector<std::pair<WORD, WORD>> taken = Taken(host().Writes());
        const auto wrote = [&taken](WORD number) {
            return std::any_of(taken.begin(), taken.end(), [number](const auto& write) { return write.first == number; });
        };
        EXPECT_EQ(typed, wrote(9905));
        EXPECT_TRUE(wrote(9906));
        EXPECT_TRUE(wrote(9902));
    }
}

TEST_F(DefaultWizard, FinishWritesEveryValueAndTheMacroAlsoWhenNothingChanged) {
    const CWizardHost::Outcome outcome = host().RunWizard(drive(), [](CSheetDriver& sheet) {
        ASSERT_TRUE(sheet.Press("nextButton"));
        ASSERT_TRUE(sheet.Press("nextButton"));
        ASSERT_TRUE(sheet.Press("finishButton"));
    });
    EXPECT_EQ(0, outcome.result);
    EXPECT_EQ((std::vector<std::pair<WORD, WORD>>{
                  {9905, 400}, {9906, 72}, {9907, 500}, {9908, 1440}, {9909, 30}, {9910, 83}, {9902, 1}}),
              Taken(host().Writes()));
}

TEST_F(DefaultWizard, EditedMotorDataAndTheChosenMacroAreWhatTheDriveHoldsAfterFinish) {
    const CWizardHost::Outcome outcome = host().RunWizard(drive(), [](CSheetDriver& sheet) {
        Edit(sheet, "9905", "380");
        Edit(sheet, "9906", "6,8");
        Edit(sheet, "9909", "2.2");
        Edit(sheet, "9910", "0.57");   // 57, not the 56 that 0.57 x 100 truncates to
        EXPECT_EQ((QStringList{"380", "6.8", "50", "1440", "2.2", "0.57"}), sheet.Column("valueList", 1));
        ASSERT_TRUE(sheet.Press("nextButton"));
        ASSERT_EQ(1, sheet.ActivePage());
        EXPECT_EQ((QStringList{"3-WIRE", "ALTERNATE", "HAND/AUTO", "MOTOR POT", "PID CONTROL", "PREMAGN", "STANDARD",
                               "TORQUE CTRL", "USER S1 LOAD", "USER S2 LOAD"}),
                  sheet.Entries("macroList"));
        EXPECT_EQ("STANDARD", sheet.Text("macroList"));
        ASSERT_TRUE(sheet.Choose("macroList", "PID CONTROL"));
        ASSERT_TRUE(sheet.Press("nextButton"));
        EXPECT_TRUE(host().Writes().empty());   // nothing before Finish
        ASSERT_TRUE(sheet.Press("finishButton"));
        EXPECT_FALSE(sheet.IsOpen());
    });
    EXPECT_EQ(0, outcome.result);
    EXPECT_TRUE(host().Prompt().Records().empty());
    // Every row in list order, edited or not, then the macro.
    const std::vector<std::pair<WORD, WORD>> expected = {{9905, 380}, {9906, 68}, {9907, 500}, {9908, 1440},
                                                         {9909, 22},  {9910, 57}, {9902, 6}};
    EXPECT_EQ(expected, Taken(host().Writes()));
    EXPECT_EQ(expected.size(), host().Writes().size());
    for (const auto& [number, value] : expected) EXPECT_EQ(value, Simulated().Value(number)) << number;
}

TEST_F(DefaultWizard, TheEditorRefusesAValueOutOfItsLimitsAndStaysOpen) {
    host().RunWizard(drive(), [](CSheetDriver& sheet) {
        Edit(sheet, "9905", "761");
        EXPECT_TRUE(sheet.Exists("valueEditor") && sheet.Page()->findChild<QWidget*>("valueEditor")->isVisible());
        EXPECT_EQ("400", Cell(sheet, 0, 1));
        // The box names the parameter as the other wizards do, what was typed and its limits.
        EXPECT_EQ(std::vector<CString>{L"For parameter 9905 MOTOR NOM VOLT, 761 is outside its limits. Please enter a "
                                       L"number from 115 to 760 V."},
                  host().Prompt().Texts());
        EXPECT_EQ(UINT(pvn::MB_OK | pvn::MB_ICONWARNING), host().Prompt().Records()[0].style);

        // Next closes (here: tries to close) the cell and stays.
        ASSERT_TRUE(sheet.Press("nextButton"));
        EXPECT_EQ(0, sheet.ActivePage());
        EXPECT_EQ(2u, host().Prompt().Records().size());

        ASSERT_TRUE(sheet.Type("valueEditor", "760"));
        ASSERT_TRUE(sheet.Press("nextButton"));   // the cell closes, the page stays
        EXPECT_EQ(0, sheet.ActivePage());
        EXPECT_EQ("760", Cell(sheet, 0, 1));
        EXPECT_FALSE(sheet.Page()->findChild<QWidget*>("valueEditor")->isVisible());
        ASSERT_TRUE(sheet.Press("nextButton"));
        EXPECT_EQ(1, sheet.ActivePage());
        host().Prompt().QueueAnswer(pvn::IDYES);   // leave the edited value
        sheet.Press("cancelButton");
    });
    EXPECT_TRUE(host().Writes().empty());
}

// Enter works a cell when pressed and opens one when let go, but only an Enter
// pressed with no cell open opens one: the Enter let go after a refusal box
// leaves the refused text in the open cell to correct, and the Enter that
// closed a cell leaves it closed, so the next Next turns the page.
TEST_F(DefaultWizard, TheEnterThatClosedACellOrItsBoxOpensNothingWhenLetGo) {
    host().RunWizard(drive(), [](CSheetDriver& sheet) {
        auto* editor = sheet.Page()->findChild<QWidget*>("valueEditor");
        ASSERT_TRUE(editor);
        Edit(sheet, "9905", "761");
        EXPECT_EQ(1u, host().Prompt().Records().size()) << "refused";
        ASSERT_TRUE(sheet.KeyUp(Qt::Key_Return));
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ("761", sheet.Text("valueEditor")) << "what was typed, to correct";
        ASSERT_TRUE(sheet.Type("valueEditor", "380"));
        ASSERT_TRUE(sheet.KeyDown(Qt::Key_Return));
        ASSERT_TRUE(sheet.KeyUp(Qt::Key_Return));
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ("380", Cell(sheet, 0, 1));
        ASSERT_TRUE(sheet.Press("nextButton"));
        EXPECT_EQ(1, sheet.ActivePage()) << "the first Next turns the page";
        host().Prompt().QueueAnswer(pvn::IDYES);   // leave the edited value
        sheet.Press("cancelButton");
    });
    EXPECT_TRUE(host().Writes().empty());
}

TEST_F(DefaultWizard, EnterPressedClosesTheCellAndEnterReleasedOpensTheSelectedRow) {
    host().RunWizard(drive(), [](CSheetDriver& sheet) {
        auto* editor = sheet.Page()->findChild<QWidget*>("valueEditor");
        auto* list = sheet.Page()->findChild<QTreeWidget*>("valueList");
        ASSERT_TRUE(editor && list);
        ASSERT_TRUE(sheet.ClickRow("valueList", "9908"));
        EXPECT_FALSE(editor->isVisible());
        ASSERT_TRUE(sheet.KeyUp(Qt::Key_Return));
        ASSERT_TRUE(editor->isVisible());
        // The editor lies over the row's value cell and is a little taller.
        const QRect cell = list->visualItemRect(list->topLevelItem(3));
        EXPECT_EQ(list->viewport()->mapTo(sheet.Page(), cell.topLeft()).y(), editor->y());
        EXPECT_EQ(cell.height() + 5, editor->height());
        EXPECT_EQ(list->viewport()->mapTo(sheet.Page(), QPoint(list->columnWidth(0), 0)).x(), editor->x());
        EXPECT_EQ("1440", sheet.Text("valueEditor"));
        ASSERT_TRUE(sheet.Type("valueEditor", "1450"));
        ASSERT_TRUE(sheet.KeyDown(Qt::Key_Return));
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(sheet.Page(), sheet.Sheet()->focusWidget());
        EXPECT_EQ("1450", Cell(sheet, 3, 1));
        EXPECT_EQ(0, sheet.ActivePage());   // Enter is no Next on this page
        host().Prompt().QueueAnswer(pvn::IDYES);   // leave the edited value
        sheet.Press("cancelButton");
    });
    EXPECT_TRUE(host().Writes().empty());
}

TEST_F(DefaultWizard, EscapeInAnOpenCellCancelsTheEditOnly) {
    const CWizardHost::Outcome outcome = host().RunWizard(drive(), [](CSheetDriver& sheet) {
        auto* editor = sheet.Page()->findChild<QWidget*>("valueEditor");
        ASSERT_TRUE(editor);
        ASSERT_TRUE(sheet.ClickRow("valueList", "9908"));
        ASSERT_TRUE(sheet.KeyUp(Qt::Key_Return));
        ASSERT_TRUE(editor->isVisible());
        ASSERT_TRUE(sheet.Type("valueEditor", "1450"));
        ASSERT_TRUE(sheet.KeyDown(Qt::Key_Escape));
        EXPECT_TRUE(sheet.IsOpen());
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ("1440", Cell(sheet, 3, 1));
        EXPECT_EQ(0, sheet.ActivePage());
        // With no cell open Escape is the sheet's again.
        ASSERT_TRUE(sheet.KeyDown(Qt::Key_Escape));
        EXPECT_FALSE(sheet.IsOpen());
    });
    EXPECT_FALSE(outcome.leftOpen);
    EXPECT_TRUE(host().Writes().empty());
}

// Nothing reaches the drive before Finish: every other way out (Cancel, Escape,
// the window's close button) asks before it drops a change on either page, and
// No keeps the wizard with the change; with no change it asks nothing.
TEST_F(DefaultWizard, LeavingWithAChangeAsksFirstOnEveryWayOut) {
    const struct {
        const char* way;
        std::function<void(CSheetDriver&)> leave;
    } ways[] = {
        {"Cancel", [](CSheetDriver& sheet) { ASSERT_TRUE(sheet.Press("cancelButton")); }},
        {"Escape", [](CSheetDriver& sheet) { ASSERT_TRUE(sheet.KeyDown(Qt::Key_Escape)); }},
        {"close", [](CSheetDriver& sheet) { sheet.Sheet()->close(); }},
    };
    const struct {
        const char* change;
        std::function<void(CSheetDriver&)> make;
    } changes[] = {
        {"motor data", [](CSheetDriver& sheet) { Edit(sheet, "9908", "1450"); }},
        {"cell still open",
         [](CSheetDriver& sheet) {
             ASSERT_TRUE(sheet.DoubleClickRow("valueList", "9908"));
             ASSERT_TRUE(sheet.Type("valueEditor", "1450"));
             ASSERT_TRUE(sheet.Sheet()->findChild<QWidget*>("valueEditor")->isVisible());
         }},
        {"macro",
         [](CSheetDriver& sheet) {
             ASSERT_TRUE(sheet.Press("nextButton"));
             doubleinput::SeeThePage();
             ASSERT_TRUE(sheet.Choose("macroList", "PID CONTROL"));
         }},
    };
    for (const auto& way : ways) {
        for (const auto& change : changes) {
            // Escape in an open cell cancels that edit only (above).
            if (std::string(way.way) == "Escape" && std::string(change.change) == "cell still open") continue;
            SCOPED_TRACE(std::string(way.way) + " after a change of the " + change.change);
            host().Prompt().Clear();
            const CWizardHost::Outcome outcome = host().RunWizard(drive(), [&](CSheetDriver& sheet) {
                change.make(sheet);
                const int page = sheet.ActivePage();
                // No (the prompt's answer unless told): the wizard stays as it was.
                way.leave(sheet);
                ASSERT_TRUE(sheet.IsOpen());
                EXPECT_EQ(page, sheet.ActivePage());
                EXPECT_EQ(std::vector<CString>{kLeaveQuestion}, host().Prompt().Texts());
                EXPECT_EQ(UINT(pvn::MB_YESNO | pvn::MB_ICONQUESTION), host().Prompt().Records()[0].style);
                if (page == 0) {
                    EXPECT_EQ("1450", sheet.Sheet()->findChild<QWidget*>("valueEditor")->isVisible()
                                          ? sheet.Text("valueEditor")
                                          : Cell(sheet, 3, 1));
                } else {
                    EXPECT_EQ("PID CONTROL", sheet.Text("macroList"));
                }
                // Yes: it closes, and nothing is written.
                host().Prompt().QueueAnswer(pvn::IDYES);
                way.leave(sheet);
                EXPECT_FALSE(sheet.IsOpen());
                EXPECT_EQ(2u, host().Prompt().Records().size());
            });
            EXPECT_FALSE(outcome.leftOpen);
            EXPECT_EQ(0, outcome.result);
            EXPECT_TRUE(host().Writes().empty());
        }
        // Without a change the same way out asks nothing.
        host().Prompt().Clear();
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            ASSERT_TRUE(sheet.Press("nextButton"));
            doubleinput::SeeThePage();
            ASSERT_TRUE(sheet.Choose("macroList", "STANDARD"));   // the drive's own
            way.leave(sheet);
            EXPECT_FALSE(sheet.IsOpen()) << way.way;
        });
        EXPECT_TRUE(host().Prompt().Records().empty()) << way.way;
    }
}

TEST_F(DefaultWizard, ThePowerCheckRefusesAShaftPowerAboveTheInputPower) {
    const struct {
        const char* shaftPower;
        bool goesOn;
    } cases[] = {
        {"4.1", true},    // below sqrt(3) x 400 V x 7.2 A x 0.83 = 4.14 kW
        {"4.2", false},
        {"22", false},
    };
    for (const auto& c : cases) {
        host().Prompt().Clear();
        host().RunWizard(drive(), [&c](CSheetDriver& sheet) {
            Edit(sheet, "9909", c.shaftPower);
            ASSERT_TRUE(sheet.Press("nextButton"));
            EXPECT_EQ(c.goesOn ? 1 : 0, sheet.ActivePage()) << c.shaftPower;
            host().Prompt().QueueAnswer(pvn::IDYES);   // leave the edited value
            sheet.Press("cancelButton");
        });
        if (c.goesOn) {
            EXPECT_EQ(std::vector<CString>{kLeaveQuestion}, host().Prompt().Texts());
        } else {
            ASSERT_EQ(2u, host().Prompt().Records().size()) << c.shaftPower;
            EXPECT_EQ(kPowerCheck, host().Prompt().Records()[0].text);
            EXPECT_EQ(UINT(pvn::MB_OK | pvn::MB_ICONERROR), host().Prompt().Records()[0].style);
            EXPECT_EQ(kLeaveQuestion, host().Prompt().Records()[1].text);
        }
    }
    EXPECT_TRUE(host().Writes().empty());
}

TEST_F(DefaultWizard, AFailedDownloadStopsThePageWithTheOldValueRestoredAndFinishStillCloses) {
    RefuseWrites(9907);
    RefuseWrites(9902);
    const CWizardHost::Outcome outcome = host().RunWizard(drive(), [](CSheetDriver& sheet) {
        Edit(sheet, "9905", "390");
        Edit(sheet, "9907", "60");
        Edit(sheet, "9908", "1450");
        ASSERT_TRUE(sheet.Press("nextButton"));
        ASSERT_TRUE(sheet.Choose("macroList", "3-WIRE"));
        ASSERT_TRUE(sheet.Press("nextButton"));
        ASSERT_TRUE(sheet.Press("finishButton"));
        EXPECT_FALSE(sheet.IsOpen());
    });
    EXPECT_EQ(0, outcome.result);
    EXPECT_EQ((std::vector<CString>{kDownloadFailed, kMacroFailed}), host().Prompt().Texts());
    // Page 1 stops at the refused row; page 2 writes all the same.
    const std::vector<CRecordedWrite> writes = host().Writes();
    ASSERT_EQ(4u, writes.size());
    EXPECT_EQ((std::vector<std::pair<WORD, WORD>>{{9905, 390}, {9906, 72}}), Taken(writes));
    EXPECT_EQ(9907, writes[2].parameter);
    EXPECT_EQ(600, writes[2].value);
    EXPECT_NE(0, writes[2].refused);
    EXPECT_EQ(9902, writes[3].parameter);
    EXPECT_EQ(2, writes[3].value);
    EXPECT_NE(0, writes[3].refused);
    // Memory holds what the drive holds.
    EXPECT_EQ(500, Find(drive(), L"9907")->GetValue());
    EXPECT_EQ(1, Find(drive(), L"9902")->GetValue());
    EXPECT_EQ(1440, Simulated().Value(9908));
}

// Set PVN_WIZARD_SHOTS to a folder to get pictures of the pages.
TEST_F(DefaultWizard, PicturesOfThePages) {
    const char* folder = std::getenv("PVN_WIZARD_SHOTS");
    if (!folder) GTEST_SKIP() << "PVN_WIZARD_SHOTS not set";
    QDir().mkpath(folder);
    host().RunWizard(drive(), [folder](CSheetDriver& sheet) {
        EXPECT_TRUE(sheet.Grab(QString(folder) + "/mvr612-motor-data.png"));
        sheet.DoubleClickRow("valueList", "9906");
        sheet.Type("valueEditor", "6,8");
        EXPECT_TRUE(sheet.Grab(QString(folder) + "/mvr612-motor-data-editing.png"));
        sheet.KeyDown(Qt::Key_Return);
        sheet.Press("nextButton");
        EXPECT_TRUE(sheet.Grab(QString(folder) + "/mvr612-macro.png"));
        sheet.Press("nextButton");
        EXPECT_TRUE(sheet.Grab(QString(folder) + "/mvr612-finish.png"));
        sheet.Press("cancelButton");
    });
}

// A list whose read fails shows no entry, although memory holds one, and Finish
// writes no value for it; the other values are written as the drive holds them.
TEST_F(DefaultWizard, AListWhoseReadFailedIsNeitherPreselectedNorWritten) {
    struct Case {
        int page;
        WORD parameter;
        const char* list;
        WORD held;   // on the drive, not in memory
    };
    for (const Case& c : {Case{1, 9902, "macroList", 3}}) {
        SCOPED_TRACE(c.parameter);
        host().ClearWrites();
        Simulated().SetValue(c.parameter, c.held);
        Simulated().RefuseReads(c.parameter, 4);
        QString shown = "not reached";
        const CWizardHost::Outcome outcome = host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            while (sheet.ActivePage() < c.page && sheet.Press("nextButton")) {
            }
            if (sheet.ActivePage() == c.page) shown = sheet.Text(c.list);
            while (sheet.Press("nextButton")) {
            }
            EXPECT_TRUE(sheet.Press("finishButton"));
        });
        Simulated().RefuseReads(c.parameter, 0);
        EXPECT_EQ(0, outcome.result);
        EXPECT_EQ("", shown);
        EXPECT_EQ(c.held, Simulated().Value(c.parameter));
        for (const auto& [number, value] : Taken(host().Writes())) {
            EXPECT_NE(c.parameter, number);
            for (const Register& r : kRegisters) {
                if (r.number == number) {
                    EXPECT_EQ(r.value, value) << number;
                }
            }
        }
    }
}
