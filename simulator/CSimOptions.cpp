/*
 * Turns the program's arguments into the fields of CSimOptions and builds the help text. Parse
 * walks the arguments as pairs of option and value, hands drive specs and node lists to ParseDrive
 * and ParseNodes, and checks what depends on several options after the last argument. Numbers all
 * pass through ToNumber, which words the range errors. The first failure ends parsing with its
 * reason in `error`, and fields filled before it keep their new values, so the object is to be
 * used only after Parse returned true.
 */
#include "CSimOptions.h"

#include <algorithm>
#include <sstream>

#include "CControlCommands.h"
#include "CRegisterMapLoader.h"

namespace {
// The help text and the node list error repeat these limits as plain digits, so a change here
// needs the same change there.
constexpr unsigned long kMaxComNumber = 96;
constexpr unsigned long kMaxNode = 247;
constexpr unsigned long kMaxModel = 0xFFFF;
constexpr unsigned long kMaxBaud = 4000000;

// A decimal number from minimum to maximum; otherwise the error names the range.
bool ToNumber(const std::string& text, const std::string& what, unsigned long minimum, unsigned long maximum,
              unsigned long& value, std::string& error) {
    // stoul by itself would take leading blanks, a sign or trailing text ("12x" gives 12), so the
    // text must be digits throughout before it is converted.
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    // Nine digits reach 999999999 at most, which fits an unsigned long of 32 bits, so stoul cannot
    // throw. Leading zeros count too: "0000000001" has ten digits and is refused.
    if (digits && text.size() <= 9) {
        value = std::stoul(text);
        // By now `value` is overwritten even when the range test fails, so callers must not use it
        // after false.
        if (value >= minimum && value <= maximum) return true;
    }
    error = what + " must be a number from " + std::to_string(minimum) + " to " + std::to_string(maximum) + ", not '" +
            text + "'";
    return false;
}
} // namespace

const char* CSimOptions::Usage() {
    return "usage: pvnsim --port N [--ports-dir DIR] [--pace BAUD] [--echo on|off] [--control FIFO]\n"
           "              [--library DIR [--nodes LIST]]\n"
           "              [--drive NODE:ac|dc[:MODEL][:MAPFILE] | NODE:sap | NODE:panellink ...]\n";
}

std::string CSimOptions::Help() {
    // The chain has to start with a std::string, because two plain char pointers cannot be added.
    return std::string(Usage()) +
           "\n"
           "Simulated drives on one bus: a pseudo-terminal linked as COMn in the ports folder,\n"
           "answering Modbus RTU and the panel-link and SAP services until Ctrl+C, SIGTERM or\n"
           "SIGHUP (the link is removed then).\n"
           "\n"
           "  --port N          COM number of the link, 1-96 (required)\n"
           "  --ports-dir DIR   folder of the COMn links (default $PVN2_PORTS, else ~/.pvn2/ports)\n"
           "  --library DIR     puts the drives of the sample drive library in DIR on the bus,\n"
           "                    each at the node its table gives\n"
           "  --nodes LIST      only these nodes of the library: \"1-20\" or \"1,3,9-11\"\n"
           "                    (nodes 1-247, each once)\n"
           "  --drive SPEC      adds a built-in drive; repeat for more. SPEC is one of\n"
           "                      NODE:ac[:MODEL][:MAPFILE]  register drive of type 1 (model 720)\n"
           "                      NODE:dc[:MODEL][:MAPFILE]  register drive of type 2 (model 612)\n"
           "                      NODE:sap                   the sample SAP drive\n"
           "                      NODE:panellink             the sample panel-link drive\n"
           "                    NODE 1-247 (given once, by the library or a --drive), MODEL 0-65535.\n"
           "                    MAPFILE holds the drive's registers instead of the built-in map,\n"
           "                    one a line (numbers decimal or 0x-hex, \"#\" starts a comment):\n"
           "                      REGISTER VALUE [MINIMUM MAXIMUM] [ro]\n"
           "                      FIRST-LAST VALUE [MINIMUM MAXIMUM] [ro]   a run of equal registers\n"
           "  --pace BAUD       answers take their time on the wire at BAUD, 0-4000000\n"
           "                    (default 0: at once)\n"
           "  --echo on|off     on: every byte from the master comes straight back to it before\n"
           "                    any answer, as on a two-wire adapter that hears itself (default off)\n"
           "  --control FIFO    creates the named pipe FIFO and carries out each line written to it,\n"
           "                    printing \"ok\" or \"error: REASON\" on standard output\n"
           "                    (the commands below)\n"
           "  -h, --help        this text\n"
           "\n"
           "Control commands, one a line:\n" +
           CControlCommands::Help();
}

