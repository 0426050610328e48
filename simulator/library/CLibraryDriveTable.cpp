/*
 * Copies the built-in drive array into a vector of its own entry type at the first call of
 * Entries() and returns that same vector from then on. Find searches it from the front and returns
 * a pointer into it, which stays valid because the vector is const and static.
 */
#include "CLibraryDriveTable.h"

#include <algorithm>

#include "SampleLibrary.h"

namespace {
CLibraryDriveTable::Kind KindOf(samplelibrary::Kind kind) {
    switch (kind) {
    case samplelibrary::Kind::Sap: return CLibraryDriveTable::Kind::Sap;
    case samplelibrary::Kind::PanelLink: return CLibraryDriveTable::Kind::PanelLink;
    // Every kind other than the two above becomes a register drive.
    default: return CLibraryDriveTable::Kind::Register;
    }
}
} // namespace

const std::vector<CLibraryDriveTable::Entry>& CLibraryDriveTable::Entries() {
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> made;
        for (const samplelibrary::Drive& drive : samplelibrary::kDrives)
            made.push_back({drive.node, KindOf(drive.kind), drive.driveType, drive.model, drive.definitionFile,
                            drive.parameterFile, drive.modelText});
        return made;
    }();
    return entries;
}

const CLibraryDriveTable::Entry* CLibraryDriveTable::Find(std::uint16_t node) {
    const auto& entries = Entries();
    const auto found = std::find_if(entries.begin(), entries.end(), [node](const Entry& e) { return e.node == node; });
    return found == entries.end() ? nullptr : &*found;
}
