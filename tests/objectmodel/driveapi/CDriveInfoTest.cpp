// The identification record without a bus: its kinds, the large-drive texts, the
// definition-file items, paths and the settings it reads.
#include <gtest/gtest.h>

#include "CDriveInfo.h"
#include "CIdentificationSettings.h"
#include "DriveTestSupport.h"

using drivetest::TempFolder;

// Register drives are the rows with sap 0: type 1 with models 720, 740 and 612, and type 2 with
// 612. The same model 612 under type 3 counts as SAP, so the answer depends on the pair and not on
// the model alone. Type 3 also reads back as 0, while the model is kept as it was handed in.
TEST(DriveInfo, AKnownTypeAndModelTellRegisterDrivesFromSAPDrives) {
    struct Case {
        WORD type, model;
        int sap;
        int typeAfter;
    };
    for (const Case& c : {Case{1, 720, 0, 1}, Case{1, 740, 0, 1}, Case{1, 612, 0, 1}, Case{2, 612, 0, 2},
                          Case{1, 876, 1, 1}, Case{2, 936, 1, 2}, Case{3, 612, 1, 0}}) {
        CDriveInfo info(L"/defs", c.type, c.model, L"name");
        EXPECT_EQ(info.IsSAPDrive(), c.sap) << c.type << "/" << c.model;
        EXPECT_EQ(info.GetType(), c.typeAfter) << c.type << "/" << c.model;
        EXPECT_EQ(info.GetDriveModel(), c.model);
    }
    // With neither type nor model given, the record answers 0 for SAP, although the type 3 row
    // above also ends with type 0 and answers 1. Type 0 by itself therefore doesn't tell the two
    // apart.
    CDriveInfo unknown(L"/defs");
    EXPECT_EQ(unknown.GetType(), 0);
    EXPECT_EQ(unknown.IsSAPDrive(), 0);
    EXPECT_EQ(unknown.GetSlaveAddress(), 0xFFFF);
    EXPECT_EQ(unknown.GetModelClass(), CDriveInfo::kNotIdentified);
    EXPECT_EQ(unknown.IsVectorControl(), CDriveInfo::kNotIdentified);
    // Never identified as a large drive: no known application.
    EXPECT_EQ(unknown.IsUnsupportedLargeDrive(), 1);
    // Both models need type 2 here; 876 with type 1 is refused.
    EXPECT_TRUE(CDriveInfo(L"", 2, 936, L"").IsGVR936OrGVR876());
    EXPECT_TRUE(CDriveInfo(L"", 2, 876, L"").IsGVR936OrGVR876());
    EXPECT_FALSE(CDriveInfo(L"", 1, 876, L"").IsGVR936OrGVR876());
}

