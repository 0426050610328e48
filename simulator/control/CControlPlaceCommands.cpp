/*
 * Carries out the console lines "place" and "watchdog" on the drives of a CControlDriveSet.
 * Handles decides by the first word whether a line belongs here; Execute splits the line again,
 * finds the drive with AcDriveAt and calls its control. When Execute returns false, the reason is
 * in `error` and no drive has been changed.
 */
#include "CControlPlaceCommands.h"

#include <chrono>
#include <sstream>
#include <vector>

#include "CControlCommands.h"
#include "CControlDriveSet.h"

namespace {
// Splits at any run of white space, so extra blanks and tabs do no harm and a blank line gives no
// words.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

// The register AC drive the command's node word names, or null with the
// reason; a panel-link drive there is given where the command takes one.
CRegisterDriveControl* AcDriveAt(CControlDriveSet& controls, const std::string& word, std::string& error,
                                 CPanelLinkDriveControl** panelLink = nullptr) {
    long node = 0;
    // The limit is the largest number the 16-bit node below can hold.
    if (!CControlCommands::ToNumber(word, 0xFFFF, node)) {
        error = "not a node: " + word;
        return nullptr;
    }
    const auto at = static_cast<std::uint16_t>(node);
    // Null together with a filled `panelLink` is a success and leaves `error` alone, so a caller
    // that passes the pointer must look at it before taking null for a failure. When both kinds of
    // control exist at a node, the panel-link one is taken.
    if (panelLink && (*panelLink = controls.PanelLink(at))) return nullptr;
    CRegisterDriveControl* drive = controls.Register(at);
    // Register finds DC drives as well, so they are sorted out by their commissioning model.
    if (!drive || controls.DcCommissioning(at)) {
        error = "no register AC drive at node " + word + (panelLink ? " (nor a panel-link drive)" : "");
        return nullptr;
    }
    return drive;
}
}   // namespace

bool CControlPlaceCommands::Handles(const std::string& line) {
    const std::vector<std::string> words = Words(line);
    // Only the command word counts: "place 5" is still handled here, so that Execute can answer it
    // with the right usage text.
    return !words.empty() && (words[0] == "place" || words[0] == "watchdog");
}

const char* CControlPlaceCommands::Help() {
    return "  place NODE drive|bus         the register AC or panel-link drive at NODE is switched\n"
           "                               to take its commands from its own place (it leaves bus\n"
           "                               control and refuses it) or from the bus again\n"
           "  watchdog NODE now|MS         the register AC drive at NODE lets its own bus watchdog\n"
           "                               lapse now, or after MS milliseconds without a watchdog\n"
           "                               write (30000 until set)\n";
}

bool CControlPlaceCommands::Execute(CControlDriveSet& controls, const std::string& line, std::string& error) {
    const std::vector<std::string> words = Words(line);
    // From here on there are exactly three words, so words[1] and words[2] exist, and the command
    // is one of the two even if Handles was not asked first.
    if (words.size() != 3 || (words[0] != "place" && words[0] != "watchdog")) {
        error = "usage: place NODE drive|bus, watchdog NODE now|MS (numbers 0-65535)";
        return false;
    }
    if (words[0] == "place") {
        if (words[2] != "drive" && words[2] != "bus") {
            error = "usage: place NODE drive|bus";
            return false;
        }
        // Has to start as null, because AcDriveAt returns without touching it when the node is not
        // a number.
        CPanelLinkDriveControl* panelLink = nullptr;
        CRegisterDriveControl* drive = AcDriveAt(controls, words[1], error, &panelLink);
        if (panelLink) panelLink->SwitchControlPlace(words[2] == "drive");
        else if (drive) drive->SwitchControlPlace(words[2] == "drive");
        // With neither found, AcDriveAt has already filled in `error`.
        return panelLink || drive;
    }
    // No pointer for a panel-link drive is passed, so a node with only such a drive is refused
    // here.
    CRegisterDriveControl* drive = AcDriveAt(controls, words[1], error);
    if (!drive) return false;
    if (words[2] == "now") {
        drive->LapseWatchdog();
        return true;
    }
    long milliseconds = 0;
    // The longest time that can be set is 65535 ms, about 65 seconds.
    if (!CControlCommands::ToNumber(words[2], 0xFFFF, milliseconds)) {
        error = "usage: watchdog NODE now|MS (numbers 0-65535)";
        return false;
    }
    drive->SetWatchdogTimeout(std::chrono::milliseconds(milliseconds));
    return true;
}
