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

// The same drive is shown twice, with the stored step switched on and then off. Only the step
// value depends on that switch: 2.5 appears as "2.50" in the first pass and as "0.00" in the
// second, while duration and unit come from the drive both times.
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
        // The target and this switch are set before OnInitDialog, because the fields are checked
        // right after that call.
        dialog.SetUseStepReference(online);
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.StepValueEdit()->text(), online ? "2.50" : "0.00") << "an offline document starts at 0";
        EXPECT_EQ(dialog.DurationEdit()->text(), "1500");
        EXPECT_EQ(dialog.UnitText(), "Hz");
        guitest::SaveSnapshot(&dialog, "step_function_settings");
    }
    // Without a target the dialog must still open, with zeros in both fields.
    CStepFunctionSettingsDlg empty(prompt);
    empty.OnInitDialog();
    EXPECT_EQ(empty.StepValueEdit()->text(), "0.00");
    EXPECT_EQ(empty.DurationEdit()->text(), "0");
}

TEST(StepFunctionSettings, OKStoresTheTypedValuesOrRefusesANegativeDuration) {
    // The expected messages are English literals, so the English texts have to stay loaded for the
    // whole test.
    const guitest::ScopedTexts texts(guitest::English());
    struct Case {
        const char* value;
        const char* duration;
        const char* stored;   // empty: the dialog stays open
        // Applies to the rows that name no message of their own. The rows that store something
        // have it too, but it is not compared there.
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
        // A new log for each case keeps one row's calls out of the next. It is declared before the
        // drive that writes to it and so outlives it.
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
        // Joining the calls checks their number and order as well as their values: "12,5" with
        // "200" must give the reference 12.5 first and the duration 200 second. A refused row
        // needs an empty log, so with "3.25" and "-5" the valid step may not be stored either.
        for (const std::string& entry : log) stored += (stored.empty() ? "" : ", ") + entry;
        EXPECT_EQ(stored, c.stored) << c.value << " / " << c.duration;
        // OnOK is called without running the dialog, whose result is not Accepted until something
        // accepts it. A refused row must therefore leave it unaccepted.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, *c.stored != '\0') << c.duration;
        if (*c.stored == '\0') {
            // Comparing the whole list also demands that exactly one message was shown.
            EXPECT_EQ(prompt.Messages(), std::vector<CString>{CString::FromUtf8(c.told)})
                << c.value << " / " << c.duration;
        } else {
            EXPECT_TRUE(prompt.Messages().empty());
        }
    }
}

// The step is checked as every typed value is: a step larger than the drive's
// whole reference range cannot give a reference within the limits and is
// refused with that range, nothing stored.
TEST(StepFunctionSettings, AStepLargerThanTheReferencesWholeRangeIsRefused) {
    // The limits belong to the range: -500 and 500 are stored, 500.1 is refused.
    const guitest::ScopedTexts texts(guitest::English());
    struct Case {
        const char* value;
        const char* stored;   // empty: refused
        const char* told = "";
    } cases[] = {
        {"-500", "SetStepReference -500, SetStepDuration 250"},
        {"500", "SetStepReference 500, SetStepDuration 250"},
        {"500.1", "",
         "Step value: 500.1 is more than the reference's whole range. Please enter a number from -500 to "
         "500 Hz."},
        {"-9999", "",
         "Step value: -9999 is more than the reference's whole range. Please enter a number from -500 to "
         "500 Hz."},
        {"x5", "", "Step value: \"x5\" is not a valid number. Please enter a number from -500 to 500 Hz."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        fake::Log log;
        fake::Target drive(log);
        // With this maximum and the unit below, the messages name the range "-500 to 500 Hz", even
        // for "x5", which is no number at all.
        drive.referenceMaximum = 500;
        drive.referenceResolution = 10;
        drive.unit = L"Hz";
        ScriptedPrompt prompt;
        CStepFunctionSettingsDlg dialog(prompt);
        dialog.SetTarget(&drive);
        dialog.OnInitDialog();
        dialog.StepValueEdit()->setText(c.value);
        dialog.DurationEdit()->setText("250");
        dialog.OnOK();
        std::string stored;
        for (const std::string& entry : log) stored += (stored.empty() ? "" : ", ") + entry;
        EXPECT_EQ(c.stored, stored);
        if (*c.stored) {
            EXPECT_TRUE(prompt.Messages().empty());
        } else {
            EXPECT_EQ(prompt.Messages(), std::vector<CString>{CString::FromUtf8(c.told)});
            EXPECT_EQ(QString::fromLatin1(c.value), dialog.StepValueEdit()->text()) << "the field keeps the text";
        }
    }
}
