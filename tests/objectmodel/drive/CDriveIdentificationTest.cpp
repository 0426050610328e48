// Identification of every kind of drive against pvnsim on a pseudo-terminal:
// register AC and DC drives (with the application flags of model 612), SAP
// drives (speed switch, reconnection, faulty answers), panel-link drives
// from the texts of the bus scan, and the re-identification of a living drive.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "CDrive.h"
#include "CDriveBuilder.h"
#include "CDriveInfo.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CRegisterFunctions.h"
#include "CRegisterMapLoader.h"
#include "CRetiredTrees.h"
#include "CServiceDriveSet.h"
#include "CServiceStatus.h"
#include "CommStatus.h"
#include "CSimBusFixture.h"
#include "CTargetDirector.h"
#include "DriveTestSupport.h"

using drivetest::TempFolder;

namespace {
// Node addresses on the simulated bus. SetUp puts a drive on 1 to 8 and leaves 9 empty, so a
// request to 9 ends in kNoAnswer.
constexpr WORD kFlagDrive = 1;      // AC 612 with service registers and the HVAC flag
constexpr WORD kDCDrive = 2;
constexpr WORD kSapDrive = 3;
constexpr WORD kPanelLinkDrive = 4;
constexpr WORD kACDrive = 5;
constexpr WORD kLockedFlagDrive = 6;   // AC 612 without service registers
constexpr WORD kOddSapDrive = 7;       // motor control mode 7
constexpr WORD kSmallModelDrive = 8;   // model 50
constexpr WORD kNobody = 9;

// Starting content of register 13. The flag test expects it back XORed with the configured mask:
// 0x00AA ^ 0x0F0F = 0x0FA5.
constexpr WORD kServiceDataValue = 0x00AA;


} // namespace

// SetUp starts a bus with the same eight drives for each test. The identification works through
// the static CCommunicationFacade, so a node has to be selected with Address before a CDriveInfo
// is told to identify; Identify does both.
class DriveIdentification : public CSimBusFixture, public drivetest::TextsFixture {
protected:
    void SetUp() override {
        CSimBusFixture::SetUp();
        LoadTexts();
        // Both model 612 drives start from the same built-in map. This one also gets registers 12
        // and 13 and the flag register; on kLockedFlagDrive, which lacks them, the identification
        // ends in kIllegalAddress.
        CRegisterMap flags = CRegisterMapLoader::BuiltIn(1, 612);
        flags.Define(12, {0, 0, 0xFFFF, true});
        flags.Define(13, {kServiceDataValue, 0, 0xFFFF, true});
        flags.Define(CRegisterMapLoader::kHvacFlagRegister, {1, 0, 0xFFFF, false});
        m_simulator.AddDrive(kFlagDrive, 1, std::move(flags));
        m_simulator.AddDrive(kLockedFlagDrive, 1, CRegisterMapLoader::BuiltIn(1, 612));
        m_simulator.AddDrive(kDCDrive, 2);
        m_simulator.AddDrive(kACDrive, 1);
        m_simulator.AddDrive(kSmallModelDrive, 1, CRegisterMapLoader::BuiltIn(1, 50));
        sap = &drives.AddSapDrive(kSapDrive, CSAPDriveModel::Sample());
        CSAPDriveModel& odd = drives.AddSapDrive(kOddSapDrive, CSAPDriveModel::Sample());
        // Group 99, index 4 is the parameter that the SAP test below writes as register 9904. A 3
        // there still identifies, without vector control; the 7 stored here makes the
        // identification fail.
        CSAPParameterStore::Parameter mode;
        mode.group = 99;
        mode.index = 4;
        mode.value = 7;
        mode.maximum = 0xFFFF;
        odd.Parameters().AddParameter(mode);
        drives.AddPanelLinkDrive(kPanelLinkDrive, CPanelLinkDriveModel::Sample());
        StartBus({});
    }
    // The forced speed is static and outlives the fixture. A test that stops before an
    // identification has used it up would otherwise hand it to the next test.
    void TearDown() override {
        CSAPBase::SetForceSAPSpeed(0);
        UnloadTexts();
        CSimBusFixture::TearDown();
    }

