/*
 * Checks the INI engine from its bytes on disk to its tables in memory and back. Tests write a
 * file, read it into an object, look entries up by section and name, and compare written files
 * byte by byte. Sections and entries keep the order in which they first appeared, and reading
 * merges into what the object already holds. Lookups report through m_errorText and writes through
 * CErrorStorage; both keep their content until it is cleared, so tests clear them before relying
 * on them.
 */
#include "CIniFile.h"

#include <locale.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "FilesTestSupport.h"

namespace {

using pvntest::ReadBytes;
using pvntest::WriteBytes;

// Gives the tests one shared engine, m_ini, beside the test folder of the base class. Tests that
// need an empty or differently bound engine create their own object.
class IniFileTest : public pvntest::FileTest {
protected:
    // Reads the bytes as a file and returns the engine holding them.
    CIniFile& Load(const std::string& bytes) {
        // m_ini is not reset here, so a file loaded on top of earlier values merges with them.
        WriteBytes(Path("in.ini"), bytes);
        m_ini.SetPath(WidePath("in.ini"));
        EXPECT_TRUE(m_ini.ReadFile());
        return m_ini;
    }
    CStringArray Names(const CString& key) {
        CStringArray names;
        EXPECT_TRUE(m_ini.GetValueNames(key, &names));
        return names;
    }
    CIniFile m_ini;
};

TEST_F(IniFileTest, LinesAreSplitAtAnyRunOfLineEnds) {
    // The line ends before the header and the run before "last" must yield no entries. An entry
    // made from an empty line at the top would open the section "" and raise the count of sections
    // to 2.
    Load("\r\n\n\r[A]\r\nx=1\ny=2\rz=3\r\n\r\n\r\nlast=4");
    EXPECT_EQ(m_ini.GetNumKeys(), 1);
    EXPECT_EQ(Names(L"A"), (CStringArray{L"x", L"y", L"z", L"last"}));
    EXPECT_EQ(m_ini.GetValue(L"A", L"last"), CString(L"4"));
}

TEST_F(IniFileTest, EntryLinesAreTakenApartAsWritten) {
    struct Case {
        const char* line;
        const wchar_t* name;
        const wchar_t* value;
    };
    const Case cases[] = {
        {"A=B=C", L"A", L"B=C"},           // further "=" belong to the value
        {"=rest", L"", L"rest"},           // empty value name
        {"noequals", L"", L"oequals"},     // no "=": the line less its first character
        {"[open", L"", L"open"},           // "[" without "]" is an entry
        {" A = 1 ", L" A ", L" 1 "},       // nothing is trimmed
        {";comment=x", L";comment", L"x"}, // no comment syntax
        {"#hash=y", L"#hash", L"y"},
        {"key=", L"key", L""},
    };
    for (const Case& c : cases) {
        // A new engine per case keeps the count at 1; with a shared one the entries would pile up
        // in section S.
        CIniFile ini;
        pvntest::WriteBytes(Path("one.ini"), std::string("[S]\r\n") + c.line + "\r\n");
        ini.SetPath(WidePath("one.ini"));
        ASSERT_TRUE(ini.ReadFile());
        EXPECT_EQ(ini.GetNumValues(L"S"), 1) << c.line;
        // An empty text is also what a failed lookup returns. For "key=" only the error text,
        // emptied here first, tells a found empty value from a missing entry.
        ini.m_errorText.Empty();
        EXPECT_EQ(ini.GetValue(L"S", c.name), CString(c.value)) << c.line;
        EXPECT_TRUE(ini.m_errorText.IsEmpty()) << c.line;
    }
}

TEST_F(IniFileTest, HeadersStripAllBracketsAndEntriesBeforeThemGoToTheEmptySection) {
    // Lines before the first header and lines under "[]" share the section with the empty name, so
    // "top" and "b" end up together. The three sections are "", "Double" and "Last".
    Load("top=0\r\n[[Double]]\r\na=1\r\n[]\r\nb=2\r\n[Empty]\r\n[Last]\r\nc=3\r\n");
    EXPECT_EQ(m_ini.GetValue(L"", L"top"), CString(L"0"));
    EXPECT_EQ(m_ini.GetValue(L"Double", L"a"), CString(L"1"));
    EXPECT_EQ(m_ini.GetValue(L"", L"b"), CString(L"2"));
    // A header without entries creates no section.
    EXPECT_EQ(m_ini.GetNumKeys(), 3);
    EXPECT_EQ(m_ini.GetNumValues(L"Empty"), -1);
}

TEST_F(IniFileTest, RepeatsMergeIntoTheFirstPlaceAndCaseMatters) {
    // The second [A] changes x in its old place and adds w at the end, giving x, y, w. Section "a"
    // is separate from "A", and its "X" is not found as "x".
    Load("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n[A]\r\nx=9\r\nw=4\r\n[a]\r\nX=5\r\n");
    EXPECT_EQ(m_ini.GetNumKeys(), 3);
    EXPECT_EQ(Names(L"A"), (CStringArray{L"x", L"y", L"w"}));
    EXPECT_EQ(m_ini.GetValue(L"A", L"x"), CString(L"9"));
    EXPECT_EQ(m_ini.GetValue(L"a", L"X"), CString(L"5"));
    m_ini.m_errorText.Empty();
    EXPECT_TRUE(m_ini.GetValue(L"a", L"x").IsEmpty());
    EXPECT_FALSE(m_ini.m_errorText.IsEmpty());

    // The path is still that of the loaded file, so this replaces it. The merged section A is
    // written once, at its first place, with x=9.
    m_ini.WriteFile();
    EXPECT_EQ(ReadBytes(Path("in.ini")), "[A]\r\nx=9\r\ny=2\r\nw=4\r\n\r\n[B]\r\nz=3\r\n\r\n[a]\r\nX=5\r\n\r\n");
}

TEST_F(IniFileTest, WrittenFileReadsBackToTheSameTables) {
    CIniFile ini(WidePath("out.ini"));
    // Sections and names are set out of alphabetical order on purpose: the file must show Zeta,
    // the empty section, then Alpha, and b before a.
    ini.SetValue(L"Zeta", L"b", L" spaced value ", true);
    ini.SetValue(L"Zeta", L"a", L"x=y", true);
    ini.SetValue(L"", L"lead", L"1", true);
    ini.SetValue(L"Alpha", L"caf\u00e9", L"\u20ac 5", true);
    ini.SetValue(L"Alpha", L"Caf\u00e9", L"other", true);
    ini.WriteFile();
    // WriteFile's result is not looked at; a failure would show as a text in the error store, so
    // an empty store stands for success.
    EXPECT_TRUE(CErrorStorage::GetErrorsCopy().empty());

    CIniFile back(WidePath("out.ini"));
    ASSERT_TRUE(back.ReadFile());
    ASSERT_EQ(back.GetNumKeys(), 3);
    EXPECT_EQ(back.GetValue(L"Zeta", L"b"), CString(L" spaced value "));
    EXPECT_EQ(back.GetValue(L"Zeta", L"a"), CString(L"x=y"));
    EXPECT_EQ(back.GetValue(L"", L"lead"), CString(L"1"));
    EXPECT_EQ(back.GetValue(L"Alpha", L"caf\u00e9"), CString(L"\u20ac 5"));
    EXPECT_EQ(back.GetValue(L"Alpha", L"Caf\u00e9"), CString(L"other"));
    CStringArray names;
    ASSERT_TRUE(back.GetValueNames(L"Zeta", &names));
    EXPECT_EQ(names, (CStringArray{L"b", L"a"}));
    // The 8-bit form: Windows-1252, CR LF, an empty line after each section.
    EXPECT_EQ(ReadBytes(Path("out.ini")),
              "[Zeta]\r\nb= spaced value \r\na=x=y\r\n\r\n[]\r\nlead=1\r\n\r\n"
              "[Alpha]\r\ncaf\xe9=\x80 5\r\nCaf\xe9=other\r\n\r\n");
}

// A text beyond the code page (a folder or signal name) makes the whole file
// UTF-8 after a byte-order mark; files without the mark read as Windows-1252.
TEST_F(IniFileTest, ATextBeyondTheCodePageWritesTheFileAsUtf8AfterAMark) {
    // The name mixes a character the code page has with others it lacks, one of them outside the
    // 16-bit range, which takes four bytes in UTF-8.
    const std::wstring name = L"/home/Pr\u00fcfstand \u6F22\u5B57 \U0001F600 'q\"";
    CIniFile ini(WidePath("out.ini"));
    ini.SetValue(L"Environment", L"WorkingDirectory", name, true);
    ini.SetValue(L"S\u0416", L"a\u0416b", L"\u20ac", true);
    ini.WriteFile();
    // One such text changes the encoding of all entries: the euro sign is written as E2 82 AC
    // here, not as the single byte 80. The literal is split before "b=" because "b" is a
    // hexadecimal digit and would be drawn into the escape \x96.
    EXPECT_EQ(ReadBytes(Path("out.ini")), "\xEF\xBB\xBF[Environment]\r\nWorkingDirectory=" + CString(name).ToUtf8() +
                                              "\r\n\r\n[S\xD0\x96]\r\na\xD0\x96" "b=\xE2\x82\xAC\r\n\r\n");
    CIniFile back(WidePath("out.ini"));
    ASSERT_TRUE(back.ReadFile());
    EXPECT_EQ(back.GetValue(L"Environment", L"WorkingDirectory"), CString(name));
    EXPECT_EQ(back.GetValue(L"S\u0416", L"a\u0416b"), CString(L"\u20ac"));

    // Read as before: the bytes of the code page, the UTF-8 bytes of a file
    // without the mark among them.
    Load("[A]\r\nx=\xE4\x80\r\ny=\xC3\xA4\r\n");
    // Bytes E4 and 80 are one character each in Windows-1252. The pair C3 A4 would be a single
    // letter in UTF-8, but without a mark it stays two characters.
    EXPECT_EQ(m_ini.GetValue(L"A", L"x"), CString(L"\u00e4\u20ac"));
    EXPECT_EQ(m_ini.GetValue(L"A", L"y"), CString(L"\u00c3\u00a4"));
}

// A settings file is read whenever it is a text: what a hand edit leaves (a
// "#" comment, a line of blanks or a tab, a header with a blank after it, a
// file cut off) is read as the engine reads it. Only what cannot be a text is
// refused.
TEST_F(IniFileTest, ASettingsFileIsReadWheneverItIsAText) {
    struct Case {
        const char* what;
        std::string bytes;
        bool settings;
    };
    // Byte strings with zeros inside are built with an explicit length, as the pointer constructor
    // would stop at the first zero. For UTF-16 with its mark that is 2 + 8 * 2 = 18 bytes. The
    // longest accepted line is "x=1" plus kMaxLineLength - 3 characters, exactly the limit; "x="
    // plus kMaxLineLength - 1 is one character over it.
    const Case cases[] = {
        {"the program's own", "[A]\r\nx=1\r\n\r\n[B]\r\ny=\r\n", true},
        {"UTF-8 with its mark", "\xEF\xBB\xBF[A]\r\nx=1\xE6\xBC\xA2\r\n", true},
        {"UTF-16 with its mark", std::string("\xFF\xFE[\0A\0]\0\r\0\n\0x\0=\0" "1\0", 18), true},
        {"hand-made: comment, tab, no last line end", "; mine\n[A]\nx=1\t2\ny=3", true},
        {"a # comment", "# my port\r\n[A]\r\nx=1\r\n", true},
        {"a line of blanks and one of a tab", "[A]\r\n   \r\nx=1\r\n\t\r\n", true},
        {"a header with a blank after it", "[A]\r\nx=1\r\n[B] \r\ny=2\r\n", true},
        {"cut off in a header", "[A]\r\nx=1\r\n[Bus", true},
        {"cut off in a name", "[A]\r\nx=1\r\nUpdateR", true},
        {"a line as long as allowed", "[A]\nx=1" + std::string(CIniFile::kMaxLineLength - 3, 'v') + "\n", true},
        {"UTF-16 without its mark", std::string("[\0A\0]\0\r\0\n\0x\0=\0" "1\0", 16), false},
        {"NUL bytes", std::string("[A]\nx=1\0\0\0\n", 10), false},
        {"binary", std::string("[A]\nx=\x01\x02\x7F\n"), false},
        {"a line too long", "[A]\nx=" + std::string(CIniFile::kMaxLineLength - 1, 'v') + "\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(Path("settings.ini"), c.bytes);
        CIniFile ini(WidePath("settings.ini"));
        // This entry shows what a refused file does to the tables: the count of sections stays at
        // 1, with nothing of the file merged in.
        ini.SetValue(L"Kept", L"k", L"1", true);
        bool notIniText = !c.settings;
        EXPECT_EQ(ini.ReadSettingsFile(notIniText), c.settings);
        EXPECT_EQ(notIniText, !c.settings);
        // Only the first character is compared, because several cases carry more after the 1, such
        // as a tab and a 2 or a long run of "v".
        if (c.settings) EXPECT_EQ(ini.GetValue(L"A", L"x").Left(1), CString(L"1"));
        else EXPECT_EQ(ini.GetNumKeys(), 1) << "a file not taken leaves the tables as they were";
        // The plain read takes anything.
        CIniFile plain(WidePath("settings.ini"));
        // ReadFile applies none of these checks, so it accepts the same bytes that
        // ReadSettingsFile has just refused.
        EXPECT_TRUE(plain.ReadFile());
    }
    // Read as the engine reads: a header with a blank after it is no header.
    WriteBytes(Path("settings.ini"), "# mine\r\n[A]\r\n \t\r\nx=1\r\n[B] \r\ny=2\r\n");
    // "# mine" has no "=", so it loses its first character and becomes the value " mine" under an
    // empty name. The blank line gives A an entry with an empty name too, and "[B] " then replaces
    // its value with "B] ". As that line opens no section, y=2 still belongs to A.
    CIniFile edited(WidePath("settings.ini"));
    bool notText = true;
    ASSERT_TRUE(edited.ReadSettingsFile(notText));
    EXPECT_EQ(edited.GetValue(L"", L""), CString(L" mine"));
    EXPECT_EQ(edited.GetValue(L"A", L"y"), CString(L"2"));
    EXPECT_EQ(edited.GetValue(L"A", L""), CString(L"B] "));
    // Starts as true so that the check below proves the call sets it to false. A caller can thus
    // tell an absent file from one that is there but is no text.
    bool notIniText = true;
    CIniFile missing(WidePath("none.ini"));
    EXPECT_FALSE(missing.ReadSettingsFile(notIniText));
    EXPECT_FALSE(notIniText) << "a missing file is missing, not unreadable";
}

// An entry already in memory keeps its place and takes the file's value, and entries the file
// lacks remain. Reset is the way to start from nothing.
TEST_F(IniFileTest, ReadingMergesIntoWhatTheObjectHolds) {
    m_ini.SetValue(L"A", L"kept", L"1", true);
    m_ini.SetValue(L"A", L"x", L"old", true);
    Load("[A]\r\nx=new\r\n[B]\r\ny=2\r\n");
    EXPECT_EQ(Names(L"A"), (CStringArray{L"kept", L"x"}));
    EXPECT_EQ(m_ini.GetValue(L"A", L"x"), CString(L"new"));
    m_ini.Reset();
    EXPECT_EQ(m_ini.GetNumKeys(), 0);
}

TEST_F(IniFileTest, MissingOrUnreadableFileGivesFalseAndTheTextWithThePath) {
    CIniFile missing(WidePath("nope.ini"));
    EXPECT_FALSE(missing.ReadFile());
    EXPECT_EQ(missing.m_errorText, CString(L"Unable to open ini file. ") + WidePath("nope.ini"));

    // A folder can be found but not read as a file. The message then ends with the system's
    // reason, which the message for a missing file does not have, and the tables keep their
    // entries.
    std::filesystem::create_directory(Path("folder.ini"));
    CIniFile folder(WidePath("folder.ini"));
    folder.SetValue(L"A", L"x", L"1", true);
    EXPECT_FALSE(folder.ReadFile());
    EXPECT_EQ(folder.m_errorText,
              CString(L"Unable to open ini file. ") + WidePath("folder.ini") + L". Error was: Is a directory");
    EXPECT_EQ(folder.GetValue(L"A", L"x"), CString(L"1"));
}

TEST_F(IniFileTest, FailedLookupsSetTheirTextAndSuccessDoesNotClearIt) {
    Load("[A]\r\nx=1\r\n");
    m_ini.GetValue(L"B", L"x");
    EXPECT_EQ(m_ini.m_errorText,
              CString(L"Unable to locate specified key \"B\" from ") + WidePath("in.ini"));
    // A good lookup leaves the text of the earlier failure in place. A caller that tests
    // m_errorText after a lookup must therefore empty it beforehand.
    EXPECT_EQ(m_ini.GetValue(L"A", L"x"), CString(L"1"));
    EXPECT_FALSE(m_ini.m_errorText.IsEmpty());
    m_ini.GetValue(L"A", L"y");
    EXPECT_EQ(m_ini.m_errorText, CString(L"Unable to locate specified value \"y\" from key name A (file: ") +
                                     WidePath("in.ini") + L")");

    // On an unknown section the caller's array is not even cleared, so the return value has to be
    // checked before the names are used. For the same section GetNumValues gives -1, which differs
    // from the 0 of a section that exists but is empty.
    CStringArray names{L"untouched"};
    EXPECT_FALSE(m_ini.GetValueNames(L"Nope", &names));
    EXPECT_EQ(m_ini.m_errorText, CString(L"Unable to find key index Nope"));
    EXPECT_EQ(names, CStringArray{L"untouched"});
    EXPECT_EQ(m_ini.GetNumValues(L"Nope"), -1);
}

TEST_F(IniFileTest, NumberReadersFollowTheirConversions) {
    Load("[N]\r\nint1=12abc\r\nint2= -7\r\nint3=0x10\r\nint4=\r\nint5=99999999999\r\n"
         "dbl1=1.5\r\ndbl2=2.5e3xyz\r\ndbl3=abc\r\n"
         "hex1=0x1234\r\nhex2=0X1234\r\nhex3=1234\r\nhex4=1A\r\nhex5=0x1a\r\nhex6=10\r\n"
         "hex7=FFFFFFFF\r\nhex8=-1\r\nhex9=-FFFFFFFF\r\nhex10=12345\r\nhex11=zz\r\n");
    // A whole number is read up to the first character that does not fit, so "12abc" gives 12 and
    // "0x10" gives 0. Values beyond the range stop at its end: 99999999999 becomes 2147483647.
    EXPECT_EQ(m_ini.GetIntValue(L"N", L"int1"), 12);
    EXPECT_EQ(m_ini.GetIntValue(L"N", L"int2"), -7);
    EXPECT_EQ(m_ini.GetIntValue(L"N", L"int3"), 0);
    EXPECT_EQ(m_ini.GetIntValue(L"N", L"int4"), 0);
    EXPECT_EQ(m_ini.GetIntValue(L"N", L"int5"), 2147483647);
    EXPECT_DOUBLE_EQ(m_ini.GetDoubleValue(L"N", L"dbl1"), 1.5);
    EXPECT_DOUBLE_EQ(m_ini.GetDoubleValue(L"N", L"dbl2"), 2500.0);
    EXPECT_DOUBLE_EQ(m_ini.GetDoubleValue(L"N", L"dbl3"), 0.0);
    for (const wchar_t* name : {L"hex1", L"hex2", L"hex3"}) EXPECT_EQ(m_ini.GetWordValue(L"N", name), 0x1234) << name;
    // The DWORD and WORD readers take the digits as hexadecimal with or without "0x", so "10"
    // reads as 16.
    EXPECT_EQ(m_ini.GetDWordValue(L"N", L"hex4"), 26u);
    EXPECT_EQ(m_ini.GetDWordValue(L"N", L"hex5"), 26u);
    EXPECT_EQ(m_ini.GetDWordValue(L"N", L"hex6"), 16u);
    // The conversion works in a signed 32-bit range. FFFFFFFF is too large and stops at 7FFFFFFF,
    // -FFFFFFFF stops at 80000000, and -1 fits and gives FFFFFFFF once taken as unsigned.
    EXPECT_EQ(m_ini.GetDWordValue(L"N", L"hex7"), 0x7FFFFFFFu);
    EXPECT_EQ(m_ini.GetDWordValue(L"N", L"hex8"), 0xFFFFFFFFu);
    EXPECT_EQ(m_ini.GetDWordValue(L"N", L"hex9"), 0x80000000u);
    // The WORD reader keeps the low 16 bits: 12345 hex becomes 2345 hex.
    EXPECT_EQ(m_ini.GetWordValue(L"N", L"hex10"), 0x2345);
    EXPECT_EQ(m_ini.GetDWordValue(L"N", L"hex11"), 0u);
    // A missing entry reads as the empty text: 0, with the lookup's error text.
    m_ini.m_errorText.Empty();
    EXPECT_EQ(m_ini.GetIntValue(L"N", L"missing"), 0);
    EXPECT_FALSE(m_ini.m_errorText.IsEmpty());
}

// Numbers in files are read by short paths where they are plain; every text must
// give what the full conversions give: the C library's double to the last bit, and
// the whole numbers with their saturation and trailing text.
TEST(IniNumberTest, PlainNumbersReadAsTheFullConversionReadsThem) {
    // The reference conversion is bound to the "C" locale, so the decimal separator is "."
    // whatever locale the process runs in.
    const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    // The list stands at the borders of a short path: signs, blanks, lone points, exponents and
    // long digit runs. 9007199254740993 is 2^53 + 1, which a double cannot hold, so correct
    // rounding matters there.
    std::vector<std::string> decimals{"0",      "-0",          "-0.0",           "1.",
                                      "00.5",   "0.1",         "0.3",            "-300.0",
                                      "300.00", "999999999999999", "0.000000000000001", "123456789012.345",
                                      "9007199254740993", "1234567890123456.7", "0.30000000000000004", "1e5",
                                      "+5",     " 5",          "5 ",             ".5",
                                      "-",      "1.2.3",       "--1",            "4294967295.5"};
    // The fixed seed gives the same 5000 texts on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 5000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        const unsigned digits = 1 + random() % 17;
        // A position of 0 or one equal to the number of digits puts no point into the text, so
        // whole numbers are among the samples.
        const unsigned point = random() % (digits + 1);
        for (unsigned d = 0; d < digits; ++d) {
            if (d == point && d > 0) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        decimals.push_back(text);
    }
    for (const std::string& text : decimals) {
        const double expected = strtod_l(text.c_str(), nullptr, cLocale);
        const double read = CIniFile::ParseDouble(CString::FromUtf8(text).str());
        // The bits are compared because == would accept 0.0 for the expected -0.0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(expected)) << text;
    }
    freelocale(cLocale);

    // The nine-digit texts fit an int whatever their digits; ten digits may not. 2147483648 is one
    // above the largest int and has to stop at 2147483647.
    const std::pair<const wchar_t*, int> integers[] = {
        {L"0", 0},           {L"-0", 0},           {L"7", 7},
        {L"-12", -12},       {L"000000009", 9},    {L"999999999", 999999999},
        {L"-999999999", -999999999}, {L"2147483647", 2147483647}, {L"-2147483648", INT_MIN},
        {L"2147483648", 2147483647}, {L"-", 0},     {L"", 0},
        {L"12abc", 12},      {L" 12", 12},         {L"+12", 12},
        {L"1 2", 1},         {L"--1", 0},          {L"0x10", 0}};
    for (const auto& [text, value] : integers) EXPECT_EQ(CIniFile::ParseInt(text), value) << CString(text).ToUtf8();
}

TEST_F(IniFileTest, SettersHonourTheCreateFlagAndFormatNumbers) {
    // Without the create flag neither a section nor an entry is added, and the refused call leaves
    // no empty section behind. Replacing an entry that exists works with either flag.
    EXPECT_FALSE(m_ini.SetValue(L"A", L"x", L"1", false));
    EXPECT_EQ(m_ini.GetNumKeys(), 0);
    EXPECT_TRUE(m_ini.SetValue(L"A", L"x", L"1", true));
    EXPECT_FALSE(m_ini.SetValue(L"A", L"y", L"2", false));
    EXPECT_TRUE(m_ini.SetValue(L"A", L"x", L"3", false));
    EXPECT_TRUE(m_ini.SetIntValue(L"A", L"i", -42, true));
    EXPECT_TRUE(m_ini.SetDoubleValue(L"A", L"d", 1.5, true));
    EXPECT_EQ(Names(L"A"), (CStringArray{L"x", L"i", L"d"}));
    EXPECT_EQ(m_ini.GetValue(L"A", L"x"), CString(L"3"));
    EXPECT_EQ(m_ini.GetValue(L"A", L"i"), CString(L"-42"));
    // Doubles are stored in exponent form with six decimals, so more digits than that do not
    // survive a set and a get.
    EXPECT_EQ(m_ini.GetValue(L"A", L"d"), CString(L"1.500000e+00"));
    EXPECT_TRUE(m_ini.m_errorText.IsEmpty());
}

TEST_F(IniFileTest, DeletersKeepOrderAndEmptiedSectionsAreNotWritten) {
    m_ini.SetPath(WidePath("out.ini"));
    for (const wchar_t* key : {L"A", L"B", L"C"}) m_ini.SetValue(key, L"v", key, true);
    m_ini.SetValue(L"C", L"w", L"2", true);
    // Deleting the last entry of B keeps the section: it still counts among the three and reports
    // 0 entries, but WriteFile leaves it out. With A deleted as a whole, only C reaches the file.
    EXPECT_TRUE(m_ini.DeleteValue(L"B", L"v"));
    EXPECT_FALSE(m_ini.DeleteValue(L"B", L"v"));
    EXPECT_FALSE(m_ini.DeleteValue(L"Nope", L"v"));
    EXPECT_EQ(m_ini.GetNumKeys(), 3);
    EXPECT_EQ(m_ini.GetNumValues(L"B"), 0);
    EXPECT_TRUE(m_ini.DeleteValue(L"C", L"v"));
    EXPECT_EQ(m_ini.GetValue(L"C", L"w"), CString(L"2"));
    EXPECT_TRUE(m_ini.DeleteKey(L"A"));
    EXPECT_FALSE(m_ini.DeleteKey(L"A"));
    EXPECT_EQ(m_ini.GetNumKeys(), 2);
    EXPECT_EQ(m_ini.GetValue(L"C", L"w"), CString(L"2"));
    m_ini.WriteFile();
    EXPECT_EQ(ReadBytes(Path("out.ini")), "[C]\r\nw=2\r\n\r\n");
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFileAndReportsToTheErrorStore) {
    WriteBytes(Path("keep.ini"), "[Old]\r\na=1\r\n");
    CIniFile ini(WidePath("missing-folder/x.ini"));
    ini.SetValue(L"A", L"x", L"1", true);
    // The text set here must still be there after the failed write, since the reason goes to the
    // error store and not to m_errorText.
    ini.m_errorText = L"before";
    ini.WriteFile();
    EXPECT_EQ(CErrorStorage::GetErrorsCopy(), CStringArray{L"No such file or directory"});
    EXPECT_EQ(ini.m_errorText, CString(L"before"));

    // A target that cannot be replaced stays as it was, and no temporary file is left.
    CErrorStorage::ClearErrorArray();
    std::filesystem::create_directory(Path("dir.ini"));
    ini.SetPath(WidePath("dir.ini"));
    ini.WriteFile();
    EXPECT_EQ(CErrorStorage::GetErrorsCopy().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(Path("dir.ini")));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"dir.ini", "keep.ini"}));
    EXPECT_EQ(ReadBytes(Path("keep.ini")), "[Old]\r\na=1\r\n");
}

