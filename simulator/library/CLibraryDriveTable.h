#pragma once
// The drives of the sample drive library (drives/README.md, "Drives") as pvnsim
// puts them on its bus: each at its own node, with the definition file and the
// parameter file it is built from. A SAP drive also names the model text it
// reports; the software versions come from the parameter files' version lines.
// The entries are the library's list of drives (drives/library.tsv, which its
// generator writes), built into the program as SampleLibrary.h.
#include <cstdint>
#include <vector>

class CLibraryDriveTable {
public:
    enum class Kind { Register, Sap, PanelLink };

    struct Entry {
        std::uint16_t node = 0;
        Kind kind = Kind::Register;
        std::uint16_t driveType = 1;     // 1 AC, 2 DC
        const wchar_t* model = L"";      // the drive-type text
        const wchar_t* definitionFile = L"";
        const wchar_t* parameterFile = L"";   // relative to the library folder
        const wchar_t* modelText = L"";  // SAP drives: what the drive reports as its model
    };

    static const std::vector<Entry>& Entries();
    // The entry at the node, or null.
    static const Entry* Find(std::uint16_t node);
};