    // A drive that is there is waited for as long as it needs; at the empty
    // node every request costs a time-out, so it gets the short one.
    void Address(WORD node, bool userSettings = false) {
        CBusSettings settings = Settings(node, 2, node == kNobody ? kTimeOutMs : simbus::kAnswerTimeOutMs);
        settings.SetUserSettings(userSettings ? 1 : 0);
        // A failing ASSERT leaves this helper but not its caller: Identify would go on with the
        // settings that were in force before, so look at this failure first when several are
        // reported.
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
    }
    // The outcome comes back through the reference and the record as the return value, because
    // tests also look at the record of a failed identification, for its error text above all.
    std::unique_ptr<CDriveInfo> Identify(WORD node, bool& result) {
        Address(node);
        auto info = std::make_unique<CDriveInfo>(folder.Path());
        // Register numbers for the drives that are identified by registers; 87 is the one the
        // serial test below makes fail. SAP drives are identified without them, as the speed tests
        // show, which create their record without this call.
        info->SetIdentifyRegisters(85, 86, 87, 88, 7506, 7505);
        result = info->IdentifyDrive();
        return info;
    }
    static CString StageError(const wchar_t* stage, WORD status) {
        CString text = CLibraryFrame::ReplaceAll(Text(332), L"REPLACE1", stage);
        return CLibraryFrame::ReplaceAll(text, L"REPLACE2", CCommunicationFacade::GetErrorMessage(status, false));
    }

    // The folder handed to the record. A test that needs settings writes cpvn2.ini here before it
    // creates the CDriveInfo.
    TempFolder folder;
    CServiceDriveSet drives{m_simulator};
    // The model behind kSapDrive. Through it a test changes the identity or reads the speed
    // directly, without a request on the bus.
    CSAPDriveModel* sap = nullptr;
};

