// The Step Function Settings dialog: what it shows of the drive's settings and
// what OK stores, with a comma as separator and a negative duration refused.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "AppTexts.h"
#include "CStepFunctionSettingsDlg.h"
#include "FakeTarget.h"
#include "GuiTestSupport.h"
#include "ScriptedPrompt.h"

TEST(StepFunctionSettings, TheFieldsShowTheDrivesSettingsAndOnlineTheStoredStep) {
    const guitest::ScopedTexts texts(guitest::English());
    fake::Log log;
    fake::Target drive(log);
    drive.stepReference = 2.5;
    drive.stepDuration = 1500;
    drive.unit = L"Hz";
    ScriptedPrompt prompt;
    for (bool online : {true, false}) {
        CStepFunctionSettingsDlg dialog(prompt);
        dialog.SetTarget(&drive);
        dialog.SetUseStepReference(online);
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.StepValueEdit()->text(), online ? "2.50" : "0.00") << "an offline document starts at 0";
        EXPECT_EQ(dialog.DurationEdit()->text(), "1500");
        EXPECT_EQ(dialog.UnitText(), "Hz");
        guitest::SaveSnapshot(&dialog, "step_function_settings");
    }
    CStepFunctionSettingsDlg empty(prompt);
    empty.OnInitDialog();
    EXPECT_EQ(empty.StepValueEdit()->text(), "0.00");
    EXPECT_EQ(empty.DurationEdit()->text(), "0");
}

TEST(StepFunctionSettings, OKStoresTheTypedValuesOrRefusesANegativeDuration) {
    const guitest::ScopedTexts texts(guitest::English());
    struct Case {
        const char* value;
        const char* duration;
        const char* stored;   // empty: the dialog stays open
        const char* told = "Step duration cannot be negative.";
    } cases[] = {
        {"12,5", "200", "SetStepReference 12.5, SetStepDuration 200"},
        {" 7 ", " 250 ", "SetStepReference 7, SetStepDuration 250"},
        // A field that holds no number is refused, never stored as 0.
        {"abc", "250", "", "Step value: \"abc\" is not a valid number. Please enter a number."},
        {"", "250", "", "Step value: \"\" is not a valid number. Please enter a number."},
        {"1e999", "250", "", "Step value: \"1e999\" is not a valid number. Please enter a number."},
        {"3", "250ms", "", "Duration of the step: \"250ms\" is not a whole number of milliseconds. Please enter one."},
        {"3", "2.5", "", "Duration of the step: \"2.5\" is not a whole number of milliseconds. Please enter one."},
        {"3.25", "-5", ""},
    };
    for (const Case& c : cases) {
        fake::Log log;
        fake::Target drive(log);
        ScriptedPrompt prompt;
        CStepFunctionSettingsDlg dialog(prompt);
        dialog.SetTarget(&drive);
        dialog.OnInitDialog();
        dialog.StepValueEdit()->setText(c.value);
        dialog.DurationEdit()->setText(c.duration);
        dialog.OnOK();
        std::string stored;
        for (const std::string& entry : log) stored += (stored.empty() ? "" : ", ") + entry;
        EXPECT_EQ(stored, c.stored) << c.value << " / " << c.duration;
        EXPECT_EQ(dialog.result() == QDialog::Accepted, *c.stored != '\0') << c.duration;
        if (*c.stored == '\0') {
            EXPECT_EQ(prompt.Messages(), std::vector<CString>{CString::FromUtf8(c.told)})
                << c.value << " / " << c.duration;
        } else {
            EXPECT_TRUE(prompt.Messages().empty());
        }
    }
}