// In the version text the first letter gives the type (A is 1, D is 2, others 0), the second the
// application (V is 10, H is 11, S is 12), and the three digits from the fifth character on the
// software version. "ASLD7110" thus reads as type 1, application 12, software 711. The digits of
// the name give the model, and the stored name is upper case without spaces.
TEST(DriveInfo, LargeDriveTextsGiveTypeModelApplicationAndVersion) {
    struct Case {
        const wchar_t* name;
        const wchar_t* version;
        bool result;
        const wchar_t* driveName;
        int type, model, application, software;
        bool unsupported, spinning;
    };
    // The failing rows show that identification isn't all or nothing: whatever could be read stays
    // in the record. "MV" with "ASLD7110" returns false for want of a model, yet leaves type 1,
    // application 12 and software 711 behind, so callers must look at the result before they use
    // the fields.
    const Case cases[] = {
        {L"MVR936", L"ASLD7110", true, L"MVR936", 1, 936, 12, 711, false, false},
        {L"MVR936", L"AVLD7110", true, L"MVR936", 1, 936, 10, 711, false, true},
        {L"MVR918", L"AHLD7240", true, L"MVR918", 1, 918, 11, 724, false, false},
        {L"mvr918", L"asxx345", true, L"MVR918", 1, 918, 12, 345, false, false},
        // An unknown application is noted and still identifies the drive.
        {L"MVR936", L"AXLD7110", true, L"MVR936", 1, 936, 0, 711, true, false},
        {L"MVR 936", L"DSLD7110", true, L"MVR936", 2, 936, 12, 711, false, false},
        {L"dcs 6000", L"DSLD7110", true, L"DCS6000", 2, 6000, 12, 711, false, false},
        {L"MVR936", L"ZSLD7110", false, L"MVR936", 0, 936, 12, 711, false, false},
        {L"MVR936", L"A", false, L"MVR936", 1, 936, 0, 0, false, false},
        {L"MVR936", L"AS", false, L"MVR936", 1, 936, 12, 0, false, false},
        {L"MV", L"ASLD7110", false, L"MV", 1, 0, 12, 711, false, false},
    };
    for (const Case& c : cases) {
        CDriveInfo info(L"/defs");
        // Starts as the opposite of the expected answer, so a call that never writes the flag
        // fails the comparison below.
        bool unsupported = !c.unsupported;
        EXPECT_EQ(info.IdentifyLargeDrive(c.name, c.version, unsupported), c.result) << CString(c.name).ToUtf8();
        EXPECT_EQ(info.GetDriveName(), CString(c.driveName));
        EXPECT_EQ(info.GetType(), c.type) << CString(c.version).ToUtf8();
        EXPECT_EQ(info.GetDriveModel(), c.model) << CString(c.name).ToUtf8();
        EXPECT_EQ(info.GetLargeDriveApplication(), c.application) << CString(c.version).ToUtf8();
        EXPECT_EQ(info.GetSoftwareVersion(), c.software) << CString(c.version).ToUtf8();
        // The record counts as a panel-link drive exactly when the call returned true, whatever
        // fields a failed call filled in.
        EXPECT_EQ(info.IsPanelLinkDrive(), c.result);
        EXPECT_EQ(info.IsSpinning(), c.spinning);
        // A version of one character has no application letter to judge, so the flag isn't
        // compared for the "A" row.
        if (CString(c.version).GetLength() >= 2) {
            EXPECT_EQ(unsupported, c.unsupported) << CString(c.version).ToUtf8();
        }
    }
}

// MVK876 gives family 1 and MVR876 gives 0. The second call on the same record shows that a later
// name replaces the family set by an earlier one.
TEST(DriveInfo, ALargeDriveNameSetsTheProductFamilyOfASAPRecordOnly) {
    bool unsupported = false;
    CDriveInfo sap(L"", 1, 876, L"");
    sap.IdentifyLargeDrive(L"MVK876", L"AHLD7110", unsupported);
    EXPECT_EQ(sap.GetProductFamily(), 1);
    sap.IdentifyLargeDrive(L"MVR876", L"AHLD7110", unsupported);
    EXPECT_EQ(sap.GetProductFamily(), 0);
    // Built without type and model, this record isn't a SAP one, so the same MVK876 leaves the
    // family unidentified.
    CDriveInfo other(L"");
    other.IdentifyLargeDrive(L"MVK876", L"AHLD7110", unsupported);
    EXPECT_EQ(other.GetProductFamily(), CDriveInfo::kNotIdentified);
}

// Id 14 still has its own code, while 15 and 40 yield "En". The call returns true for the fallback
// as well, so its result doesn't reveal an unknown id.
TEST(DriveInfo, LanguageCodesFallBackToEnglish) {
    CDriveInfo info(L"");
    for (const auto& [id, code] : {std::pair<WORD, const wchar_t*>{0, L"En"}, {1, L"Am"}, {2, L"Ge"}, {7, L"Fr"},
                                   {14, L"Ch"}, {15, L"En"}, {40, L"En"}}) {
        info.SetLanguageID(id);
        CString text;
        EXPECT_TRUE(info.GetLanguageCode(text));
        EXPECT_EQ(text, CString(code)) << id;
    }
}

