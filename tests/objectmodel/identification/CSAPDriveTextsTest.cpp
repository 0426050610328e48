// Drive texts from drive text files (columns, languages, fall-back to language 0,
// value lists, fonts) and from the DC drives that hold their texts themselves.
#include <gtest/gtest.h>

#include "CModelExchange.h"
#include "IdentificationTestSupport.h"

using drivetest::TempFolder;
using identtest::FakeDrive;

namespace {
// Four unread columns after the key, then one column per language.
std::string Record(const std::string& type, const std::string& key, const std::string& texts) {
    // A record is tab-separated with its texts starting in the seventh column. Because texts may
    // itself hold tabs, one argument fills several languages: "A\t\tB" gives A to language 0,
    // nothing to language 1 and B to language 2.
    return type + "\t" + key + "\t\t\t\t\t" + texts + "\r\n";
}
// The value takes the first of the four columns that Record leaves empty, so only three tabs'
// worth of empty columns follow and the texts still start in the seventh column. Dropping or
// adding a tab here would shift each text to another language.
std::string ValueRecord(const std::string& key, int value, const std::string& texts) {
    return "VAN\t" + key + "\t" + std::to_string(value) + "\t\t\t\t" + texts + "\r\n";
}
} // namespace

// The fixture for texts that come from a file. The members are built before SetUp and destroyed
// after TearDown, so the drive exists for as long as the texts fixture is loaded.
class DriveTextFile : public ::testing::Test, public drivetest::TextsFixture {
protected:
    void SetUp() override { LoadTexts(); }
    void TearDown() override { UnloadTexts(); }

    // Loads the lines as a drive text file of the drive.
    void Load(const std::string& lines) {
        // The name is fixed, so a second Load in the same test would write texts.txt anew.
        // WithoutASAPDriveNothingIsFound relies on the name to load the same file into other
        // objects.
        folder.Write("texts.txt", lines);
        // A failing ASSERT leaves only this helper, not the test that called it; the test is
        // marked as failed but runs on.
        ASSERT_TRUE(texts().LoadTextFile(folder.Path() + L"/texts.txt"));
    }
    CSAPDriveTexts& texts() { return *drive.texts; }
    CString Group(BYTE group, int* found = nullptr) {
        // The preset text makes a lookup that leaves its output alone distinguishable from one
        // that writes "N/A" or an empty text.
        CString text = L"unchanged";
        const int result = texts().GetTextForGroup(group, text);
        if (found) *found = result;
        return text;
    }

    TempFolder folder;
    FakeDrive drive{1, 876};
};

TEST_F(DriveTextFile, EachTextColumnBelongsToItsLanguage) {
    Load(Record("GRN", "5", "A\t\tB") +      // an empty column after a text copies it
         Record("GRN", "6", "\tB\tC") +       // and so does one before the first text
         Record("GRN", "7", "\t\tC") + Record("GRN", "8", "only"));
    // Each case asks for one group in one language. Group 8 has a text in language 0 only, so
    // languages 2 and 9 both have to fall back to it; group 9 has no record, which gives 0 and
    // "N/A".
    struct Case {
        BYTE language, group;
        const wchar_t* text;
        int found;
    };
    for (const Case& c : {Case{0, 5, L"A", 1}, Case{1, 5, L"A", 1}, Case{2, 5, L"B", 1}, Case{0, 6, L"B", 1},
                          Case{1, 6, L"B", 1}, Case{2, 6, L"C", 1}, Case{0, 7, L"C", 1}, Case{1, 7, L"C", 1},
                          Case{2, 7, L"C", 1}, Case{2, 8, L"only", 1}, Case{9, 8, L"only", 1},
                          Case{0, 9, L"N/A", 0}}) {
        texts().SetActiveLanguage(c.language);
        // Starts at a value that is neither 0 nor 1, so the comparison below can only pass on a
        // result the lookup returned.
        int found = -1;
        // The casts print the numbers; a BYTE would go to the stream as a character.
        EXPECT_EQ(Group(c.group, &found), CString(c.text)) << int(c.language) << "/" << int(c.group);
        EXPECT_EQ(found, c.found) << int(c.language) << "/" << int(c.group);
    }
}

