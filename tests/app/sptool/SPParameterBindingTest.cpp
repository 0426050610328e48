// Binding the tool's controls to drive parameters: finding, showing, checking,
// storing and showing again; missing parameters and failed transfers collected in
// the error list; refused values told at once. An edit saved, written and read
// back runs with the real parameter classes against the simulated drive
// (SPParameterTransferOnSimulatorTest.cpp).
#include <gmock/gmock.h>

#include "SPParameterBinding.h"
#include "SPTextIds.h"
#include "SPToolTestSupport.h"

using namespace sptest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
// The placeholder takes raw value 1 and is not offered in the combo box. RAMP PAIR 2 therefore has
// raw value 2 but combo index 1, and RAMP PAIR 3 has raw value 3 but index 2. Tests rely on this
// shift to tell a raw value from a position.
const std::vector<CString> kRamps{L"RAMP PAIR 1", L"#excl#", L"RAMP PAIR 2", L"RAMP PAIR 3"};
} // namespace

class SPBinding : public SPToolTest {
protected:
    ScriptedDrive m_drive;
    RecordingPrompt m_prompt;
    FakeControl m_label, m_edit, m_unit, m_minimum, m_maximum;
    FakeCombo m_combo;
    // Lines for missing parameters are added to what is already here, so a test that binds twice
    // finds both, or has to empty it in between.
    CString m_errorText;
    // Set by the binding as soon as the parameter is found, even if showing it then fails, and
    // null when there is none.
    CParameter* m_bound = nullptr;

    CParameterGroup* Root() { return SPGetRootGroup(&m_drive); }
    bool BindEdit(const wchar_t* number) {
        return SPBindEdit(Root(), m_tool.IsOnline(), m_bound, number, &m_label, &m_edit, m_errorText, &m_unit,
                          &m_minimum, &m_maximum);
    }
    bool BindCombo(const wchar_t* number) {
        return SPBindCombo(Root(), m_tool.IsOnline(), m_bound, number, &m_label, &m_combo, m_errorText);
    }
    // The binding stores its line with a leading dash and a line break. SPFindParameter on its own
    // stores the bare text, so this helper does not fit errors from a direct search.
    CString NotFoundLine(const wchar_t* number) {
        return L"- " + Text(sptext::kParameterNotFound, L"REPLACE", number) + L"\n";
    }
};

