#pragma once
// Command line of pvnsim:
//   pvnsim --port N [--ports-dir DIR] [--pace BAUD] [--control FIFO]
//          --drive NODE:TYPE[:MODEL][:MAPFILE] [--drive ...]
// TYPE is ac (1) or dc (2); without MAPFILE the built-in map of the type serves.
// TYPE sap or panellink puts the built-in SAP or panel-link drive at the node.
#include <cstdint>
#include <string>
#include <vector>

class CSimOptions {
public:
    static constexpr std::uint16_t kSapDrive = 3;
    static constexpr std::uint16_t kPanelLinkDrive = 4;

    struct DriveSpec {
        std::uint16_t node = 0;
        std::uint16_t driveType = 0;
        std::uint16_t model = 0;
        std::string mapFile;
    };

    bool Parse(const std::vector<std::string>& arguments, std::string& error);
    static const char* Usage();

    int comNumber = 0;
    std::string portsFolder;       // empty: the platform's ports folder
    unsigned long pacingBaud = 0;
    std::string controlFifo;
    std::vector<DriveSpec> drives;
    bool help = false;

private:
    static bool ParseDrive(const std::string& text, DriveSpec& drive);
};
