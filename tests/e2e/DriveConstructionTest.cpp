// Drives of the sample library served by pvnsim on a pseudo-terminal, found and
// built as the program builds them: a bus scan for each kind of drive (register,
// SAP, panel-link), identification, construction from the definition file, the
// parameter tree and its upload; the same drives built offline from their
// definition and parameter files; the array scan; and the drive's parts replaced
// and freed while their timer threads run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>

#include "CBusSettings.h"
#include "CChildProcess.h"
#include "CControlPanel.h"
#include "CDrive.h"
#include "CDriveArrayBuilder.h"
#include "CDriveBuilder.h"
#include "CDriveInfo.h"
#include "CDriveMonitor.h"
#include "CDriveStatus.h"
#include "CIOMappingTable.h"
#include "CMonitorData.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CSAPBase.h"
#include "CSAPDriveTexts.h"
#include "CTargetArrayDirector.h"
#include "CTargetDirector.h"
#include "CTempPortsFolder.h"
#include "DriveTestSupport.h"
#include "IStatusUpdateListener.h"
#include "MessageRecorder.h"
#include "SimulatedBusTiming.h"
#include "ValueText.h"

namespace {
constexpr int kPort = 21;
constexpr WORD kDefaultNode = 0xFFFF;
constexpr WORD kRegisterDrive = 1;     // MVR612
constexpr WORD kSAPDrive = 3;          // MVR876
constexpr WORD kPanelLinkDrive = 11;   // MVR936 standard
constexpr WORD kExtendedSetRegister = 1611;
const CString kLibrary = CString::FromUtf8(PVN_DRIVES_DIR);

CString LibraryFile(const char* name) { return kLibrary + L"/" + CString::FromUtf8(name); }

CParameterGroup* Root(CTarget& drive) {
    CParameterSet* root = nullptr;
    return drive.GetParameterSet(root) ? dynamic_cast<CParameterGroup*>(root) : nullptr;
}

CParameter* Find(CTarget& drive, const wchar_t* registerText) {
    return dynamic_cast<CParameter*>(CParameterGroup::FindChildByRegister(Root(drive), registerText));
}

// Counts the status reports: one for each status read that found something changed.
class StatusReports : public IStatusUpdateListener {
public:
    void StatusUpdated(bool, bool, bool, bool, bool, CString, WORD, WORD, WORD, WORD, CString, CString, CString,
                       CString) override {
        ++count;
    }
    std::atomic<int> count{0};
};

// The number of samples the drive's monitor has taken so far.
std::uint64_t SamplesTaken(CDrive& drive, int monitor) {
    std::uint64_t first = 0, end = 0;
    drive.GetMonitorData(monitor)->GetHeldRange(first, end);
    return end;
}

} // namespace

class DriveConstruction : public ::testing::Test, public drivetest::TextsFixture, public drivetest::MessageRecorder {
protected:
    static void SetUpTestSuite() {
        s_ports = new CTempPortsFolder;
        s_pvnsim = new CChildProcess;
        ASSERT_TRUE(s_pvnsim->Start({std::string(PVN_BIN_DIR) + "/pvnsim", "--port", std::to_string(kPort),
                                     "--ports-dir", s_ports->Path(), "--library", PVN_DRIVES_DIR, "--nodes",
                                     "1,3,11"}));
        std::string line;
        ASSERT_TRUE(s_pvnsim->ReadLine(line, std::chrono::seconds(30)));
    }
    static void TearDownTestSuite() {
        delete s_pvnsim;
        delete s_ports;
    }
    void SetUp() override { LoadTexts(); }
    void TearDown() override {
        CCommunicationFacade::DeInit();
        CSAPBase::SetForceSAPSpeed(0);
        UnloadTexts();
    }

    static CBusSettings Settings(WORD firstNode, WORD lastNode = 20) {
        CBusSettings settings;
        settings.SetCommPort(kPort);
        settings.SetBaudRate(115200);
        settings.SetTimeOut(simbus::kAnswerTimeOutMs);
        settings.SetRetries(2);
        settings.SetFirstNode(firstNode);
        settings.SetLastNode(lastNode);
        settings.SetUserSettings(1);
        return settings;
    }

