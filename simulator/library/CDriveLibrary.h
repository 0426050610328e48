#pragma once
// pvnsim's bus built from the sample drive library: the drives of the library's
// table, each made from its own files (register drives as register maps, SAP and
// panel-link drives as their service models) and put on the bus at its node.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CLibraryDriveTable.h"
#include "CPanelLinkDriveModel.h"
#include "CRegisterMap.h"
#include "CSAPDriveModel.h"

class CDriveSimulator;
class CServiceDriveSet;

class CDriveLibrary {
public:
    struct Drive {
        const CLibraryDriveTable::Entry* entry = nullptr;
        CRegisterMap registers;                              // register drives
        std::unique_ptr<CSAPDriveModel> sap;                 // SAP drives
        std::unique_ptr<CPanelLinkDriveModel> panelLink;     // panel-link drives
    };

    // Builds the drives of the table at the nodes (all of them when the list is
    // empty) from the files in the folder. false with the first failure; a node
    // the table does not have is one.
    bool Load(const std::string& folder, const std::vector<std::uint16_t>& nodes, std::string& error);
    // One drive of the table.
    static bool LoadDrive(const std::string& folder, const CLibraryDriveTable::Entry& entry, Drive& drive,
                          std::string& error);

    const std::vector<Drive>& Drives() const { return m_drives; }
    // Hands the loaded drives to the bus (before it starts); the library is empty afterwards.
    void Install(CDriveSimulator& simulator, CServiceDriveSet& services);

private:
    std::vector<Drive> m_drives;
};
