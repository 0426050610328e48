#pragma once
// Command line of pvnsim; Help() gives the options and their formats.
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

    // False with the reason (naming the allowed range where a number is out of it).
    bool Parse(const std::vector<std::string>& arguments, std::string& error);
    // The short form shown with an error; the whole help text.
    static const char* Usage();
    static std::string Help();

    int comNumber = 0;
    std::string portsFolder;       // empty: the platform's ports folder
    unsigned long pacingBaud = 0;
    bool echo = false;
    std::string controlFifo;
    std::vector<DriveSpec> drives;
    std::string libraryFolder;
    std::vector<std::uint16_t> libraryNodes;   // empty: every drive of the library
    bool help = false;

private:
    static bool ParseDrive(const std::string& text, DriveSpec& drive, std::string& error);
    static bool ParseNodes(const std::string& text, std::vector<std::uint16_t>& nodes, std::string& error);
};