TEST_F(DriveTextFile, EveryKindOfRecordAndItsDefault) {
    // Parameter keys are group times 100 plus index, so 1203 is parameter 3 of group 12. Group
    // help uses the low byte of its key instead: 261 is 256 + 5, hence group 5. The FANS,
    // lower-case pan and garbage lines must be passed over without stopping the load, and a key
    // that is no number counts as 0.
    Load(Record("GRNH", "261", "group help") + Record("PAN", "1203", "NAME\t\tNAME GE") +
         Record("PANH", "1203", "help") + Record("UNN", "3", "Hz") + Record("FAN", "16", "EARTH FAULT") +
         Record("ALN", "2001", "OVERCURRENT") + Record("NON", "1", "notice") + Record("FANS", "17", "skipped") +
         Record("FDN", "16", "description") + Record("pan", "1204", "lower case type") + "garbage line\r\n" +
         Record("PAN", "x", "key zero"));
    texts().SetActiveLanguage(2);
    CString text;
    EXPECT_EQ(texts().GetTextForGroupHelp(5, text), 1);   // the key's low byte
    EXPECT_EQ(text, CString(L"group help"));
    // A missing help text gives an empty string, whereas a missing name, unit or fault text gives
    // "N/A".
    EXPECT_EQ(texts().GetTextForGroupHelp(6, text), 0);
    EXPECT_EQ(text, CString());
    EXPECT_EQ(texts().GetTextForParameter(12, 3, text), 1);
    EXPECT_EQ(text, CString(L"NAME GE"));
    // Key 1204 occurs only under the lower-case type, so this miss shows that record types are
    // case-sensitive.
    EXPECT_EQ(texts().GetTextForParameter(12, 4, text), 0);
    EXPECT_EQ(text, CString(L"N/A"));
    EXPECT_EQ(texts().GetTextForParameter(0, 0, text), 1);
    EXPECT_EQ(text, CString(L"key zero"));
    EXPECT_EQ(texts().GetTextForParameterHelp(12, 3, text), 1);
    EXPECT_EQ(text, CString(L"help"));
    EXPECT_EQ(texts().GetTextForParameterHelp(12, 4, text), 0);
    EXPECT_EQ(text, CString());
    EXPECT_EQ(texts().GetTextForParameterUnit(12, 3, 3, text), 1);
    EXPECT_EQ(text, CString(L"Hz"));
    EXPECT_EQ(texts().GetTextForParameterUnit(12, 3, 4, text), 0);
    EXPECT_EQ(text, CString(L"N/A"));
    EXPECT_EQ(texts().GetTextForParameterUnit(12, 3, 31, text), 1);   // no unit text by definition
    EXPECT_EQ(text, CString());
    // FDN has a record with the same key 16; its text must not replace the one from FAN.
    EXPECT_TRUE(texts().GetFaultText(16, text));
    EXPECT_EQ(text, CString(L"EARTH FAULT"));
    // 17 occurs only under FANS, so a match on the first three letters of the type would wrongly
    // find it.
    EXPECT_FALSE(texts().GetFaultText(17, text));
    EXPECT_EQ(text, CString(L"N/A"));
    EXPECT_TRUE(texts().GetAlarmText(2001, text));
    EXPECT_EQ(text, CString(L"OVERCURRENT"));
    EXPECT_FALSE(texts().GetAlarmText(2002, text));
    EXPECT_FALSE(texts().IsUnicodeText());
}

TEST_F(DriveTextFile, ALaterRecordReplacesAndASecondFileAdds) {
    Load(Record("PAN", "101", "OLD") + Record("PAN", "101", "NEW"));
    folder.Write("more.txt", Record("PAN", "102", "MORE"));
    ASSERT_TRUE(texts().LoadTextFile(folder.Path() + L"/more.txt"));
    CString text;
    texts().GetTextForParameter(1, 1, text);
    EXPECT_EQ(text, CString(L"NEW"));
    texts().GetTextForParameter(1, 2, text);
    EXPECT_EQ(text, CString(L"MORE"));
    EXPECT_FALSE(texts().LoadTextFile(folder.Path() + L"/missing.txt"));
}

