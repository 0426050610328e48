// The browser's rules without a window: the texts and images of its rows, which
// commands are enabled, what a typed value becomes, the end of an in-place edit
// before the write (limits per data type, value lists, the control mode), the
// subset file and the check tree.
#include <gmock/gmock.h>

#include <QTreeWidgetItem>
#include <optional>

#include "BrowserColumns.h"
#include "BrowserCommandEnables.h"
#include "BrowserRowTexts.h"
#include "BrowserTestSupport.h"
#include "BrowserValueCommit.h"
#include "CCheckTreeCtrl.h"
#include "CCollectingGroup.h"
#include "SubsetFile.h"
#include "ValueEntry.h"
#include "ValueText.h"

using namespace browsertest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Base for the tests that need a drive. gtest builds a new object for each test, so m_group starts
// null every time and parameters made in one test do not reach the next.
class BrowserRules : public BrowserFixture {
protected:
    // Adds a parameter to the shared group and gives it the same raw value on the PC side and the
    // drive side. Tests rely on it coming back unmodified: the refusal rows of the commit test
    // expect IsModified() to be false afterwards. Calls in a loop may add the same number twice,
    // so a test must work with the returned pointer and not look the parameter up.
    TestParameter* Make(const TestParameter::Spec& spec, DWORD raw = 0) {
        TestParameter* parameter = Group()->Add(spec);
        parameter->SetDWValue(raw, false);
        parameter->driveValue = raw;
        return parameter;
    }
    // Created at the first call and then reused, so a test can set a flag on the group before or
    // between calls to Make and still reach the same group.
    TestGroup* Group() {
        if (!m_group) m_group = m_drive->Group(L"12", L"CONSTANT SPEEDS");
        return m_group;
    }
    TestGroup* m_group = nullptr;
};

} // namespace

// --- rows ---

