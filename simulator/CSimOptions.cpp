#include "CSimOptions.h"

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
           "              --drive NODE:ac|dc[:MODEL][:MAPFILE] | NODE:sap | NODE:panellink [--drive ...]\n";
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
    else if (drives.empty()) error = "at least one --drive is required";
    return error.empty();
}
