/*
 * Carries out the event and notice lines on one drive's model and hands any other line, an empty
 * one included, to CControlCommands unchanged. The numbers are checked before the drive is looked
 * up, so an event or notice line that returns false has posted nothing and leaves its reason in
 * error.
 */
#include "CServiceCommands.h"

#include <sstream>
#include <vector>

#include "CControlCommands.h"
#include "CServiceDriveSet.h"
#include "CString.h"

namespace {

// Base 0 lets stol read 0x1F as 31 and 010 as 8. The whole word must be used up, so 12x is
// refused, and what stol throws for a word without digits or beyond long ends as false.
bool ToNumber(const std::string& text, long maximum, long& value) {
    try {
        std::size_t used = 0;
        value = std::stol(text, &used, 0);
        return used == text.size() && value >= 0 && value <= maximum;
    } catch (...) {
        return false;
    }
}

}   // namespace

bool CServiceCommands::Execute(CDriveSimulator& simulator, CServiceDriveSet& services, const std::string& line,
                               std::string& error) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    if (words.empty() || (words[0] != "event" && words[0] != "notice"))
        return CControlCommands::Execute(simulator, line, error);
    long node = 0, value = 0;
    if (words[0] == "event") {
        if (words.size() < 3 || !ToNumber(words[1], 0xFFFF, node) || !ToNumber(words[2], 0xFF, value)) {
            error = "usage: event NODE KIND(0-255) [TEXT]";
            return false;
        }
        CPanelLinkDriveModel* drive = services.PanelLink(static_cast<std::uint16_t>(node));
        if (!drive) {
            error = "no panel-link drive at node " + words[1];
            return false;
        }
        std::string text;
        // The line was split at white space, so a run of spaces inside the text comes back as one.
        for (std::size_t i = 3; i < words.size(); ++i) text += (i > 3 ? " " : "") + words[i];
        drive->PostEvent(static_cast<BYTE>(value), CString::FromUtf8(text));
        return true;
    }
    if (words.size() != 3 || !ToNumber(words[1], 0xFFFF, node) || !ToNumber(words[2], 0xFFFF, value)) {
        error = "usage: notice NODE VALUE (numbers 0-65535)";
        return false;
    }
    CSAPDriveModel* drive = services.Sap(static_cast<std::uint16_t>(node));
    if (!drive) {
        error = "no SAP drive at node " + words[1];
        return false;
    }
    drive->PostNotice(static_cast<WORD>(value));
    return true;
}