TEST_F(DriveTextFile, ValueListsAndTheirSizes) {
    // The first key of a VAN+ record is the list to copy from and the keys after it are the
    // targets. The copy uses what has been read up to that line, so the order of the records
    // matters. The later VAN+ shows that a doubled & does no harm, and that a key behind the next
    // tab is no target: 1003 stays without a list.
    Load("VAN+\t1001&1003\r\n" +                            // above the lists: copies nothing
         ValueRecord("1001", 0, "NOT SEL\t\tNICHT") + ValueRecord("1001", 1, "DI1") + ValueRecord("1001", 2, "DI2") +
         ValueRecord("1001", 5, "\t\tNUR GE") +               // named in language 2, copied to 0 and 1
         ValueRecord("1001", 7, "SEVEN") +                    // named in language 0 only
         "VAN+\t1001&&1002\t1003\r\n" + ValueRecord("1501", -3, "NEG"));
    texts().SetActiveLanguage(2);
    CString text;
    EXPECT_EQ(texts().GetTextForParameterValueListIndex(10, 1, 0, text), 1);
    EXPECT_EQ(text, CString(L"NICHT"));
    EXPECT_EQ(texts().GetTextForParameterValueListIndex(10, 2, 0, text), 1);   // copied by VAN+
    EXPECT_EQ(text, CString(L"NICHT"));
    // Value 1 has no text in language 2, so the copied list falls back to language 0 for this
    // single value, although language 2 does have a list.
    EXPECT_EQ(texts().GetTextForParameterValueListIndex(10, 2, 1, text), 1);
    EXPECT_EQ(text, CString(L"DI1"));
    // Value 3 lies in a gap of the list, between 2 and 5, and is a miss like any other.
    EXPECT_EQ(texts().GetTextForParameterValueListIndex(10, 1, 3, text), 0);
    EXPECT_EQ(text, CString(L"N/A"));
    EXPECT_EQ(texts().GetTextForParameterValueListIndex(15, 1, -3, text), 1);
    EXPECT_EQ(text, CString(L"NEG"));
    texts().SetActiveLanguage(0);
    EXPECT_EQ(texts().GetTextForParameterValueListIndex(10, 1, 5, text), 1);
    EXPECT_EQ(text, CString(L"NUR GE"));
    texts().SetActiveLanguage(2);

    int size = -1;
    EXPECT_TRUE(texts().GetSizeOfParameterValueList(10, 1, size));
    // The size counts entries, not the range they span: 0, 1, 2, 5 and 7 make five.
    EXPECT_EQ(size, 5);   // language 0's, although language 2 is active and has two
    EXPECT_FALSE(texts().GetSizeOfParameterValueList(10, 3, size));   // the VAN+ above copied nothing
    EXPECT_EQ(size, 0);

    int largest = 0;
    EXPECT_TRUE(texts().GetHighestValueListValue(10, 1, largest));
    // Language 2 names only the values 0 and 5, so the 7 known to language 0 does not count here.
    EXPECT_EQ(largest, 5);   // the active language's list
    texts().SetActiveLanguage(7);   // no texts in that language: language 0's list
    EXPECT_TRUE(texts().GetHighestValueListValue(10, 1, largest));
    EXPECT_EQ(largest, 7);
    EXPECT_TRUE(texts().GetHighestValueListValue(15, 1, largest));
    // A list whose values are all negative must still report its own highest value, not 0.
    EXPECT_EQ(largest, -3);
    EXPECT_FALSE(texts().GetHighestValueListValue(10, 9, largest));
    EXPECT_EQ(largest, -99999);
    // The drive text file holds no whole lists for the drive to send.
    CStringArray list(2);
    int kind = 0;
    EXPECT_FALSE(texts().GetTextsForParameterValueList(10, 1, 0, list, kind));
}

