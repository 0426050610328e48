// English texts of the program and the object model, by number.
#include "LanguageLibrary.h"

namespace {
const PvnStringEntry kStrings[] = {
#include "Strings.inc"
};
} // namespace

extern "C" __attribute__((visibility("default"))) const PvnStringEntry* pvnGetStringTable(unsigned* count) {
    *count = sizeof(kStrings) / sizeof(kStrings[0]);
    return kStrings;
}