TEST_F(DriveIdentification, RegisterDrivesAnswerTypeModelAndSerial) {
    struct Case {
        WORD node;
        int type;
        WORD model;
    };
    for (const Case& c : {Case{kACDrive, 1, 720}, Case{kDCDrive, 2, 612}}) {
        bool result = false;
        auto info = Identify(c.node, result);
        EXPECT_TRUE(result) << c.node;
        EXPECT_EQ(info->GetType(), c.type);
        EXPECT_EQ(info->GetDriveModel(), c.model);
        // Put together from two registers: 0x0012 as the high word and 0x3456 as the low word.
        EXPECT_EQ(info->GetSerial(), 0x00123456u);
        EXPECT_EQ(info->IsSAPDrive(), 0);
        EXPECT_FALSE(info->IsPanelLinkDrive());
        EXPECT_EQ(info->GetErrorMessage(), CString());
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(DriveIdentification, TheApplicationFlagsOfModel612AreReadBehindTheServiceAccess) {
    // Written before Identify, since the record gets the folder when it is created. The close code
    // and the mask chosen here are what the checks on registers 12 and 13 look for.
    folder.Write("cpvn2.ini", "[ServiceAccess]\r\nApplicationFlagsCloseCode=0x0C1D\r\nApplicationFlagsMask=0x0F0F\r\n");
    bool result = false;
    auto info = Identify(kFlagDrive, result);
    ASSERT_TRUE(result) << info->GetErrorMessage().ToUtf8();
    EXPECT_TRUE(info->IsMVKDrive());
    EXPECT_FALSE(info->IsOEMApplication());
    CSimulatedDrive* drive = m_simulator.Drive(kFlagDrive);
    EXPECT_EQ(*drive->Value(12), 0x0C1D);   // access closed with the configured code
    EXPECT_EQ(*drive->Value(13), kServiceDataValue ^ 0x0F0F);
}

TEST_F(DriveIdentification, FailuresAccumulateInTheIdentificationText) {
    struct Case {
        WORD node;
        WORD status;        // of the last failed request, 0: none
        bool smallModel;
    };
    // Three ways to fail: a request is refused, all requests are answered but the model (50) is
    // too small, and nobody answers, which gives both the request error and the model text.
    for (const Case& c : {Case{kLockedFlagDrive, pvn::comm::kIllegalAddress, false}, Case{kSmallModelDrive, 0, true},
                          Case{kNobody, pvn::comm::kNoAnswer, true}}) {
        // Starts as the opposite of the expected outcome, so the check below also proves that
        // Identify has set it.
        bool result = true;
        auto info = Identify(c.node, result);
        EXPECT_FALSE(result) << c.node;
        CString expected;
        // The parts stand in the order in which they arise: text 47 with the status of the
        // request, then text 73 about the model. The empty node thus yields text 47, the kNoAnswer
        // message and text 73.
        if (c.status != 0)
            expected = Text(47) + L"\n" + CCommunicationFacade::GetErrorMessage(c.status, false) + L"\n";
        if (c.smallModel) expected += Text(73);
        EXPECT_EQ(info->GetErrorMessage(), expected) << c.node;
        EXPECT_EQ(info->GetErrorMessage(), CString());   // reading empties it
        EXPECT_FALSE(info->IsMVKDrive());
        EXPECT_TRUE(Errors().empty());                   // register errors stay in the record
    }
}

TEST_F(DriveIdentification, VersionAndLanguageRegisters) {
    bool result = false;
    auto info = Identify(kACDrive, result);
    ASSERT_TRUE(result);
    info->SetVersionRegister(CRegisterMapLoader::kVersionRegister);
    // The simulated AC drive has no register 3000, so the language upload is refused. The version
    // upload before it has succeeded and adds nothing to the text, which therefore begins with
    // text 72.
    info->SetLanguageRegister(3000);
    EXPECT_TRUE(info->UploadVersion());
    EXPECT_EQ(info->GetSoftwareVersion(), 0x0210);
    EXPECT_FALSE(info->UploadLanguage());
    EXPECT_EQ(info->GetErrorMessage(),
              Text(72) + L"\n" + CCommunicationFacade::GetErrorMessage(pvn::comm::kIllegalAddress, false) + L"\n");
}

TEST_F(DriveIdentification, SAPDrivesTellTheirKindFromTypeAndModelTexts) {
    struct Case {
        const wchar_t* driveType;
        const wchar_t* model;
        int type;
        WORD modelNumber;
        int modelClass, family, variant, vector;
    };
    // For the two DC drives only type and model are told. Class, family, variant and vector
    // control stay at this value, which keeps "not known" apart from a valid 0.
    const int unknown = CDriveInfo::kNotIdentified;
    // The digits of the drive type give the model number: MVR876 is 876. The other AC values
    // differ with the texts: MVR876 with 4I is class 1, family 0, variant 0, while MVK876 with 4H
    // has family 1.
    for (const Case& c : {Case{L"MVR876", L"01-4I-07A2-4", 1, 876, 1, 0, 0, 1},
                          Case{L"MVK876", L"01-4H-07A2-4", 1, 876, 1, 1, 0, 1},
                          Case{L"MVR275", L"01-5V-03A9-4", 1, 275, 2, 1, 1, 1},
                          Case{L"MVT285", L"01-2A-01A8-2", 1, 285, 0, 0, 2, 1},
                          Case{L"MVR873", L"01-6N-15A0-4", 1, 873, 3, 0, 1, 1},
                          Case{L"ACX555", L"01-1I-15A0-4", 1, 555, 0, 0, 0, 1},
                          Case{L"GVR936", L"DC-936", 2, 936, unknown, unknown, unknown, unknown},
                          Case{L"GVR876", L"DC-876", 2, 876, unknown, unknown, unknown, unknown}}) {
        sap->SetIdentity({L"2410", c.driveType, c.model, 2, 0, 1});
        bool result = false;
        auto info = Identify(kSapDrive, result);
        const std::string name = CString(c.driveType).ToUtf8();
        ASSERT_TRUE(result) << name;
        EXPECT_EQ(info->IsSAPDrive(), 1) << name;
        EXPECT_EQ(info->GetDriveName(), CString(c.driveType));
        EXPECT_EQ(info->GetType(), c.type) << name;
        EXPECT_EQ(info->GetDriveModel(), c.modelNumber) << name;
        // The digits of the version text are kept as hexadecimal digits: "2410" becomes 0x2410,
        // not decimal 2410.
        EXPECT_EQ(info->GetSoftwareVersion(), 0x2410);
        EXPECT_EQ(info->GetModelClass(), c.modelClass) << name;
        EXPECT_EQ(info->GetProductFamily(), c.family) << name;
        EXPECT_EQ(info->GetModelVariant(), c.variant) << name;
        EXPECT_EQ(info->IsVectorControl(), c.vector) << name;
        EXPECT_EQ(info->GetSAPVersion(), 2);
        EXPECT_TRUE(Errors().empty()) << name;
    }
}

TEST_F(DriveIdentification, SAPLanguageVectorControlAndVersion) {
    // Written straight into the model, so 0 means the model took the value. Register 9901 comes
    // back as the language ID, and 3 in 9904 turns IsVectorControl from the sample's 1 to 0.
    ASSERT_EQ(0, sap->WriteRegister(9901, 2));
    ASSERT_EQ(0, sap->WriteRegister(9904, 3));
    bool result = false;
    auto info = Identify(kSapDrive, result);
    ASSERT_TRUE(result);
    EXPECT_EQ(info->GetLanguageID(), 2);
    EXPECT_EQ(info->IsVectorControl(), 0);
    EXPECT_EQ(sap->SAPVersion(), 2);   // written back unchanged

    // Any other control mode is no drive the program knows: no error text.
    info = Identify(kOddSapDrive, result);
    EXPECT_FALSE(result);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(DriveIdentification, FaultyIdentificationTextsOfASAPDrive) {
    struct Case {
        const wchar_t* driveType;
        const wchar_t* model;
        bool storesError;
    };
    // A drive type with too few digits (MVR87) fails without a stored error. A model text that
    // cannot be used, by its letter (4X), its digit (3I) or its length (01-4), fails with one.
    for (const Case& c : {Case{L"MVR87", L"01-4I-07A2-4", false}, Case{L"MVR876", L"01-4X-07A2-4", true},
                          Case{L"MVR876", L"01-3I-07A2-4", true}, Case{L"MVR876", L"01-4", true}}) {
        // Errors() is compared as a whole list below, so what the case before has stored must be
        // gone.
        ClearStore();
        sap->SetIdentity({L"2410", c.driveType, c.model, 2, 0, 1});
        bool result = true;
        auto info = Identify(kSapDrive, result);
        EXPECT_FALSE(result) << CString(c.model).ToUtf8();
        // Text 334 with the faulty model text put in, exactly once; an empty list for the case
        // that stays silent.
        const CStringArray expected =
            c.storesError ? CStringArray{CLibraryFrame::ReplaceAll(Text(334), L"REPLACE", c.model)} : CStringArray{};
        EXPECT_EQ(Errors(), expected);
    }
}

TEST_F(DriveIdentification, ASAPDriveThatDropsTheConnectionIsAskedOnceMore) {
    for (WORD dropped : {CServiceStatus::kSessionTimedOut, CServiceStatus::kNoSession}) {
        CCommunicationFacade::DeInit();   // no connection left from before
        sap->DropSession(dropped);
        const int before = sap->Connections();
        bool result = false;
        auto info = Identify(kSapDrive, result);
        EXPECT_TRUE(result) << dropped;
        EXPECT_EQ(info->IsSAPDrive(), 1);
        // One connection that is dropped and a second one that holds. A count of one would mean no
        // second asking, three a needless further one.
        EXPECT_EQ(sap->Connections(), before + 2) << dropped;
    }
    // Dropped every time it is asked (the library's and the identification's
    // second asking both refused): not taken for a SAP drive; the register
    // identification runs.
    sap->DropSession(CServiceStatus::kNoSession, 4);
    bool result = true;
    auto info = Identify(kSapDrive, result);
    EXPECT_FALSE(result);
    EXPECT_EQ(info->IsSAPDrive(), 0);
    EXPECT_TRUE(Errors().empty());
    // Position 0: the text begins with text 47, the opening of a failed register request. That
    // shows the register identification has run after the SAP one was given up.
    EXPECT_EQ(info->GetErrorMessage().Find(Text(47)), 0);
}

TEST_F(DriveIdentification, SAPDrivesAreSwitchedToTheConfiguredSpeed) {
    struct Case {
        const char* settings;
        DWORD speed;
    };
    // Without a file the speed is 115200, a configured 57600 is taken, and 12345, which is no
    // usable speed, falls back to 115200.
    for (const Case& c : {Case{nullptr, 115200}, Case{"[BusSettings]\r\nSAPSpeed=57600\r\n", 57600},
                          Case{"[BusSettings]\r\nSAPSpeed=12345\r\n", 115200}}) {
        // A new folder for each case, so that the first one really finds no cpvn2.ini.
        TempFolder settings;
        if (c.settings) settings.Write("cpvn2.ini", c.settings);
        Address(kSapDrive);
        CDriveInfo info(settings.Path());
        ASSERT_TRUE(info.IdentifyDrive());
        EXPECT_EQ(sap->CommunicationSpeed(), c.speed);
        // The drive and the program have to change speed together; on a real line the next request
        // would be lost if only one side did.
        EXPECT_EQ(CCommunicationFacade::GetBusSettings().GetBaudRate(), c.speed);
    }
}

TEST_F(DriveIdentification, UserSettingsAndAForcedSpeedAreNotSentToTheDrive) {
    // A configured speed that differs from all the speeds expected below, so that using it by
    // mistake would show.
    folder.Write("cpvn2.ini", "[BusSettings]\r\nSAPSpeed=57600\r\n");
    Address(kSapDrive, true);
    CDriveInfo user(folder.Path());
    ASSERT_TRUE(user.IdentifyDrive());
    // The two speeds differ here and the drive is still identified, because a pseudo-terminal
    // passes bytes on regardless of the line speed.
    EXPECT_EQ(sap->CommunicationSpeed(), 9600u);   // the drive's own speed, unchanged
    EXPECT_EQ(CCommunicationFacade::GetBusSettings().GetBaudRate(), 115200u);

    // Addressing again clears the user settings mark and sets the bus settings anew, so the 38400
    // found below can come only from the forced speed.
    Address(kSapDrive);
    CSAPBase::SetForceSAPSpeed(38400);
    CDriveInfo forced(folder.Path());
    ASSERT_TRUE(forced.IdentifyDrive());
    EXPECT_EQ(CCommunicationFacade::GetBusSettings().GetBaudRate(), 38400u);
    // A forced speed serves one identification and is then back at 0. It changes the program's
    // side alone: the drive still has its 9600.
    EXPECT_EQ(CSAPBase::GetForceSAPSpeed(), 0u);
    EXPECT_EQ(sap->CommunicationSpeed(), 9600u);
}

TEST_F(DriveIdentification, PanelLinkDrivesAreIdentifiedFromTheScanTexts) {
    CString name, version;
    // The scan has to come first: it delivers the name and version texts, which are all that
    // IdentifyLargeDrive is given about the drive.
    ASSERT_EQ(kPanelLinkDrive, drivetest::ScanOneNode(Settings(kPanelLinkDrive, 1, simbus::kAnswerTimeOutMs), kPanelLinkDrive, name, version));

    CDriveInfo info(folder.Path());
    bool unsupported = true;
    ASSERT_TRUE(info.IdentifyLargeDrive(name, version, unsupported));
    EXPECT_FALSE(unsupported);
    EXPECT_TRUE(info.IsPanelLinkDrive());
    EXPECT_EQ(info.GetDriveName(), CString(L"AVL800"));
    EXPECT_EQ(info.GetType(), 1);
    EXPECT_EQ(info.GetDriveModel(), 800);
    EXPECT_EQ(info.GetLargeDriveApplication(), CDriveInfo::kApplicationStandard);
    EXPECT_EQ(info.GetSoftwareVersion(), 736);
    EXPECT_EQ(info.IsUnsupportedLargeDrive(), 0);
}

// The serial registers: a drive without them refuses them and has serial 0; a
// busy or failing answer is asked again a few times and, lasting, fails the
// identification instead of reading as serial 0 (which would be another drive).
TEST_F(DriveIdentification, ABusyOrFailingSerialReadIsNoSerialZero) {
    constexpr WORD kSerialHigh = 87;
    // Set by the test and counted down in the handler on the simulator's thread, hence atomic.
    std::atomic<int> refusals{0};
    std::atomic<std::uint8_t> code{0};
    // The simulator's thread reads the function table: it changes while the bus is stopped.
    m_simulator.Stop();
    CFunctionTable& table = m_simulator.Functions();
    // A copy, not a reference: Register puts the new function in this entry's place, and the new
    // handler still needs the plain one for the requests it lets through.
    const CFunctionTable::Function plain = *table.Find(CRegisterFunctions::kReadHolding);
    table.Register(CRegisterFunctions::kReadHolding, plain.length,
                   [&, plain](CSimulatedDrive& drive, const CFunctionTable::Bytes& request) {
                       // The word at offset 1 follows the function code and is the first register
                       // of the read. Reads that start elsewhere, and those after the refusals are
                       // used up, get the plain answer.
                       if (CRegisterFunctions::WordAt(request, 1) == kSerialHigh && refusals > 0) {
                           --refusals;
                           return CFunctionTable::ExceptionAnswer(CRegisterFunctions::kReadHolding, code);
                       }
                       return plain.handler(drive, request);
                   });
    StartBus({});
    // Codes 6 and 4 are repeated up to three reads in all: two refusals still succeed, three fail.
    // Code 2 means the register does not exist and is not repeated: the high word counts as 0 and
    // the serial is 0x00003456. A second read would have made it 0x00123456.
    const struct Case {
        const char* what;
        std::uint8_t code;
        int count;
        bool identified;
        DWORD serial;
        WORD status;   // in the identification text
    } cases[] = {
        {"busy twice", 6, 2, true, 0x00123456u, 0},
        {"busy on every read", 6, 3, false, 0, pvn::comm::kDriveBusy},
        {"failing on every read", 4, 3, false, 0, pvn::comm::kDeviceFailure},
        {"no serial register", 2, 1, true, 0x00003456u, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        code = c.code;
        refusals = c.count;
        bool result = !c.identified;
        auto info = Identify(kACDrive, result);
        EXPECT_EQ(result, c.identified);
        if (c.identified) {
            EXPECT_EQ(info->GetSerial(), c.serial);
            EXPECT_EQ(info->GetErrorMessage(), CString());
        } else {
            EXPECT_EQ(info->GetErrorMessage(), Text(47) + L"\n" + CCommunicationFacade::GetErrorMessage(c.status, false) + L"\n");
        }
        // All planned refusals were used, so the reads were repeated as often as the case says and
        // the result is not due to an early end.
        EXPECT_EQ(refusals, 0);
    }
    m_simulator.Stop();   // before the handler's counters go
}

// A re-identification rebuilds the tree of the living drive: a parameter of the
// tree before, held as a window holds it, stays whole until the program takes
// the replaced trees and frees them.
TEST_F(DriveIdentification, AReidentifiedDrivesOldTreeStaysWholeUntilTheProgramFreesIt) {
    Address(kACDrive);
    CDriveBuilder builder(CString::FromUtf8(PVN_DRIVES_DIR));
    CTargetDirector director(&builder);
    director.Construct();
    std::unique_ptr<CTarget> target(builder.GetTarget());
    auto* drive = dynamic_cast<CDrive*>(target.get());
    ASSERT_NE(nullptr, drive) << director.GetErrorMessage().ToUtf8();
    CParameter* held = drivetest::FirstParameter(*drive);
    ASSERT_NE(nullptr, held);
    const CString name = held->GetName();
    // Building the drive may leave entries in the store; from here on it holds those of the
    // re-identification.
    ClearStore();

    {
        drivetest::InFolder library(PVN_DRIVES_DIR);
        ASSERT_TRUE(drive->ReidentifyDrive()) << Errors().size();
    }
    CParameter* current = drivetest::FirstParameter(*drive);
    ASSERT_NE(nullptr, current);
    // The comparison is sound because the old tree is still alive: a freed parameter's address
    // could be used again for the new one.
    EXPECT_NE(held, current);
    EXPECT_EQ(name, held->GetName());
    // Writes the parameter's own value back. This reaches into the old tree instead of just
    // reading a name, so a part of it that was already freed would show under a memory checker.
    EXPECT_TRUE(held->SetDWValue(held->GetDWValue(), false));

    // Ownership of the old tree passes to the caller here. From now on held is valid as long as
    // this object lives, not as long as the drive does.
    std::unique_ptr<CRetiredTrees> replaced = drive->TakeReplacedTrees();
    ASSERT_NE(nullptr, replaced);
    EXPECT_EQ(1u, replaced->Count());
    EXPECT_EQ(name, held->GetName());
}
