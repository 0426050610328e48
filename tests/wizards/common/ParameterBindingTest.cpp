// The tools between controls and drive parameters: the check of typed values,
// binding and saving edits and lists, writes and reads by number, and the note
// of a structure change that the next activation turns into one re-read. The
// writes and reads themselves run with the real parameter classes on a drive
// the simulator serves; the rules around them on a drive in memory.
#include "WizardTestSupport.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include <QComboBox>

#include "CErrorStorage.h"
#include "CFunctionTable.h"
#include "CLibraryDriveFixture.h"
#include "CPageBindings.h"
#include "CQtWizardFields.h"
#include "CSAPDriveModel.h"
#include "CWizardHost.h"
#include "ValueText.h"

using namespace wizardtest;

namespace {
constexpr WORD kMotorVoltage = 9905;   // named "9905 NAME 9905", unit V

// The parameter named as its row names it, with its limits where it has any.
CString Invalid(const CString& named) {
    return L"For parameter " + named + L" given value was invalid.\nPlease input valid value.";
}
// The refusals of a typed value: the parameter as its row names it, what was
// typed and the range a number must lie in, with the unit.
CString NotANumber(const wchar_t* typed, const wchar_t* range) {
    return L"For parameter 9905 NAME 9905, \"" + CString(typed) +
           L"\" is not a valid number. Please enter a number from " + range + L" V.";
}
CString Outside(const wchar_t* typed, const wchar_t* range) {
    return L"For parameter 9905 NAME 9905, " + CString(typed) + L" is outside its limits. Please enter a number from " +
           range + L" V.";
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
    const Case cases[] = {
        {{0, 100, 1, 8}, L"12,5", true, {}, L"12.5"},
        {{0, 100, 1, 8}, L" 7 ", true, {}, L" 7 "},
        // A text that is no number is refused, also where 0 would lie within the limits.
        {{0, 100, 1, 8}, L"abc", false, NotANumber(L"abc", L"0 to 100"), L"abc"},
        {{0, 100, 1, 8}, L"x5", false, NotANumber(L"x5", L"0 to 100"), L"x5"},
        {{0, 100, 1, 8}, L"-", false, NotANumber(L"-", L"0 to 100"), L"-"},
        {{0, 100, 1, 8}, L"", false, NotANumber(L"", L"0 to 100"), L""},
        {{0, 100, 1, 8}, L"1e999", false, NotANumber(L"1e999", L"0 to 100"), L"1e999"},
        {{0, 100, 1, 8}, L"12,5,0", false, NotANumber(L"12,5,0", L"0 to 100"), L"12,5,0"},
        {{10, 20, 1, 8}, L"abc", false, NotANumber(L"abc", L"10 to 20"), L"abc"},
        {{0, 0, 1, 1}, L"abc", false, NotANumber(L"abc", L"0 to 255"), L"abc"},
        {{0, 0, 1, 4}, L"abc", false, NotANumber(L"abc", L"-32768 to 65535"), L"abc"},
        // A number outside the range is refused with it, never fitted to a limit.
        {{10, 20, 1, 8}, L"0", false, Outside(L"0", L"10 to 20"), L"0"},   // 0 fits the type, not the limits
        {{10, 20, 1, 8}, L"10", true, {}, L"10"},
        {{10, 20, 1, 8}, L"  20", true, {}, L"  20"},
        {{10, 20, 1, 8}, L"20.01", false, Outside(L"20.01", L"10 to 20"), L"20.01"},
        {{0, 0, 1, 1}, L"255", true, {}, L"255"},
        {{0, 0, 1, 1}, L"256", false, Outside(L"256", L"0 to 255"), L"256"},
        {{0, 0, 1, 1}, L"-1", false, Outside(L"-1", L"0 to 255"), L"-1"},
        {{0, 0, 1, 1}, L"-3,7", false, Outside(L"-3,7", L"0 to 255"), L"-3.7"},
        {{0, 0, 1, 2}, L"40000", false, Outside(L"40000", L"-32768 to 32767"), L"40000"},
        {{0, 0, 1, 2}, L"-32769", false, Outside(L"-32769", L"-32768 to 32767"), L"-32769"},
        {{0, 0, 1, 2}, L"-32768", true, {}, L"-32768"},
        {{0, 0, 1, 2}, L"-1.9", true, {}, L"-1.9"},
        {{0, 0, 1, 2}, L"1e30", false, Outside(L"1e30", L"-32768 to 32767"), L"1e30"},
        {{0, 0, 1, 8}, L"65536", false, Outside(L"65536", L"0 to 65535"), L"65536"},
        {{0, 0, 1, 8}, L"65535", true, {}, L"65535"},
        // Any value of its own, but its raw value must fit the 16-bit register.
        {{0, 0, 1, 4}, L"65535", true, {}, L"65535"},
        {{0, 0, 1, 4}, L"-32768", true, {}, L"-32768"},
        {{0, 0, 1, 4}, L"70000", false, Outside(L"70000", L"-32768 to 65535"), L"70000"},
        {{0, 0, 1, 4}, L"-1e9", false, Outside(L"-1e9", L"-32768 to 65535"), L"-1e9"},
        {{0, 10000, 10, 8}, L"6553,5", true, {}, L"6553.5"},
        {{0, 10000, 10, 8}, L"7000", false, Outside(L"7000", L"0 to 6553.5"), L"7000"},
        {{0, 0, 10, 2}, L"3276.8", false, Outside(L"3276.8", L"-3276.8 to 3276.7"), L"3276.8"},
        // A data type without a range of its own takes no number, 0 neither.
        {{0, 0, 1, 3}, L"5", false, L"Unknown datatype!", L"5"},
        {{0, 0, 1, 3}, L"0", false, L"Unknown datatype!", L"0"},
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
            EXPECT_EQ(CString(L"Test Wizard"), prompt.Records()[0].caption);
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

// The German tables name the field as the English do and write the limits with
// the decimal comma and the unit, in both refusals.
TEST_F(ParameterBinding, GermanRefusalsNameTheFieldOneWayWithTheDecimalComma) {
    CWizardStringTable texts;
    CString error;
    ASSERT_TRUE(texts.Parse(
        ReadFile(std::string(PVN_SOURCE_DIR) + "/wizards/common-gen2/texts/second-generation.ger.txt"), L"ger", error))
        << error.ToUtf8();
    CParameterBinding german(prompt, texts, L"TestWizard", {});
    ScriptedParameter& current = drive.Add(9906, {0.2, 33, 10, 8});
    for (const wchar_t* typed : {L"40", L"0,1", L"x5"}) {
        CString text = typed;
        EXPECT_FALSE(german.ValidateParameterText(&current, text)) << CString(typed).ToUtf8();
    }
    EXPECT_EQ(
        (std::vector<CString>{
            L"Für Parameter 9906 NAME 9906 liegt 40 außerhalb der Grenzen. Bitte geben Sie eine Zahl von 0,2 bis "
            L"33 V ein.",
            L"Für Parameter 9906 NAME 9906 liegt 0,1 außerhalb der Grenzen. Bitte geben Sie eine Zahl von 0,2 bis "
            L"33 V ein.",
            L"Für Parameter 9906 NAME 9906 ist „x5“ keine gültige Zahl. Bitte geben Sie eine Zahl von 0,2 bis 33 V "
            L"ein."}),
        Shown());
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

// The drive's structure follows the value of such a parameter: written with
// the value the drive was last seen holding (read, or written and answered, by
// the tools) it is as it was, whatever came of the write, and nothing is read
// again; another value, or one the tools never saw the drive hold, has it read.
TEST_F(ParameterBinding, AStructureParameterWrittenWithTheValueTheDriveHoldsChangesNothing) {
    enum class Seen { Never, Read, Written };
    struct Case {
        const char* name;
        Seen seen;
        const wchar_t* typed;
        bool written;
        bool changed;
    };
    const Case cases[] = {
        {"never seen", Seen::Never, L"2", true, true},
        {"read, the same", Seen::Read, L"2", true, false},
        {"read, the same, refused", Seen::Read, L"2", false, false},
        {"read, another", Seen::Read, L"3", true, true},
        {"read, another, refused", Seen::Read, L"3", false, true},
        {"written, the same", Seen::Written, L"3", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDrive local;
        ScriptedParameter& mode = local.Add(9904);
        mode.SetChangingAffectsToOtherParameters(1);
        mode.SetValue(2, false);
        CParameterBinding run(prompt, app.Texts(), L"TestWizard", {});
        if (c.seen == Seen::Read) {
            ASSERT_TRUE(run.UploadParameter(&mode));
        } else if (c.seen == Seen::Written) {
            FakeField first(L"3");
            ASSERT_TRUE(run.SaveEditToParameter(&mode, &first));
            run.RefreshIfStructureChanged(&local);
            local.reloads = 0;
        }
        mode.downloadSucceeds = c.written;
        FakeField edit(c.typed);
        run.SaveEditToParameter(&mode, &edit);
        EXPECT_EQ(c.changed, run.IsParameterStructureChanged());
        run.RefreshIfStructureChanged(&local);
        EXPECT_EQ(c.changed ? 1 : 0, local.reloads);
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
    EXPECT_NE(-1, note.Find(L"Parameter 9951 was not found"));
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
    EXPECT_EQ(Invalid(L"1201 NAME 1201"), prompt.Records()[0].text);
    EXPECT_EQ(UINT(pvn::MB_OK | pvn::MB_ICONWARNING), prompt.Records()[0].style);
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
    EXPECT_NE(-1, again.Find(L"Parameter 9950 was not found"));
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
    const CString line =
        L"- Parameter 9905 was not found in the drive's parameters.\n\nUnable to use the specified parameter.\n";
    EXPECT_EQ(std::vector<CString>(3, line), Shown());
}

// --- on a drive of the sample library served by the simulator ---

namespace {

constexpr WORD kNode = 1;   // MVR612, a register drive
using FaultKind = CFaultInjector::Kind;

// The same tools on a register drive of the sample library with the real
// parameter classes, served by the in-process simulator: what is written and
// read is what the drive holds. Each write that reaches the drive is kept.
class ParameterBindingOnSimulator : public CLibraryDriveFixture {
protected:
    void SetUp() override {
        CLibraryDriveFixture::SetUp();
        CErrorStorage::ClearErrorArray();
        ServeLibrary({kNode});
        m_drive = BuildDrive(kNode);
        ASSERT_NE(nullptr, m_drive);
        UseTimeOut(kNode, kFaultTimeOutMs);
        CParameterSet* root = nullptr;
        ASSERT_TRUE(m_drive->GetParameterSet(root));
        m_root = dynamic_cast<CParameterGroup*>(root);
        ASSERT_NE(nullptr, m_root);
        CParameterSet::SetOnline(true);
        Drive().SetWriteObserver([this](std::uint16_t reg, std::uint16_t value, std::uint8_t refused) {
            if (refused) return;
            std::lock_guard<std::mutex> lock(m_writesLock);
            m_writes[reg].push_back(value);
        });
    }
    void TearDown() override {
        if (m_simulator.Drive(kNode)) Drive().SetWriteObserver({});
        CParameterSet::SetOnline(false);
        m_drive.reset();
        CErrorStorage::ClearErrorArray();
        CLibraryDriveFixture::TearDown();
        EXPECT_TRUE(libraryMessages.empty()) << libraryMessages.front().ToUtf8();
    }

    CSimulatedDrive& Drive() { return *m_simulator.Drive(kNode); }
    // The parameter as the drive holds it: read first.
    CParameter& Read(WORD reg) {
        CParameter* parameter = ParameterAt(*m_drive, reg);
        EXPECT_NE(nullptr, parameter);
        EXPECT_EQ(1, parameter->DoUpload()) << parameter->GetLastError(0).ToUtf8();
        return *parameter;
    }
    // The values written into the register that the drive took.
    std::vector<WORD> Written(WORD reg) {
        std::lock_guard<std::mutex> lock(m_writesLock);
        const auto& values = m_writes[reg];
        return {values.begin(), values.end()};
    }
    std::uint16_t Held(WORD reg) { return HeldValue(kNode, reg); }
    std::vector<CString> Shown() const { return prompt.Texts(); }

    CScriptedPrompt prompt;
    std::vector<CString> libraryMessages;
    pvn::ScopedMessageHandler libraryBoxes{[this](const CString& text, const CString&, UINT) {
        libraryMessages.push_back(text);
        return static_cast<int>(pvn::IDOK);
    }};
    CWizardPlugin plugin{"TestWizard", {}, [](CWizardApp&, CTarget*) { return std::unique_ptr<CWizardSheet>(); }};
    CWizardApp app{plugin, prompt, FirstGenerationTexts()};
    CParameterBinding& tools = app.Tools();
    std::unique_ptr<CTarget> m_drive;
    CParameterGroup* m_root = nullptr;
    std::mutex m_writesLock;
    std::map<WORD, std::vector<std::uint16_t>> m_writes;
};

} // namespace

// 99.06 takes 0.2 to 33.0 A in 0.1 A steps.
TEST_F(ParameterBindingOnSimulator, SavingAnEditWritesTheCheckedValue) {
    CParameter& current = Read(9906);
    FakeField edit(L"12,5");
    EXPECT_TRUE(tools.SaveEditToParameter(&current, &edit));
    EXPECT_EQ(std::vector<WORD>{125}, Written(9906));
    EXPECT_EQ(125, Held(9906));
    EXPECT_TRUE(Shown().empty());

    edit.SetText(L"40");   // above 33: refused before anything is written
    EXPECT_FALSE(tools.SaveEditToParameter(&current, &edit));
    EXPECT_EQ(std::vector<WORD>{125}, Written(9906));
    EXPECT_EQ(125, current.GetValue());
    EXPECT_FALSE(tools.SaveEditToParameter(nullptr, &edit));
    EXPECT_FALSE(tools.SaveEditToParameter(&current, nullptr));
}

// 99.02 is a list of ten macros held as 1 to 10.
TEST_F(ParameterBindingOnSimulator, SavingAListSetsTheShownEntry) {
    CParameter& macro = Read(9902);
    FakeField list(L"3-WIRE");
    EXPECT_TRUE(tools.SaveComboToParameter(&macro, &list));
    EXPECT_EQ(std::vector<WORD>{2}, Written(9902));
    EXPECT_EQ(2, Held(9902));
    list.SetText(CString());   // nothing chosen: refused, nothing written
    EXPECT_FALSE(tools.SaveComboToParameter(&macro, &list));
    EXPECT_EQ(std::vector<WORD>{2}, Written(9902));
    EXPECT_EQ(
        std::vector<CString>{L"For parameter 9902 APPLIC MACRO given value was invalid.\nPlease input valid value."},
        Shown());
}

// The drive refuses the writes: it still holds the old values, so memory keeps
// them too, and each failure is shown with the reason the write gave; a value
// the page sets itself in the wizard's words, with the parameter and the value,
// and the drive's reason after them on the same line.
TEST_F(ParameterBindingOnSimulator, AFailedWriteShowsWhyAndKeepsTheOldValueInMemory) {
    Drive().Define(9905, {400, 115, 760, false});
    Drive().Define(9902, {1, 1, 10, false});
    CParameter& voltage = Read(9905);
    CParameter& list = Read(9902);
    FakeField edit(L"500");
    FakeField entry(L"ALTERNATE");
    WORD raw = 200;

    EXPECT_FALSE(tools.SaveEditToParameter(&voltage, &edit));
    EXPECT_FALSE(tools.SaveComboToParameter(&list, &entry));
    EXPECT_FALSE(tools.WriteWordByRegister(m_root, L"9905", raw));
    EXPECT_FALSE(tools.WriteStringByRegister(m_root, L"9905", L"300"));

    EXPECT_EQ(400, voltage.GetValue());
    EXPECT_EQ(1, list.GetValue());
    EXPECT_EQ(400, Held(9905));
    EXPECT_EQ(1, Held(9902));
    const std::vector<CString> shown = Shown();
    ASSERT_EQ(4u, shown.size());
    for (const std::size_t i : {0, 3}) EXPECT_NE(-1, shown[i].Find(L"9905")) << shown[i].ToUtf8();
    EXPECT_NE(-1, shown[1].Find(L"9902")) << shown[1].ToUtf8();
    EXPECT_EQ(CString(L"The drive did not take 200 for parameter 99.05 MOTOR NOM VOLT, a value this page sets itself. "
                      L"The drive has no such register (illegal data address). Register 9905 could not be written."),
              shown[2]);
    for (const CPromptRecord& record : prompt.Records())
        EXPECT_EQ(UINT(pvn::MB_OK | pvn::MB_ICONERROR), record.style);
}

// 16.01 made to take only 0, written and read by number, then its read refused by the drive.
TEST_F(ParameterBindingOnSimulator, WritesAndReadsByNumber) {
    CParameter& reset = Read(1601);
    reset.SetType(CParameter::kZeroOnly);
    WORD value = 5;
    EXPECT_FALSE(tools.WriteWordByRegister(m_root, L"1601", value));   // takes only 0
    EXPECT_TRUE(Written(1601).empty());
    value = 0;
    EXPECT_TRUE(tools.WriteWordByRegister(m_root, L"1601", value));
    EXPECT_TRUE(tools.WriteStringByRegister(m_root, L"1601", L"0"));
    EXPECT_EQ((std::vector<WORD>{0, 0}), Written(1601));

    WORD read = 77;
    EXPECT_TRUE(tools.ReadWordByRegister(m_root, L"1601", read));
    EXPECT_EQ(0, read);
    Drive().RefuseReads(1601, 2);
    read = 77;
    EXPECT_FALSE(tools.ReadWordByRegister(m_root, L"1601", read));
    EXPECT_EQ(77, read);

    prompt.Clear();
    EXPECT_FALSE(tools.ReadWordByRegister(m_root, L"4242", read));
    EXPECT_FALSE(tools.WriteWordByRegister(m_root, L"4242", value));
    EXPECT_FALSE(tools.WriteWordByRegister(nullptr, L"1601", value));
    ASSERT_EQ(2u, prompt.Records().size());
    EXPECT_EQ(CString(L"Parameter 4242 was not found in the drive's parameters.\n\n"
                      L"Unable to use the specified parameter."),
              prompt.Records()[0].text);
    EXPECT_EQ(UINT(pvn::MB_OK), prompt.Records()[0].style);
}

// A write whose answers were lost may have reached the drive: memory holds what
// the drive holds afterwards, a write the drive took is no failure, and a value
// not known (the drive stopped answering, or the read back was lost too) is
// marked as not read until a read gives it.
TEST_F(ParameterBindingOnSimulator, AWriteWhoseAnswersWereLostLeavesWhatTheDriveHolds) {
    struct Case {
        const char* what;
        std::function<void()> faults;
        bool saved;
        std::uint16_t drive;   // the drive's value afterwards
        WORD memory;           // the parameter's
        bool notRead;
    };
    const Case cases[] = {
        // The first answer garbled, the drive busy for the second attempt: read back, taken.
        {"taken, its answer lost",
         [this] {
             m_simulator.Faults().Add(kNode, {.kind = FaultKind::BadCrc});
             m_simulator.Faults().Add(kNode, {.kind = FaultKind::Exception, .exceptionCode = 6});
         },
         true, 380, 380, false},
        {"not taken, the drive busy",
         [this] {
             Drive().Define(9905, {400, 115, 760, false});
             m_simulator.Faults().Add(kNode, {.kind = FaultKind::Exception, .exceptionCode = 6});
         },
         false, 400, 400, false},
        {"taken, its answer and the read back lost",
         [this] {
             m_simulator.Faults().Add(kNode, {.kind = FaultKind::BadCrc});
             m_simulator.Faults().Add(kNode, {.kind = FaultKind::Exception, .exceptionCode = 6});
             m_simulator.Faults().Add(kNode, {.kind = FaultKind::NoAnswer, .count = 64});
         },
         false, 380, 400, true},
        // Every answer garbled: the drive took it, and nothing can say so now.
        {"taken, every answer lost",
         [this] { m_simulator.Faults().Add(kNode, {.kind = FaultKind::BadCrc, .count = 64}); }, false, 380, 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drive().Define(9905, {400, 115, 760, true});
        CParameter& voltage = Read(9905);
        prompt.Clear();
        c.faults();
        FakeField edit(L"380");
        EXPECT_EQ(c.saved, tools.SaveEditToParameter(&voltage, &edit) != FALSE);
        m_simulator.Faults().Clear(kNode);
        EXPECT_EQ(c.drive, Held(9905));
        EXPECT_EQ(c.memory, voltage.GetValue());
        EXPECT_EQ(c.notRead, voltage.IsDriveDependent());
        EXPECT_EQ(c.saved ? 0u : 1u, Shown().size());
        if (c.notRead) {
            // Once the drive answers, a read gives its value.
            CString note;
            CParameter* found = nullptr;
            FakeField refreshed;
            EXPECT_TRUE(tools.BindEditToParameter(m_root, found, L"9905", nullptr, &refreshed, note));
            EXPECT_EQ(CString(L"380"), refreshed.GetText());
            EXPECT_FALSE(voltage.IsDriveDependent());
        }
    }
}

// 99.05 read as it is bound: shown with its unit and limits, and when the
// drive refuses the read, shown as held, the failure told, FALSE.
TEST_F(ParameterBindingOnSimulator, BindingAnEditShowsTheParameterOrNotesItsAbsence) {
    Drive().SetValue(9905, 380);
    FakeField label(L"label"), edit, unit, minimum, maximum;
    CString note;
    CParameter* found = nullptr;
    EXPECT_TRUE(tools.BindEditToParameter(m_root, found, L"9905", &label, &edit, note, &unit, &minimum, &maximum));
    EXPECT_EQ(ParameterAt(*m_drive, 9905), found);
    EXPECT_NE(-1, label.GetText().Find(L"MOTOR NOM VOLT")) << label.GetText().ToUtf8();
    EXPECT_EQ(CString(L"380"), edit.GetText());
    EXPECT_EQ(CString(L"V"), unit.GetText());
    EXPECT_EQ(CString(L"115"), minimum.GetText());
    EXPECT_EQ(CString(L"760"), maximum.GetText());
    EXPECT_TRUE(note.IsEmpty());

    Drive().SetValue(9905, 400);
    Drive().RefuseReads(9905, 2);   // shown as held, reported, FALSE
    EXPECT_FALSE(tools.BindEditToParameter(m_root, found, L"9905", &label, &edit, note));
    EXPECT_EQ(CString(L"380"), edit.GetText());
    ASSERT_EQ(1u, Shown().size());
    EXPECT_NE(-1, Shown()[0].Find(L"9905")) << Shown()[0].ToUtf8();

    FakeField other(L"label 9950");
    EXPECT_TRUE(tools.BindEditToParameter(m_root, found, L"9950", &other, &edit, note, &unit));
    EXPECT_EQ(nullptr, found);
    EXPECT_FALSE(edit.IsEnabled());
    EXPECT_EQ(CString(L"label 9950"), other.GetText());
    EXPECT_EQ(CString(L"V"), unit.GetText());
    EXPECT_EQ(CString(L"- Parameter 9950 was not found in the drive's parameters.\n\n"
                      L"Unable to use the specified parameter.\n"),
              note);
}

// Qt's combo box shows its first entry as soon as it has one; after a failed
// read of 10.03 the list shows none, and saving it writes nothing.
TEST_F(ParameterBindingOnSimulator, ARealListShowsNoEntryAfterAFailedReadAndIsNotWritten) {
    CWizardHost::Application();
    QComboBox combo;
    CQtChoiceField list(&combo);
    CString note;
    CParameter* found = nullptr;
    ASSERT_TRUE(tools.BindComboToParameter(m_root, found, L"1003", nullptr, &list, note));
    EXPECT_EQ(QString("REQUEST"), combo.currentText());

    Drive().RefuseReads(1003, 2);
    EXPECT_FALSE(tools.BindComboToParameter(m_root, found, L"1003", nullptr, &list, note));
    EXPECT_EQ(3, combo.count());
    EXPECT_EQ(-1, combo.currentIndex());
    EXPECT_EQ(CString(), list.GetText());
    prompt.Clear();
    EXPECT_FALSE(tools.SaveComboToParameter(found, &list));
    EXPECT_TRUE(Written(1003).empty());
    EXPECT_EQ(std::vector<CString>{L"For parameter 1003 DIRECTION given value was invalid.\nPlease input valid value."},
              Shown());

    Drive().RefuseReads(1003, 0);
    combo.setCurrentIndex(1);   // the user's choice is written
    EXPECT_TRUE(tools.SaveComboToParameter(found, &list));
    EXPECT_EQ(std::vector<WORD>{2}, Written(1003));
    EXPECT_EQ(2, Held(1003));
}

// --- on a SAP drive of the sample library, its requests counted ---

namespace {

constexpr WORD kSapNode = 4;   // MVK876, a SAP drive

// What a SAP drive is asked.
enum class Asked { Walk, StatusWord, Value, List, RegisterRead, Write, Other };

Asked KindOf(const CFunctionTable::Bytes& pdu) {
    if (pdu.empty()) return Asked::Other;
    if (pdu[0] == 3) return Asked::RegisterRead;
    if (pdu[0] == 6 || pdu[0] == 16) return Asked::Write;
    if (pdu[0] != 0x42 || pdu.size() < 4 || pdu[2] != 3) return Asked::Other;
    switch (pdu[3]) {
    case 1: return Asked::Walk;
    case 2: return Asked::StatusWord;
    case 3: return Asked::Value;
    case 4: return Asked::Write;
    case 5:
    case 8: return Asked::List;
    default: return Asked::Other;
    }
}

// The tools on a drive fresh from the bus, nothing of its tree read, with every
// request the drive heard counted by kind.
class ParameterBindingOnSapDrive : public CLibraryDriveFixture {
protected:
    void SetUp() override {
        CLibraryDriveFixture::SetUp();
        CErrorStorage::ClearErrorArray();
        ServeLibrary({kSapNode});
        m_drive = BuildDrive(kSapNode);
        ASSERT_NE(nullptr, m_drive);
        CParameterSet* root = nullptr;
        ASSERT_TRUE(m_drive->GetParameterSet(root));
        m_root = dynamic_cast<CParameterGroup*>(root);
        ASSERT_NE(nullptr, m_root);
        CParameterSet::SetOnline(true);
        Forget();
    }
    void TearDown() override {
        CParameterSet::SetOnline(false);
        m_drive.reset();
        CErrorStorage::ClearErrorArray();
        CLibraryDriveFixture::TearDown();
    }
    void BeforeBusStarts() override {
        CFunctionTable& table = m_simulator.Functions();
        for (int code = 0; code < 256; ++code) {
            const CFunctionTable::Function* function = table.Find(static_cast<std::uint8_t>(code));
            if (!function) continue;
            table.Register(
                static_cast<std::uint8_t>(code), function->length,
                [this, handler = function->handler](CSimulatedDrive& drive, const CFunctionTable::Bytes& pdu) {
                    {
                        std::lock_guard<std::mutex> lock(m_heardLock);
                        ++m_heard[KindOf(pdu)];
                    }
                    return handler(drive, pdu);
                });
        }
    }
    // The parameter's value as the SAP drive holds it (0xFFFF when it has none).
    WORD Held(WORD reg) {
        WORD value = 0xFFFF;
        CSAPDriveModel* sap = m_services.Sap(kSapNode);
        if (!sap || !sap->ReadParameter(static_cast<BYTE>(reg / 100), static_cast<BYTE>(reg % 100), value))
            return 0xFFFF;
        return value;
    }
    int Heard(Asked kind) {
        std::lock_guard<std::mutex> lock(m_heardLock);
        return m_heard[kind];
    }
    void Forget() {
        std::lock_guard<std::mutex> lock(m_heardLock);
        m_heard.clear();
    }

    CScriptedPrompt prompt;
    CWizardPlugin plugin{"TestWizard", {}, [](CWizardApp&, CTarget*) { return std::unique_ptr<CWizardSheet>(); }};
    CWizardApp app{plugin, prompt, FirstGenerationTexts()};
    CParameterBinding& tools = app.Tools();
    std::unique_ptr<CTarget> m_drive;
    CParameterGroup* m_root = nullptr;
    std::mutex m_heardLock;
    std::map<Asked, int> m_heard;
};

}   // namespace

// Parameters of groups not read whole are read alone with their values in one
// register read for each run of neighbours (99.05 to 99.09, and 30.05): each
// walk asks for the description and the status word only, and binding then
// shows the drive's values without asking again. A number the drive lacks
// among them leaves the others read.
TEST_F(ParameterBindingOnSapDrive, ParametersReadAloneTakeTheirValuesInRegisterRuns) {
    const std::vector<WORD> registers{9905, 9906, 9907, 9908, 9909, 3005};
    std::vector<CString> numbers;
    for (const WORD reg : registers) numbers.push_back(CString::FormatC(L"%u", static_cast<unsigned>(reg)));
    tools.ReadAhead(m_root, numbers);
    EXPECT_EQ(0, Heard(Asked::Value));
    EXPECT_EQ(2, Heard(Asked::RegisterRead));
    EXPECT_EQ(6, Heard(Asked::Walk));
    EXPECT_EQ(6, Heard(Asked::StatusWord));

    Forget();
    for (const WORD reg : registers) {
        SCOPED_TRACE(reg);
        CParameter* parameter = nullptr;
        FakeField edit;
        CString note;
        EXPECT_TRUE(tools.BindEditToParameter(m_root, parameter, CString::FormatC(L"%u", static_cast<unsigned>(reg)),
                                              nullptr, &edit, note));
        ASSERT_NE(nullptr, parameter);
        EXPECT_EQ(Held(reg), parameter->GetValue());
        EXPECT_TRUE(note.IsEmpty());
    }
    EXPECT_EQ(0, Heard(Asked::Walk) + Heard(Asked::StatusWord) + Heard(Asked::Value) + Heard(Asked::RegisterRead));

    tools.ReadAhead(m_root, {L"9901", L"9910", L"9902"});
    for (const CString number : {L"9901", L"9902"}) {
        CParameter* parameter = CParameterBinding::FindParameter(m_root, number);
        ASSERT_NE(nullptr, parameter);
        EXPECT_EQ(Held(static_cast<WORD>(valuetext::ToInteger(number))), parameter->GetValue());
    }
    EXPECT_EQ(nullptr, CParameterBinding::FindParameter(m_root, L"9910"));
}

// A value a page sets itself in a list whose permitted values were never read
// (11.06 := 19) is written without reading them.
TEST_F(ParameterBindingOnSapDrive, AValueThePageSetsItselfReadsNoList) {
    CParameter* source = CParameterBinding::FindParameter(m_root, L"1106");
    ASSERT_NE(nullptr, source);
    ASSERT_TRUE(source->ArePermittedValuesPending());
    ASSERT_NE(19, Held(1106));
    Forget();
    EXPECT_TRUE(tools.WriteFixedValue(source, 19));
    EXPECT_EQ(19, Held(1106));
    EXPECT_EQ(1, Heard(Asked::Write));
    EXPECT_EQ(0, Heard(Asked::List));
    EXPECT_TRUE(prompt.Texts().empty());
}

// A value read by number on a tree that does not hold the parameter (11.02,
// which routes a guided run) is its register alone, each time, without the
// parameter's description; once the tree holds the parameter, its value is
// read again and nothing of its description. A number the drive has no
// register for is looked up, and missing, told.
TEST_F(ParameterBindingOnSapDrive, AValueReadByNumberReadsItsRegisterAlone) {
    for (int read = 0; read < 2; ++read) {
        SCOPED_TRACE(read);
        Forget();
        WORD value = 0xFFFF;
        EXPECT_TRUE(tools.ReadWordByRegister(m_root, L"1102", value));
        EXPECT_EQ(Held(1102), value);
        EXPECT_EQ(0, Heard(Asked::Walk) + Heard(Asked::StatusWord) + Heard(Asked::Value));
        EXPECT_EQ(1, Heard(Asked::RegisterRead));
    }
    EXPECT_FALSE(CParameterBinding::GroupOfNumber(m_root, L"1102")->HoldsChildReadAlone(1102));

    ASSERT_NE(nullptr, CParameterBinding::FindParameter(m_root, L"1102"));
    Forget();
    WORD value = 0xFFFF;
    EXPECT_TRUE(tools.ReadWordByRegister(m_root, L"1102", value));
    EXPECT_EQ(Held(1102), value);
    EXPECT_EQ(0, Heard(Asked::Walk) + Heard(Asked::StatusWord));
    EXPECT_EQ(1, Heard(Asked::Value) + Heard(Asked::RegisterRead));

    ASSERT_EQ(0xFFFF, Held(9910));
    EXPECT_FALSE(tools.ReadWordByRegister(m_root, L"9910", value));
    EXPECT_EQ(1u, prompt.Texts().size());

    // A value read to be written (10.02) comes with its description in one
    // read alone, so that its write asks nothing more.
    Forget();
    value = 0xFFFF;
    EXPECT_TRUE(tools.ReadWordToWrite(m_root, L"1002", value));
    EXPECT_EQ(Held(1002), value);
    EXPECT_EQ(1, Heard(Asked::Walk));
    EXPECT_EQ(1, Heard(Asked::StatusWord));
    EXPECT_EQ(1, Heard(Asked::Value) + Heard(Asked::RegisterRead));
    Forget();
    EXPECT_TRUE(tools.WriteWordByRegister(m_root, L"1002", value));
    EXPECT_EQ(1, Heard(Asked::Write));
    EXPECT_EQ(0, Heard(Asked::Walk) + Heard(Asked::StatusWord) + Heard(Asked::Value) + Heard(Asked::RegisterRead));
}

// What a page reads: the rule's value (99.04) rides in the frame of the rows'
// neighbouring values (99.05 to 99.09) and is taken without another request,
// its parameter neither described nor held; a parameter shown without its list
// (40.05) is described and its value read, its list left unread. A rule's
// value the tree holds is the tree's, without the bus.
TEST_F(ParameterBindingOnSapDrive, APageReadsItsRulesValuesAloneAndChoicesWithoutLists) {
    tools.ReadAhead(m_root, PageReads{{L"9905", L"9906", L"9907", L"9908", L"9909"}, {L"4005"}, {L"9904"}});
    EXPECT_EQ(2, Heard(Asked::RegisterRead));   // 99.04 to 99.09, and 40.05
    EXPECT_EQ(6, Heard(Asked::Walk));
    EXPECT_EQ(6, Heard(Asked::StatusWord));
    EXPECT_EQ(0, Heard(Asked::Value) + Heard(Asked::List));

    Forget();
    WORD mode = 0xFFFF;
    EXPECT_TRUE(tools.FindValueByRegister(m_root, L"9904", mode));
    EXPECT_EQ(Held(9904), mode);
    WORD inversion = 0xFFFF;
    EXPECT_TRUE(tools.ReadWordByRegister(m_root, L"4005", inversion));
    EXPECT_EQ(Held(4005), inversion);
    EXPECT_EQ(0, Heard(Asked::Walk) + Heard(Asked::StatusWord) + Heard(Asked::Value) + Heard(Asked::RegisterRead) +
                     Heard(Asked::List));
    EXPECT_FALSE(CParameterBinding::GroupOfNumber(m_root, L"9904")->HoldsChildReadAlone(9904));
    CParameter* shownAsChoice = CParameterBinding::FindParameter(m_root, L"4005");
    ASSERT_NE(nullptr, shownAsChoice);
    EXPECT_TRUE(shownAsChoice->ArePermittedValuesPending());

    // Not read ahead: the register alone; held by the tree: its value.
    tools.ForgetReadAhead();
    EXPECT_TRUE(tools.FindValueByRegister(m_root, L"9904", mode));
    EXPECT_EQ(1, Heard(Asked::RegisterRead));
    CParameter* held = CParameterBinding::FindParameter(m_root, L"9904");
    ASSERT_NE(nullptr, held);
    Forget();
    mode = 0xFFFF;
    EXPECT_TRUE(tools.FindValueByRegister(m_root, L"9904", mode));
    EXPECT_EQ(held->GetValue(), mode);
    EXPECT_EQ(0, Heard(Asked::Walk) + Heard(Asked::StatusWord) + Heard(Asked::Value) + Heard(Asked::RegisterRead));

    EXPECT_FALSE(tools.FindValueByRegister(m_root, L"9910", mode));
    EXPECT_TRUE(prompt.Texts().empty());
}
