// The Files rules without windows: parameter file names of a model's folder, the
// catalog of the definition files and how its versions are shown, the rows of the
// model list, and the walk of a drive's download exceptions.
#include <gtest/gtest.h>

#include <map>

#include "CDriveCatalog.h"
#include "CErrorStorage.h"
#include "CFileNameParser.h"
#include "DownloadExceptions.h"
#include "GuiTestSupport.h"
#include "NewParameterDocRules.h"
#include "ParameterFileNames.h"

namespace {

using parfilenames::FieldChoice;

// A name has six parts: the first four choices, the application, then the language. A choice left
// empty becomes an asterisk, so {L"2720", {}, L"400V", {}, L"En"} for HVAC gives
// 2720_*_400V_*_HVAC_En.par. Speed and Torque both turn into Vector, so the two choices end at the
// same file, and the SPEED row shows that case does not matter.
TEST(ParameterFileNames, TheChoicesMakeTheNameAndSpeedOrTorqueStandForVector) {
    struct Case {
        FieldChoice choice;
        const wchar_t* application;
        const wchar_t* name;
        bool complete;
    } cases[] = {
        {{}, L"Industrial", L"*_*_*_*_Industrial_*.par", false},
        {{L"2410", L"EUR", L"400V", L"Speed", L"En"}, L"Industrial", L"2410_EUR_400V_Vector_Industrial_En.par", true},
        {{L"2410", L"EUR", L"400V", L"Torque", L"En"}, L"Industrial", L"2410_EUR_400V_Vector_Industrial_En.par", true},
        {{L"2410", L"EUR", L"400V", L"SPEED", L"En"}, L"Industrial", L"2410_EUR_400V_Vector_Industrial_En.par", true},
        // Another control mode is written back as it stands.
        {{L"2410", L"EUR", L"400V", L"Scalar", L"En"}, L"Industrial", L"2410_EUR_400V_Scalar_Industrial_En.par", true},
        {{L"2720", {}, L"400V", {}, L"En"}, L"HVAC", L"2720_*_400V_*_HVAC_En.par", false},
        {{{}, {}, {}, {}, L"Ge"}, L"Industrial", L"*_*_*_*_Industrial_Ge.par", false},
    };
    for (const Case& c : cases) {
        // The texts for speed and torque are passed in, so the comparison that yields Vector is
        // made with what the caller hands over.
        const CString name = parfilenames::BuildFileName(c.choice, c.application, L"Speed", L"Torque");
        EXPECT_EQ(name, CString(c.name));
        // Completeness is read from the built name alone: one remaining asterisk makes it a filter
        // and no longer the name of one file.
        EXPECT_EQ(parfilenames::IsComplete(name), c.complete) << name.ToUtf8();
    }
}

// MVK876 is the one row whose model differs from its definition file. Its folder still follows the
// file (MVR876/), while its filter follows the model (HVAC), which keeps the two models apart in
// the folder they share.
TEST(ParameterFileNames, TheHvacModelLooksInTheSharedFolderAtItsOwnFilesOnly) {
    struct Case {
        const wchar_t* definitionFile;
        const wchar_t* model;
        const wchar_t* folder;
        const wchar_t* firstFilter;
    } cases[] = {
        {L"MVR876.ini", L"MVK876", L"MVR876/", L"*_*_*_*_HVAC_*.par"},
        {L"MVR876.ini", L"MVR876", L"MVR876/", L"*_*_*_*_Industrial_*.par"},
        {L"MVR296.ini", L"MVR296", L"MVR296/", L"*_*_*_*_Industrial_*.par"},
        {L"GVR612.ini", L"GVR612", L"GVR612/", L"*_*_*_*_Industrial_*.par"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parfilenames::ModelDirectory(c.definitionFile, c.model), CString(c.folder)) << c.model;
        EXPECT_EQ(parfilenames::FirstFilter(c.model), CString(c.firstFilter)) << c.model;
    }
}

// This reads the real files of the sample folder, so adding or removing a parameter file there can
// change the expected lists. Speed and Torque are both offered, although the names built for them
// carry Vector.
TEST(ParameterFileNames, TheSampleFolderOffersEachModelItsFiles) {
    const guitest::ScopedTexts texts(guitest::English());
    const CString folder = CString::FromUtf8(PVN_DRIVES_DIR) + L"/MVR876/";
    struct Case {
        const wchar_t* model;
        std::vector<CString> versions;
        std::vector<CString> controlModes;
        std::vector<CString> languages;
    } cases[] = {
        {L"MVK876", {L"2720"}, {L"Scalar", L"Speed", L"Torque"}, {L"En"}},
        {L"MVR876", {L"2410"}, {L"Scalar", L"Speed", L"Torque"}, {L"En", L"Ge"}},
    };
    for (const Case& c : cases) {
        CFileNameParser parser(folder);
        // The lists below are drawn from the files the filter matches, so a filter that fails ends
        // the test here.
        ASSERT_EQ(parser.SetFilter(parfilenames::FirstFilter(c.model)), 1) << c.model;
        CStringArray values;
        // The same array goes through all three calls, so each of them has to replace its
        // contents; appended values would fail the next comparison.
        parser.GetVersions(values);
        EXPECT_EQ(values, c.versions) << c.model;
        parser.GetControlModes(values);
        EXPECT_EQ(values, c.controlModes) << c.model;
        parser.GetLanguageCodes(values);
        EXPECT_EQ(values, c.languages) << c.model;
    }
    // The complete name of a choice is one of the folder's files.
    CFileNameParser parser(folder);
    // Torque becomes Vector here as well, so the file looked for is
    // 2720_EUR_400V_Vector_HVAC_En.par. Without asterisks, the filter succeeds only if that very
    // file exists.
    const CString name = parfilenames::BuildFileName({L"2720", L"EUR", L"400V", L"Torque", L"En"}, L"HVAC",
                                                     L"Speed", L"Torque");
    EXPECT_EQ(parser.SetFilter(name), 1) << name.ToUtf8();
}

// The leading digits are read as a decimal number, taken out of the label and put back in front in
// hexadecimal: 561En becomes 231En, since 561 is 0x231. In 12Am12 both occurrences of 12 go and a
// single C is put in front.
TEST(NewParameterDocument, VersionRowsShowTheLeadingNumberInHexadecimal) {
    struct Case {
        const wchar_t* label;
        // When this is false the label is returned unchanged, leading digits included.
        bool hexadecimal;
        const wchar_t* row;
    } cases[] = {
        {L"245En", true, L"F5En"},
        {L"561En", true, L"231En"},
        {L"39440LAm", true, L"9A10LAm"},
        {L"41232Am", true, L"A110Am"},
        // Every occurrence of the number's text goes, as the rule says.
        {L"12Am12", true, L"CAm"},
        {L"231 Default", false, L"231 Default"},
        {L"561En", false, L"561En"},
        // Without leading digits there is no number to show in hexadecimal.
        {L"En", true, L"En"},
        {L"Am0", true, L"Am0"},
        {L"", true, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(newdoc::VersionRowText(c.label, c.hexadecimal), CString(c.row)) << CString(c.label).ToUtf8();
}

// The row is the file's name without folder and extension, in the case it was written in; both
// kinds of slash end the folder part. Image, class and number are then taken from the row, and
// gvr936 shows that the letters are compared without regard to case.
TEST(NewParameterDocument, ModelRowsAndTheResultsOfAModel) {
    struct Case {
        const wchar_t* definitionFile;
        const wchar_t* row;
        newdoc::ModelImage image;
        bool hexVersions;
        // A name that fits no drive gives 0xFFFF for both class and model, while its image falls
        // back to that of an AC drive.
        WORD driveClass;
        WORD model;
    } cases[] = {
        {L"MVR612.ini", L"MVR612", newdoc::kACDrive, true, 1, 612},
        {L"GVR612.ini", L"GVR612", newdoc::kDCDrive, false, 2, 612},
        {L"gvr936.ini", L"gvr936", newdoc::kDCDrive, false, 2, 936},
        {L"drives/MVT874.ini", L"MVT874", newdoc::kACDrive, false, 1, 874},
        {L"C:\\lib\\Mvr265.ini", L"Mvr265", newdoc::kACDrive, true, 1, 265},
        {L"Other.ini", L"Other", newdoc::kACDrive, false, 0xFFFF, 0xFFFF},
    };
    for (const Case& c : cases) {
        const CString row = newdoc::ModelRowText(c.definitionFile);
        EXPECT_EQ(row, CString(c.row));
        EXPECT_EQ(newdoc::ModelRowImage(row), c.image) << row.ToUtf8();
        // Unlike its neighbours this takes the definition file's name and not the row, so it has
        // to cope with a folder in front, as in C:\lib\Mvr265.ini.
        EXPECT_EQ(newdoc::ShowsHexVersions(c.definitionFile), c.hexVersions) << row.ToUtf8();
        EXPECT_EQ(newdoc::DriveClassOf(row), c.driveClass) << row.ToUtf8();
        EXPECT_EQ(newdoc::ModelNumberOf(row), c.model) << row.ToUtf8();
    }
    // The DIRECTORY default switches the mode on only while it is the sole version; one more
    // label, such as 2411En, switches it off.
    EXPECT_TRUE(newdoc::IsFileNameMode({L"DIRECTORY Default"}));
    EXPECT_FALSE(newdoc::IsFileNameMode({L"DIRECTORY Default", L"2411En"}));
}

class DriveCatalog : public ::testing::Test {
protected:
    // The table is set between two other sections. CodeEn in [Other] looks like a language table,
    // so it would turn up among the labels if the catalog read past the end of [ParameterTable].
    void Definition(const std::string& name, const std::string& parameterTable) {
        m_folder.Write(name, "[Drive]\r\nType=1\r\n" + parameterTable + "[Other]\r\nCodeEn=x\r\n");
    }
    // A file that is in the list but has no versions still counts as found and gives two empty
    // arrays; only an unlisted name makes GetVersions return false.
    std::pair<CStringArray, CStringArray> Versions(CDriveCatalog& catalog, const wchar_t* file) {
        CStringArray labels, values;
        EXPECT_TRUE(catalog.GetVersions(file, labels, values)) << CString(file).ToUtf8();
        return {labels, values};
    }

    const guitest::ScopedTexts m_texts{guitest::English()};
    guitest::TempFolder m_folder;
};

TEST_F(DriveCatalog, EachFileOffersItsDefaultAndTheTablesOfTheLanguageCodes) {
    Definition("A.ini", "[ParameterTable]\r\nRegister=3301\r\nCode561En=en.par\r\nDefault=default.par\r\n"
                        "DefaultVersion=231\r\nCode561Am=am.par\r\nCode39440LAm=lam.par\r\nCode2411=2410\r\n"
                        "DefaultH=hvac.par\r\nCodeXxCode=x.par\r\n");
    Definition("NoSection.ini", "");
    // Without DefaultVersion the whole file offers nothing: even Code1En, complete in itself, is
    // held back.
    Definition("NoVersion.ini", "[ParameterTable]\r\nDefault=d.par\r\nCode1En=e.par\r\n");
    // Code2411 has no language code and drops out, which leaves the DIRECTORY default alone, the
    // state that IsFileNameMode asks for. The next file adds Ge to the key and so keeps a second
    // row.
    Definition("Folder.ini", "[ParameterTable]\r\nDefault=Texts.txt\r\nDefaultVersion=DIRECTORY\r\nCode2411=2410\r\n");
    Definition("FolderAndCode.ini", "[ParameterTable]\r\nDefault=Texts.txt\r\nDefaultVersion=DIRECTORY\r\n"
                                    "Code2411Ge=2410.par\r\n");
    Definition("B.ini", "[ParameterTable]\r\nDefault=b.par\r\nDefaultVersion=120\r\n");
    CDriveCatalog catalog(m_folder.PathC());
    catalog.SetDefinitionFiles({L"A.ini", L"NoSection.ini", L"NoVersion.ini", L"Folder.ini", L"FolderAndCode.ini",
                                L"B.ini"});
    // The order counts: a label is searched for the codes from the front of this list, so Am is
    // tried before LAm and is found inside it.
    catalog.SetLanguageCodes({L"En", L"Am", L"LAm", L"LOAm", L"Ge"});
    // The file without DefaultVersion fails the read with the engine's text; the
    // files after it are read all the same.
    EXPECT_FALSE(catalog.Read());
    // Reading the text also clears it, so a caller that needs it more than once has to keep a
    // copy.
    EXPECT_NE(catalog.GetLastError().Find(L"DefaultVersion"), -1);
    EXPECT_TRUE(catalog.GetLastError().IsEmpty()) << "the text is taken once";

    struct Case {
        const wchar_t* file;
        std::vector<CString> labels;
        std::vector<CString> values;
    } cases[] = {
        // In key order, the default in front; "Code" goes from the labels; a table
        // without a language code is not offered.
        {L"A.ini", {L"231 Default", L"561En", L"561Am", L"39440LAm"},
         {L"default.par", L"en.par", L"am.par", L"lam.par"}},
        {L"NoSection.ini", {}, {}},
        {L"NoVersion.ini", {}, {}},
        {L"Folder.ini", {L"DIRECTORY Default"}, {L"Texts.txt"}},
        {L"FolderAndCode.ini", {L"DIRECTORY Default", L"2411Ge"}, {L"Texts.txt", L"2410.par"}},
        {L"B.ini", {L"120 Default"}, {L"b.par"}},
    };
    for (const Case& c : cases) {
        // Labels and values run in parallel: the value at an index is the parameter file of the
        // label at that index.
        const auto [labels, values] = Versions(catalog, c.file);
        EXPECT_EQ(labels, c.labels) << CString(c.file).ToUtf8();
        EXPECT_EQ(values, c.values) << CString(c.file).ToUtf8();
    }
    CStringArray labels, values;
    EXPECT_FALSE(catalog.GetVersions(L"Unknown.ini", labels, values));
    // The result is the zero-based place in the list of definition files; B.ini is the sixth.
    EXPECT_EQ(catalog.FindDefinitionFile(L"B.ini"), 5);
    // The result is a position in the label and not an index into the codes: in 39440LAm the text
    // Am starts at 6, where LAm would have given 5.
    EXPECT_EQ(catalog.FindLanguageCode(L"39440LAm"), 6) << "the first code of the list that is found: Am";
    EXPECT_EQ(catalog.FindLanguageCode(L"Default"), -1);
}

TEST_F(DriveCatalog, AFileThatCannotBeReadEndsTheReadingAndAnEmptyNameEndsItWell) {
    Definition("A.ini", "[ParameterTable]\r\nDefault=a.par\r\nDefaultVersion=1\r\n");
    Definition("B.ini", "[ParameterTable]\r\nDefault=b.par\r\nDefaultVersion=2\r\n");
    // No language codes are set in this test; the default version needs none and is offered all
    // the same.
    CDriveCatalog missing(m_folder.PathC());
    missing.SetDefinitionFiles({L"A.ini", L"Missing.ini", L"B.ini"});
    EXPECT_FALSE(missing.Read());
    EXPECT_NE(missing.GetLastError().Find(L"Missing.ini"), -1);
    EXPECT_EQ(Versions(missing, L"A.ini").first, (CStringArray{L"1 Default"}));
    // B.ini is still in the list, so the look-up succeeds, but its versions stay empty because the
    // reading stopped before it.
    EXPECT_TRUE(Versions(missing, L"B.ini").first.empty()) << "files after the unreadable one are not read";

    Definition("Bad.ini", "[ParameterTable]\r\nDefault=c.par\r\n");
    CDriveCatalog ended(m_folder.PathC());
    // Entries after an empty one are not taken.
    ended.SetDefinitionFiles({L"Bad.ini", L"", L"B.ini"});
    // Bad.ini lacks DefaultVersion, which fails a read that runs to the end of the list. The empty
    // name replaces that result, so true does not mean that each file had its versions.
    EXPECT_TRUE(ended.Read()) << "an empty name ends the reading as a success";
    EXPECT_EQ(ended.FindDefinitionFile(L"B.ini"), -1);
}

// A drive's exception lists, as its parameter service walks them.
class ListedExceptions : public IDownloadExceptionSource {
public:
    // The kind goes into the high byte and the number of entries into the low byte, so three
    // entries of kind 0x08 give 0x0803. A list must stay below 256 entries or its size would run
    // into the kind.
    WORD ReadAmounts(std::vector<WORD>& amounts) override {
        for (const auto& [kind, list] : lists) amounts.push_back(static_cast<WORD>(kind << 8 | list.size()));
        return 0;
    }
    // Position 0 starts at the front; another position continues with the entry after it. Each
    // answer holds that entry and its successor, wrapping at the end. With 0x0B05, 0x0C01, 0x6301,
    // position 0 gives 0x0B05 and 0x0C01, and position 0x0C01 gives 0x6301 and 0x0B05 again. The
    // kind's list must not be empty, as the remainder is taken by its size.
    WORD ReadNext(WORD position, BYTE kind, WORD& first, WORD& second) override {
        ++steps;
        // The count is raised first, so steps are numbered from 1 and a failAtStep of 0 never
        // matches. On failure both outputs are left as they were.
        if (failAtStep == steps) return 0x9999;
        const std::vector<WORD>& list = lists[kind];
        std::size_t at = 0;
        if (position != 0) {
            while (at < list.size() && list[at] != position) ++at;
            at = (at + 1) % list.size();
        }
        first = list[at];
        second = neverRound ? static_cast<WORD>(first + 1) : list[(at + 1) % list.size()];
        if (neverRound) lists[kind].push_back(second);
        return 0;
    }
    // This and the three calls below report success with 0 and leave their output arguments
    // untouched.
    WORD ReadMessage(BYTE, BYTE, WORD&, BYTE&, BYTE&) override { return 0; }
    WORD ReadLimits(BYTE, BYTE, WORD&, WORD&) override { return 0; }
    WORD WriteValue(BYTE, BYTE, WORD) override { return 0; }
    WORD ReadValue(BYTE, BYTE, WORD&) override { return 0; }
    CString ErrorText(WORD status, bool) override { return CString::FormatC(L"status %X", status); }

    std::map<BYTE, std::vector<WORD>> lists;
    int steps = 0;
    int failAtStep = 0;
    bool neverRound = false;
};

// One step yields up to two rows. Four parameters therefore need two steps, and a third that
// starts at the first identifier again shows the end; with three, the second step already brings
// the first one back.
TEST(DownloadExceptions, TheWalkListsEachParameterOnceAndEndsWhenItComesRound) {
    struct Case {
        const char* what;
        std::vector<WORD> list;
        // No list holds the identifier 0, so 0 here means that no row fails.
        WORD failingRow;   // addRow fails for this identifier
        int failAtStep;
        std::vector<WORD> rows;
        bool error;
    } cases[] = {
        {"one parameter", {0x0B05}, 0, 0, {0x0B05}, false},
        {"two", {0x0B05, 0x0C01}, 0, 0, {0x0B05, 0x0C01}, false},
        {"three: the second step's second is the first again", {0x0B05, 0x0C01, 0x6301}, 0, 0,
         {0x0B05, 0x0C01, 0x6301}, false},
        {"four", {0x0A01, 0x0A02, 0x0A03, 0x0A04}, 0, 0, {0x0A01, 0x0A02, 0x0A03, 0x0A04}, false},
        {"a row that fails ends the walk", {0x0A01, 0x0A02, 0x0A03, 0x0A04}, 0x0A02, 0, {0x0A01, 0x0A02}, false},
        {"a step that fails ends the walk", {0x0A01, 0x0A02, 0x0A03, 0x0A04}, 0, 2, {0x0A01, 0x0A02}, true},
    };
    for (const Case& c : cases) {
        // The error store is shared by the whole program, so an error left by one case would be
        // counted in the next.
        CErrorStorage::ClearErrorArray();
        ListedExceptions drive;
        drive.lists[downloadexceptions::kBelowLimit] = c.list;
        drive.failAtStep = c.failAtStep;
        std::vector<WORD> rows;
        downloadexceptions::WalkKind(drive, downloadexceptions::kBelowLimit, [&](WORD identifier) {
            // The identifier is recorded before it is refused, which is why 0x0A02 is still among
            // the expected rows and 0x0A03 is not. A refused row ends the walk without an error,
            // unlike a failed step.
            rows.push_back(identifier);
            return identifier != c.failingRow;
        });
        EXPECT_EQ(rows, c.rows) << c.what;
        EXPECT_EQ(CErrorStorage::IsError() != 0, c.error) << c.what;
    }
    // The last case leaves an error behind on purpose; it must not reach the tests that follow.
    CErrorStorage::ClearErrorArray();

    ListedExceptions endless;
    endless.lists[downloadexceptions::kMissing] = {0x0101, 0x0102};
    endless.neverRound = true;
    int rows = 0;
    downloadexceptions::WalkKind(endless, downloadexceptions::kMissing, [&](WORD) { return ++rows > 0; });
    EXPECT_LE(endless.steps, 256) << "a drive that never comes round is not followed for ever";
}

// An amount is taken apart the way ReadAmounts packs it: 0x1F03 is kind 0x1F with 3 entries. A
// kind without a text of its own, such as 0x0C, is shown as unknown but keeps its count.
TEST(DownloadExceptions, KindsAndTheirTexts) {
    const guitest::ScopedTexts texts(guitest::English());
    struct Case {
        WORD amount;
        const wchar_t* text;
        int count;
    } cases[] = {
        {0x0803, L"Below the limit", 3},   {0x0901, L"Over the limit", 1}, {0x0A02, L"Invalid values", 2},
        {0x1E01, L"Extra parameters", 1},  {0x1F03, L"Missing parameters", 3},
        {0x0C05, L"Unknown Exception", 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(downloadexceptions::KindText(downloadexceptions::KindOf(c.amount)), CString(c.text));
        EXPECT_EQ(downloadexceptions::AmountOf(c.amount), c.count);
    }
}

} // namespace
