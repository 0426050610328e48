#pragma once
// What the program's tests on the in-process simulator share: drives of the
// sample library served at their nodes on the simulated bus, and a drive found
// on the bus and built as the program builds it, with the real parameter
// classes. The bus waits as long for an answer as a drive that is there needs
// on a machine busy with other work; a test whose faults leave requests without
// an answer may shorten the wait to kFaultTimeOutMs (CSimBusFixture).
//
// A test binary using it includes tests/pvncom32 (the bus fixture) and links
// the simulator's library, SAP and control parts.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "CDriveLibrary.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CServiceDriveSet.h"
#include "CSimBusFixture.h"
#include "CTarget.h"
#include "BuildDriveOnBus.h"
#include "SimulatedBusTiming.h"

class CLibraryDriveFixture : public CSimBusFixture {
protected:
    // Installs the library's drives at the nodes, lets the test add to the
    // simulated bus (BeforeBusStarts) and starts it.
    void ServeLibrary(std::initializer_list<WORD> nodes) {
        CDriveLibrary library;
        std::string error;
        ASSERT_TRUE(library.Load(PVN_DRIVES_DIR, nodes, error)) << error;
        library.Install(m_simulator, m_services);
        BeforeBusStarts();
        if (HasFatalFailure()) return;
        StartBus({});
    }

    // What a test adds to the simulated bus before it serves.
    virtual void BeforeBusStarts() {}

    // The drive at the node, found on the bus and built as the program builds
    // it, the bus set as the user's settings for it; null (and a failure) when
    // it cannot be.
    std::unique_ptr<CTarget> BuildDrive(WORD node) {
        std::string error;
        std::unique_ptr<CTarget> drive =
            BuildDriveOnBus(CString::FromUtf8(PVN_DRIVES_DIR), DriveSettings(node), error);
        if (!drive) ADD_FAILURE() << error;
        return drive;
    }

    // The drive's parameter at the register; null (and a failure) when it has none.
    static CParameter* ParameterAt(CTarget& drive, WORD reg) {
        CParameterSet* root = nullptr;
        if (!drive.GetParameterSet(root) || !root) {
            ADD_FAILURE() << "the drive has no parameter tree";
            return nullptr;
        }
        auto* parameter = dynamic_cast<CParameter*>(CParameterGroup::FindChildByRegister(
            dynamic_cast<CParameterGroup*>(root), CString::FormatC(L"%d", reg)));
        if (!parameter) ADD_FAILURE() << "the drive has no parameter at " << reg;
        return parameter;
    }

    // The register's value as the simulated drive at the node holds it (0xFFFF
    // when it has none).
    std::uint16_t HeldValue(WORD node, WORD reg) {
        CSimulatedDrive* drive = m_simulator.Drive(node);
        return drive ? drive->Value(reg).value_or(0xFFFF) : 0xFFFF;
    }

    CServiceDriveSet m_services{m_simulator};
};
