#pragma once
// The MVR296 wizard tests' host: both second-generation builds installed under
// the names the drives' definitions give, the English build run on a simulated
// MVR297 drive and the German build on an MVR296, what each page writes on a
// drive as the sample library ships it, and the steps several tests take.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTimer>

#include "CParameter.h"
#include "CParameterGroup.h"
#include "CSAPDriveModel.h"
#include "CTarget.h"
#include "CWizardHost.h"
#include "DoubleInput.h"
#include "GreyedRows.h"
#include "SecondGenerationHostTest.h"

namespace gen2host {

// The lists of the guided run's pages on the sample drives (macro 1).
const failedreads::PageLists kGuidedRunLists = {
    {1, {9901}},
    {2, {}},
    {3, {9902}},
    {8, {1103, 3001, 1201}},
    {9, {1106, 3001}},
    {10, {1102, 1001, 1003, 2101, 2102, 1601}},
    {11, {2014, 1601, 3001, 3003, 3004, 3104, 3105, 3106, 3107, 3108}},
    {12, {1401, 1501}},
    {13, {1804, 1805}},
};

constexpr WORD kGermanDrive = 5;    // MVR296: MVR296WizardGerman
constexpr WORD kEnglishDrive = 6;   // MVR297: MVR297Wizard

// What each page writes when it is left with Next on a drive as the sample
// library ships it (vector speed control, reference 1 from AI1, constant
// speeds by DI3,4, control place EXT1, relay 1 READY, the digital output,
// the internal PID set point, feedback ACT1).
const Numbers kLanguage = {9901};
const Numbers kMotor = {9905, 9906, 9907, 9908, 9909};
const Numbers kEXT1 = {1103, 3001, 1104, 1105, 2001, 2002, 2202, 2203, 1201, 1204, 1203, 1202};
const Numbers kEXT2 = {1106, 3001, 1107, 1108};
const Numbers kEXT2Torque = kEXT2 + Numbers{2001, 2002, 2401, 2402};
const Numbers kStartStop = {1102, 1001, 1003, 2101, 2102, 1601};
const Numbers kProtections = {2003, 2014, 1601, 3001, 3003, 3004, 3021, 3022,
                              3101, 3102, 3103, 3104, 3105, 3106, 3107, 3108};
const Numbers kOutputs = {1401, 1404, 1405, 1501, 1502, 1503, 1504, 1505, 1506};
const Numbers kTransistor = {1804, 1805, 1806, 1807};
const Numbers kPIDControl = {4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009, 1106};
const Numbers kPIDSetPoint = {4010, 4011};
const Numbers kPIDFeedback = {4014, 4016, 4018, 4019};
const Numbers kBehindStartStop = kStartStop + kProtections + kOutputs + kTransistor;

inline bool LineOn(CSheetDriver& sheet, const char* name) {
    auto* line = sheet.Page() ? sheet.Page()->findChild<QFrame*>(name) : nullptr;
    return line && line->property("on").toBool();
}

// Presses the button, which opens the AI settings dialog, and works the dialog
// while it is up; the dialog is closed afterwards if the work left it open.
inline bool PressForAISettings(CSheetDriver& sheet, const char* button, std::function<void(QDialog&)> work) {
    if (!sheet.IsEnabled(button)) return false;
    bool worked = false;
    QTimer::singleShot(0, [&worked, work = std::move(work)] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(window);
            if (!dialog || window->objectName() != "aiSettingsDialog" || !window->isVisible()) continue;
            worked = true;
            work(*dialog);
            if (dialog->isVisible()) dialog->reject();
            return;
        }
    });
    sheet.Press(button);
    return worked;
}

template <class Widget>
Widget* In(QDialog& dialog, const char* name) {
    return dialog.findChild<Widget*>(name);
}

// The parameters the pages read, set back to the values the drive started
// with before every test, so no test sees another's choices.
const Numbers kKept = {9901, 9902, 9904, 1001, 1002, 1003, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1201,
                       1202, 1203, 1204, 1205, 1206, 1207, 1208, 1301, 1302, 1303, 1401, 1404, 1405, 1501,
                       1502, 1503, 1504, 1505, 1506, 1601, 1804, 1805, 1806, 1807, 1808, 2001, 2002, 2007,
                       2008, 2101, 2102, 2202, 2203, 3001, 4001, 4010, 4011, 4014, 4015, 4016, 4017};

// A host with both drives, the two builds installed under the names the drives' definitions give.
class MVR296Host : public SecondGenerationHost {
protected:
    static void StartModel(WORD node, WORD language = 0) {
        StartHost({{kGermanDrive, kEnglishDrive}, {"MVR297Wizard.so", "MVR296WizardGerman.so"}, node, language, kKept});
    }

    // The motor current typed on the motor page and Next pressed; the page on
    // show afterwards (-1: the wizard closed) and what the boxes said.
    struct TypedOutcome {
        int page = -1;
        std::vector<CString> told;
        QString limits;   // the row's minimum and maximum as shown, "0.2 33"
    };
    // Reference 2 refused by the drive on Next from the PID control page, then
    // taken: the page stays, then goes on; what the first Next told.
    static CPromptRecord RefuseReference2() {
        constexpr WORD kValueRefused = 0x9006;
        Sap()->RefuseWrites(11, 6, kValueRefused);
        int refusedOn = -1, takenOn = -1;
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            Sections(sheet, {"sectionPIDControl"});
            EXPECT_EQ(5, sheet.ActivePage());
            EXPECT_TRUE(sheet.Press("nextButton"));
            refusedOn = sheet.ActivePage();
            Sap()->RefuseWrites(11, 6, 0);
            EXPECT_TRUE(sheet.Press("nextButton"));
            takenOn = sheet.ActivePage();
            sheet.Press("cancelButton");
        });
        EXPECT_EQ(5, refusedOn);
        EXPECT_EQ(6, takenOn);
        std::vector<WORD> answers;   // the drive's to each write of 11.06
        for (const CRecordedWrite& write : host().Writes())
            if (write.parameter == 1106 && write.value == 19) answers.push_back(write.refused);
        EXPECT_EQ((std::vector<WORD>{kValueRefused, 0}), answers);
        EXPECT_EQ(1u, host().Prompt().Records().size());
        return host().Prompt().Records().empty() ? CPromptRecord{} : host().Prompt().Records()[0];
    }

    static TypedOutcome TypeMotorCurrent(const char* typed) {
        TypedOutcome outcome;
        host().Prompt().Clear();
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            Sections(sheet, {"sectionMotorSetup"});
            EXPECT_EQ(2, sheet.ActivePage());
            outcome.limits = sheet.Text("minimum9906") + " " + sheet.Text("maximum9906");
            EXPECT_TRUE(sheet.Type("value9906", typed));
            EXPECT_TRUE(sheet.Press("nextButton"));
            outcome.page = sheet.IsOpen() ? sheet.ActivePage() : -1;
            if (sheet.IsOpen()) sheet.Press("cancelButton");
        });
        outcome.told = host().Prompt().Texts();
        return outcome;
    }
};

class EnglishBuild : public MVR296Host {
protected:
    static void SetUpTestSuite() { StartModel(kEnglishDrive); }
};

class GermanBuild : public MVR296Host {
protected:
    static void SetUpTestSuite() { StartModel(kGermanDrive); }
};

}   // namespace gen2host
