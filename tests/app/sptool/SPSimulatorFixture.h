#pragma once
// What the tool's tests on the simulator share: the sample library's drives at
// the nodes served on a pseudo-terminal, their clocks on a time the test moves;
// a drive found on the bus and built as the program builds it (the shared
// fixture of the program's tests on the simulator); a tool state for
// the rules, online once the drives are served; and the programme's shape put
// back after each test.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "CErrorStorage.h"
#include "CLibraryDriveFixture.h"
#include "CTarget.h"
#include "LanguageLibrary.h"
#include "SPProgrammeShape.h"
#include "SPToolState.h"

class SPSimulatorFixture : public CLibraryDriveFixture {
protected:
    // Installs the library's drives at the nodes, their clocks on m_now, and
    // starts the bus.
    void ServeDrives(std::initializer_list<WORD> nodes) {
        m_clockNodes = nodes;
        ServeLibrary(nodes);
    }
    void BeforeBusStarts() override {
        for (WORD node : m_clockNodes) m_services.Sap(node)->SetClock([this] { return m_now.load(); });
    }

    // The drive at the node, found on the bus and built as the program builds
    // it; null (and a failure) when it cannot be.
    std::unique_ptr<CTarget> ScanDrive(WORD node) { return BuildDrive(node); }

    // The error list as a fresh program has it (each tool keeps its own
    // programme shape).
    static void ResetToolState() { CErrorStorage::ClearErrorArray(); }

    std::atomic<std::uint64_t> m_now{1000};
    std::vector<WORD> m_clockNodes;
};

// The tool's logic, without the program's windows, on drives the simulator
// serves: the English texts, an empty error list and the tool online.
class SPOnlineOnSimulator : public SPSimulatorFixture {
protected:
    void StartOnline(std::initializer_list<WORD> nodes) {
        ASSERT_TRUE(m_english.Load(std::string(PVN_BIN_DIR) + "/libpvneng.so"));
        CTarget::SetResourceHandle(&m_english);
        CErrorStorage::ClearErrorArray();
        ServeDrives(nodes);
        if (HasFatalFailure()) return;
        m_online = true;
    }
    void TearDown() override {
        m_drive.reset();
        ResetToolState();
        CSimBusFixture::TearDown();
        CTarget::SetResourceHandle(nullptr);
    }

    pvn::LanguageLibrary m_english;
    std::unique_ptr<CTarget> m_drive;
    // The tool's state the rules are given: online once the drives are served.
    bool m_online = false;
    SPToolState m_tool{[this] { return m_online; }};
};