// Splits the spec at its colons: "5:ac:720:my.map" gives four parts. getline yields no empty last
// part, so "5:ac:" counts as two and means the same as "5:ac". A map file name with a colon inside
// it makes a fifth part and is refused.
bool CSimOptions::ParseDrive(const std::string& text, DriveSpec& drive, std::string& error) {
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, ':');) parts.push_back(part);
    if (parts.size() < 2 || parts.size() > 4) {
        error = "bad drive '" + text + "': NODE:ac|dc[:MODEL][:MAPFILE], NODE:sap or NODE:panellink";
        return false;
    }
    unsigned long number = 0;
    if (!ToNumber(parts[0], "the node of --drive", 1, kMaxNode, number, error)) return false;
    drive.node = static_cast<std::uint16_t>(number);
    // The type numbers 1 and 2 are taken as well as the names ac and dc.
    if (parts[1] == "ac" || parts[1] == "1") {
        drive.driveType = CRegisterMapLoader::kTypeAc;
    } else if (parts[1] == "dc" || parts[1] == "2") {
        drive.driveType = CRegisterMapLoader::kTypeDc;
    } else if (parts[1] == "sap" || parts[1] == "panellink") {
        drive.driveType = parts[1] == "sap" ? kSapDrive : kPanelLinkDrive;
        // Leaves before the model is set, so these two kinds keep the model and map file the
        // caller's DriveSpec came with.
        if (parts.size() == 2) return true;
        error = "bad drive '" + text + "': a " + parts[1] + " drive takes no model or map file";
        return false;
    } else {
        error = "bad drive '" + text + "': the type is ac, dc, sap or panellink";
        return false;
    }
    // Set first, because the model may be left out or left empty: "5:ac::my.map" names a map file
    // and keeps the default model.
    drive.model = CRegisterMapLoader::DefaultModel(drive.driveType);
    if (parts.size() >= 3 && !parts[2].empty()) {
        if (!ToNumber(parts[2], "the model of --drive", 0, kMaxModel, number, error)) return false;
        drive.model = static_cast<std::uint16_t>(number);
    }
    // Only the name is kept; the file is not opened here, so a wrong name does not show up while
    // parsing.
    if (parts.size() == 4) drive.mapFile = parts[3];
    return true;
}

// "1-20" or "1,3,9-11": nodes 1 to 247, each once.
bool CSimOptions::ParseNodes(const std::string& text, std::vector<std::uint16_t>& nodes, std::string& error) {
    const std::string form = "bad node list '" + text + "': \"1-20\" or \"1,3,9-11\", nodes 1-247, each once";
    // getline drops the empty part after a last comma, so "1,3," has to be caught here. An empty
    // part in the middle, as in "1,,3", reaches ToNumber as empty text and fails there. Empty text
    // would give no nodes at all, which Parse could not tell from a missing --nodes.
    if (text.empty() || text.back() == ',') {
        error = form;
        return false;
    }
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, ',');) {
        const std::size_t dash = part.find('-');
        unsigned long first = 0, last = 0;
        // Without a dash, substr(0, npos) is the whole part and both ends are read from it, so "7"
        // is the range 7 to 7. "9-11" gives 9 and 11; "1-2-3" leaves "2-3" as the upper end, which
        // is not all digits and is refused.
        if (!ToNumber(part.substr(0, dash), "a node of --nodes", 1, kMaxNode, first, error) ||
            !ToNumber(dash == std::string::npos ? part : part.substr(dash + 1), "a node of --nodes", 1, kMaxNode, last,
                      error))
            return false;
        if (last < first) {
            error = form;
            return false;
        }
        for (unsigned long node = first; node <= last; ++node) {
            // Also catches overlapping ranges: in "1-5,3" the 3 is already there. At most 247
            // nodes can get in, so a linear search will do.
            if (std::find(nodes.begin(), nodes.end(), node) != nodes.end()) {
                error = form;
                return false;
            }
            nodes.push_back(static_cast<std::uint16_t>(node));
        }
    }
    return true;
}

bool CSimOptions::Parse(const std::vector<std::string>& arguments, std::string& error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Help wins at once and needs no --port, but an error in an earlier argument is reported
        // first. As the value of another option it is not seen here: "--port --help" fails as a
        // bad number.
        if (option == "--help" || option == "-h") {
            help = true;
            return true;
        }
        // Options other than help take exactly one value, so an unknown word at the very end is
        // reported as lacking its value, not as a bad option.
        if (i + 1 >= arguments.size()) {
            error = "missing value after " + option;
            return false;
        }
        // Steps over the value, so that the loop's own increment lands on the next option.
        const std::string& value = arguments[++i];
        unsigned long number = 0;
        if (option == "--port") {
            if (!ToNumber(value, "--port", 1, kMaxComNumber, number, error)) return false;
            comNumber = static_cast<int>(number);
        } else if (option == "--ports-dir") {
            portsFolder = value;
        } else if (option == "--pace") {
            if (!ToNumber(value, "--pace", 0, kMaxBaud, pacingBaud, error)) return false;
        } else if (option == "--echo") {
        if (value != "on" && value != "off") {
            error = "--echo must be on or off, not '" + value + "'";
            return false;
        }
        echo = value == "on";
    } else if (option == "--control") {
            controlFifo = value;
        } else if (option == "--library" && !value.empty()) {
            // An empty DIR does not meet this branch's condition and falls through to the bad
            // option error at the end of the chain.
            libraryFolder = value;
        } else if (option == "--nodes") {
            // A second --nodes replaces the first list. Without the clear, ParseNodes would refuse
            // nodes repeated from the earlier one.
            libraryNodes.clear();
            if (!ParseNodes(value, libraryNodes, error)) return false;
        } else if (option == "--drive") {
            DriveSpec drive;
            if (!ParseDrive(value, drive, error)) return false;
            drives.push_back(drive);
        } else {
            error = "bad option " + option + " " + value;
            return false;
        }
    }
    // 0 can stand for "not given", because ToNumber accepts no port below 1. Only the first of
    // these three errors is reported.
    if (comNumber == 0) error = "--port is required";
    else if (drives.empty() && libraryFolder.empty()) error = "at least one --drive or --library is required";
    else if (!libraryNodes.empty() && libraryFolder.empty()) error = "--nodes needs --library";
    // The result is read from `error` itself, so the caller must pass it in empty.
    return error.empty();
}