TEST_F(IniFileTest, ManySectionsAndEntriesStayFindableAfterDeletes) {
    for (int s = 0; s < 50; ++s)
        for (int e = 0; e < 50; ++e)
            m_ini.SetIntValue(CString::FormatC(L"S%d", s), CString::FormatC(L"E%d", e), s * 100 + e, true);
    // Half of the 50 sections go, which leaves 25. Section S7 loses E0, E3 and so on to E48, 17
    // entries, which leaves 33.
    for (int s = 0; s < 50; s += 2) EXPECT_TRUE(m_ini.DeleteKey(CString::FormatC(L"S%d", s)));
    for (int e = 0; e < 50; e += 3) EXPECT_TRUE(m_ini.DeleteValue(L"S7", CString::FormatC(L"E%d", e)));
    // Values replaced many times: the others stay as they were.
    for (int round = 0; round < 300; ++round)
        m_ini.SetValue(L"S9", L"E5", CString(L'x', round % 40) + CString::FormatC(L"%d", round), true);
    EXPECT_EQ(m_ini.GetValue(L"S9", L"E5"), CString(L'x', 299 % 40) + L"299");
    EXPECT_EQ(m_ini.GetIntValue(L"S9", L"E4"), 904);
    EXPECT_EQ(m_ini.GetIntValue(L"S9", L"E6"), 906);
    EXPECT_EQ(m_ini.GetNumKeys(), 25);
    EXPECT_EQ(m_ini.GetNumValues(L"S7"), 33);
    EXPECT_EQ(m_ini.GetIntValue(L"S7", L"E49"), 749);
    EXPECT_EQ(m_ini.GetIntValue(L"S49", L"E1"), 4901);
    m_ini.m_errorText.Empty();
    m_ini.GetValue(L"S7", L"E3");
    m_ini.GetValue(L"S8", L"E1");
    EXPECT_FALSE(m_ini.m_errorText.IsEmpty());
}

} // namespace

