#include "CSimOptions.h"

#include <algorithm>
#include <sstream>

#include "CRegisterMapLoader.h"

namespace {
bool ToNumber(const std::string& text, unsigned long maximum, unsigned long& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) return false;
    value = std::stoul(text);
    return value <= maximum;
}
} // namespace

const char* CSimOptions::Usage() {
    return "usage: pvnsim --port N [--ports-dir DIR] [--pace BAUD] [--control FIFO]\n"
           "              [--library DIR [--nodes LIST]]\n"
           "              [--drive NODE:ac|dc[:MODEL][:MAPFILE] | NODE:sap | NODE:panellink ...]\n";
}

bool CSimOptions::ParseDrive(const std::string& text, DriveSpec& drive) {
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, ':');) parts.push_back(part);
    unsigned long number = 0;
    if (parts.size() < 2 || parts.size() > 4 || !ToNumber(parts[0], 247, number) || number == 0) return false;
    drive.node = static_cast<std::uint16_t>(number);
    if (parts[1] == "ac" || parts[1] == "1")
        drive.driveType = CRegisterMapLoader::kTypeAc;
    else if (parts[1] == "dc" || parts[1] == "2")
        drive.driveType = CRegisterMapLoader::kTypeDc;
    else if (parts[1] == "sap" || parts[1] == "panellink") {
        drive.driveType = parts[1] == "sap" ? kSapDrive : kPanelLinkDrive;
        return parts.size() == 2;
    } else
        return false;
    drive.model = CRegisterMapLoader::DefaultModel(drive.driveType);
    if (parts.size() >= 3 && !parts[2].empty()) {
        if (!ToNumber(parts[2], 0xFFFF, number)) return false;
        drive.model = static_cast<std::uint16_t>(number);
    }
    if (parts.size() == 4) drive.mapFile = parts[3];
    return true;
}

// "1-20" or "1,3,9-11": nodes 1 to 247, each once.
bool CSimOptions::ParseNodes(const std::string& text, std::vector<std::uint16_t>& nodes) {
    if (text.empty() || text.back() == ',') return false;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, ',');) {
        const std::size_t dash = part.find('-');
        unsigned long first = 0, last = 0;
        if (!ToNumber(part.substr(0, dash), 247, first) ||
            !ToNumber(dash == std::string::npos ? part : part.substr(dash + 1), 247, last) || first == 0 || last < first)
            return false;
        for (unsigned long node = first; node <= last; ++node) {
            if (std::find(nodes.begin(), nodes.end(), node) != nodes.end()) return false;
            nodes.push_back(static_cast<std::uint16_t>(node));
        }
    }
    return !nodes.empty();
}

bool CSimOptions::Parse(const std::vector<std::string>& arguments, std::string& error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help" || option == "-h") {
            help = true;
            return true;
        }
        if (i + 1 >= arguments.size()) {
            error = "missing value after " + option;
            return false;
        }
        const std::string& value = arguments[++i];
        unsigned long number = 0;
        if (option == "--port" && ToNumber(value, 96, number) && number > 0) {
            comNumber = static_cast<int>(number);
        } else if (option == "--ports-dir") {
            portsFolder = value;
        } else if (option == "--pace" && ToNumber(value, 4000000, number)) {
            pacingBaud = number;
        } else if (option == "--control") {
            controlFifo = value;
        } else if (option == "--library" && !value.empty()) {
            libraryFolder = value;
        } else if (option == "--nodes") {
            libraryNodes.clear();
            if (!ParseNodes(value, libraryNodes)) {
                error = "bad node list '" + value + "'";
                return false;
            }
        } else if (option == "--drive") {
            DriveSpec drive;
            if (!ParseDrive(value, drive)) {
                error = "bad drive '" + value + "'";
                return false;
            }
            drives.push_back(drive);
        } else {
            error = "bad option " + option + " " + value;
            return false;
        }
    }
    if (comNumber == 0) error = "--port is required";
    else if (drives.empty() && libraryFolder.empty()) error = "at least one --drive or --library is required";
    else if (!libraryNodes.empty() && libraryFolder.empty()) error = "--nodes needs --library";
    return error.empty();
}