// A relative path is joined to the directory with exactly one slash, whether or not the directory
// ends in one, and backslashes become slashes. A leading slash or a drive letter marks a path as
// absolute, and the directory is then left out. With an empty directory no slash is put in front,
// which would have made the path absolute.
TEST(DriveInfo, ApplicationAndWizardPathsLieInTheDefinitionDirectory) {
    struct Case {
        const wchar_t* directory;
        const wchar_t* path;
        const wchar_t* expected;
    };
    for (const Case& c : {Case{L"/defs", L"apps/drivelog.sh", L"/defs/apps/drivelog.sh"},
                          Case{L"/defs/", L"apps\\drivelog.sh", L"/defs/apps/drivelog.sh"},
                          Case{L"/defs", L"/usr/bin/tool", L"/usr/bin/tool"},
                          Case{L"/defs", L"C:/Tools/log.exe", L"C:/Tools/log.exe"},
                          Case{L"/defs", L"C:\\Tools\\log.exe", L"C:/Tools/log.exe"},
                          Case{L"", L"apps\\drivelog.sh", L"apps/drivelog.sh"}}) {
        CDriveInfo info(c.directory);
        info.SetExtApp1(c.path);
        info.SetExtApp2(c.path);
        EXPECT_EQ(info.GetExtApp1(), CString(c.expected));
        EXPECT_EQ(info.GetExtApp2(), CString(c.expected));
    }
    // Until a wizard file is set the path is empty, not the bare directory, so an empty text can
    // stand for "no wizard".
    CDriveInfo info(L"/defs");
    EXPECT_EQ(info.GetWizardPath(), CString());
    info.SetWizardFile(L"MVR876WizardGerman.dll");
    EXPECT_EQ(info.GetWizardPath(), CString(L"/defs/MVR876WizardGerman.dll"));
}

TEST(DriveInfo, ParameterListsMatchExactly) {
    CDriveInfo info(L"");
    // The entries are compared as whole texts: "150" is only the start of "1501", and "01501" is
    // equal only as a number, so neither matches. The two lists are also kept apart, as 9902 from
    // the first is no signal.
    info.SetChangingAffectsToOther({L"9902", L"1501"});
    info.SetParameterSignals({L"104"});
    EXPECT_TRUE(info.IsChangingAffectsToOther(L"1501"));
    EXPECT_FALSE(info.IsChangingAffectsToOther(L"150"));
    EXPECT_FALSE(info.IsChangingAffectsToOther(L"01501"));
    EXPECT_TRUE(info.IsParameterSignal(L"104"));
    EXPECT_FALSE(info.IsParameterSignal(L"9902"));
}

// The type picks the file prefix and the model its number, so type 2 with model 700 reads
// Gvr700.ini and finds 706 under [ParameterTable].
TEST(DriveInfo, TheVersionRegisterComesFromTheFamilyDefinitionFile) {
    TempFolder folder;
    // Has the right section but no Register entry, which covers a file that exists and still gives
    // no register.
    folder.Write("Mvr700.ini", "[ParameterTable]\r\nDefault=x.par\r\n");
    folder.Write("Gvr700.ini", "[ParameterTable]\r\nRegister=706\r\n");
    struct Case {
        CString directory;
        WORD type, model;
        bool found;
        WORD reg;
    };
    const CString drives = CString::FromUtf8(PVN_DRIVES_DIR);
    // The first two rows read the definition files in PVN_DRIVES_DIR, so a changed Register entry
    // there must be followed here. The failing rows cover a missing entry, a missing file (model
    // 701) and a type without a family (0).
    for (const Case& c : {Case{drives, 1, 876, true, 3301}, Case{drives, 2, 936, true, 401},
                          Case{folder.Path(), 1, 700, false, 42}, Case{folder.Path(), 2, 700, true, 706},
                          Case{folder.Path(), 1, 701, false, 42}, Case{folder.Path(), 0, 700, false, 42}}) {
        CDriveInfo info(c.directory, c.type, c.model, L"");
        // A value set beforehand shows that a failed search keeps the old register instead of
        // resetting it to 0.
        info.SetVersionRegister(42);
        EXPECT_EQ(info.FindAndSetVersionRegister(), c.found) << c.type << "/" << c.model;
        EXPECT_EQ(info.GetVersionRegister(), c.reg) << c.type << "/" << c.model;
    }
}

TEST(DriveInfo, SerialHalvesAndErrorTextReading) {
    CDriveInfo info(L"");
    EXPECT_EQ(info.GetSerial(), 0u);
    EXPECT_EQ(info.GetErrorMessage(), CString());
    // Both start at 0, so the 99 and 7 below can only have been written by the call.
    WORD group = 0, index = 0;
    info.GetExtraParameterAddress(group, index);
    EXPECT_EQ(group, 99);
    EXPECT_EQ(index, 7);
    info.SetExtraParameterAddress(33, 2);
    info.GetExtraParameterAddress(group, index);
    EXPECT_EQ(group, 33);
    EXPECT_EQ(index, 2);
}