namespace {

class SampleIniFileTest : public pvntest::FileTest {};

// The sample is not compared with the first copy, as the writer has a layout of its own. A second
// copy made from the first must match it byte by byte, which shows that nothing changes once a
// file has that layout.
TEST_F(SampleIniFileTest, SampleDefinitionFilesReadAndWriteBackTheSameTables) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PVN_DRIVES_DIR)) {
        CString extension = pvntest::Wide(entry.path().extension());
        if (extension.CompareNoCase(L".ini") != 0 && extension.CompareNoCase(L".bck") != 0) continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        CIniFile ini(pvntest::Wide(entry.path()));
        ASSERT_TRUE(ini.ReadFile());
        EXPECT_GT(ini.GetNumKeys(), 0);
        // The path is changed before writing so that the sample file itself is not overwritten.
        ini.SetPath(WidePath("first.ini"));
        ini.WriteFile();
        CIniFile back(WidePath("first.ini"));
        ASSERT_TRUE(back.ReadFile());
        back.SetPath(WidePath("second.ini"));
        back.WriteFile();
        EXPECT_EQ(pvntest::ReadBytes(Path("second.ini")), pvntest::ReadBytes(Path("first.ini")));
    }
    // Without this check a folder with no definition files would let the test pass with nothing
    // tested.
    EXPECT_GT(files, 0);
    EXPECT_TRUE(CErrorStorage::GetErrorsCopy().empty());
}

} // namespace
