/*
 * Checks how parameter file names are cut at "_" and "." into numbered fields, how names match a
 * wildcard pattern, and how the values found in a folder are listed. The first tests call static
 * functions on plain strings. The fixture tests put empty files into the test folder, build a
 * parser on that folder, scan it with Init or SetFilter and then read the lists through the
 * getters. The scan has to come first, since a getter gives an empty list until then.
 */
#include "CFileNameParser.h"

#include "FilesTestSupport.h"

namespace {

class FileNameParserTest : public pvntest::FileTest {
protected:
    void Touch(const std::string& name) { pvntest::WriteBytes(Path(name), ""); }
};

TEST(FileNameFields, FieldsAreCutAtTheirSeparators) {
    struct Case {
        const wchar_t* name;
        std::array<const wchar_t*, 6> fields;
    };
    const Case cases[] = {
        {L"220_EU_380_vector_DT1_en.par", {L"220", L"EU", L"380", L"vector", L"DT1", L"en"}},
        // A "." in the version shifts every later field.
        {L"2.20_EU_380_vector_DT1_en.par", {L"2.20", L"20", L"EU", L"380", L"vector", L"DT1"}},
        // Fewer separators: the last field the name has.
        {L"plain.par", {L"plain.par", L"par", L"par", L"par", L"par", L"par"}},
        {L"nounderscore", {L"nounderscore", L"nounderscore", L"nounderscore", L"nounderscore", L"nounderscore",
                           L"nounderscore"}},
        {L"a__b.par", {L"a", L"", L"b", L"par", L"par", L"par"}},
    };
    for (const Case& c : cases)
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(CFileNameParser::ExtractField(c.name, k), CString(c.fields[k])) << CString(c.name).ToUtf8() << " " << k;
}

TEST(FileNameFields, FilterMatchesLikeTheFileSystemSearch) {
    EXPECT_TRUE(CFileNameParser::MatchesFilter(L"a_b.par", L"*.par"));
    EXPECT_TRUE(CFileNameParser::MatchesFilter(L"A_B.PAR", L"*.par"));
    EXPECT_FALSE(CFileNameParser::MatchesFilter(L"a_b.pvp", L"*.par"));
    EXPECT_FALSE(CFileNameParser::MatchesFilter(L"a_b.par.bak", L"*.par"));
    EXPECT_TRUE(CFileNameParser::MatchesFilter(L"x1.par", L"x?.*"));
    EXPECT_TRUE(CFileNameParser::MatchesFilter(L"anything", L"*"));
}

// The field's position decides its getter, from 0 for versions to 5 for language codes. The vector
// file is made first, yet "Scalar" leads the control modes, so the lists do not follow the order
// of creation.
TEST_F(FileNameParserTest, GettersGiveDistinctValuesInListOrder) {
    Touch("220_EU_380_vector_DT1_en.par");
    Touch("220_EU_380_Scalar_DT1_de.PAR");
    Touch("230_US_480_VECTOR_DT2_EN.par");
    Touch("notes.txt");
    CFileNameParser parser(pvntest::Wide(m_dir));
    CStringArray out;
    parser.GetVersions(out);
    EXPECT_TRUE(out.empty());   // nothing before Init
    EXPECT_EQ(parser.Init(), 1);

    parser.GetVersions(out);
    EXPECT_EQ(out, (CStringArray{L"220", L"230"}));
    parser.GetLocalizations(out);
    EXPECT_EQ(out, (CStringArray{L"EU", L"US"}));
    parser.GetMainsVoltages(out);
    EXPECT_EQ(out, (CStringArray{L"380", L"480"}));
    // "vector" and "VECTOR" both stand for the pair Speed and Torque, while the language codes
    // "en" and "EN" stay two entries.
    parser.GetControlModes(out);
    EXPECT_EQ(out, (CStringArray{L"Scalar", L"Speed", L"Torque"}));
    parser.GetDriveTypes(out);
    EXPECT_EQ(out, (CStringArray{L"DT1", L"DT2"}));
    parser.GetLanguageCodes(out);
    EXPECT_EQ(out, (CStringArray{L"de", L"en", L"EN"}));
}

TEST_F(FileNameParserTest, MatchingFoldersAreSkippedAndTheScanGoesOn) {
    Touch("100_A_1_m_t_en.par");
    std::filesystem::create_directory(Path("150_dir.par"));
    Touch("200_B_2_m_t_de.par");
    CFileNameParser parser(pvntest::Wide(m_dir));
    EXPECT_EQ(parser.Init(), 1);
    CStringArray out;
    parser.GetVersions(out);
    EXPECT_EQ(out, (CStringArray{L"100", L"200"}));

    // SetFilter scans again by itself. Only the folder fits "150*", so the versions 100 and 200 of
    // the earlier scan must be gone.
    EXPECT_EQ(parser.SetFilter(L"150*"), 0);
    EXPECT_EQ(parser.GetFilter(), CString(L"150*"));
    parser.GetVersions(out);
    EXPECT_TRUE(out.empty());
}

TEST_F(FileNameParserTest, MissingFolderListsNothing) {
    CFileNameParser parser(WidePath("missing"));
    EXPECT_EQ(parser.Init(), 0);
    // The array starts filled to show that the getter empties it.
    CStringArray out{L"stale"};
    parser.GetLanguageCodes(out);
    EXPECT_TRUE(out.empty());
}

} // namespace
