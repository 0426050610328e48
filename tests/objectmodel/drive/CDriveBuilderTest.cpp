// The drive builder and the directors without a bus: drives whose type and model
// are known (offline documents) built from the sample drive library and from small
// definition files of their own; the choice of definition file for every kind of
// drive; the texts the builder, the directors and the builder base report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CBusSettings.h"
#include "CDCControlPanel.h"
#include "CDrive.h"
#include "CDriveArrayBuilder.h"
#include "CDriveBuilder.h"
#include "CDriveInfo.h"
#include "CDriveParameter.h"
#include "CDriveTextFont.h"
#include "CParameterGroup.h"
#include "CSAPBase.h"
#include "CSAPDriveTexts.h"
#include "CTargetArrayDirector.h"
#include "CTargetDirector.h"
#include "DriveTestSupport.h"
#include "MessageRecorder.h"

using drivetest::TempFolder;

namespace {
// The sample drive library is read in place; a test that needs definition files of its own writes
// them to the fixture's private folder instead.
const CString kLibrary = CString::FromUtf8(PVN_DRIVES_DIR);
constexpr WORD kDefaultNode = 0xFFFF;

// The drive a builder made; the caller owns it.
std::unique_ptr<CTarget> Take(CDriveBuilder& builder) { return std::unique_ptr<CTarget>(builder.GetTarget()); }

// The file name is what follows the last slash. Without a slash ReverseFind gives -1, so Mid(0)
// returns the whole text, and a drive with no wizard gives an empty name.
CString WizardFile(CTarget& drive) {
    const CString path = drive.GetDriveInfo()->GetWizardPath();
    return path.Mid(path.ReverseFind(L'/') + 1);
}

// Null when the drive has no parameter set or its root is not a CParameterGroup, so a test checks
// the result with ASSERT_NE before it goes through the pointer.
CParameterGroup* Root(CTarget& drive) {
    CParameterSet* root = nullptr;
    return drive.GetParameterSet(root) ? dynamic_cast<CParameterGroup*>(root) : nullptr;
}
} // namespace

// Joins the loaded texts, so that Text(n) gives the expected wording, with the recorder whose
// m_messages shows what was reported while a test ran. googletest makes a new fixture for each
// test, but cases looped over inside one test share it and clear what they count.
class DriveBuilderTest : public ::testing::Test, public drivetest::TextsFixture, public drivetest::MessageRecorder {
protected:
    void SetUp() override { LoadTexts(); }
    void TearDown() override {
        // The language file is set through a static method and outlives the builder, so one left
        // set here would choose the wizard in a later test.
        CDriveBuilder::SetLanguageResourceFile(CString());
        UnloadTexts();
    }
    // Builds a drive known by the type and model given to the builder's constructor. The
    // unsupported flag is dropped here.
    bool BuildInfo(CDriveBuilder& builder) {
        bool unsupported = false;
        return builder.BuildDriveInfo(0, CString(), CString(), unsupported, kDefaultNode);
    }
    // Builds a panel-link drive, for which the name and the version text passed here tell the
    // kind, as opposed to the empty ones of BuildInfo.
    bool BuildLarge(CDriveBuilder& builder, const CString& name, const CString& version) {
        bool unsupported = false;
        return builder.BuildDriveInfo(1, name, version, unsupported, kDefaultNode);
    }
    // A definition file in the private folder.
    void Definition(const std::string& name, const std::string& text) { folder.Write(name, text); }

    TempFolder folder;
};