// The file loads for a drive of another type and for an object without a drive, yet the lookups
// refuse to answer. Unlike a miss on the 876 drive, which writes "N/A", a refusal leaves the
// caller's variables as they were.
TEST_F(DriveTextFile, WithoutASAPDriveNothingIsFound) {
    Load(Record("GRN", "1", "A") + ValueRecord("101", 0, "V"));
    FakeDrive registerDrive(1, 612);
    CSAPDriveTexts& registerTexts = *registerDrive.texts;
    ASSERT_TRUE(registerTexts.LoadTextFile(folder.Path() + L"/texts.txt"));
    CSAPDriveTexts alone;
    ASSERT_TRUE(alone.LoadTextFile(folder.Path() + L"/texts.txt"));
    // The loop variable hides the fixture's texts(), so the calls below go to the two objects
    // listed here and not to the fixture's drive.
    for (CSAPDriveTexts* texts : {&registerTexts, &alone}) {
        CString text = L"unchanged";
        int size = 7;
        EXPECT_EQ(texts->GetTextForGroup(1, text), 0);
        EXPECT_EQ(texts->GetTextForParameter(1, 1, text), 0);
        // Unit 31 succeeds without any record on the 876 drive, so a 0 here shows that the kind of
        // drive is decisive even for that unit.
        EXPECT_EQ(texts->GetTextForParameterUnit(1, 1, 31, text), 0);
        EXPECT_EQ(texts->GetTextForParameterValueListIndex(1, 1, 0, text), 0);
        EXPECT_FALSE(texts->GetFaultText(1, text));
        EXPECT_FALSE(texts->GetSizeOfParameterValueList(1, 1, size));
        EXPECT_EQ(text, CString(L"unchanged"));
        EXPECT_EQ(size, 7);
    }
}

TEST_F(DriveTextFile, FontsPerLanguage) {
    texts().SetLanguageFont(2, L"DejaVu Sans", 9);
    // An empty font name or a size of 0 means no font: GetFont then returns false and clears the
    // caller's font. For a language that was not set at all, further down, the caller's font is
    // kept.
    texts().SetLanguageFont(3, L"", 9);
    texts().SetLanguageFont(4, L"DejaVu Sans", 0);
    CDriveTextFont font;
    EXPECT_TRUE(texts().GetFont(2, font));
    EXPECT_EQ(font, (CDriveTextFont{L"DejaVu Sans", 9}));
    for (BYTE language : {3, 4}) {
        EXPECT_FALSE(texts().GetFont(language, font));
        EXPECT_EQ(font, CDriveTextFont());   // emptied
    }
    font = {L"kept", 1};
    EXPECT_FALSE(texts().GetFont(5, font));   // no such language
    EXPECT_EQ(font, (CDriveTextFont{L"kept", 1}));
    texts().SetActiveLanguage(2);
    // The overload without a language uses the active one.
    EXPECT_TRUE(texts().GetFont(font));
    EXPECT_EQ(font.pointSize, 9);
}

TEST_F(DriveTextFile, TheSampleLibrarysUnicodeTextFile) {
    ASSERT_TRUE(texts().LoadTextFile(CString::FromUtf8(PVN_DRIVES_DIR) + L"/MVR876Texts.txt"));
    EXPECT_TRUE(texts().IsUnicodeText());
    EXPECT_EQ(Group(1), CString(L"OPERATING DATA"));
    texts().SetActiveLanguage(2);
    EXPECT_EQ(Group(1), CString(L"BETRIEBSDATEN"));
    texts().SetActiveLanguage(1);
    EXPECT_EQ(Group(1), CString(L"OPERATING DATA"));
    CString text;
    EXPECT_EQ(texts().GetTextForParameterValueListIndex(1, 13, 1, text), 1);
    EXPECT_EQ(text, CString(L"EXT1"));
    EXPECT_EQ(texts().GetTextForParameterUnit(1, 1, 9, text), 1);
    EXPECT_EQ(text, CString(L"\u00B0C"));
    int first = 0, copied = 0;
    // Both results are checked as well as the sizes, because two failed lookups would also leave
    // equal numbers.
    EXPECT_TRUE(texts().GetSizeOfParameterValueList(10, 1, first));
    EXPECT_TRUE(texts().GetSizeOfParameterValueList(10, 2, copied));
    EXPECT_EQ(first, copied);
}

// Texts of the DC drives that hold them: the drive model answers.
class DriveTextsFromTheDrive : public ::testing::Test, public drivetest::TextsFixture {
protected:
    // The clock stands still at 1000, so nothing the model derives from it depends on how long the
    // test runs.
    void SetUp() override {
        LoadTexts();
        model->SetClock([] { return std::uint64_t{1000}; });
    }
    void TearDown() override { UnloadTexts(); }