    // Scans from the node on and constructs the drive found; null on failure.
    std::unique_ptr<CTarget> ScanAndConstruct(WORD firstNode) {
        CDriveBuilder builder(kLibrary);
        CTargetDirector director(&builder);
        CBusSettings settings = Settings(firstNode);
        if (!director.ScanBus(&settings)) {
            ADD_FAILURE() << director.GetErrorMessage().ToUtf8();
            return nullptr;
        }
        const bool built = director.Construct();
        EXPECT_TRUE(built) << director.GetErrorMessage().ToUtf8() << builder.GetErrorMessage().ToUtf8();
        return std::unique_ptr<CTarget>(builder.GetTarget());
    }

    static inline CTempPortsFolder* s_ports = nullptr;
    static inline CChildProcess* s_pvnsim = nullptr;
};

TEST_F(DriveConstruction, EachKindOfDriveIsFoundIdentifiedBuiltAndUploaded) {
    struct Case {
        WORD firstNode;
        WORD node;
        const wchar_t* typeName;
        bool sap;
        bool large;
        const wchar_t* wizard;     // end of the wizard path
        const wchar_t* parameter;  // a parameter and its value in the drive
        const wchar_t* value;
    };
    const Case cases[] = {
        {1, kRegisterDrive, L"MVR612", false, false, L"/MVR612DefaultWizard.dll", L"86", L"612"},
        {2, kSAPDrive, L"MVR876", true, false, L"/MVR876WizardGerman.dll", L"9902", nullptr},
        {4, kPanelLinkDrive, L"MVR936", false, true, L"", L"8193", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.typeName).ToUtf8());
        auto drive = ScanAndConstruct(c.firstNode);
        ASSERT_NE(nullptr, drive);
        EXPECT_EQ(c.node, drive->GetDriveNode());
        EXPECT_EQ(CString(c.typeName), drive->GetDriveTypeName());
        EXPECT_EQ(c.sap, drive->IsSAPDrive());
        EXPECT_EQ(c.large, drive->IsLargeDrive());
        const CString wizard = drive->GetDriveInfo()->GetWizardPath();
        EXPECT_EQ(CString(c.wizard), wizard.Right(CString(c.wizard).GetLength()));
        EXPECT_NE(nullptr, drive->GetControlPanel());
        EXPECT_TRUE(drive->UpdateDriveStatus());

        CParameterGroup* root = Root(*drive);
        ASSERT_NE(nullptr, root);
        EXPECT_EQ(CString(c.typeName), root->GetName());
        EXPECT_TRUE(drive->Upload()) << root->GetLastError().ToUtf8();
        EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? "" : Errors()[0].ToUtf8());
        EXPECT_GT(root->Children().size(), 5u);
        if (c.value) {
            CParameter* parameter = Find(*drive, c.parameter);
            ASSERT_NE(nullptr, parameter);
            EXPECT_EQ(CString(c.value), parameter->GetStringValue());
        }
    }
    EXPECT_TRUE(m_messages.empty()) << m_messages[0].ToUtf8();
}

// The register stays switched while the drive object lives (the builder goes
// right after the construction) and gets the drive's own value back when the
// drive object is freed; a drive freed after the bus was shut down leaves the
// port closed.
TEST_F(DriveConstruction, ExtendedParameterSetStaysSwitchedWhileTheDriveLivesAndIsRestoredWhenItGoes) {
    struct Case {
        const char* name;
        bool busShutDownFirst;
        WORD valueAfter;
    };
    for (const Case& c : {Case{"freed on an open bus", false, 0}, Case{"freed after the bus was shut down", true, 1}}) {
        SCOPED_TRACE(c.name);
        CBusSettings settings = Settings(kRegisterDrive);
        settings.SetSlaveAddress(kRegisterDrive);
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
        ASSERT_EQ(0, CCommunicationFacade::WriteRegister(kRegisterDrive, kExtendedSetRegister, 0));
        std::unique_ptr<CTarget> drive;
        {
            CDriveBuilder builder(kLibrary);
            CTargetDirector director(&builder);
            ASSERT_TRUE(director.ScanBus(&settings));
            ASSERT_TRUE(director.Construct());
            drive.reset(builder.GetTarget());
        }
        WORD value = 9;
        ASSERT_EQ(0, CCommunicationFacade::ReadRegister(kRegisterDrive, kExtendedSetRegister, &value));
        EXPECT_EQ(1, value);
        EXPECT_EQ(1, CSAPBase::GetExtendedParameterSetConfiguration().active);

        if (c.busShutDownFirst) CCommunicationFacade::DeInit();
        drive.reset();
        EXPECT_EQ(!c.busShutDownFirst, CCommunicationFacade::IsPortOpened());
        EXPECT_EQ(0, CSAPBase::GetExtendedParameterSetConfiguration().active);
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
        ASSERT_EQ(0, CCommunicationFacade::ReadRegister(kRegisterDrive, kExtendedSetRegister, &value));
        EXPECT_EQ(c.valueAfter, value);
    }
}