TEST_F(DriveBuilderTest, RegisterDriveOfTheLibraryIsBuiltFromItsDefinitionAndParameterFile) {
    CDriveBuilder builder(1, 612, 561, kLibrary);
    ASSERT_TRUE(BuildInfo(builder)) << builder.GetErrorMessage().ToUtf8();
    // Taking the drive passes its ownership to the test, yet the builder goes on filling the same
    // object: the parameters built below show up in this drive. It must therefore stay alive until
    // the last build step.
    auto drive = Take(builder);
    EXPECT_EQ(3301, drive->GetDriveInfo()->GetVersionRegister());
    EXPECT_EQ(9901, drive->GetDriveInfo()->GetLanguageRegister());
    EXPECT_EQ(CString(), WizardFile(*drive));   // the wizard needs a version read from the drive
    EXPECT_FALSE(drive->GetDriveInfo()->GetExtApp1().IsEmpty());

    ASSERT_TRUE(builder.BuildDriveParameters(CString(), kDefaultNode)) << builder.GetErrorMessage().ToUtf8();
    const CString path = drive->GetDriveParameterPath();
    EXPECT_EQ(CString(L"MVR612-231_EUR_400V_Scalar_Industrial_En.par"), path.Mid(path.ReverseFind(L'/') + 1));
    ASSERT_NE(nullptr, Root(*drive));
    EXPECT_EQ(CString(L"MVR612"), Root(*drive)->GetName());
    EXPECT_EQ(CString(), builder.GetErrorMessage());
    EXPECT_EQ(0, CSAPBase::GetExtendedParameterSetConfiguration().active);   // nothing written offline
}

TEST_F(DriveBuilderTest, GivenVersionWithoutItsOwnEntryFallsBackToDefaultAndSaysSo) {
    struct Case {
        WORD version;
        bool reported;
    };
    // Version 0 and 561 build without a report. 999 has no entry of its own: the build still
    // succeeds with a parameter set, and the fallback shows only in the error text.
    for (const Case& c : {Case{0, false}, Case{561, false}, Case{999, true}}) {
        CDriveBuilder builder(1, 612, c.version, kLibrary);
        ASSERT_TRUE(BuildInfo(builder));
        auto drive = Take(builder);
        EXPECT_TRUE(builder.BuildDriveParameters(CString(), kDefaultNode)) << c.version;
        const CString error = builder.GetErrorMessage();
        // The report must begin with text 50. For an unreported version the message does not start
        // with it, so Find is not 0 and the comparison is false on both sides.
        EXPECT_EQ(c.reported, error.Find(Text(50)) == 0) << c.version << ": " << error.ToUtf8();
        EXPECT_NE(nullptr, Root(*drive));
    }
}