    // The order of these members matters: bus takes a pointer to the model and texts refers into
    // drive, so each must be declared after what it uses. Destruction runs the other way round.
    std::unique_ptr<CSAPDriveModel> model = CSAPDriveModel::Sample();
    CModelExchange bus{model.get(), nullptr};
    FakeDrive drive{2, 936};
    CSAPDriveTexts& texts = *drive.texts;
};

TEST_F(DriveTextsFromTheDrive, NamesUnitsFaultsAndAlarms) {
    CString text;
    EXPECT_EQ(texts.GetTextForGroup(10, text), 1);
    EXPECT_EQ(text, CString(L"START/STOP/DIR"));
    EXPECT_EQ(texts.GetTextForGroup(17, text), 0);   // the drive has no name for it
    EXPECT_EQ(texts.GetTextForParameter(1, 1, text), 1);
    EXPECT_EQ(text, CString(L"SPEED"));
    EXPECT_EQ(texts.GetTextForParameter(99, 6, text), 0);
    EXPECT_EQ(texts.GetTextForParameterUnit(1, 1, 4, text), 1);
    EXPECT_EQ(text, CString(L"rpm"));
    EXPECT_EQ(texts.GetTextForParameterUnit(1, 1, 30, text), 0);
    EXPECT_TRUE(texts.GetFaultText(16, text));
    EXPECT_EQ(text, CString(L"EARTH FAULT"));
    EXPECT_FALSE(texts.GetFaultText(15, text));
    EXPECT_TRUE(texts.GetAlarmText(2009, text));
    EXPECT_EQ(text, CString(L"DEVICE OVERTEMP"));
    EXPECT_EQ(texts.GetTextForGroupHelp(10, text), 0);
    text = L"x";
    EXPECT_EQ(texts.GetTextForParameterHelp(1, 1, text), 0);
    EXPECT_EQ(text, CString());
    int size = 0;
    EXPECT_FALSE(texts.GetSizeOfParameterValueList(10, 1, size));
    // A text the drive does not have is an ordinary answer: the misses above add no error. This
    // check has to come before the bus falls silent, which does add one.
    EXPECT_TRUE(Errors().empty());

    bus.silent = true;   // a failed request: no text, the library's text in the store
    // The same name was read successfully above, so the 0 also shows that the earlier answer is
    // not handed out again.
    EXPECT_EQ(texts.GetTextForParameter(1, 1, text), 0);
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(DriveTextsFromTheDrive, ValueTextsOneByOneAndAsAWholeList) {
    CString text;
    EXPECT_EQ(texts.GetTextForParameterValueListIndex(10, 1, 2, text), 1);
    EXPECT_EQ(text, CString(L"DI1,2"));
    // The output holds the next value's text even though the result is 0, so a caller has to go by
    // the result and not by the text.
    EXPECT_EQ(texts.GetTextForParameterValueListIndex(10, 1, 4, text), 0);   // 4 is no value: the next is 10
    EXPECT_EQ(text, CString(L"COMM"));

    // The length of the array passed in is part of the request: three entries fit this parameter's
    // three texts, while the four of tooLong below make the call fail.
    CStringArray list(3);
    int kind = 0;
    ASSERT_TRUE(texts.GetTextsForParameterValueList(10, 3, 1, list, kind));
    EXPECT_EQ(list, (CStringArray{L"FORWARD", L"REVERSE", L"REQUEST"}));
    EXPECT_EQ(kind, 1);
    ASSERT_TRUE(texts.GetTextsForParameterValueList(10, 4, -1, list, kind));   // values without texts
    EXPECT_EQ(kind, 2);
    CStringArray tooLong(4);
    EXPECT_FALSE(texts.GetTextsForParameterValueList(10, 3, 1, tooLong, kind));

    model->DropSession(CServiceStatus::kNoSession);   // asked once more after a new connection
    ASSERT_TRUE(texts.GetTextsForParameterValueList(10, 3, 1, list, kind));
    EXPECT_EQ(list.front(), CString(L"FORWARD"));
    EXPECT_TRUE(Errors().empty());
    // The one repeated attempt meets a dropped session again, so the call gives up and reports a
    // single error, not one per attempt.
    model->DropSession(CServiceStatus::kNoSession, 4);   // every time it is asked
    EXPECT_FALSE(texts.GetTextsForParameterValueList(10, 3, 1, list, kind));
    EXPECT_EQ(Errors().size(), 1u);
}
