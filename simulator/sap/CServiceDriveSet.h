#pragma once
// The panel-link and SAP drives of a simulated bus. Each is a drive of the
// simulator at its node (so that scans find it) whose services the drive model
// answers: function 0x41 for panel-link drives, 0x42 for SAP drives, and for SAP
// drives also the register functions 3, 6 and 16 at register group x 100 + index,
// served from the same parameters. Set up before the simulator starts; the set
// must outlive the simulator's running.
//
// The set also carries out the control commands that reach these drives' own
// services, beside those of the bus as a whole (CControlCommands, which carries
// out every other line):
//   event NODE KIND [TEXT]  the panel-link drive at NODE holds an event of KIND
//                           (0-255; 1 to 3 tell that its parameter structure
//                           changed) for the master to fetch
//   notice NODE VALUE       the SAP drive at NODE flags the notice VALUE (4002:
//                           its parameter structure changed) until it is acknowledged
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CDriveSimulator.h"
#include "CPanelLinkDriveModel.h"
#include "CSAPDriveModel.h"

class CServiceDriveSet {
public:
    explicit CServiceDriveSet(CDriveSimulator& simulator);

    CSAPDriveModel& AddSapDrive(std::uint16_t node, std::unique_ptr<CSAPDriveModel> drive);
    CPanelLinkDriveModel& AddPanelLinkDrive(std::uint16_t node, std::unique_ptr<CPanelLinkDriveModel> drive);
    CSAPDriveModel* Sap(std::uint16_t node);
    CPanelLinkDriveModel* PanelLink(std::uint16_t node);
    // Carries out one control command line (the bus's own too); false with the
    // reason for a bad one.
    bool Execute(const std::string& line, std::string& error);

private:
    using Bytes = CFunctionTable::Bytes;
    void AddFunctions();
    Bytes ServeRegisters(CSAPDriveModel& drive, const Bytes& request);
    // "param NODE GROUP INDEX VALUE".
    bool SetParameter(const std::vector<std::string>& words, std::string& error);

    CDriveSimulator& m_simulator;
    std::map<std::uint16_t, std::unique_ptr<CSAPDriveModel>> m_sap;
    std::map<std::uint16_t, std::unique_ptr<CPanelLinkDriveModel>> m_panelLink;
};