TEST_F(DriveConstruction, AForcedSAPSpeedEndsWithTheConstruction) {
    CSAPBase::SetForceSAPSpeed(115200);
    auto drive = ScanAndConstruct(kRegisterDrive);   // a register drive does not use it up
    ASSERT_NE(nullptr, drive);
    EXPECT_EQ(0u, CSAPBase::GetForceSAPSpeed());
}

TEST_F(DriveConstruction, TheSameDrivesAreBuiltOfflineFromTheirFiles) {
    auto online = ScanAndConstruct(kRegisterDrive);
    ASSERT_NE(nullptr, online);
    CDriveBuilder registers(1, 612, 561, kLibrary);
    CTargetDirector offline(&registers);
    ASSERT_TRUE(offline.Construct()) << registers.GetErrorMessage().ToUtf8();
    std::unique_ptr<CTarget> drive(registers.GetTarget());
    EXPECT_EQ(online->GetDriveParameterPath(), drive->GetDriveParameterPath());
    EXPECT_EQ(Root(*online)->Children().size(), Root(*drive)->Children().size());
    EXPECT_NE(nullptr, drive->GetControlPanel());

    struct Document {
        WORD type;
        WORD model;
        const wchar_t* name;        // the SAP drive's name
        const wchar_t* largeName;   // the panel-link drive's texts
        const wchar_t* largeVersion;
        const char* file;
    };
    for (const Document& d :
         {Document{1, 876, L"MVR876", nullptr, nullptr, "MVR876/2410_EUR_400V_Vector_Industrial_En.par"},
          Document{1, 936, L"", L"MVR936", L"ASLD7110", "MVR936-ASLD7110_EUR_690V_Vector_Standard_En.par"}}) {
        SCOPED_TRACE(d.file);
        CDriveBuilder builder(d.type, d.model, kLibrary, d.name);
        CTargetDirector director(&builder);
        if (d.largeName) director.SetLargeDrive(d.largeName, d.largeVersion);
        ASSERT_TRUE(director.Construct()) << builder.GetErrorMessage().ToUtf8();
        std::unique_ptr<CTarget> document(builder.GetTarget());
        EXPECT_TRUE(dynamic_cast<CDrive&>(*document).IsParameterSetEmpty());
        ASSERT_TRUE(document->LoadParameterSet(LibraryFile(d.file)));
        CParameterGroup* root = Root(*document);
        ASSERT_NE(nullptr, root);
        EXPECT_GT(root->Children().size(), 5u);
        EXPECT_EQ(d.largeName != nullptr, root->IsLargeDrive());
        EXPECT_EQ(d.largeName != nullptr, document->IsLargeDrive());
    }
    EXPECT_TRUE(m_messages.empty());
}

// The array scan reports no names or versions, so a panel-link drive cannot be
// identified by it; SAP drives are read at the node the bus addresses. Register
// drives are built at their own nodes.
TEST_F(DriveConstruction, TheArrayDirectorFindsEveryNodeAndBuildsTheRegisterDrives) {
    CDriveArrayBuilder builder(kLibrary);
    CTargetArrayDirector director(&builder);
    CBusSettings settings = Settings(1, kPanelLinkDrive);
    ASSERT_TRUE(director.ScanBus(&settings)) << director.GetErrorMessage().ToUtf8();
    EXPECT_EQ((std::vector<WORD>{kRegisterDrive, kSAPDrive, kPanelLinkDrive}), director.GetNodes());
    EXPECT_FALSE(director.Construct());
    ASSERT_NE(nullptr, builder.GetTargetArray());
    ASSERT_FALSE(builder.GetTargetArray()->empty());
    CTarget& first = *builder.GetTargetArray()->front();
    EXPECT_EQ(CString(L"MVR612"), first.GetDriveTypeName());
    EXPECT_EQ(kRegisterDrive, first.GetDriveNode());
}

