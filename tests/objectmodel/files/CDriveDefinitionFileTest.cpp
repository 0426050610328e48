/*
 * Checks how definition file names and entry names are built, how entry values are parsed, and how
 * both are used to look things up in an ini file. The naming and parsing tests call static
 * functions and need no file. The lookup tests share a fixture that writes one small ini file,
 * reads it into m_ini and wraps that in a CDriveDefinitionFile together with the folder "/defs".
 * Since the wrapper works on m_ini, the tests can watch its error text to see whether a lookup
 * disturbed it.
 */
#include "CDriveDefinitionFile.h"

#include "FilesTestSupport.h"

namespace {

using Def = CDriveDefinitionFile;

// Type 1 gives the prefix Mvr and type 2 Gvr. For panel-link drives the last argument selects the
// Spin file even for type 1, model 918, application 11; without it that combination has a file of
// its own, TovR918.ini. Changing only the model to 917 leads back to MvrLStd.ini.
TEST(DriveDefinitionNames, FileNamesPerDriveKind) {
    EXPECT_EQ(Def::RegisterDriveFileName(1, 876), CString(L"Mvr876.ini"));
    EXPECT_EQ(Def::RegisterDriveFileName(2, 4417), CString(L"Gvr4417.ini"));
    EXPECT_EQ(Def::PanelLinkDriveFileName(1, 918, 11, true), CString(L"MvrLSpin.ini"));
    EXPECT_EQ(Def::PanelLinkDriveFileName(1, 918, 11, false), CString(L"TovR918.ini"));
    EXPECT_EQ(Def::PanelLinkDriveFileName(2, 918, 12, false), CString(L"GvrLStd.ini"));
    EXPECT_EQ(Def::PanelLinkDriveFileName(1, 917, 11, false), CString(L"MvrLStd.ini"));
    EXPECT_EQ(Def::SapDriveFileName(L"MVR936"), CString(L"MVR936.ini"));
    // A name from the drive never leaves the definition folder.
    for (const wchar_t* bad : {L"", L".", L"..", L"../etc/passwd", L"a/b", L"a\\b", L"C:x"})
        EXPECT_TRUE(Def::SapDriveFileName(bad).IsEmpty()) << CString(bad).ToUtf8();
}

// Register versions enter the name in decimal, SAP versions as lower-case hexadecimal: 0x1A2B
// becomes "1a2b" and, with "de" added, Code1a2bde. An application without its own backup entry,
// such as 3, gets Standard.
TEST(DriveDefinitionNames, EntryNamePatterns) {
    EXPECT_EQ(Def::RegisterVersionEntry(220, L"Ge"), CString(L"Code220Ge"));
    EXPECT_EQ(Def::RegisterVersionEntry(220, L"LOAm"), CString(L"Code220LOAm"));
    EXPECT_EQ(Def::PanelLinkVersionEntry(5), CString(L"Code5En"));
    EXPECT_EQ(Def::SapVersionEntry(Def::SapVersionText(0x1A2B), L"de"), CString(L"Code1a2bde"));
    EXPECT_EQ(Def::WizardDefaultEntry(true), CString(L"DefaultGe"));
    EXPECT_EQ(Def::WizardDefaultEntry(false), CString(L"DefaultEn"));
    EXPECT_EQ(Def::NumberedEntry(L"AI", 3), CString(L"AI3"));
    EXPECT_EQ(Def::NumberedEntry(L"AI", 3) + Def::kType, CString(L"AI3Type"));
    EXPECT_EQ(Def::FaultDescriptionEntry(17), CString(L"Code17"));
    EXPECT_EQ(Def::BackupEntry(10), CString(L"Spinning"));
    EXPECT_EQ(Def::BackupEntry(11), CString(L"PFC"));
    EXPECT_EQ(Def::BackupEntry(12), CString(L"Standard"));
    EXPECT_EQ(Def::BackupEntry(3), CString(L"Standard"));
}

// Parsing takes what it can and doesn't fail: leading blanks are skipped, reading stops at the
// first character that doesn't fit, and a text without a leading number gives 0. Values too wide
// for 16 bits lose their upper part, so 70000 becomes 70000 - 65536 = 4464 and 0x12345 becomes
// 0x2345. In an address a missing second part is 0 and a third part is ignored.
TEST(DriveDefinitionNames, ValueForms) {
    EXPECT_EQ(Def::ParseDecimal(L"  -12x"), -12);
    EXPECT_EQ(Def::ParseDecimal(L"x12"), 0);
    EXPECT_EQ(Def::ParseRegister(L"70000"), static_cast<WORD>(70000));
    EXPECT_EQ(Def::ParsePanelLinkAddress(L"99.7"), (Def::PanelLinkAddress{99, 7}));
    EXPECT_EQ(Def::ParsePanelLinkAddress(L"3.12.5"), (Def::PanelLinkAddress{3, 12}));
    EXPECT_EQ(Def::ParsePanelLinkAddress(L"4"), (Def::PanelLinkAddress{4, 0}));
    EXPECT_EQ(Def::ParseMask(L"0x8000"), 0x8000u);
    EXPECT_EQ(Def::ParseMask(L"0X10000"), 0x10000u);
    EXPECT_EQ(Def::ParseMask(L"ff"), 0xFFu);
    EXPECT_EQ(Def::ParseMask16(L"0x12345"), 0x2345);
}

class DriveDefinitionFileTest : public pvntest::FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        // Several entries are misfits on purpose: code221En in lower case, the XCode names, and
        // Register4 without a Register3. The tests below rely on them, so tidying this text would
        // empty those checks of meaning.
        pvntest::WriteBytes(Path("Mvr876.ini"),
                            "[Wizard]\r\nCode220En=Wiz.dll\r\ncode221En=lower.dll\r\n"
                            "[Information]\r\nSWVersionRegister=99.12\r\n"
                            "[ParameterTable]\r\nRegister=101\r\nDefault=sub\\Mvr876.par\r\n"
                            "[Status]\r\nRunning=0x0004\r\n"
                            "[Font]\r\nCode1=Arial,10\r\nXCode2=Other,9\r\n"
                            "[FaultLogger]\r\nRegisterCount=2\r\nRegister1=401\r\nRegister2=402\r\nRegister4=404\r\n"
                            "Code12=Overcurrent\r\nXCode13=Overvoltage\r\n");
        m_ini.SetPath(WidePath("Mvr876.ini"));
        // A fatal failure in SetUp makes gtest skip the test body, so no lookup runs against an
        // unread file.
        ASSERT_TRUE(m_ini.ReadFile());
    }
    CIniFile m_ini;
};