TEST_F(BrowserRules, ParameterRowsShowValueUnitAndLimitsByTheParametersKind) {
    // The raw value is the register's integer and the texts are what the row shows. Value and
    // resolution together give the decimals: raw 125 at resolution 10 reads 12.5, and raw 83 at
    // resolution 100 reads 0.83.
    struct Case {
        const char* what;
        TestParameter::Spec spec;
        DWORD raw;
        bool fullIndex;
        const wchar_t *name, *value, *unit, *minimum, *maximum;
    };
    // Types 4 and 6 write their limits in hexadecimal without the fraction: 65535 becomes 0xFFFF,
    // and 255.9 becomes 0xFF, not 0x100. The first and the last row differ just in fullIndex,
    // which puts the group number before the parameter's own, so 02 becomes 12.02.
    const Case cases[] = {
        {"scaled",
         {L"02", L"CONST SPEED 1", 1202, 1, 0.0, 500.0, 10, L"Hz"},
         125,
         false,
         L"02  CONST SPEED 1",
         L"12.5",
         L"Hz",
         L"0",
         L"500"},
        {"decimals",
         {L"10", L"COS PHI", 9910, 1, 0.3, 0.99, 100, L""},
         83,
         false,
         L"10  COS PHI",
         L"0.83",
         L"",
         L"0.3",
         L"0.99"},
        {"hex type 4",
         {L"18", L"DI STATUS", 118, 4, 0.0, 65535.0, 1, L""},
         0,
         false,
         L"18  DI STATUS",
         L"0h",
         L"",
         L"0x0",
         L"0xFFFF"},
        {"hex type 6",
         {L"20", L"MASK", 1620, 6, 16.0, 255.9, 1, L""},
         32,
         false,
         L"20  MASK",
         L"20h",
         L"",
         L"0x10",
         L"0xFF"},
        {"full index",
         {L"02", L"CONST SPEED 1", 1202, 1, 0.0, 500.0, 10, L"Hz"},
         125,
         true,
         L"12.02  CONST SPEED 1",
         L"12.5",
         L"Hz",
         L"0",
         L"500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestParameter* parameter = Make(c.spec, c.raw);
        const browsercolumns::CellContext context{true, c.fullIndex, 2};
        // Builds the whole row in one go; the loop below compares this array with the texts made
        // one column at a time.
        const std::array<CString, browsercolumns::kCount> row = browsercolumns::CellTexts(*parameter, context);
        EXPECT_EQ(CString(c.name), row[browsercolumns::kName]);
        EXPECT_EQ(CString(c.unit), row[browsercolumns::kUnit]);
        EXPECT_EQ(CString(c.minimum), row[browsercolumns::kMin]);
        EXPECT_EQ(CString(c.maximum), row[browsercolumns::kMax]);
        if (c.spec.type != 4 && c.spec.type != 6) {
            EXPECT_EQ(CString(c.value), row[browsercolumns::kValue]);
        }
        // A text a column makes when its row is first read is the one it makes at once.
        const browsercolumns::RowCapture kept = browsercolumns::Keep(*parameter, context);
        // A column whose later function is null has no deferred text and is passed over. The
        // others get the parameter and what Keep captured, and must arrive at the same text as
        // CellTexts did from the full context.
        for (int column = 0; column < browsercolumns::kCount; ++column) {
            if (const auto later = browsercolumns::kColumns[column].later)
                EXPECT_EQ(row[column], later(*parameter, kept)) << "column " << column;
        }
    }
    EXPECT_EQ(CString(L"12  CONSTANT SPEEDS"), browser::GroupRowName(*Group()));
}

TEST_F(BrowserRules, TheValueImageFollowsTheRulesTheLastThatAppliesWinning) {
    // Image and text are expected separately because they follow different rules. The text depends
    // just on being drive dependent while offline, so it stays when a stronger rule takes the
    // image, as in the modified row and the type 8 row.
    struct Case {
        const char* what;
        int type;
        bool driveDependent, modified, online;
        int image;
        bool driveDependantText;
    };
    // The order of strength shows in the rows that combine conditions: modified replaces the drive
    // dependent image and also the unlocked one of type 5, while the lock of type 2 replaces
    // modified. Going online removes the drive dependent image altogether.
    const Case cases[] = {
        {"plain parameter", 1, false, false, false, browser::kNoImage, false},
        {"type 5", 5, false, false, false, browser::kUnlocked, false},
        {"drive dependent offline", 1, true, false, false, browser::kDriveDependent, true},
        {"drive dependent online", 1, true, false, true, browser::kNoImage, false},
        {"modified beats drive dependent", 1, true, true, false, browser::kModified, true},
        {"modified type 5", 5, false, true, true, browser::kModified, false},
        {"signals are locked even when modified", 2, false, true, true, browser::kLocked, false},
        {"type 4 locked", 4, false, false, false, browser::kLocked, false},
        {"type 8 locked", 8, true, false, false, browser::kLocked, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestParameter* parameter = Make({L"01", L"P", 1201, c.type});
        parameter->SetDriveDependent(c.driveDependent);
        parameter->SetModified(c.modified);
        EXPECT_EQ(c.image, browser::ValueImage(*parameter, c.online));
        // Comparing two booleans tests both directions: the fixed text must appear where the row
        // says so and must be absent elsewhere.
        EXPECT_EQ(c.driveDependantText, browser::ValueText(*parameter, c.online) == Text(browser::kDriveDependantText));
    }
}

// The four cases are the full truth table of online and blocked. Upload follows "not blocked",
// download follows "not blocked and not online", and the variants for the whole drive follow their
// single counterparts.
TEST(BrowserCommandEnables, UploadNeedsTheConnectionAndDownloadAlsoOfflineMode) {
    struct Case {
        bool online, blocked;
        bool upload, download;
    };
    // Each entry reads online, blocked, upload, download. Being online makes a difference just
    // while nothing is blocked, which the second entry shows: upload stays enabled and download
    // goes off.
    for (const Case& c : {Case{false, false, true, true}, Case{true, false, true, false}, Case{false, true, false, false},
                          Case{true, true, false, false}}) {
        const BrowserEnables enables = BrowserCommandEnables({c.online, c.blocked});
        EXPECT_EQ(c.upload, enables.upload) << c.online << c.blocked;
        EXPECT_EQ(c.upload, enables.uploadAll) << c.online << c.blocked;
        EXPECT_EQ(c.download, enables.download) << c.online << c.blocked;
        EXPECT_EQ(c.download, enables.downloadAll) << c.online << c.blocked;
    }
}

// The expected text comes from dtoa and not from literals, so the test pins agreement between the
// two functions, whatever dtoa writes.
TEST(BrowserRowTexts, LimitsReadAsTheObjectModelWritesNumbers) {
    // Many of these are awkward to round. 0.125 is an exact tie at two decimals, while 1.005 and
    // 2.675 are stored slightly below what they seem to be, so two ways of rounding can part
    // there. Negative zero and 1e21 test the sign and the length of the text.
    for (double value : {0.0, -0.0, 1.0, 0.5, 0.125, 0.005, 0.015, 1.005, 2.675, -3.14159, 99.999, 1e-7, 1234567.891,
                         65535.0, -32768.0, 0.29, 1e21})
        for (int decimals : {0, 1, 2, 3, 6})
            EXPECT_EQ(dtoa(value, decimals), browser::DecimalText(value, decimals)) << value << " " << decimals;
}

// --- typed values ---

TEST(ValueEntry, ATypedNumberIsReadWithCommaOrPointAndRoundedToTheNearestStep) {
    // Both signs must give the same double, whatever the locale of the machine uses, and blanks
    // around the number do not count.
    EXPECT_EQ(1.5, valueentry::EnteredNumber(L"1,5"));
    EXPECT_EQ(1.5, valueentry::EnteredNumber(L" 1.5 "));
    // The whole text must be a number: nothing stands for 0.
    EXPECT_EQ(std::nullopt, valueentry::EnteredNumber(L"1.5x"));
    // An empty optional keeps "no number" apart from a typed 0. If the reader returned 0 here, a
    // typing error would be set as a real value wherever the limits include 0.
    EXPECT_EQ(std::nullopt, valueentry::EnteredNumber(L"x1.5"));
    EXPECT_EQ(std::nullopt, valueentry::EnteredNumber(L""));
    // In doubles 0.29 * 100 is a little under 29 and 1.15 * 100 a little under 115. Cutting off
    // the fraction would give 28 and 114, so the raw value has to be rounded.
    EXPECT_EQ(29, valueentry::RawValue(0.29, 100));
    EXPECT_EQ(102, valueentry::RawValue(1.019, 100));
    EXPECT_EQ(115, valueentry::RawValue(1.15, 100));
    // A negative number becomes its 16-bit two's complement, after scaling: -1 gives 0xFFFF, and
    // -0.1 at resolution 100 is -10, which is 65536 - 10 = 0xFFF6.
    EXPECT_EQ(0xFFFF, valueentry::RawValue(-1, 1));
    EXPECT_EQ(0xFFF6, valueentry::RawValue(-0.1, 100));
}

// --- the end of an edit ---

namespace {

// Takes the window's part in a commit: CommitValueEdit asks it questions and tells it what to
// show, and it notes the calls. A test sets online, confirm and the prompt's answers before the
// commit and reads the rest afterwards. Use a new one for each commit, since nothing resets the
// counts.
class RecordingHost : public IValueCommitHost {
public:
    bool online = false;
    bool confirm = true;
    // Counts and not flags, so that a call made twice fails a test as surely as a call left out.
    int hidden = 0, dynamicRefreshes = 0, reloads = 0, reidentifications = 0;
    bool valuesModified = false;
    // Empty until ShowEditedValue is called, which keeps "not called" apart from "called with
    // false".
    std::optional<bool> shownMarked;
    ScriptedPrompt prompt;
    std::vector<CString> reports;

    bool IsDocumentOnline() override { return online; }
    IUserPrompt& Prompt() override { return prompt; }
    bool ConfirmValueChange() override { return confirm; }
    void ShowReportedErrors() override {
        // TakeErrors reads the program's shared error store, so the texts are kept here for the
        // test to look at after the commit.
        for (const CString& error : CErrorStorage::TakeErrors()) reports.push_back(error);
    }
    void HideEditor() override { ++hidden; }
    void SetValuesModified() override { valuesModified = true; }
    void RefreshDynamicRows() override { ++dynamicRefreshes; }
    void ReloadParameterStructure(CTarget&) override { ++reloads; }
    void ShowEditedValue(bool markModified) override { shownMarked = markModified; }
    void PostReidentify() override { ++reidentifications; }
};

// An edit in a plain text field: the list and selection members keep their defaults.
ValueEditorState Typed(const wchar_t* text) {
    ValueEditorState state;
    state.text = text;
    return state;
}

// A list with an entry chosen. The edit text repeats the entry, as it would in a combo box after a
// choice.
ValueEditorState Picked(const wchar_t* entry) {
    ValueEditorState state;
    state.valueList = true;
    state.hasSelection = true;
    state.selectedText = entry;
    state.text = entry;
    return state;
}

// A list in which the user typed without choosing: the text is there, but hasSelection keeps its
// default. Whether the text counts then depends on the parameter, as the value list test shows.
ValueEditorState NothingPicked(const wchar_t* typed) {
    ValueEditorState state;
    state.valueList = true;
    state.text = typed;
    return state;
}

} // namespace

// A refusal gives the range the number must lie in: the limits, or the data
// type's, and never more than the register holds at the resolution.
TEST_F(BrowserRules, ANumberIsCheckedAgainstTheLimitsOrElseItsDataTypeBeforeItIsSet) {
    // One typed text and what must come of it. The parameter starts at raw 7, a value no committed
    // row ends with, so a 7 afterwards proves that the refusal left it alone.
    struct Case {
        const char* what;
        TestParameter::Spec spec;
        const wchar_t* typed;
        CommitOutcome outcome;
        DWORD raw;                  // the raw value afterwards
        const wchar_t* message;     // the refusal told, or null
    };
    // Rows with both limits 0 have none and fall back on the data type. The range told is also cut
    // to the register: 65535 / 10 makes 6553.5 the top although the limit is 10000, and a signed
    // register at resolution 10 ends at -3276.8 and 3276.7. Data type kVString takes the signed
    // and the unsigned reading together, -32768 to 65535. Keep the messages word for word, since
    // they are compared whole.
    const std::vector<Case> cases = {
        {"comma as decimal point",
         {L"02", L"S", 1202, 1, 0.0, 500.0, 10},
         L"1,5",
         CommitOutcome::Committed,
         15,
         nullptr},
        {"blanks around it", {L"02", L"S", 1202, 1, 0.0, 500.0, 10}, L" 7 ", CommitOutcome::Committed, 70, nullptr},
        // A text that is no number is refused, never set as 0 (which the limits take).
        {"trailing characters",
         {L"02", L"S", 1202, 1, 0.0, 500.0, 10},
         L"1.5x",
         CommitOutcome::Refused,
         7,
         L"For parameter 02 S, \"1.5x\" is not a valid number. Please enter a number from 0 to 500."},
        {"no number",
         {L"02", L"S", 1202, 1, 0.0, 500.0, 10},
         L"fast",
         CommitOutcome::Refused,
         7,
         L"For parameter 02 S, \"fast\" is not a valid number. Please enter a number from 0 to 500."},
        {"nothing",
         {L"02", L"S", 1202, 1, 0.0, 500.0, 10},
         L"",
         CommitOutcome::Refused,
         7,
         L"For parameter 02 S, \"\" is not a valid number. Please enter a number from 0 to 500."},
        {"no number for data that takes any",
         {L"01", L"T", 101, 1, 0, 0, 1, L"", CParameter::kVString},
         L"-",
         CommitOutcome::Refused,
         7,
         L"For parameter 01 T, \"-\" is not a valid number. Please enter a number from -32768 to 65535."},
        {"nearest step", {L"10", L"C", 9910, 1, 0.0, 0.99, 100}, L"0.29", CommitOutcome::Committed, 29, nullptr},
        {"above the maximum",
         {L"02", L"S", 1202, 1, 0.0, 500.0, 10},
         L"500.1",
         CommitOutcome::Refused,
         7,
         L"For parameter 02 S, 500.1 is outside its limits. Please enter a number from 0 to 500."},
        {"below the minimum",
         {L"05", L"V", 9905, 1, 115.0, 760.0, 1},
         L"100",
         CommitOutcome::Refused,
         7,
         L"For parameter 05 V, 100 is outside its limits. Please enter a number from 115 to 760."},
        {"signed within limits",
         {L"01", L"D", 101, 1, -300.0, 300.0, 1, L"", CParameter::kSigned16},
         L"-2",
         CommitOutcome::Committed,
         0xFFFE,
         nullptr},
        {"8 bits take 255", {L"01", L"B", 101, 1, 0, 0, 1, L"", 1}, L"255", CommitOutcome::Committed, 255, nullptr},
        {"8 bits refuse 256",
         {L"01", L"B", 101, 1, 0, 0, 1, L"", 1},
         L"256",
         CommitOutcome::Refused,
         7,
         L"For parameter 01 B, 256 is outside its limits. Please enter a number from 0 to 255."},
        {"signed 16 bits refuse 32768",
         {L"01", L"W", 101, 1, 0, 0, 1, L"", CParameter::kSigned16},
         L"32768",
         CommitOutcome::Refused,
         7,
         L"For parameter 01 W, 32768 is outside its limits. Please enter a number from -32768 to 32767."},
        {"signed 16 bits take -32768",
         {L"01", L"W", 101, 1, 0, 0, 1, L"", CParameter::kSigned16},
         L"-32768",
         CommitOutcome::Committed,
         0x8000,
         nullptr},
        {"unsigned 16 bits refuse 65536",
         {L"01", L"U", 101, 1, 0, 0, 1, L"", CParameter::kUnsigned16},
         L"65536",
         CommitOutcome::Refused,
         7,
         L"For parameter 01 U, 65536 is outside its limits. Please enter a number from 0 to 65535."},
        {"data type 4 takes what its register holds",
         {L"01", L"T", 101, 1, 0, 0, 1, L"", CParameter::kVString},
         L"65535",
         CommitOutcome::Committed,
         65535,
         nullptr},
        {"data type 4 refuses what its register cannot hold",
         {L"01", L"T", 101, 1, 0, 0, 1, L"", CParameter::kVString},
         L"70000",
         CommitOutcome::Refused,
         7,
         L"For parameter 01 T, 70000 is outside its limits. Please enter a number from -32768 to 65535."},
        {"within the limits, beyond the register at the resolution",
         {L"02", L"S", 1202, 1, 0.0, 10000.0, 10},
         L"7000",
         CommitOutcome::Refused,
         7,
         L"For parameter 02 S, 7000 is outside its limits. Please enter a number from 0 to 6553.5."},
        {"signed, beyond the register at the resolution",
         {L"01", L"W", 101, 1, 0, 0, 10, L"", CParameter::kSigned16},
         L"3276.8",
         CommitOutcome::Refused,
         7,
         L"For parameter 01 W, 3276.8 is outside its limits. Please enter a number from -3276.8 to 3276.7."},
        {"no rule for data type 120",
         {L"01", L"P", 101, 1, 0, 0, 1, L"", CParameter::kPointer},
         L"3",
         CommitOutcome::Refused,
         7,
         L"For parameter 01 P, the program cannot set a value of its data type: 3 was not set."},
        {"type 6 skips the limits and is read as hexadecimal",
         {L"20", L"M", 1620, 6, 0.0, 255.0, 1},
         L"1F",
         CommitOutcome::Committed,
         0x1F,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestParameter* parameter = Make(c.spec, 7);
        RecordingHost host;
        // The host is offline by default, so these rows end before any write to a drive and the
        // outcome depends on the checks alone.
        EXPECT_EQ(c.outcome, CommitValueEdit(*parameter, Typed(c.typed), host));
        EXPECT_EQ(c.raw, parameter->GetDWValue());
        // The editor closes exactly once whether the number was taken or refused; a refusal does
        // not leave it open.
        EXPECT_EQ(1, host.hidden);
        const std::vector<CString> told = host.prompt.Messages();
        // A row without a message also demands silence: a prompt on a successful commit would fail
        // here.
        if (c.message) {
            EXPECT_THAT(told, ElementsAre(CString(c.message)));
        } else {
            EXPECT_THAT(told, IsEmpty());
        }
        // These marks go together. A commit marks the parameter, the document's values and the
        // shown text as modified; a refusal must not touch any of them, and ShowEditedValue must
        // not even be called.
        const bool committed = c.outcome == CommitOutcome::Committed;
        EXPECT_EQ(committed, parameter->IsModified() != 0);
        EXPECT_EQ(committed, host.valuesModified);
        EXPECT_EQ(committed ? std::optional<bool>(true) : std::nullopt, host.shownMarked);
    }
}

// 70000 does not fit in 16 bits and would be refused under the register rule of the test above.
// With the large drive flag on the group it is taken and kept whole as a 32-bit raw value.
TEST_F(BrowserRules, ALargeDrivesParameterWithoutLimitsIsNotBoundByItsDataType) {
    Group()->SetIsLargeDrive(true);
    TestParameter* parameter = Make({L"01", L"L", 101, 1, 0, 0, 1, L"", CParameter::kUnsigned32}, 0);
    RecordingHost host;
    EXPECT_EQ(CommitOutcome::Committed, CommitValueEdit(*parameter, Typed(L"70000"), host));
    EXPECT_EQ(70000u, parameter->GetDWValue());
}

// Brings in the third outcome, StaysOpen: the editor is not hidden, the raw value stays 0, and the
// user can go on choosing.
TEST_F(BrowserRules, AValueListTakesTheEntryPickedAndWaitsWhenNoneIsPicked) {
    struct Case {
        const char* what;
        int type;
        ValueEditorState editor;
        bool listAndValue;
        CommitOutcome outcome;
        DWORD raw;
        int hidden;
        bool reported;
    };
    // An entry's raw value is its place in the list, counted from 0 here: LOCAL 0, EXT1 1, EXT2 2.
    // Typed text counts just where the parameter also takes values; then "ext1" matches its entry
    // in spite of the case, and "7" is set as a number although the list ends at 2. In the last
    // row the parameter itself refuses, and the error reaches the host through ShowReportedErrors.
    const Case cases[] = {
        {"an entry picked", 1, Picked(L"EXT2"), false, CommitOutcome::Committed, 2, 1, false},
        {"nothing picked", 1, NothingPicked(L"EXT"), false, CommitOutcome::StaysOpen, 0, 0, false},
        {"a typed entry of a list that also takes values", 1, NothingPicked(L"ext1"), true, CommitOutcome::Committed, 1,
         1, false},
        {"a typed value of a list that also takes values", 1, NothingPicked(L"7"), true, CommitOutcome::Committed, 7, 1,
         false},
        {"an entry the parameter refuses", CParameter::kZeroOnly, Picked(L"EXT1"), false, CommitOutcome::StaysOpen, 0,
         0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestParameter* parameter = Make({L"01", L"MODE", 1001, c.type, 0.0, 2.0, 1, L"", CParameter::kUnsigned16,
                                         {L"LOCAL", L"EXT1", L"EXT2"}},
                                        0);
        parameter->SetValueListAndValueParameter(c.listAndValue);
        RecordingHost host;
        EXPECT_EQ(c.outcome, CommitValueEdit(*parameter, c.editor, host));
        EXPECT_EQ(c.raw, parameter->GetDWValue());
        EXPECT_EQ(c.hidden, host.hidden);
        EXPECT_EQ(c.reported, !host.reports.empty());
    }
}

// The online write and the structure read again after it are tested with the
// real parameter classes against the simulated drive (ValueCommitOnSimulatorTest.cpp).
// Here the control mode's rules, before any write: the drive's control place
// and family as the test sets them.
TEST_F(BrowserRules, TheMotorControlModeIsRefusedInLocalModeAndReidentifiesTheDriveOnline) {
    TestGroup* group = m_drive->Group(L"99", L"START-UP DATA");
    // The minimum is 1, so the first entry stands for raw 1 and not 0: picking VECTOR: SPEED moves
    // the parameter from 3 to 1.
    const TestParameter::Spec spec{L"04", L"MOTOR CTRL MODE", 9904, 1, 1.0, 3.0, 1, L"", CParameter::kUnsigned16,
                                   {L"VECTOR: SPEED", L"VECTOR: TORQ", L"SCALAR: FREQ"}};
    struct Case {
        const char* what;
        bool online, local, hvac;
        int answer;   // to the control-mode question
        CommitOutcome outcome;
        const wchar_t* told;   // the message or question shown
        int reidentifications;
        DWORD raw;
    };
    // Local control refuses the change online and offline alike, and the hvac flag decides the
    // wording, Hand/Off in place of local. In remote control an online change asks first, and just
    // a Yes leads to the commit and one re-identification. Offline the user is told and the value
    // is set, with no drive to identify again.
    const Case cases[] = {
        {"local mode", true, true, false, 0, CommitOutcome::Refused,
         L"Change of motor control mode is not allowed in local mode. Please switch to remote mode.", 0, 3},
        {"Hand/Off mode", false, true, true, 0, CommitOutcome::Refused,
         L"Change of motor control mode is not allowed in Hand/Off mode. Please switch to Auto mode.", 0, 3},
        {"online, Yes", true, false, false, pvn::IDYES, CommitOutcome::Committed,
         L"You are about to change motor control mode", 1, 1},
        {"online, No", true, false, false, pvn::IDNO, CommitOutcome::Refused,
         L"You are about to change motor control mode", 0, 3},
        {"offline", false, false, false, 0, CommitOutcome::Committed,
         L"You are about to change motor control mode in offline mode", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestParameter* parameter = group->Add(spec);
        parameter->SetDWValue(3, false);
        // Marks the parameter as one whose change affects others, so that the check for zero
        // reloads at the end of the loop is a real one.
        parameter->SetChangingAffectsToOtherParameters(1);
        ASSERT_TRUE(IsControlModeParameter(parameter));
        m_drive->local = c.local;
        m_drive->hvac = c.hvac;
        RecordingHost host;
        host.online = c.online;
        // An answer of 0 means the row expects a message and no question, so nothing is queued.
        if (c.answer) host.prompt.QueueAnswer(c.answer);
        EXPECT_EQ(c.outcome, CommitValueEdit(*parameter, Picked(L"VECTOR: SPEED"), host));
        // Stops the test here if the count is wrong, because the next line reads the first
        // message.
        ASSERT_EQ(1u, host.prompt.Messages().size());
        EXPECT_THAT(host.prompt.Messages()[0].ToUtf8(), HasSubstr(CString(c.told).ToUtf8()));
        EXPECT_EQ(c.reidentifications, host.reidentifications);
        EXPECT_EQ(c.raw, parameter->GetDWValue());
        // A re-identification follows: no structure reload in between.
        EXPECT_EQ(0, host.reloads);
    }
    // The same number 04 in group 12 is an ordinary parameter: the number within the group is not
    // enough to make it the control mode.
    TestParameter* speed = Make({L"04", L"NOT 99.04", 1204});
    EXPECT_FALSE(IsControlModeParameter(speed));
}

// --- the subset file ---

TEST_F(BrowserRules, TheSubsetFileKeepsEachDriveTypesSubsetAndFindsItsMembersByRegister) {
    guitest::TempFolder folder;
    const CString path = subsetfile::PathIn(folder.PathC());
    TestParameter* speed = Make({L"02", L"CONST SPEED 1", 1202, 1, 0.0, 500.0, 10, L"Hz"}, 125);
    TestParameter* mode = Make({L"01", L"CONST SPEED SEL", 1201, 1, -14.0, 19.0, 1}, 9);
    // Nothing has been written yet, so a missing file reads as "no subset" and not as an error or
    // an empty list.
    EXPECT_FALSE(subsetfile::ReadMembers(path, L"MVR612", &m_drive->root));

    // The second write for MVR612 must replace the first, and it comes after the one for GVR612 to
    // show that rewriting one drive type keeps the other. It also swaps the two members, so the
    // read below proves that the order is kept.
    ASSERT_TRUE(subsetfile::WriteMembers(path, L"MVR612", {speed, mode}));
    ASSERT_TRUE(subsetfile::WriteMembers(path, L"GVR612", {mode}));
    ASSERT_TRUE(subsetfile::WriteMembers(path, L"MVR612", {mode, speed}));
    const auto mvr = subsetfile::ReadMembers(path, L"MVR612", &m_drive->root);
    ASSERT_TRUE(mvr);
    // The comparison is by pointer: reading must find the existing parameters under the drive's
    // root, not create new ones.
    EXPECT_THAT(*mvr, ElementsAre(mode, speed));
    const auto gvr = subsetfile::ReadMembers(path, L"GVR612", &m_drive->root);
    ASSERT_TRUE(gvr);
    EXPECT_THAT(*gvr, ElementsAre(mode));

    // Saving an empty subset is not the same as having none. The drive type stays known to the
    // file and reads back as an empty list, while the type that was never written, at the end,
    // gives no value.
    ASSERT_TRUE(subsetfile::WriteMembers(path, L"GVR612", {}));
    const auto empty = subsetfile::ReadMembers(path, L"GVR612", &m_drive->root);
    ASSERT_TRUE(empty);
    EXPECT_THAT(*empty, IsEmpty());
    EXPECT_FALSE(subsetfile::ReadMembers(path, L"MVR296", &m_drive->root));
}

// The parameter belongs to its owner group, and the collecting group just refers to it. Were the
// collecting group to delete its members, the owner would hold a dangling pointer and delete the
// parameter a second time at the end of the test.
TEST(CollectingGroup, LetsItsMembersGoUndeleted) {
    CParameterGroup owner(nullptr, L"G", L"1", 0, 0, false);
    auto parameter = std::make_unique<CParameter>(&owner, L"01", L"P", 101, 1, 0.0, 10.0, 1, L"", 8, nullptr, 0);
    // Taken before the move, since the unique_ptr is null once the owner has the parameter.
    CParameterSet* member = parameter.get();
    owner.AddChild(std::move(parameter));
    {
        CCollectingGroup subset(L"Subset Selection");
        subset.AddMember(member);
        // A null member is ignored, so the count stays at 1.
        subset.AddMember(nullptr);
        EXPECT_EQ(1u, subset.GetCount());
        // The group passes the mark on to the parameter it refers to, which is how one call
        // changes a whole selection.
        subset.SetModified(true);
        EXPECT_TRUE(member->IsModified());
        subset.RemoveAll();
        // Added again after RemoveAll so that the group still has a member when its destructor
        // runs; both ways of letting go are then tested.
        subset.AddMember(member);
    }
    EXPECT_EQ(member, owner.Children().front().get());
}

// --- the check tree ---

namespace {
// Two groups of three items, unchecked at the start. The items are created with a parent, so Qt
// deletes them with the tree and the arrays hold plain pointers that must not outlive it.
struct CheckTreeFixture {
    CCheckTreeCtrl tree;
    QTreeWidgetItem* groups[2];
    QTreeWidgetItem* items[2][3];
    CheckTreeFixture() {
        for (int g = 0; g < 2; ++g) {
            groups[g] = new QTreeWidgetItem(&tree, {QStringLiteral("G%1").arg(g)});
            CCheckTreeCtrl::SetChecked(groups[g], false);
            for (int i = 0; i < 3; ++i) {
                items[g][i] = new QTreeWidgetItem(groups[g], {QStringLiteral("I%1%2").arg(g).arg(i)});
                CCheckTreeCtrl::SetChecked(items[g][i], false);
            }
        }
        // Takes the snapshot that PropagateChange works from. It has to come after the boxes are
        // set, or setting them up would itself look like a change by the user.
        tree.SaveCheckStates();
    }
    // The user toggles one box; the tree makes it consistent.
    void Toggle(QTreeWidgetItem* item) {
        // Changes the box first and then lets the tree find out which one it was, as
        // PropagateChange is given no item. No snapshot is saved here, so the tree must be ready
        // for the next toggle by itself.
        CCheckTreeCtrl::SetChecked(item, !CCheckTreeCtrl::IsChecked(item));
        tree.PropagateChange();
    }
    // The group's own box comes first and its three items follow, so ElementsAre(false, true,
    // true, false) means group off, first two items on, third off.
    std::vector<bool> States(int g) const {
        std::vector<bool> states{CCheckTreeCtrl::IsChecked(groups[g])};
        for (QTreeWidgetItem* item : items[g]) states.push_back(CCheckTreeCtrl::IsChecked(item));
        return states;
    }
};
} // namespace

TEST(CheckTree, AGroupAndItsItemsStayConsistent) {
    CheckTreeFixture f;
    // Groups count as items too: 2 + 2 * 3 = 8.
    EXPECT_EQ(8, f.tree.GetItemCount());
    // A group's box passes down to its items and leaves the other group alone.
    f.Toggle(f.groups[1]);
    EXPECT_THAT(f.States(1), ElementsAre(true, true, true, true));
    EXPECT_THAT(f.States(0), ElementsAre(false, false, false, false));
    // Unchecking one item clears the group's box but not its siblings; checking it again makes the
    // group complete, and its box comes back.
    f.Toggle(f.items[1][2]);
    EXPECT_THAT(f.States(1), ElementsAre(false, true, true, false));
    f.Toggle(f.items[1][2]);
    EXPECT_THAT(f.States(1), ElementsAre(true, true, true, true));
    f.Toggle(f.groups[1]);
    EXPECT_THAT(f.States(1), ElementsAre(false, false, false, false));
    // A click that changed nothing changes nothing.
    f.tree.PropagateChange();
    EXPECT_THAT(f.States(0), ElementsAre(false, false, false, false));
    // A box set in code is taken as it is after the next snapshot.
    CCheckTreeCtrl::SetChecked(f.items[0][0], true);
    f.tree.SaveCheckStates();
    // With the first box already in the snapshot, the toggled one is the sole change. Two of three
    // items are then on, so the group's box stays off.
    f.Toggle(f.items[0][1]);
    EXPECT_THAT(f.States(0), ElementsAre(false, true, true, false));
}