TEST_F(DriveConstruction, PartsAreReplacedAndFreedWhileTheirThreadsRun) {
    StatusReports reports;   // outlives the drive
    auto drive = ScanAndConstruct(kSAPDrive);
    ASSERT_NE(nullptr, drive);
    auto& built = dynamic_cast<CDrive&>(*drive);
    drive->SetStatusListener(&reports);
    drive->SetStatusUpdateRate(20);
    drive->StartStatusUpdate();
    CDriveMonitor* monitor = drive->AddDriveMonitor();
    monitor->SetMonitorRegister(102);
    drive->SetMonitorInterval(0, 10);
    EXPECT_TRUE(drive->StartMonitor(0));
    EXPECT_TRUE(drive->SetLocalMode());   // the panel keeps control on its watchdog thread
    // The status thread has read the drive and the monitor samples.
    ASSERT_TRUE(drivetest::WaitFor([&] { return reports.count > 0 && SamplesTaken(built, 0) >= 2; }));

    // New texts and a new panel while the status thread reads them.
    auto texts = std::make_unique<CSAPDriveTexts>();
    texts->SetTarget(drive.get());
    ASSERT_TRUE(texts->LoadTextFile(LibraryFile("MVR876Texts.txt")));
    built.SetDriveTexts(std::move(texts));
    CDriveBuilder builder(kLibrary);
    builder.SetTarget(drive.get());
    ASSERT_TRUE(builder.SelectDefinitionFile());
    EXPECT_TRUE(builder.BuildControlPanel(kDefaultNode));
    // The threads go on with the new parts: ten more samples, some five status ticks.
    const std::uint64_t taken = SamplesTaken(built, 0);
    EXPECT_TRUE(drivetest::WaitFor([&] { return SamplesTaken(built, 0) >= taken + 10; }));
    drive.reset();   // with the status thread and the monitor still running
}

// A status built anew for a living drive replaces the old one for everything
// that used it: the panel answers from the new one (its watchdog waits while it
// is re-pointed), the listener keeps its reports and the update goes on.
TEST_F(DriveConstruction, ARebuiltStatusReplacesTheOldOneForThePanelAndTheListener) {
    auto drive = ScanAndConstruct(kRegisterDrive);
    ASSERT_NE(nullptr, drive);
    auto& built = dynamic_cast<CDrive&>(*drive);
    StatusReports reports;
    drive->SetStatusListener(&reports);
    drive->SetStatusUpdateRate(20);
    drive->StartStatusUpdate();
    EXPECT_TRUE(drive->SetLocalMode());   // the panel's watchdog runs
    const auto reported = [&](int count) { return drivetest::WaitFor([&] { return reports.count >= count; }); };
    ASSERT_TRUE(reported(1));

    CDriveBuilder builder(kLibrary);
    builder.SetTarget(drive.get());
    ASSERT_TRUE(builder.SelectDefinitionFile());
    const int before = reports.count;
    ASSERT_TRUE(builder.BuildDriveStatus(kDefaultNode)) << builder.GetErrorMessage().ToUtf8();
    CDriveStatus* status = built.GetDriveStatus();

    drive->Start();
    EXPECT_TRUE(drive->UpdateDriveStatus());
    EXPECT_EQ(drive->GetStatusWord(), static_cast<WORD>(status->GetStatusWord()));
    EXPECT_TRUE(drive->IsLocal());
    drive->Stop();
    EXPECT_TRUE(drive->SetRemoteMode());

    EXPECT_TRUE(status->IsStatusUpdateRunning());
    EXPECT_TRUE(reported(before + 1));   // the new status reports what it read first
    drive.reset();
}

