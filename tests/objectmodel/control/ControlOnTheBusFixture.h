#pragma once
// The control tests' bus: AC and DC register drives, a panel-link drive and SAP
// drives on a pseudo-terminal, each built from its sample definition file.
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "CControlDriveSet.h"
#include "CControlPanelSettings.h"
#include "CControlPanelSmall.h"
#include "CDrivePicture.h"
#include "CSAPControlPanel.h"
#include "CServiceDriveSet.h"
#include "CSimBusFixture.h"
#include "CStepFunction.h"
#include "CommandWordFrames.h"
#include "ControlTestSupport.h"
#include "SapStatusParameters.h"
#include "ValueText.h"

using namespace controltest;
using namespace std::chrono_literals;

class ControlOnTheBus : public CSimBusFixture, public TextsFixture {
protected:
    static constexpr WORD kAcNode = 1;
    static constexpr WORD kDcNode = 2;
    static constexpr WORD kSapNode = 3;
    static constexpr WORD kPanelLinkNode = 4;
    // Every drive is asked for its type here when the bus is scanned.
    static constexpr WORD kDriveTypeRegister = 85;
    static constexpr WORD kSapDcNode = 5;
    static constexpr DWORD kUpdateRateMs = 40;
    // Status bits of the simulated SAP drives.
    static constexpr DWORD kSapRunning = 0x0004, kSapFault = 0x0008, kSapRemote = 0x0200, kSapReverse = 0x0400;
    static constexpr const wchar_t* kFatalNoPanel = L"Fatal error. No m_prControlPanel while StatusUpdate\n";

    static float FloatOf(DWORD raw) {
        float value = 0.0f;
        __builtin_memcpy(&value, &raw, sizeof value);
        return value;
    }

    void SetUp() override {
        CSimBusFixture::SetUp();
        LoadTexts();
        sap = &services.AddSapDrive(kSapNode, CSAPDriveModel::Sample());
        pvntest::AddSapStatusParameters(*sap);
        sapDc = &services.AddSapDrive(kSapDcNode, CSAPDriveModel::Sample());
        pvntest::AddSapStatusParameters(*sapDc);
        panelLink = &services.AddPanelLinkDrive(kPanelLinkNode, CPanelLinkDriveModel::Sample());
        // Under two keep-alive periods (2700 ms): a drive that got none gives control up
        // before the second, and a keep-alive late on a busy machine still counts.
        panelLink->SetWatchdogTimeout(5000);
        controls.emplace(m_simulator);
        ac = &controls->AddRegisterDrive(kAcNode, 1);
        dc = &controls->AddRegisterDrive(kDcNode, 2);
        panelLinkControl = &controls->AddPanelLinkControl(kPanelLinkNode, *panelLink);
        const auto codes = CControlPanelSettings().GetServiceCodes();
        ac->SetServiceCodes({codes.busControlOn, codes.busControlOff});
        StartBus({});
    }
    void TearDown() override {
        UnloadTexts();
        CSimBusFixture::TearDown();
    }

    // The drive at the node, built from its sample definition file, the bus
    // addressed to it. Most tests make the drive stop answering, and each lost
    // answer costs a time-out: the shorter wait for faults.
    std::unique_ptr<BuiltDrive> Build(WORD node, std::unique_ptr<CDriveInfo> info, const char* file) {
        EXPECT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(node, 2, kFaultTimeOutMs)));
        auto built = std::make_unique<BuiltDrive>(std::move(info), DriveFile(file), folder.Path());
        EXPECT_TRUE(built->statusBuilt && built->panelBuilt) << built->context.errorText.ToUtf8();
        return built;
    }
    CSimulatedDrive& Registers(WORD node) { return *m_simulator.Drive(node); }
    WORD RegisterValue(WORD node, WORD reg) { return Registers(node).Value(reg).value_or(0xFFFF); }
    static void StartStatus(BuiltDrive& drive, StatusRecorder& reports, IDriveLostListener* lost = nullptr) {
        drive.status->SetStatusUpdateRate(kUpdateRateMs);
        drive.status->SetStatusListener(&reports);
        if (lost) drive.status->AddDriveListener(lost);
        drive.status->StartStatusUpdate();
    }

    TempFolder folder;
    CServiceDriveSet services{m_simulator};
    std::optional<CControlDriveSet> controls;   // wraps the services' functions, so made after them
    CSAPDriveModel* sap = nullptr;
    CSAPDriveModel* sapDc = nullptr;
    CPanelLinkDriveModel* panelLink = nullptr;
    CRegisterDriveControl* ac = nullptr;
    CRegisterDriveControl* dc = nullptr;
    CPanelLinkDriveControl* panelLinkControl = nullptr;
    // Runs inside each message box, as other code runs while a modal box is open;
    // set before any thread that raises boxes starts.
    std::function<void(const CString&)> insideBox;
    MessageRecorder boxes{[this](const CString& text) {
        if (insideBox) insideBox(text);
    }};

    std::uint64_t Requests() const { return m_simulator.Stats().requests; }
    bool WaitForRequests(std::uint64_t count, std::chrono::milliseconds limit = kGenerousWait) const {
        return WaitFor([&] { return Requests() >= count; }, limit);
    }
    void AnswerSlowly(WORD node, std::chrono::milliseconds delay) {
        m_simulator.Faults().Add(
            node, {.kind = CFaultInjector::Kind::Slow, .count = CFaultInjector::kForever, .delay = delay});
    }
};
