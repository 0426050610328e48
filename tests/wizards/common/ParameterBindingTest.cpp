// The tools between controls and drive parameters: the check of typed values,
// binding and saving edits and lists, writes and reads by number, and the note
// of a structure change that the next activation turns into one re-read.
#include "WizardTestSupport.h"

#include <cstdint>

#include <QComboBox>

#include "CPageBindings.h"
#include "CQtWizardFields.h"
#include "CWizardHost.h"

using namespace wizardtest;

namespace {
constexpr WORD kMotorVoltage = 9905;   // index text "05"

CString Invalid(const RunFixture&, const CString& index = L"05") {
    return L"For parameter " + index + L" given value was invalid.\nPlease input valid value.";
}
CString OutOfType(const char* kind, const char* value) {
    return CString::FromUtf8(std::string("Value entered for parameter 05 is invalid for ") + kind +
                             " data (value entered was " + value + ").");
}
} // namespace

class ParameterBinding : public RunFixture {};

TEST_F(ParameterBinding, TypedValuesAreCheckedAgainstLimitsOrDataType) {
    struct Case {
        ScriptedParameter::Limits limits;
        const wchar_t* typed;
        bool accepted;
        CString message;          // empty: nothing shown
        const wchar_t* handedBack;
    };
    const CString invalid = Invalid(*this);
    const Case cases[] = {
        {{0, 100, 1, 8}, L"12,5", true, {}, L"12.5"},
        {{0, 100, 1, 8}, L"abc", true, {}, L"abc"},   // no number reads as 0
        {{10, 20, 1, 8}, L"abc", false, invalid, L"abc"},
        {{10, 20, 1, 8}, L"0", false, invalid, L"0"},   // 0 fits the type, not the limits
        {{10, 20, 1, 8}, L"10", true, {}, L"10"},
        {{10, 20, 1, 8}, L"  20", true, {}, L"  20"},
        {{10, 20, 1, 8}, L"20.01", false, invalid, L"20.01"},
        {{0, 0, 1, 1}, L"255", true, {}, L"255"},
        {{0, 0, 1, 1}, L"256", false, OutOfType("unsigned 8-bit", "256"), L"256"},
        {{0, 0, 1, 1}, L"-1", false, OutOfType("unsigned 8-bit", "-1"), L"-1"},
        {{0, 0, 1, 1}, L"-3,7", false, OutOfType("unsigned 8-bit", "-3"), L"-3.7"},
        {{0, 0, 1, 2}, L"40000", false, OutOfType("signed 16-bit", "40000"), L"40000"},
        {{0, 0, 1, 2}, L"-32769", false, OutOfType("signed 16-bit", "-32769"), L"-32769"},
        {{0, 0, 1, 2}, L"-32768", true, {}, L"-32768"},
        {{0, 0, 1, 2}, L"-1.9", true, {}, L"-1.9"},
        {{0, 0, 1, 2}, L"1e30", false, OutOfType("signed 16-bit", "-2147483648"), L"1e30"},
        {{0, 0, 1, 8}, L"65536", false, OutOfType("unsigned 16-bit", "65536"), L"65536"},
        {{0, 0, 1, 8}, L"65535", true, {}, L"65535"},
        // Any value of its own, but its raw value must fit the 16-bit register.
        {{0, 0, 1, 4}, L"65535", true, {}, L"65535"},
        {{0, 0, 1, 4}, L"-32768", true, {}, L"-32768"},
        {{0, 0, 1, 4}, L"70000", false, invalid, L"70000"},
        {{0, 0, 1, 4}, L"-1e9", false, invalid, L"-1e9"},
        {{0, 10000, 10, 8}, L"6553,5", true, {}, L"6553.5"},
        {{0, 10000, 10, 8}, L"7000", false, invalid, L"7000"},
        {{0, 0, 10, 2}, L"3276.8", false, invalid, L"3276.8"},
        {{0, 0, 1, 3}, L"5", false, L"Unknown datatype!", L"5"},
        {{0, 0, 1, 3}, L"0", true, {}, L"0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.typed).ToUtf8());
        FakeDrive local;
        ScriptedParameter& parameter = local.Add(kMotorVoltage, c.limits);
        prompt.Clear();
        CString text = c.typed;
        EXPECT_EQ(c.accepted, tools.ValidateParameterText(&parameter, text) == TRUE);
        EXPECT_EQ(CString(c.handedBack), text);
        if (c.message.IsEmpty()) {
            EXPECT_TRUE(prompt.Records().empty());
        } else {
            ASSERT_EQ(1u, prompt.Records().size());
            EXPECT_EQ(c.message, prompt.Records()[0].text);
            EXPECT_EQ(UINT(pvn::MB_OK | pvn::MB_ICONWARNING), prompt.Records()[0].style);
            EXPECT_EQ(CString(L"TestWizard"), prompt.Records()[0].caption);
        }
    }
}

TEST_F(ParameterBinding, ValueListsAndMissingParametersAreNotExaminedHere) {
    const CStringArray values{L"ONE", L"TWO"};
    ScriptedParameter& list = drive.Add(9902, {0, 1, 1, 8}, &values);
    CString text = L"anything";
    EXPECT_TRUE(tools.ValidateParameterText(&list, text));
    EXPECT_FALSE(tools.ValidateParameterText(nullptr, text));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(ParameterBinding, AnUnknownDataTypeShowsTheTableTextWhereTheBuildAsksForIt) {
    CWizardStringTable texts = FirstGenerationTexts();
    CString error;
    ASSERT_TRUE(texts.Parse("38 \"Unbekannter Datentyp!\"\n", L"own", error));
    CParameterBinding german(prompt, texts, L"TestWizard", {38});
    ScriptedParameter& parameter = drive.Add(kMotorVoltage, {0, 0, 1, 3});
    CString text = L"5";
    EXPECT_FALSE(german.ValidateParameterText(&parameter, text));
    EXPECT_EQ(std::vector<CString>{L"Unbekannter Datentyp!"}, Shown());
}

TEST_F(ParameterBinding, SavingAnEditWritesTheCheckedValue) {
    ScriptedParameter& current = drive.Add(9906, {0.2, 33.0, 10, 8});
    FakeField edit(L"12,5");
    EXPECT_TRUE(tools.SaveEditToParameter(&current, &edit));
    EXPECT_EQ(std::vector<WORD>{125}, current.written);
    EXPECT_TRUE(Shown().empty());

    edit.SetText(L"40");   // above 33: refused before anything is written
    EXPECT_FALSE(tools.SaveEditToParameter(&current, &edit));
    EXPECT_EQ(1, current.downloads);
    EXPECT_EQ(125, current.GetValue());
    EXPECT_FALSE(tools.SaveEditToParameter(nullptr, &edit));
    EXPECT_FALSE(tools.SaveEditToParameter(&current, nullptr));
}

// The drive still holds the old value after a refused write, so memory keeps it too.
TEST_F(ParameterBinding, AFailedWriteShowsWhyAndKeepsTheOldValueInMemory) {
    const CStringArray values{L"ONE", L"TWO", L"THREE"};
    ScriptedParameter& voltage = drive.Add(kMotorVoltage, {115, 760, 1, 8});
    ScriptedParameter& list = drive.Add(9902, {0, 2, 1, 8}, &values);
    voltage.SetValue(WORD{400}, false);
    voltage.downloadSucceeds = false;
    list.downloadSucceeds = false;
    FakeField edit(L"500");
    FakeField entry(L"THREE");
    WORD raw = 200;

    EXPECT_FALSE(tools.SaveEditToParameter(&voltage, &edit));
    EXPECT_FALSE(tools.SaveComboToParameter(&list, &entry));
    EXPECT_FALSE(tools.WriteWordByRegister(drive.Root(), L"9905", raw));
    EXPECT_FALSE(tools.WriteStringByRegister(drive.Root(), L"9905", L"300"));

    EXPECT_EQ(400, voltage.GetValue());
    EXPECT_EQ(0, list.GetValue());
    EXPECT_EQ(std::vector<CString>(4, L"write refused"), Shown());
    for (const CPromptRecord& record : prompt.Records())
        EXPECT_EQ(UINT(pvn::MB_OK | pvn::MB_ICONERROR), record.style);
}

// A write whose answer was lost may have reached the drive: any download attempt
// counts; a value refused before sending it does not.
TEST_F(ParameterBinding, EveryDownloadAttemptOfAStructureParameterMarksTheStructureChanged) {
    struct Case {
        bool affectsOthers;
        bool written;
        const wchar_t* typed;
        bool changed;
    };
    for (const Case c : {Case{true, true, L"2", true}, Case{true, false, L"2", true}, Case{false, true, L"2", false},
                         Case{false, false, L"2", false}, Case{true, true, L"5000", false}}) {
        SCOPED_TRACE(testing::Message() << c.affectsOthers << c.written << CString(c.typed).ToUtf8());
        FakeDrive local;
        ScriptedParameter& mode = local.Add(9904);
        mode.SetChangingAffectsToOtherParameters(c.affectsOthers ? 1 : 0);
        mode.downloadSucceeds = c.written;
        FakeField edit(c.typed);
        CParameterBinding run(prompt, app.Texts(), L"TestWizard", {});
        run.SaveEditToParameter(&mode, &edit);
        EXPECT_EQ(c.changed, run.IsParameterStructureChanged());
        run.RefreshIfStructureChanged(&local);
        run.RefreshIfStructureChanged(&local);
        EXPECT_EQ(c.changed ? 1 : 0, local.reloads);
        EXPECT_FALSE(run.IsParameterStructureChanged());
    }
}

TEST_F(ParameterBinding, WithoutADriveTheStructureNoteWaits) {
    ScriptedParameter& mode = drive.Add(9904);
    mode.SetChangingAffectsToOtherParameters(1);
    WORD raw = 2;
    ASSERT_TRUE(tools.WriteWordByRegister(drive.Root(), L"9904", raw));
    tools.RefreshIfStructureChanged(nullptr);
    EXPECT_TRUE(tools.IsParameterStructureChanged());
    tools.RefreshIfStructureChanged(&drive);
    EXPECT_EQ(1, drive.reloads);
}

TEST_F(ParameterBinding, BindingAnEditShowsTheParameterOrNotesItsAbsence) {
    ScriptedParameter& voltage = drive.Add(kMotorVoltage, {0.2, 33.0, 10, 8});
    voltage.SetValue(WORD{72}, false);
    FakeField label(L"label"), edit, unit, minimum, maximum;
    CString note;
    CParameter* found = nullptr;
    EXPECT_TRUE(tools.BindEditToParameter(drive.Root(), found, L"9905", &label, &edit, note, &unit, &minimum, &maximum));
    EXPECT_EQ(&voltage, found);
    EXPECT_EQ(CString(L"9905 NAME 9905"), label.GetText());
    EXPECT_EQ(CString(L"7.2"), edit.GetText());
    EXPECT_EQ(CString(L"V"), unit.GetText());
    EXPECT_EQ(CString(L"0.2"), minimum.GetText());
    EXPECT_EQ(CString(L"33"), maximum.GetText());
    EXPECT_TRUE(note.IsEmpty());

    voltage.uploadSucceeds = false;   // shown as held, reported, FALSE
    EXPECT_FALSE(tools.BindEditToParameter(drive.Root(), found, L"9905", &label, &edit, note));
    EXPECT_EQ(CString(L"7.2"), edit.GetText());
    EXPECT_EQ(std::vector<CString>{L"read failed"}, Shown());

    FakeField other(L"label 9950");
    EXPECT_TRUE(tools.BindEditToParameter(drive.Root(), found, L"9950", &other, &edit, note, &unit));
    EXPECT_EQ(nullptr, found);
    EXPECT_FALSE(edit.IsEnabled());
    EXPECT_EQ(CString(L"label 9950"), other.GetText());
    EXPECT_EQ(CString(L"V"), unit.GetText());
    EXPECT_EQ(CString(L"- Parameter 9950 not found from .par-file.\n\nUnable to use the specified parameter.\n"), note);
}

TEST_F(ParameterBinding, BindingAListLeavesOutExcludedEntriesAndShowsTheValue) {
    const CStringArray values{L"ONE", L"#excl#", L"THREE"};
    ScriptedParameter& macro = drive.Add(9902, {0, 2, 1, 8}, &values);
    macro.SetValue(WORD{2}, false);
    FakeField label, list(L"old"), unit(L"unit");
    list.AddString(L"stale");
    CString note;
    CParameter* found = nullptr;
    EXPECT_TRUE(tools.BindComboToParameter(drive.Root(), found, L"9902", &label, &list, note, &unit));
    EXPECT_EQ((std::vector<CString>{L"ONE", L"THREE"}), list.Entries());
    EXPECT_EQ(CString(L"THREE"), list.GetText());
    EXPECT_EQ(CString(L"V"), unit.GetText());

    macro.uploadSucceeds = false;   // entries shown, nothing chosen (also not the first), the rest untouched
    unit.SetText(L"unit");
    EXPECT_FALSE(tools.BindComboToParameter(drive.Root(), found, L"9902", &label, &list, note, &unit));
    EXPECT_EQ(2, list.GetCount());
    EXPECT_EQ(CString(), list.GetText());
    EXPECT_EQ(CString(L"unit"), unit.GetText());

    EXPECT_TRUE(tools.BindComboToParameter(drive.Root(), found, L"9951", &label, &list, note));
    EXPECT_EQ(0, list.GetCount());
    EXPECT_FALSE(list.IsEnabled());
    EXPECT_NE(-1, note.Find(L"Parameter 9951 not found"));
}

TEST_F(ParameterBinding, SavingAListSetsTheShownEntry) {
    const CStringArray values{L"ONE", L"TWO", L"THREE"};
    ScriptedParameter& macro = drive.Add(9902, {0, 2, 1, 8}, &values);
    FakeField list(L"TWO");
    EXPECT_TRUE(tools.SaveComboToParameter(&macro, &list));
    EXPECT_EQ(std::vector<WORD>{1}, macro.written);
    list.SetText(CString());   // nothing chosen: refused, nothing written
    EXPECT_FALSE(tools.SaveComboToParameter(&macro, &list));
    EXPECT_EQ(1, macro.downloads);
    EXPECT_EQ(std::vector<CString>{Invalid(*this, L"02")}, Shown());
}

// A list that also takes plain values would read an empty text as 0; with no
// entry shown nothing is written either.
TEST_F(ParameterBinding, AListShowingNoEntryIsRefusedAlsoWhenItTakesPlainValues) {
    const CStringArray values{L"NOT SEL", L"DI1"};
    ScriptedParameter& speed = drive.Add(1201, {0, 20, 1, 8}, &values);
    speed.SetValueListAndValueParameter(true);
    speed.SetValue(WORD{1}, false);
    FakeField list;
    EXPECT_FALSE(tools.SaveComboToParameter(&speed, &list));
    EXPECT_EQ(0, speed.downloads);
    EXPECT_EQ(1, speed.GetValue());
    ASSERT_EQ(1u, prompt.Records().size());
    EXPECT_EQ(Invalid(*this, L"01"), prompt.Records()[0].text);
    EXPECT_EQ(UINT(pvn::MB_OK | pvn::MB_ICONWARNING), prompt.Records()[0].style);
}

// Qt's combo box shows its first entry as soon as it has one; after a failed
// read the list shows none, and saving it writes nothing.
TEST_F(ParameterBinding, ARealListShowsNoEntryAfterAFailedReadAndIsNotWritten) {
    CWizardHost::Application();
    const CStringArray values{L"FORWARD", L"REVERSE", L"REQUEST"};
    ScriptedParameter& direction = drive.Add(1003, {1, 3, 1, 8}, &values);
    direction.SetValue(WORD{3}, false);
    QComboBox combo;
    CQtChoiceField list(&combo);
    CString note;
    CParameter* found = nullptr;
    ASSERT_TRUE(tools.BindComboToParameter(drive.Root(), found, L"1003", nullptr, &list, note));
    EXPECT_EQ(QString("REQUEST"), combo.currentText());

    direction.uploadSucceeds = false;
    EXPECT_FALSE(tools.BindComboToParameter(drive.Root(), found, L"1003", nullptr, &list, note));
    EXPECT_EQ(3, combo.count());
    EXPECT_EQ(-1, combo.currentIndex());
    EXPECT_EQ(CString(), list.GetText());
    prompt.Clear();
    EXPECT_FALSE(tools.SaveComboToParameter(found, &list));
    EXPECT_EQ(0, direction.downloads);
    EXPECT_EQ(std::vector<CString>{Invalid(*this, L"03")}, Shown());

    combo.setCurrentIndex(1);   // the user's choice is written
    EXPECT_TRUE(tools.SaveComboToParameter(found, &list));
    EXPECT_EQ(std::vector<WORD>{2}, direction.written);
}

TEST_F(ParameterBinding, ASortedListKeepsItsEntriesInAlphabeticalOrder) {
    CWizardHost::Application();
    QComboBox combo;
    CQtChoiceField sorted(&combo, CQtChoiceField::Order::Sorted);
    for (const wchar_t* entry : {L"SVENSKA", L"english", L"DEUTSCH", L"Espanol", L"ITALIANO"}) sorted.AddString(entry);
    QStringList shown;
    for (int i = 0; i < combo.count(); ++i) shown << combo.itemText(i);
    EXPECT_EQ((QStringList{"DEUTSCH", "english", "Espanol", "ITALIANO", "SVENSKA"}), shown);
    EXPECT_EQ(2, sorted.SelectString(L"ESPANOL"));
}

TEST_F(ParameterBinding, WritesAndReadsByNumber) {
    ScriptedParameter& reset = drive.Add(1601);
    reset.SetType(CParameter::kZeroOnly);
    WORD value = 5;
    EXPECT_FALSE(tools.WriteWordByRegister(drive.Root(), L"1601", value));   // takes only 0
    EXPECT_EQ(0, reset.downloads);
    value = 0;
    EXPECT_TRUE(tools.WriteWordByRegister(drive.Root(), L"1601", value));
    EXPECT_TRUE(tools.WriteStringByRegister(drive.Root(), L"1601", L"0"));
    EXPECT_EQ((std::vector<WORD>{0, 0}), reset.written);

    reset.SetValue(WORD{0}, false);
    WORD read = 77;
    EXPECT_TRUE(tools.ReadWordByRegister(drive.Root(), L"1601", read));
    EXPECT_EQ(0, read);
    reset.uploadSucceeds = false;
    read = 77;
    EXPECT_FALSE(tools.ReadWordByRegister(drive.Root(), L"1601", read));
    EXPECT_EQ(77, read);

    prompt.Clear();
    EXPECT_FALSE(tools.ReadWordByRegister(drive.Root(), L"4242", read));
    EXPECT_FALSE(tools.WriteWordByRegister(drive.Root(), L"4242", value));
    EXPECT_FALSE(tools.WriteWordByRegister(nullptr, L"1601", value));
    ASSERT_EQ(2u, prompt.Records().size());
    EXPECT_EQ(CString(L"Parameter 4242 not found from .par-file.\n\nUnable to use the specified parameter."),
              prompt.Records()[0].text);
    EXPECT_EQ(UINT(pvn::MB_OK), prompt.Records()[0].style);
}

TEST_F(ParameterBinding, AListEntryIsPreviewedInMemoryAsANumber) {
    const CStringArray signedValues{L"MINUS", L"ZERO", L"PLUS"};
    const CStringArray plainValues{L"OFF", L"ON"};
    ScriptedParameter& direction = drive.Add(1001, {-1, 1, 1, 2}, &signedValues);
    ScriptedParameter& flag = drive.Add(1002, {0, 1, 1, 8}, &plainValues);
    FakeField minus(L"MINUS"), on(L"ON"), unknown(L"NOTHING");
    int value = 9;
    EXPECT_TRUE(tools.ApplyComboToParameter(&minus, &direction, value));
    EXPECT_EQ(-1, value);
    EXPECT_TRUE(tools.ApplyComboToParameter(&on, &flag, value));
    EXPECT_EQ(1, value);
    value = 9;
    EXPECT_FALSE(tools.ApplyComboToParameter(&unknown, &flag, value));
    EXPECT_FALSE(tools.ApplyComboToParameter(&on, nullptr, value));
    EXPECT_EQ(9, value);
    EXPECT_EQ(0, direction.downloads + flag.downloads);
    EXPECT_FALSE(tools.IsParameterStructureChanged());
}

// A page whose rules use only some of its controls binds or writes them one by one.
TEST_F(ParameterBinding, APageBindsAndWritesOneControlAtATime) {
    ScriptedParameter& voltage = drive.Add(kMotorVoltage, {0, 1000, 1, 8});
    ScriptedParameter& current = drive.Add(9906, {0, 1000, 1, 8});
    FakeField voltageEdit, currentEdit, missingEdit;
    CPageBindings bindings;
    bindings.AddEdit(L"9905", &voltageEdit);
    bindings.AddEdit(L"9906", &currentEdit);
    bindings.AddEdit(L"9950", &missingEdit);
    CString note;
    EXPECT_TRUE(bindings.Bind(tools, drive.Root(), note));

    voltageEdit.SetText(L"380");
    currentEdit.SetText(L"7");
    EXPECT_TRUE(bindings.SaveOne(tools, drive.Root(), L"9906"));
    EXPECT_EQ(std::vector<WORD>{7}, current.written);
    EXPECT_TRUE(voltage.written.empty());
    // Neither a missing parameter nor a number the page does not show is written.
    EXPECT_TRUE(bindings.SaveOne(tools, drive.Root(), L"9950"));
    EXPECT_TRUE(bindings.SaveOne(tools, drive.Root(), L"1234"));

    CString again;
    voltage.SetValue(WORD{400}, false);
    EXPECT_TRUE(bindings.BindOne(tools, drive.Root(), L"9905", again));
    EXPECT_EQ(CString(L"400"), voltageEdit.GetText());
    EXPECT_EQ(CString(L"7"), currentEdit.GetText());
    EXPECT_TRUE(again.IsEmpty());
    EXPECT_TRUE(bindings.BindOne(tools, drive.Root(), L"9950", again));
    EXPECT_NE(-1, again.Find(L"Parameter 9950 not found"));
    voltage.downloadSucceeds = false;
    EXPECT_FALSE(bindings.SaveOne(tools, drive.Root(), L"9905"));
}

// A re-read of the drive's structure may drop a parameter the page found: it is
// not counted as written, and the page tells which ones it could not write.
TEST_F(ParameterBinding, AParameterGoneSinceBindingIsReportedNotCountedWritten) {
    drive.Add(kMotorVoltage);
    drive.Add(9906);
    FakeField voltageEdit, currentEdit;
    CPageBindings bindings;
    bindings.AddEdit(L"9905", &voltageEdit);
    bindings.AddEdit(L"9906", &currentEdit);
    CString note;
    ASSERT_TRUE(bindings.Bind(tools, drive.Root(), note));
    FakeDrive rebuilt;
    ScriptedParameter& current = rebuilt.Add(9906);
    voltageEdit.SetText(L"380");
    currentEdit.SetText(L"7");
    prompt.Clear();

    EXPECT_FALSE(bindings.Save(tools, rebuilt.Root()));
    EXPECT_EQ(std::vector<WORD>{7}, current.written);
    EXPECT_FALSE(bindings.SaveOne(tools, rebuilt.Root(), L"9905"));
    EXPECT_FALSE(bindings.Save(tools, rebuilt.Root(), {L"9905", L"9906"}));
    const CString line = L"- Parameter 9905 not found from .par-file.\n\nUnable to use the specified parameter.\n";
    EXPECT_EQ(std::vector<CString>(3, line), Shown());
}
