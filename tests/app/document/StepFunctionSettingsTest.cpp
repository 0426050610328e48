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
    } cases[] = {
        {"12,5", "200", "SetStepReference 12.5, SetStepDuration 200"},
        {"abc", "250ms", "SetStepReference 0, SetStepDuration 250"},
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
        EXPECT_EQ(prompt.WasShown(AppTexts::Load(14001)), *c.stored == '\0') << c.duration;
    }
}