// A missing file, a missing section, 0, a negative number and the odd rate 12345 all end at
// 115200. Only 57600 and 9600 are taken from the file as written.
TEST(IdentificationSettings, SAPSpeedIsTakenOnlyWhenTheBusCanRunAtIt) {
    struct Case {
        const char* file;
        DWORD speed;
    };
    for (const Case& c : {Case{nullptr, 115200}, Case{"[BusSettings]\r\nSAPSpeed=57600\r\n", 57600},
                          Case{"[BusSettings]\r\nSAPSpeed=0\r\n", 115200},
                          Case{"[BusSettings]\r\nSAPSpeed=12345\r\n", 115200},
                          Case{"[BusSettings]\r\nSAPSpeed=-9600\r\n", 115200},
                          Case{"[BusSettings]\r\nSAPSpeed=9600\r\n", 9600}, Case{"[Other]\r\nx=1\r\n", 115200}}) {
        // A new folder for each row keeps the file of one row from being read by the next; a null
        // file leaves the folder empty.
        TempFolder folder;
        if (c.file) folder.Write("cpvn2.ini", c.file);
        EXPECT_EQ(CIdentificationSettings(folder.Path()).GetSAPSpeed(), c.speed) << (c.file ? c.file : "no file");
    }
}

TEST(IdentificationSettings, TheSettingsFolderHandedInWinsOverTheDefinitionDirectory) {
    TempFolder definitions;
    TempFolder settings;
    definitions.Write("cpvn2.ini", "[BusSettings]\r\nSAPSpeed=9600\r\n[ServiceAccess]\r\nApplicationFlagsMask=0x0F0F\r\n");
    settings.Write("cpvn2.ini", "[BusSettings]\r\nSAPSpeed=57600\r\n[ServiceAccess]\r\nApplicationFlagsMask=0x00F0\r\n");
    // This folder is static and outlives the object that uses it. It has to be emptied again, or
    // later tests would look in a folder that is deleted when this test ends.
    CIdentificationSettings::SetSettingsDirectory(settings.Path());
    const CIdentificationSettings fromSettings(definitions.Path());
    CIdentificationSettings::SetSettingsDirectory(CString());
    const CIdentificationSettings fromDefinitions(definitions.Path());
    // The getters run after the folder was reset and still give the values of the settings file,
    // so an object settles its source when it is constructed.
    EXPECT_EQ(fromSettings.GetSAPSpeed(), 57600u);
    EXPECT_EQ(fromSettings.GetApplicationFlagCodes().mask, 0x00F0);
    EXPECT_EQ(fromDefinitions.GetSAPSpeed(), 9600u) << "without a folder handed in the definition directory's file counts";
    EXPECT_EQ(fromDefinitions.GetApplicationFlagCodes().mask, 0x0F0F);
}

TEST(IdentificationSettings, ApplicationFlagCodesHaveDefaultsAndMayBeSet) {
    TempFolder folder;
    // Taken while the folder is still empty, so these are the built-in codes. The file written
    // next sets only two of the four, and the other two must equal these.
    const CIdentificationSettings::ApplicationFlagCodes defaults =
        CIdentificationSettings(folder.Path()).GetApplicationFlagCodes();
    // The mask has no 0x prefix and is still read as hexadecimal: "00F0" gives 0x00F0.
    folder.Write("cpvn2.ini", "[ServiceAccess]\r\nApplicationFlagsOpenCode=0x1234\r\nApplicationFlagsMask=00F0\r\n");
    const CIdentificationSettings::ApplicationFlagCodes set =
        CIdentificationSettings(folder.Path()).GetApplicationFlagCodes();
    EXPECT_EQ(set.openCode, 0x1234);
    EXPECT_EQ(set.mask, 0x00F0);
    EXPECT_EQ(set.confirmCode, defaults.confirmCode);
    EXPECT_EQ(set.closeCode, defaults.closeCode);
}
