// English texts of the program and the object model, by number.
#include "LanguageLibrary.h"

namespace {
const PvnStringEntry kStrings[] = {
#include "Strings.inc"
#include "Shell.inc"
#include "Document.inc"
#include "Browser.inc"
#include "Files.inc"
#include "DriveControl.inc"
#include "Printing.inc"
#include "Monitor.inc"
#include "SPTool.inc"
};
} // namespace

extern "C" __attribute__((visibility("default"))) const PvnStringEntry* pvnGetStringTable(unsigned* count) {
    *count = sizeof(kStrings) / sizeof(kStrings[0]);
    return kStrings;
}