TEST_F(DriveConstruction, ReidentificationRebuildsTheParameterSetOfTheLivingDrive) {
    auto drive = ScanAndConstruct(kRegisterDrive);
    ASSERT_NE(nullptr, drive);
    // The I/O table as the program builds it, with a builder of its own.
    CDriveBuilder tableBuilder(kLibrary);
    tableBuilder.SetTarget(drive.get());
    ASSERT_TRUE(tableBuilder.BuildIOMappingTable(kDefaultNode)) << tableBuilder.GetErrorMessage().ToUtf8();
    ASSERT_NE(nullptr, drive->GetIOMappingTable());

    CParameterGroup* before = Root(*drive);
    {
        drivetest::InFolder library(PVN_DRIVES_DIR);
        EXPECT_TRUE(drive->ReidentifyDrive());
    }
    CParameterGroup* after = Root(*drive);
    ASSERT_NE(nullptr, after);
    EXPECT_NE(before, after);
    EXPECT_EQ(CString(L"MVR612"), after->GetName());
    EXPECT_TRUE(Errors().empty());

    // An output whose selector names parameter 1.02 answers with 1.02 of the new tree
    // (the old tree is gone).
    CIOMappingTable* table = drive->GetIOMappingTable();
    int fromTree = 0;
    for (const auto& kind : table->GetIORoot()->Children()) {
        for (const auto& io : static_cast<CParameterGroup*>(kind.get())->Children()) {
            auto* group = static_cast<CParameterGroup*>(io.get());
            if (group->GetIOType() != 2 || group->Children().empty()) continue;
            static_cast<CParameter*>(group->Children().front().get())->SetDWValue(102, false);
            for (CParameterSet* parameter : table->GetActiveIOParameter(group)) {
                while (parameter && parameter->GetParent()) parameter = parameter->GetParent();
                if (parameter == after) ++fromTree;
            }
        }
    }
    EXPECT_GT(fromTree, 0);
}

// A register drive's structure is its definition file's table: reloading it reads
// nothing and reports nothing (its groups have no drive to ask).
TEST_F(DriveConstruction, ReloadingARegisterDrivesStructureSucceedsWithoutErrors) {
    auto drive = ScanAndConstruct(kRegisterDrive);
    ASSERT_NE(nullptr, drive);
    CParameterGroup* root = Root(*drive);
    ASSERT_NE(nullptr, root);
    ASSERT_FALSE(root->Children().empty());
    bool changed = false;
    EXPECT_TRUE(drive->ReloadParameterStructure(changed));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(root, Root(*drive));
}

namespace {
// The first parameter of the tree that a download writes and whose value can move
// within its limits: a plain number (kind 0 or 1, no value list), not drive dependent.
CParameter* WritableParameter(CParameterGroup& root) {
    for (const auto& group : root.Children()) {
        auto* parameters = dynamic_cast<CParameterGroup*>(group.get());
        if (!parameters || !parameters->GetChildren()) continue;
        for (const auto& child : parameters->Children()) {
            auto* parameter = dynamic_cast<CParameter*>(child.get());
            if (parameter && parameter->GetType() <= 1 && !parameter->IsValueList() && !parameter->IsDriveDependent() &&
                parameter->GetMaxValue() > parameter->GetMinValue())
                return parameter;
        }
    }
    return nullptr;
}
} // namespace

TEST_F(DriveConstruction, AChangedParameterIsDownloadedToEachKindOfDrive) {
    for (WORD firstNode : {WORD{1}, WORD{2}, WORD{4}}) {
        SCOPED_TRACE(firstNode);
        auto drive = ScanAndConstruct(firstNode);
        ASSERT_NE(nullptr, drive);
        CParameterGroup* root = Root(*drive);
        ASSERT_NE(nullptr, root);
        ASSERT_TRUE(drive->Upload()) << root->GetLastError().ToUtf8();
        CParameter* parameter = WritableParameter(*root);
        ASSERT_NE(nullptr, parameter);
        const CString before = parameter->GetStringValue();
        const CString wanted = dtoa(parameter->GetMaxValue(), 0) == before ? dtoa(parameter->GetMinValue(), 0)
                                                                         : dtoa(parameter->GetMaxValue(), 0);
        ASSERT_TRUE(parameter->SetStringValue(wanted)) << wanted.ToUtf8();
        parameter->SetModified(1);
        // On the SAP drive this runs through the start inhibit that the control
        // panel's masks describe.
        EXPECT_EQ(1, root->DoDownload(true)) << root->GetLastError().ToUtf8();
        parameter->SetValue(WORD{0}, false);
        ASSERT_TRUE(drive->Upload()) << root->GetLastError().ToUtf8();
        EXPECT_EQ(wanted, parameter->GetStringValue()) << "was " << before.ToUtf8();
    }
}