// A number is refused outside the range it must lie in: the limits, or the
// data type's, and never more than the register holds; the box names the
// parameter as the tool's rows do and gives the range.
TEST_F(SPBinding, TheValidationKeepsToTheLimitsOrToTheRangeOfTheDataType) {
    // A minimum and maximum that are both 0 mean that the parameter has no limits of its own, and
    // the range of the data type applies instead.
    struct Case {
        double minimum, maximum;
        int dataType;
        const wchar_t* text;
        const wchar_t* range;   // null: accepted
    };
    // A comma is accepted as the decimal sign, and blanks or a plus sign around the number do no
    // harm. Fractions are compared as typed: 100.01 is beyond 100 and -0.5 is below 0, although
    // cutting off the decimals would bring both into range.
    const Case cases[] = {
        {0, 100, 8, L"100", nullptr},
        {0, 100, 8, L"12,5", nullptr},
        {0, 100, 8, L" +7 ", nullptr},
        {0, 100, 8, L"100.01", L"0 to 100"},
        {-5, 5, 2, L"-6", L"-5 to 5"},
        {0, 0, 1, L"255", nullptr},
        {0, 0, 1, L"256", L"0 to 255"},
        {0, 0, 1, L"-0.5", L"0 to 255"},
        {0, 0, 2, L"-32768", nullptr},
        {0, 0, 2, L"32767", nullptr},
        {0, 0, 2, L"32768", L"-32768 to 32767"},
        {0, 0, 2, L"-32769.9", L"-32768 to 32767"},
        {0, 0, 8, L"65535", nullptr},
        {0, 0, 8, L"65536", L"0 to 65535"},
        {0, 0, 8, L"-1", L"0 to 65535"},
        // Any value of its own, but its raw value must fit the 16-bit register.
        {0, 0, 4, L"65535", nullptr},
        {0, 0, 4, L"-32768", nullptr},
        {0, 0, 4, L"70000", L"-32768 to 65535"},
        {0, 0, 4, L"1e9", L"-32768 to 65535"},
        {0, 0, 4, L"-123456", L"-32768 to 65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8() + " type " + std::to_string(c.dataType));
        ScriptedDrive drive;
        // Add takes the maximum as its last argument; the minimum has to be set separately.
        CParameter* parameter = drive.Add(8402, 0, c.maximum);
        parameter->SetMinValue(c.minimum);
        parameter->SetDataType(c.dataType);
        RecordingPrompt prompt;
        // The expected range doubles as the expected verdict: a null range means that the value is
        // accepted and no box may appear.
        EXPECT_EQ(c.range == nullptr, SPValidateValue(prompt, parameter, c.text));
        if (!c.range) {
            EXPECT_THAT(prompt.boxes, IsEmpty());
            continue;
        }
        ASSERT_EQ(1u, prompt.boxes.size());
        EXPECT_EQ(pvn::MB_ICONWARNING, prompt.boxes[0].icon);
        EXPECT_EQ(L"For parameter 8402 PARAM 8402, " + CString(c.text) +
                      L" is outside its limits. Please enter a number from " + c.range + L".",
                  prompt.boxes[0].text);
    }
    // A data type without a range of its own takes nothing.
    ScriptedDrive drive;
    // With both limits at 0 the data type has to supply the range, and type 3 has none, so even 1
    // is refused. The box then speaks of the data type instead of giving a range.
    CParameter* parameter = drive.Add(8402, 0, 0);
    parameter->SetDataType(3);
    RecordingPrompt prompt;
    EXPECT_FALSE(SPValidateValue(prompt, parameter, L"1"));
    ASSERT_EQ(1u, prompt.boxes.size());
    EXPECT_EQ(
        CString(L"For parameter 8402 PARAM 8402, the program cannot set a value of its data type: 1 was not set."),
        prompt.boxes[0].text);
}

// A text that is no number never reads as 0, also where 0 lies within the
// limits: it is refused with a box that names the parameter and its range.
TEST_F(SPBinding, ATextThatIsNoNumberIsRefusedWithTheParameterAndItsRange) {
    // The texts below include numbers followed by something else, such as 7 rpm and 1.2.3, so a
    // leading part that could be read is not enough. 1e999 is too large for a double and counts as
    // no number, whereas 1e9 in the test above is a number out of range.
    struct Case {
        double minimum, maximum;
        int dataType;
        const wchar_t* range;   // nullptr: the parameter takes any number the register holds
    };
    const Case parameters[] = {{0, 100, 8, L"0 to 100"},
                               {10, 100, 8, L"10 to 100"},
                               {-2.5, 2.5, 2, L"-2.5 to 2.5"},
                               {0, 0, 2, L"-32768 to 32767"},
                               {0, 0, 4, nullptr}};
    // Pairs each of the five ranges with each of the seven texts. Drive and prompt are new for
    // each pair, so exactly one box is expected every time.
    for (const Case& c : parameters)
        for (const wchar_t* text : {L"abc", L"x5", L"-", L"", L"1e999", L"7 rpm", L"1.2.3"}) {
            SCOPED_TRACE(CString(text).ToUtf8() + " range " + (c.range ? CString(c.range).ToUtf8() : "any"));
            ScriptedDrive drive;
            CParameter* parameter = drive.Add(8402, 0, c.maximum);
            parameter->SetMinValue(c.minimum);
            parameter->SetDataType(c.dataType);
            RecordingPrompt prompt;
            EXPECT_FALSE(SPValidateValue(prompt, parameter, text));
            ASSERT_EQ(1u, prompt.boxes.size());
            EXPECT_EQ(pvn::MB_ICONWARNING, prompt.boxes[0].icon);
            // A parameter with no range of its own still names one in the box: the values from
            // -32768 to 65535 that its register can hold.
            const CString expected = L"For parameter 8402 PARAM 8402, \"" + CString(text) +
                                     L"\" is not a valid number. Please enter a number from " +
                                     (c.range ? c.range : L"-32768 to 65535") + L".";
            EXPECT_EQ(expected, prompt.boxes[0].text);
        }
}

// 70000 would reach the drive as its low 16 bits, 4464.
TEST_F(SPBinding, ANumberBeyondItsRegisterIsRefusedAndNeverWritten) {
    // Online, so that a value slipping through the check would leave a write in the log.
    SetOnline(true);
    ScriptedParameter* parameter = m_drive.Add(8402, 7, 0);
    parameter->SetDataType(4);
    m_edit.text = L"70000";
    EXPECT_FALSE(SPSaveEdit(m_prompt, m_tool.IsOnline(), parameter, &m_edit));
    EXPECT_THAT(m_drive.log, IsEmpty());
    // The refusal comes before the local value is touched as well, so it still agrees with the
    // drive.
    EXPECT_EQ(7, parameter->GetValue());
    ASSERT_EQ(1u, m_prompt.boxes.size());
    EXPECT_EQ(CString(L"For parameter 8402 PARAM 8402, 70000 is outside its limits. Please enter a number from -32768 "
                      L"to 65535."),
              m_prompt.boxes[0].text);
}

TEST_F(SPBinding, ValueListsPassTheValidationUnlessTheyAlsoTakeFreeValues) {
    CParameter* list = m_drive.AddList(8422, kRamps);
    list->SetMinValue(1);
    EXPECT_TRUE(SPValidateValue(m_prompt, list, L"RAMP PAIR 2"));
    // A list that also takes free numbers takes its own named entries (in any
    // letter case) whatever its limits, and free numbers within them.
    list->SetValueListAndValueParameter(true);
    EXPECT_TRUE(SPValidateValue(m_prompt, list, L"RAMP PAIR 2"));
    EXPECT_TRUE(SPValidateValue(m_prompt, list, L"ramp pair 3"));
    EXPECT_TRUE(SPValidateValue(m_prompt, list, L"2"));
    EXPECT_THAT(m_prompt.boxes, IsEmpty());
    // Three refusals: the placeholder is no choice, RAMP PAIR 9 is not in the list, and 0 is below
    // the minimum of 1 although it is the raw value of RAMP PAIR 1.
    EXPECT_FALSE(SPValidateValue(m_prompt, list, L"#excl#"));
    EXPECT_FALSE(SPValidateValue(m_prompt, list, L"RAMP PAIR 9"));
    EXPECT_FALSE(SPValidateValue(m_prompt, list, L"0"));
    ASSERT_EQ(3u, m_prompt.boxes.size());
    // Compares the text just up to the lower limit, as this test does not set the upper one. Find
    // gives a negative result when the text is absent.
    EXPECT_GE(m_prompt.boxes[2].text.Find(L", 0 is outside its limits. Please enter a number from 1 to "), 0)
        << m_prompt.boxes[2].text.ToUtf8();
    // A missing parameter is refused silently; the count of boxes stays at three.
    EXPECT_FALSE(SPValidateValue(m_prompt, nullptr, L"1"));
    EXPECT_EQ(3u, m_prompt.boxes.size());
}

TEST_F(SPBinding, AnEditShowsNameValueUnitAndLimits) {
    // The minimum is not given and shows as 0, and the maximum keeps its decimal.
    m_drive.Add(8411, 80, 100.5);
    ASSERT_TRUE(BindEdit(L"8411"));
    ASSERT_NE(nullptr, m_bound);
    EXPECT_EQ(CString(L"8411 PARAM 8411"), m_label.text);
    EXPECT_EQ(CString(L"80"), m_edit.text);
    EXPECT_TRUE(m_edit.enabled);
    EXPECT_EQ(CString(L"0"), m_minimum.text);
    EXPECT_EQ(CString(L"100.5"), m_maximum.text);
    EXPECT_THAT(m_drive.log, IsEmpty());   // the local value, not read from the drive
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(SPBinding, MissingParametersDisableTheirControlsAndWaitInTheErrorList) {
    // Both texts are filled beforehand to tell clearing from leaving alone: the unit is emptied,
    // while the label keeps the number it had.
    m_unit.text = L"rpm";
    m_label.text = L"8411";
    // A missing parameter does not make the binding fail. It returns true with a null parameter,
    // so the caller can go on with its other rows and report the stored lines together.
    EXPECT_TRUE(BindEdit(L"8411"));
    EXPECT_EQ(nullptr, m_bound);
    EXPECT_FALSE(m_edit.enabled);
    EXPECT_EQ(CString(L"8411"), m_label.text);
    EXPECT_EQ(CString(), m_unit.text);
    EXPECT_TRUE(BindCombo(L"8422"));
    EXPECT_FALSE(m_combo.enabled);
    EXPECT_EQ(NotFoundLine(L"8411") + NotFoundLine(L"8422"), m_errorText);
    EXPECT_THAT(Errors(), ElementsAre(NotFoundLine(L"8411"), NotFoundLine(L"8422")));
    EXPECT_THAT(m_prompt.boxes, IsEmpty());
    EXPECT_THAT(m_prompt.warnings, IsEmpty());
}

TEST_F(SPBinding, BindingWithoutItsControlsFindsTheParameterButShowsNothing) {
    CParameter* parameter = m_drive.Add(8411);
    // Stands for a control whose window does not exist yet. The parameter is still found and
    // handed back, which is what collecting parameters without a window relies on, but the binding
    // returns false and the label stays empty.
    m_edit.window = false;
    EXPECT_FALSE(BindEdit(L"8411"));
    EXPECT_EQ(parameter, m_bound);
    EXPECT_EQ(CString(), m_label.text);
    EXPECT_FALSE(SPBindCombo(Root(), m_tool.IsOnline(), m_bound, L"8411", nullptr, &m_combo, m_errorText));
    EXPECT_EQ(parameter, m_bound);
}

TEST_F(SPBinding, AComboListsTheValueListWithoutPlaceholdersAndSelectsTheValue) {
    // The value is raw value 2. With the placeholder gone its entry is at index 1, so selecting by
    // raw value would pick RAMP PAIR 3.
    m_drive.AddList(8422, kRamps, 2);
    ASSERT_TRUE(BindCombo(L"8422"));
    EXPECT_THAT(m_combo.entries, ElementsAre(CString(L"RAMP PAIR 1"), CString(L"RAMP PAIR 2"), CString(L"RAMP PAIR 3")));
    ASSERT_EQ(1, m_combo.selected);
    EXPECT_EQ(CString(L"RAMP PAIR 2"), m_combo.entries[1]);
    EXPECT_EQ(CString(L"8422 PARAM 8422"), m_label.text);
    EXPECT_FALSE(m_combo.editable);
}

TEST_F(SPBinding, AValueOutsideTheListDisablesTheComboUnlessFreeValuesAreTaken) {
    // Raw value 7 lies beyond the four texts. Without free values there is nothing to select, so
    // the combo box is disabled and left unfilled.
    m_drive.AddList(8422, kRamps, 7);
    EXPECT_FALSE(BindCombo(L"8422"));
    EXPECT_FALSE(m_combo.enabled);
    EXPECT_THAT(m_combo.entries, IsEmpty());
    const CString line = L"- " + Text(sptext::kValueListNotFound, L"REPLACE", L"8422") + L"\n";
    EXPECT_EQ(line, m_errorText);
    EXPECT_THAT(Errors(), ElementsAre(line));

    // The error list and the error text both gather lines, so both are emptied before the second
    // attempt.
    CErrorStorage::ClearErrorArray();
    m_errorText.Empty();
    // The failed binding had still found the parameter, so m_bound can be used here.
    m_bound->SetValueListAndValueParameter(true);
    EXPECT_TRUE(BindCombo(L"8422"));
    EXPECT_TRUE(m_combo.enabled);
    EXPECT_TRUE(m_combo.editable);
    // A free value matches no entry: nothing is selected, and the number stands in the edit part
    // of the box.
    EXPECT_EQ(-1, m_combo.selected);
    EXPECT_EQ(CString(L"7"), m_combo.text);
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(SPBinding, UnreadValueListTextsAreReadOnlineAndAFailedReadFailsTheBinding) {
    struct Case {
        int online;
        bool failRead;
        bool bound;
        std::vector<std::string> log;
    };
    // Offline nothing is read and the binding passes with the texts it has. Online one read goes
    // out for each parameter, and its failure makes the binding fail.
    const Case cases[] = {
        {0, false, true, {}},
        {1, false, true, {"up 8422", "up 8411"}},
        {1, true, false, {"up 8422", "up 8411"}},
    };
    for (const Case& c : cases) {
        // Gives the passes the traces 0, 10 and 11.
        SCOPED_TRACE(c.online * 10 + c.failRead);
        ScriptedDrive drive;
        CErrorStorage::ClearErrorArray();
        SetOnline(c.online);
        ScriptedParameter* combo = drive.AddList(8422, kRamps);
        ScriptedParameter* edit = drive.AddList(8411, kRamps);
        combo->textsReadable = false;   // the combo tries to read them first, and fails
        for (ScriptedParameter* parameter : {combo, edit}) {
            parameter->HoldTextsInDrive();
            // One failed upload for each parameter is enough, since the log shows a single read
            // for each.
            parameter->failUploads = c.failRead ? 1 : 0;
        }
        CParameter* bound = nullptr;
        // Filled beforehand to show that a failed read replaces the text, whereas a missing
        // parameter adds a line to it.
        CString errorText = L"earlier line\n";
        FakeControl label, field;
        FakeCombo list;
        CParameterGroup* root = SPGetRootGroup(&drive);
        EXPECT_EQ(c.bound, SPBindCombo(root, m_tool.IsOnline(), bound, L"8422", &label, &list, errorText));
        EXPECT_EQ(c.bound, SPBindEdit(root, m_tool.IsOnline(), bound, L"8411", &label, &field, errorText));
        EXPECT_EQ(c.log, drive.log);
        if (c.failRead) {
            // The edit is bound second, so its message is the one left in the text. The error list
            // keeps both, in binding order.
            EXPECT_EQ(CString(L"upload of 8411 failed"), errorText);
            EXPECT_THAT(Errors(), ElementsAre(CString(L"upload of 8422 failed"), CString(L"upload of 8411 failed")));
            EXPECT_EQ(-1, list.selected);
        } else {
            EXPECT_THAT(Errors(), IsEmpty());
        }
    }
}

TEST_F(SPBinding, SavingAComboMatchesEntriesByTextNotByPosition) {
    SetOnline(true);
    ScriptedParameter* parameter = m_drive.AddList(8422, kRamps);
    ASSERT_TRUE(BindCombo(L"8422"));
    // The picked entry is at index 2 but has raw value 3. Saving by position would write 2, which
    // is RAMP PAIR 2.
    m_combo.Pick(L"RAMP PAIR 3");
    ASSERT_TRUE(SPSaveCombo(m_prompt, m_tool.IsOnline(), parameter, &m_combo));
    EXPECT_EQ(3, parameter->driveValue);   // the placeholder keeps its value
    EXPECT_EQ(2, m_combo.selected);
    EXPECT_THAT(m_drive.log, ElementsAre("down 8422=3", "up 8422"));

    m_drive.log.clear();
    // The value equals the stored one, so saving succeeds without writing or reading the drive.
    EXPECT_TRUE(SPSaveCombo(m_prompt, m_tool.IsOnline(), parameter, &m_combo));   // unchanged
    EXPECT_THAT(m_drive.log, IsEmpty());
    ScriptedParameter* number = m_drive.Add(8411, 0, 100);
    m_combo.Type(L"55");
    // Succeeds although 55 is not stored: this function leaves a parameter without a value list
    // alone and does not count that as an error.
    EXPECT_TRUE(SPSaveCombo(m_prompt, m_tool.IsOnline(), number, &m_combo));   // not a value list: nothing to do
    EXPECT_THAT(m_drive.log, IsEmpty());
}

TEST_F(SPBinding, AFreeValueTypedIntoAValueListComboIsStored) {
    SetOnline(true);
    ScriptedParameter* parameter = m_drive.AddList(1102, kRamps);
    // The limit matters just for typed numbers: 57 is inside it and 101 is one step outside.
    parameter->SetMaxValue(100);
    parameter->SetValueListAndValueParameter(true);
    ASSERT_TRUE(BindCombo(L"1102"));
    m_combo.Type(L"57");
    ASSERT_TRUE(SPSaveCombo(m_prompt, m_tool.IsOnline(), parameter, &m_combo));
    EXPECT_EQ(57, parameter->driveValue);
    EXPECT_EQ(CString(L"57"), m_combo.text);
    m_combo.Type(L"101");
    // The refusal gives one box and writes nothing, so the drive keeps the 57 stored before.
    EXPECT_FALSE(SPSaveCombo(m_prompt, m_tool.IsOnline(), parameter, &m_combo));
    EXPECT_EQ(1u, m_prompt.boxes.size());
    EXPECT_EQ(57, parameter->driveValue);
}

TEST_F(SPBinding, FindingReportingAndReadiness) {
    CParameter* const earlier = m_drive.Add(8411);
    CParameter* untouched = earlier;
    // An empty number counts as success and leaves the pointer as it was, so a caller must not
    // take true to mean that a parameter was found.
    EXPECT_TRUE(SPFindParameter(Root(), untouched, CString()));
    EXPECT_EQ(earlier, untouched);
    CParameter* found = nullptr;
    EXPECT_FALSE(SPFindParameter(Root(), found, L"8402"));
    EXPECT_THAT(Errors(), ElementsAre(Text(sptext::kParameterNotFound, L"REPLACE", L"8402")));

    // An empty text reports nothing and also leaves the stored error where it is, to be shown by
    // the next report.
    SPReportError(m_prompt, CString());
    EXPECT_THAT(m_prompt.warnings, IsEmpty());
    SPReportError(m_prompt, L"start failed");
    ASSERT_EQ(1u, m_prompt.warnings.size());
    // Stored errors come first and the reported one last, all in a single list, and the store is
    // empty afterwards.
    EXPECT_THAT(m_prompt.warnings[0], ElementsAre(Text(sptext::kParameterNotFound, L"REPLACE", L"8402"),
                                                  CString(L"start failed")));
    EXPECT_THAT(Errors(), IsEmpty());

    ScriptedParameter* list = m_drive.AddList(8422, kRamps);
    // Readiness is about the value list's texts: a list is ready once they are read, a plain
    // number needs none, and a null parameter is never ready.
    EXPECT_FALSE(SPIsParameterReady(nullptr));
    EXPECT_TRUE(SPIsParameterReady(list));
    list->HoldTextsInDrive();
    EXPECT_FALSE(SPIsParameterReady(list));
    EXPECT_TRUE(SPIsParameterReady(m_drive.Add(8412)));
}

TEST_F(SPBinding, TheStatusTextIsTheDrivesTextForTheValue) {
    ScriptedParameter* status = m_drive.Add(167, 2, 4);
    FakeControl text;
    CString error;
    // Offline there is no current status to show, so the call returns false and does not touch the
    // drive.
    EXPECT_FALSE(SPShowValueListText(m_tool.IsOnline(), &text, status, error));   // offline
    EXPECT_THAT(m_drive.log, IsEmpty());

    SetOnline(true);
    EXPECT_TRUE(SPShowValueListText(m_tool.IsOnline(), &text, status, error));
    // Having no text for a value is not a failure: the call returns true and shows the substitute
    // text. The same happens below for value 9, which the loaded texts do not name.
    EXPECT_EQ(Text(sptext::kNoValueText), text.text);   // no drive texts
    m_drive.texts = std::make_unique<CSAPDriveTexts>();
    m_drive.texts->SetTarget(&m_drive);
    ASSERT_TRUE(m_drive.texts->LoadTextFile(CString::FromUtf8(PVN_DRIVES_DIR "/MVR296Texts.txt")));
    EXPECT_TRUE(SPShowValueListText(m_tool.IsOnline(), &text, status, error));
    EXPECT_EQ(CString(L"PAUSED"), text.text);
    // Changed on the drive alone, not in the local parameter. The new result below shows that each
    // call reads the value again.
    status->driveValue = 9;
    EXPECT_TRUE(SPShowValueListText(m_tool.IsOnline(), &text, status, error));
    EXPECT_EQ(Text(sptext::kNoValueText), text.text);
    // Without a control there is nowhere to show the text, and the call still succeeds.
    EXPECT_TRUE(SPShowValueListText(m_tool.IsOnline(), nullptr, status, error));

    status->failUploads = 1;
    EXPECT_FALSE(SPShowValueListText(m_tool.IsOnline(), &text, status, error));
    // A failed read is handed back in the error text, for the caller to report.
    EXPECT_EQ(CString(L"upload of 167 failed"), error);
}

TEST_F(SPBinding, AStateBoxShowsRegisterNameAndValue) {
    FakeControl name, value;
    // A null parameter is accepted and leaves both texts blank, so a box can be filled without
    // first checking that each parameter exists.
    EXPECT_TRUE(SPShowParameterLabel(nullptr, &name, &value));
    EXPECT_EQ(CString(), name.text);
    EXPECT_TRUE(SPShowParameterLabel(m_drive.AddList(8422, kRamps, 2), &name, &value));
    EXPECT_EQ(CString(L"8422 PARAM 8422"), name.text);
    EXPECT_EQ(CString(L"RAMP PAIR 2"), value.text);
}
