#pragma once
// Puts the control behaviour on drives of a simulated bus: register drives whose
// command and status registers act (CRegisterDriveControl) and panel-link
// drives whose control and status words act (CPanelLinkDriveControl). It wraps
// the bus's register and panel-link functions, so it is made after the drives'
// other function sets (CServiceDriveSet) and before the simulator starts, and
// must outlive the simulator's running.
#include <cstdint>
#include <map>
#include <memory>

#include "CDcCommissioningModel.h"
#include "CDriveSimulator.h"
#include "CPanelLinkDriveControl.h"
#include "CRegisterDriveControl.h"

class CControlDriveSet {
public:
    explicit CControlDriveSet(CDriveSimulator& simulator);

    // A register drive at the node with the built-in map of its type and the
    // control registers.
    CRegisterDriveControl& AddRegisterDrive(std::uint16_t node, std::uint16_t driveType);
    // Control for a register drive already on the bus at the node (a library drive):
    // the registers it lacks are added. Null when there is no drive at the node.
    CRegisterDriveControl* AttachRegisterDrive(std::uint16_t node);
    // Control for a panel-link drive already on the bus at the node.
    CPanelLinkDriveControl& AddPanelLinkControl(std::uint16_t node, CPanelLinkDriveModel& model);

    CRegisterDriveControl* Register(std::uint16_t node);
    // The commissioning functions of a DC register drive (null for other drives).
    CDcCommissioningModel* DcCommissioning(std::uint16_t node);
    CPanelLinkDriveControl* PanelLink(std::uint16_t node);

private:
    void WrapFunctions();

    CDriveSimulator& m_simulator;
    CRegisterDriveControl& MakeRegisterControl(CSimulatedDrive& drive);

    std::map<std::uint16_t, std::unique_ptr<CRegisterDriveControl>> m_register;
    std::map<std::uint16_t, std::unique_ptr<CDcCommissioningModel>> m_dcCommissioning;
    std::map<std::uint16_t, std::unique_ptr<CPanelLinkDriveControl>> m_panelLink;
};
