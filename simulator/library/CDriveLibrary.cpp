/*
 * Builds drives from the library's files and puts them on the bus in two stages: Load fills
 * m_drives with one drive for each selected table entry, and Install moves them out. The kind in a
 * drive's table entry tells both stages which of its three members is in use. Load touches no bus,
 * so a caller can look through Drives() before it commits to Install.
 */
#include "CDriveLibrary.h"

#include "CDriveSimulator.h"
#include "CLibraryDriveFiles.h"
#include "CPanelLinkDriveBuilder.h"
#include "CRegisterDriveBuilder.h"
#include "CSapDriveBuilder.h"
#include "CServiceDriveSet.h"

using Kind = CLibraryDriveTable::Kind;

bool CDriveLibrary::LoadDrive(const std::string& folder, const CLibraryDriveTable::Entry& entry, Drive& drive,
                              std::string& error) {
    CLibraryDriveFiles files;
    if (!files.Read(folder, entry, error)) return false;
    // Only the address is kept, so the entry has to outlive the drive; those of CLibraryDriveTable
    // last as long as the program.
    drive.entry = &entry;
    switch (entry.kind) {
    case Kind::Register: drive.registers = CRegisterDriveBuilder::Build(files.Parameters(), files.Definition()); break;
    case Kind::Sap:
        drive.sap = CSapDriveBuilder::Build(entry, files.Parameters(), files.Definition(), files.Texts());
        break;
    case Kind::PanelLink: drive.panelLink = CPanelLinkDriveBuilder::Build(files.Parameters(), files.Definition()); break;
    }
    return true;
}

bool CDriveLibrary::Load(const std::string& folder, const std::vector<std::uint16_t>& nodes, std::string& error) {
    std::vector<const CLibraryDriveTable::Entry*> entries;
    if (nodes.empty())
        for (const auto& entry : CLibraryDriveTable::Entries()) entries.push_back(&entry);
    for (std::uint16_t node : nodes) {
        const CLibraryDriveTable::Entry* entry = CLibraryDriveTable::Find(node);
        if (!entry) {
            error = "the drive library has no drive at node " + std::to_string(node);
            return false;
        }
        entries.push_back(entry);
    }
    // Reached only when every node was found, so an unknown node leaves the earlier drives in
    // place. If a file fails below, the drives not yet built keep a null entry, which Install
    // dereferences: it may follow only a Load that returned true.
    m_drives.clear();
    m_drives.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!LoadDrive(folder, *entries[i], m_drives[i], error)) return false;
    return true;
}

void CDriveLibrary::Install(CDriveSimulator& simulator, CServiceDriveSet& services) {
    for (Drive& drive : m_drives) {
        const std::uint16_t node = drive.entry->node;
        switch (drive.entry->kind) {
        case Kind::Register: simulator.AddDrive(node, drive.entry->driveType, std::move(drive.registers)); break;
        case Kind::Sap: services.AddSapDrive(node, std::move(drive.sap)); break;
        case Kind::PanelLink: services.AddPanelLinkDrive(node, std::move(drive.panelLink)); break;
        }
    }
    m_drives.clear();
}