TEST_F(DriveDefinitionFileTest, OptionalLookupsLeaveTheErrorTextAlone) {
    Def def(m_ini, L"/defs");
    // Set beforehand to show that lookups, whether they find something or not, neither clear nor
    // replace an error that a caller may still want to report.
    m_ini.m_errorText = L"earlier failure";
    EXPECT_EQ(def.FindText(Def::kWizard, Def::RegisterVersionEntry(220, L"En")), CString(L"Wiz.dll"));
    // Entry names are case-sensitive: "code221En" is no version entry.
    EXPECT_EQ(def.FindText(Def::kWizard, Def::RegisterVersionEntry(221, L"En")), std::nullopt);
    EXPECT_EQ(m_ini.m_errorText, CString(L"earlier failure"));
    // The opposite case: with no earlier error, a lookup that finds nothing must not leave one.
    m_ini.m_errorText.Empty();
    EXPECT_EQ(def.FindMask(Def::kStatus, Def::kFaulted), std::nullopt);
    EXPECT_TRUE(m_ini.m_errorText.IsEmpty());

    EXPECT_EQ(def.FindRegister(Def::kParameterTable, Def::kRegister), WORD{101});
    EXPECT_EQ(def.FindMask(Def::kStatus, Def::kRunning), 4u);
    EXPECT_EQ(def.FindMask16(Def::kStatus, Def::kRunning), WORD{4});
    EXPECT_EQ(def.FindDecimal(Def::kFaultLogger, Def::kRegisterCount), 2);
    EXPECT_EQ(def.FindPanelLinkAddress(Def::kInformation, Def::kSWVersionRegister), (Def::PanelLinkAddress{99, 12}));
    // The file has no such entry, so the optional is empty and the default 99.7 applies.
    EXPECT_EQ(def.FindPanelLinkAddress(Def::kInformation, Def::kIntegerBugWorkaroundRegister)
                  .value_or(Def::kDefaultIntegerBugWorkaround),
              (Def::PanelLinkAddress{99, 7}));
    // The entry sub\Mvr876.par is relative, so it is placed under "/defs" and its backslash turned
    // into a slash.
    EXPECT_EQ(def.FindFileName(Def::kParameterTable, Def::kDefault), CString(L"/defs/sub/Mvr876.par"));
}

TEST_F(DriveDefinitionFileTest, ListAndNumberedEntries) {
    Def def(m_ini, L"/defs");
    using Entries = std::vector<std::pair<CString, CString>>;
    // A Font entry must begin with "Code"; a fault description need only contain it.
    EXPECT_EQ(def.ListEntries(Def::kFont, Def::CodeMatch::BeginsWithCode), (Entries{{L"Code1", L"Arial,10"}}));
    // The section's Register entries are left out because their names don't contain "Code".
    EXPECT_EQ(def.ListEntries(Def::kFaultLogger, Def::CodeMatch::ContainsCode),
              (Entries{{L"Code12", L"Overcurrent"}, {L"XCode13", L"Overvoltage"}}));
    m_ini.m_errorText.Empty();
    // A section that doesn't exist gives an empty list and no error text, so callers needn't ask
    // first whether it is there.
    EXPECT_TRUE(def.ListEntries(L"ChangingAffectsToOther", Def::CodeMatch::BeginsWithCode).empty());
    EXPECT_TRUE(m_ini.m_errorText.IsEmpty());
    // The first missing number ends the run.
    EXPECT_EQ(def.NumberedEntries(Def::kFaultLogger, Def::kRegister), (CStringArray{L"401", L"402"}));
    EXPECT_TRUE(def.NumberedEntries(Def::kIOMappingTable, Def::kIONames[0]).empty());
}

} // namespace
