#pragma once
// Command line of pvnsim:
//   pvnsim --port N [--ports-dir DIR] [--pace BAUD] [--control FIFO]
//          [--library DIR [--nodes LIST]] [--drive NODE:TYPE[:MODEL][:MAPFILE] ...]
// TYPE is ac (1) or dc (2); without MAPFILE the built-in map of the type serves.
// TYPE sap or panellink puts the built-in SAP or panel-link drive at the node.
// --library puts the drives of the sample drive library in DIR on the bus, at the
// nodes of its table; LIST ("1-20", "1,3,9-11") picks some of them. A node is
// given once, by the library or by a --drive.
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
    std::string libraryFolder;
    std::vector<std::uint16_t> libraryNodes;   // empty: every drive of the library
    bool help = false;

private:
    static bool ParseDrive(const std::string& text, DriveSpec& drive);
    static bool ParseNodes(const std::string& text, std::vector<std::uint16_t>& nodes);
};