// A SAP drive is found by its name, not by a version number. Its texts, fonts and wizard come from
// the definition file, while its parameter set stays empty although BuildDriveParameters succeeds.
TEST_F(DriveBuilderTest, SAPDriveOfTheLibraryGetsItsTextsFontsWizardAndAnEmptySet) {
    CDriveBuilder builder(1, 876, kLibrary, L"MVR876");
    ASSERT_TRUE(BuildInfo(builder)) << builder.GetErrorMessage().ToUtf8();
    auto drive = Take(builder);
    EXPECT_TRUE(drive->IsSAPDrive());
    ASSERT_NE(nullptr, drive->GetDriveTexts());
    CDriveTextFont font;
    EXPECT_TRUE(drive->GetDriveTexts()->GetFont(1, font));
    EXPECT_EQ(CString(L"Arial"), font.faceName);
    EXPECT_EQ(CString(L"MVR876WizardGerman.dll"), WizardFile(*drive));
    ASSERT_TRUE(builder.BuildDriveParameters(CString(), kDefaultNode));
    EXPECT_TRUE(dynamic_cast<CDrive&>(*drive).IsParameterSetEmpty());
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(DriveBuilderTest, DefinitionFileIsChosenByTheKindOfDrive) {
    // Each file names its own wizard and version register, so the drive tells which was read.
    int number = 1;
    // The registers count up in the order of this list: Gvr612.ini gets 1, MvrLSpin.ini 2, and so
    // on to MVX123.ini with 6. Changing the order changes the number expected at the end of this
    // test.
    for (const char* name : {"Gvr612.ini", "MvrLSpin.ini", "MvrLStd.ini", "GvrLStd.ini", "TovR918.ini", "MVX123.ini"})
        Definition(name, std::string("[Wizard]\r\nDefaultEn=") + name + ".so\r\n[ParameterTable]\r\nRegister=" +
                             std::to_string(number++) + "\r\n[Language]\r\nRegister=99\r\n");
    struct Large {
        const wchar_t* name;
        const wchar_t* version;
        const wchar_t* file;
    };
    // MVR936 comes twice and gets two different files, so the version text decides between them:
    // AVLD7110 leads to MvrLSpin.ini, ASLD7110 to MvrLStd.ini. For MVR918 the versions AHLD7240
    // and DHLD7240 share one file.
    for (const Large& c : {Large{L"MVR936", L"AVLD7110", L"MvrLSpin.ini.so"}, Large{L"MVR918", L"AHLD7240", L"TovR918.ini.so"},
                           Large{L"MVR918", L"DHLD7240", L"TovR918.ini.so"}, Large{L"MVR936", L"ASLD7110", L"MvrLStd.ini.so"},
                           Large{L"MVR005", L"DSLD7110", L"GvrLStd.ini.so"}}) {
        // Model 0 does no harm here, because the name and version passed to BuildLarge identify
        // the drive. With BuildInfo the same model number is refused as illegal.
        CDriveBuilder builder(1, 0, folder.Path(), CString());
        ASSERT_TRUE(BuildLarge(builder, c.name, c.version)) << builder.GetErrorMessage().ToUtf8();
        // The temporary owner lives until the end of the full expression and then deletes the
        // drive; WizardFile returns its text by value, so the comparison does not depend on the
        // drive.
        EXPECT_EQ(CString(c.file), WizardFile(*Take(builder))) << CString(c.version).ToUtf8();
    }
    CDriveBuilder sap(1, 876, folder.Path(), L"MVX123");
    ASSERT_TRUE(BuildInfo(sap)) << sap.GetErrorMessage().ToUtf8();
    EXPECT_EQ(CString(L"MVX123.ini.so"), WizardFile(*Take(sap)));
    CDriveBuilder registers(2, 612, 0, folder.Path());
    ASSERT_TRUE(BuildInfo(registers)) << registers.GetErrorMessage().ToUtf8();
    // Told by the register and not by the wizard, since a register drive has no wizard until a
    // version was read from it. Register 1 belongs to Gvr612.ini, the file for type 2 and model
    // 612.
    EXPECT_EQ(1, Take(registers)->GetDriveInfo()->GetVersionRegister());
}

TEST_F(DriveBuilderTest, IllegalModelAndUnreadableFileLeaveNoDrive) {
    CDriveBuilder illegal(1, 0, folder.Path(), L"X");
    EXPECT_FALSE(BuildInfo(illegal));
    EXPECT_EQ(nullptr, illegal.GetTarget());
    EXPECT_EQ(L"The model number of the Drive was illegal.\n" + Text(50) + L"\n\n", illegal.GetErrorMessage());
    // Reading the error message empties it, so a second read gives nothing. A test that needs the
    // text twice has to keep a copy.
    EXPECT_EQ(CString(), illegal.GetErrorMessage());

    CDriveBuilder missing(1, 720, 0, folder.Path());   // Mvr720.ini is not there
    EXPECT_FALSE(BuildInfo(missing));
    EXPECT_EQ(nullptr, missing.GetTarget());
    EXPECT_EQ(0, missing.GetErrorMessage().Find(Text(50) + L"\n"));

    // The builder is made before its file is written: the definition is looked up when the drive
    // info is built, not in the constructor.
    CDriveBuilder noVersion(1, 720, 0, folder.Path());
    Definition("Mvr720.ini", "[Language]\r\nRegister=9901\r\n");
    EXPECT_FALSE(BuildInfo(noVersion));   // the drive stays, the text says what is missing
    // A failed build can still leave a drive behind, so a false result does not free the caller
    // from taking it. The temporary owner deletes it here.
    EXPECT_NE(nullptr, Take(noVersion));
    EXPECT_NE(-1, noVersion.GetErrorMessage().Find(L"ParameterTable"));
}

TEST_F(DriveBuilderTest, SAPDriveBuildsWithoutDefinitionFileAndANameWithAPathIsNotOpened) {
    // A definition file outside the folder that the name would reach.
    const std::filesystem::path outside = std::filesystem::path(folder.Path().ToUtf8()).parent_path() / "Evil.ini";
    // Lies beside the private folder, not in it, so the folder does not clean it up and the test
    // removes it itself at the end.
    std::ofstream(outside) << "[Wizard]\r\nDefaultEn=Evil.so\r\n";
    for (const wchar_t* name : {L"MVR999", L"../Evil", L"..\\Evil"}) {
        // The cases share one error store; without clearing it, the error of "../Evil" would still
        // be counted for "..\\Evil".
        ClearStore();
        CDriveBuilder builder(1, 876, folder.Path(), name);
        ASSERT_TRUE(BuildInfo(builder)) << CString(name).ToUtf8();
        auto drive = Take(builder);
        EXPECT_EQ(CString(), drive->GetDriveInfo()->GetWizardPath());
        EXPECT_EQ(nullptr, drive->GetDriveTexts());
        // A name that contains a path must leave exactly one error. For MVR999, a plain name whose
        // file is merely absent, the count must not be one, and the drive is built either way.
        EXPECT_EQ(CString(name).Find(L"Evil") >= 0, Errors().size() == 1) << CString(name).ToUtf8();
    }
    std::filesystem::remove(outside);
}

TEST_F(DriveBuilderTest, MalformedFontEntryEndsTheFontSection) {
    // The definition below names Texts.txt as its text file, so a real one from the library is put
    // beside it.
    std::filesystem::copy_file(std::string(PVN_DRIVES_DIR) + "/MVR876Texts.txt",
                               std::filesystem::path(folder.Path().ToUtf8()) / "Texts.txt");
    // Code1 is well formed, Code2 lacks the point size and ends the section, and Code3 stands
    // after it to show that reading does not go on. Size=Wide comes first and must not stop Code1
    // from being read.
    Definition("MVX876.ini",
               "[ParameterTable]\r\nDefault=Texts.txt\r\n[Font]\r\nSize=Wide\r\nCode1=Courier,9\r\nCode2=Arial\r\n"
               "Code3=Times,12\r\n");
    CDriveBuilder builder(1, 876, folder.Path(), L"MVX876");
    ASSERT_TRUE(BuildInfo(builder));
    auto drive = Take(builder);
    ASSERT_NE(nullptr, drive->GetDriveTexts());
    CDriveTextFont font;
    ASSERT_TRUE(drive->GetDriveTexts()->GetFont(1, font));
    EXPECT_EQ(CString(L"Courier"), font.faceName);
    EXPECT_EQ(9, font.pointSize);
    CDriveTextFont third;
    // The result is left unchecked on purpose of the next line: whatever GetFont gives for code 3,
    // it must not be the Times of the entry after the malformed one.
    drive->GetDriveTexts()->GetFont(3, third);
    EXPECT_NE(CString(L"Times"), third.faceName);
    // Text 352 has two placeholders, filled with the section and the key. As this is the whole
    // error list, Size=Wide is not reported, nor is Code3.
    const CString expected = CLibraryFrame::ReplaceAll(CLibraryFrame::ReplaceAll(Text(352), L"REPLACE1", L"Font"),
                                                       L"REPLACE2", L"Code2");
    EXPECT_EQ(Errors(), CStringArray{expected});
}

TEST_F(DriveBuilderTest, WizardFallBackFollowsTheLanguageLibrary) {
    Definition("MVX876.ini", "[Wizard]\r\nDefaultEn=En.so\r\nDefaultGe=Ge.so\r\nDefault=Plain.so\r\n");
    struct Case {
        const wchar_t* languageFile;
        const wchar_t* wizard;
    };
    // No language file gives the English wizard, and both the .dll and the lib….so form of pvnger
    // give the German one. The match is case-sensitive: PVNGER.DLL falls back to En.so. Plain.so
    // is expected in none of these cases.
    for (const Case& c : {Case{L"", L"En.so"}, Case{L"pvnger.dll", L"Ge.so"}, Case{L"libpvnger.so", L"Ge.so"},
                          Case{L"PVNGER.DLL", L"En.so"}, Case{L"libpvneng.so", L"En.so"}}) {
        CDriveBuilder::SetLanguageResourceFile(c.languageFile);
        CDriveBuilder builder(1, 876, folder.Path(), L"MVX876");
        ASSERT_TRUE(BuildInfo(builder));
        EXPECT_EQ(CString(c.wizard), WizardFile(*Take(builder))) << CString(c.languageFile).ToUtf8();
    }
}

// A DC drive's panel reads the drive's status: built before the status, the
// panel build makes the status first. Other drives are not given one.
TEST_F(DriveBuilderTest, ADCDrivesPanelBuiltBeforeItsStatusGetsTheStatusFirst) {
    struct Case {
        WORD type;
        WORD version;
        bool built;
    };
    // Type 2 is the DC drive, whose panel build succeeds and creates the status. For type 1 the
    // build returns false and leaves a message, with no status made, yet the drive still has a
    // panel.
    for (const Case& c : {Case{2, 288, true}, Case{1, 561, false}}) {
        SCOPED_TRACE(c.type);
        m_messages.clear();
        CDriveBuilder builder(c.type, 612, c.version, kLibrary);
        ASSERT_TRUE(BuildInfo(builder));
        auto drive = Take(builder);
        auto& built = dynamic_cast<CDrive&>(*drive);
        EXPECT_EQ(c.built, builder.BuildControlPanel(kDefaultNode)) << builder.GetErrorMessage().ToUtf8();
        EXPECT_EQ(c.built, built.GetDriveStatus() != nullptr);
        ASSERT_NE(nullptr, drive->GetControlPanel());
        // Success and silence go together: the DC case must record nothing, the other case at
        // least one message.
        EXPECT_EQ(c.built, m_messages.empty()) << ::testing::PrintToString(m_messages);
        if (!c.built) continue;
        EXPECT_NE(nullptr, dynamic_cast<CDCControlPanel*>(drive->GetControlPanel()));
        EXPECT_FALSE(drive->IsLocal());   // answered from the drive's status, with no message
        EXPECT_TRUE(m_messages.empty()) << ::testing::PrintToString(m_messages);
    }
}

TEST_F(DriveBuilderTest, AGivenPanelLinkDriveGetsAnEmptyLargeSet) {
    CDriveBuilder builder(1, 936, kLibrary, CString());
    ASSERT_TRUE(BuildLarge(builder, L"MVR936", L"ASLD7110")) << builder.GetErrorMessage().ToUtf8();
    auto drive = Take(builder);
    EXPECT_TRUE(drive->IsLargeDrive());
    EXPECT_EQ(CString(L"MVR936"), drive->GetDriveTypeName());
    // Without a drive to read from, the set has a root group but no contents; the group must carry
    // the large-drive mark itself, as checked below.
    ASSERT_TRUE(builder.BuildDriveParameters(L"ASLD7110", kDefaultNode));
    ASSERT_NE(nullptr, Root(*drive));
    EXPECT_TRUE(Root(*drive)->IsLargeDrive());
    EXPECT_TRUE(builder.BuildIDRunParameters(kDefaultNode));
}

TEST_F(DriveBuilderTest, ASecondBuildReplacesTheDriveNobodyTook) {
    CDriveBuilder builder(1, 612, 561, kLibrary);
    ASSERT_TRUE(BuildInfo(builder));
    CTarget* first = builder.GetTarget();   // taken: the builder must not delete it
    ASSERT_TRUE(BuildInfo(builder));
    ASSERT_TRUE(BuildInfo(builder));        // the second drive was not taken and goes
    // The first drive is still alive at this point, so its address cannot have been reused and the
    // comparison really tells two objects apart. Deleting it earlier would make this check
    // unreliable.
    EXPECT_NE(first, builder.GetTarget());
    delete first;
    delete builder.GetTarget();
}

TEST(TargetBuilderBase, EveryStepReportsItsMissingImplementation) {
    // Has to exist before the first call, since this test has no fixture to record the messages
    // for it.
    drivetest::MessageRecorder recorder;
    CTargetBuilder base;
    bool unsupported = false;
    // This call and SetTarget are missing from the expected list below: they have a base
    // implementation that reports nothing. The other nine calls each leave one message.
    EXPECT_FALSE(base.SelectDefinitionFile());
    base.SetTarget(nullptr);
    EXPECT_FALSE(base.BuildIDRunParameters(1));
    EXPECT_FALSE(base.BuildIOMappingTable(1));
    EXPECT_EQ(CString(), base.GetErrorMessage());
    EXPECT_FALSE(base.BuildDriveInfo(0, CString(), CString(), unsupported, 1));
    EXPECT_FALSE(base.BuildControlPanel(1));
    EXPECT_FALSE(base.BuildDriveMonitor(1));
    EXPECT_FALSE(base.BuildDriveStatus(1));
    EXPECT_FALSE(base.BuildDriveParameters(CString(), 1));
    EXPECT_EQ(nullptr, base.GetTarget());
    std::vector<CString> expected;
    for (const wchar_t* signature :
         {L"BuildIDRunParameters()", L"BuildIOMappingTable(WORD)", L"GetErrorMessage()", L"BuildDriveInfo()",
          L"BuildControlPanel()", L"BuildDriveMonitor()", L"BuildDriveStatus()", L"BuildDriveParameters()",
          L"GetTarget()"})
        expected.push_back(CString(L"Missing virtual method implementation CTargetBuilder::") + signature);
    // Compares the whole list, so the signatures above must stand in the order of the calls. A new
    // call that reports needs its entry at the same place.
    EXPECT_EQ(expected, recorder.m_messages);
}

// Adds nothing to the fixture; it gives the director tests a suite name of their own with the same
// texts, recorder and helpers.
class TargetDirectorTest : public DriveBuilderTest {};

TEST_F(TargetDirectorTest, MissingPartsAreFailures) {
    CTargetDirector noBuilder(nullptr);
    EXPECT_FALSE(noBuilder.Construct());
    EXPECT_FALSE(noBuilder.Construct(3));
    // The two overloads of Construct name their own signatures, so the message tells which one was
    // called.
    EXPECT_EQ(m_messages, (std::vector<CString>{L"m_prBuilder == NULL.\nCTargetDirector::Construct()",
                                                L"m_prBuilder == NULL.\nCTargetDirector::Construct(WORD)"}));

    CDriveBuilder builder(kLibrary);
    CTargetDirector director(&builder);
    CDrive withoutRecord(nullptr);
    EXPECT_FALSE(director.Reconstruct(nullptr));
    EXPECT_FALSE(director.Reconstruct(&withoutRecord));
    EXPECT_FALSE(noBuilder.Reconstruct(&withoutRecord));

    EXPECT_FALSE(director.ScanBus(nullptr));
    EXPECT_FALSE(director.ScanBus());
    // Two scans failed, one with null settings and one with none given, but the text holds their
    // common report once.
    EXPECT_EQ(Text(51) + L"\n" + Text(52) + L"\n", director.GetErrorMessage());
    EXPECT_EQ(CString(), director.GetErrorMessage());
}

// A port linked to a device that is gone: the scan names the port, the device
// and the cause, and the phases of one scan that fail alike say it once.
TEST_F(TargetDirectorTest, APortWhoseDeviceIsGoneIsNamedWithItsCauseOnce) {
    const std::filesystem::path ports = std::filesystem::temp_directory_path() / "pvn-director-ports";
    // The folder name is fixed, so a link left by an interrupted run would make create_symlink
    // throw.
    std::filesystem::remove_all(ports);
    std::filesystem::create_directories(ports);
    const std::filesystem::path device = ports / "ttyUSB0";   // never made
    // A symbolic link may point to a path that does not exist. COM1 is thus present as a port
    // while its device is not.
    std::filesystem::create_symlink(device, ports / "COM1");
    const char* previous = std::getenv("PVN2_PORTS");
    // Copied before setenv, which may invalidate the pointer getenv returned. Afterwards the
    // pointer serves only to tell a variable that was unset from one that was empty.
    const std::string kept = previous ? previous : "";
    setenv("PVN2_PORTS", ports.c_str(), 1);

    CBusSettings settings;
    settings.SetCommPort(1);
    settings.SetBaudRate(9600);
    settings.SetByteSize(8);
    settings.SetStopBits(2);
    settings.SetFirstNode(1);
    settings.SetLastNode(2);
    settings.SetTimeOut(100);
    CDriveBuilder builder(kLibrary);
    CTargetDirector director(&builder);
    EXPECT_FALSE(director.ScanBus(&settings));
    EXPECT_FALSE(director.ScanBus(&settings));   // the next phase, failing alike
    const CString missing = CString(L"COM1: ") + Text(941);
    // Replace changes the string in place and returns a count, so it works on a copy and cannot be
    // chained into the expectation.
    CString expected = missing;
    expected.Replace(L"REPLACE", CString::FromUtf8(device.string()));
    EXPECT_EQ(director.GetErrorMessage(), Text(51) + L"\n" + Text(53) + L"\n" + expected + L"\n");

    if (previous) setenv("PVN2_PORTS", kept.c_str(), 1);
    else unsetenv("PVN2_PORTS");
    std::filesystem::remove_all(ports);
}

TEST_F(TargetDirectorTest, UnsupportedApplicationCountsOnlyForPanelLinkDrives) {
    CDriveBuilder builder(1, 936, kLibrary, CString());
    CTargetDirector director(&builder);
    // Model 936 alone does not count: the answer is false until SetLargeDrive has given a version
    // and Construct has looked at it.
    EXPECT_FALSE(director.IsUnsupportedLargeDriveApplication());
    director.SetLargeDrive(L"MVR936", L"AXLD7110");   // application X is not supported
    EXPECT_EQ(1, director.IsLargeDrive());
    director.Construct();
    // Construct may leave a drive in the builder, and the test owns what GetTarget returns;
    // deleting a null pointer would do nothing.
    delete builder.GetTarget();
    EXPECT_TRUE(director.IsUnsupportedLargeDriveApplication());
    EXPECT_EQ(Text(383) + L"AXLD7110", director.GetErrorMessage());
}

TEST_F(TargetDirectorTest, ArrayDirectorWithoutScanBuildsNothing) {
    CDriveArrayBuilder arrays(kLibrary);
    EXPECT_EQ(nullptr, arrays.GetTargetArray());
    CTargetArrayDirector director(&arrays);
    // With no scan there is nothing to build, and that counts as success, even for a director
    // without a builder. CTargetDirector differs: its Construct fails on a null builder.
    EXPECT_TRUE(director.Construct());
    EXPECT_TRUE(CTargetArrayDirector(nullptr).Construct());
    EXPECT_FALSE(director.ScanBus());
    EXPECT_EQ(Text(51) + L"\n" + Text(52) + L"\n", director.GetErrorMessage());
}
