/*
 * Each result depends on the arguments alone and no state is kept, so the functions can be called
 * in any order. The title chosen from a TitleState leaves its online case to the simpler
 * DocumentTitle.
 */
#include "DriveDocRules.h"

#include <cwctype>

namespace DriveDocRules {

CommandEnables DocumentCommandEnables(const CommandState& state) {
    CommandEnables enables;
    enables.offlineMenu = state.online;
    enables.onlineMenu = !state.online && state.holdsConnection;
    enables.onlineButton = state.holdsConnection;
    enables.offlineButton = state.holdsConnection;
    enables.refresh = state.holdsConnection;
    enables.spTool = state.spToolAvailable;
    return enables;
}

int GetTypeFromText(const CString& text) {
    if (text.GetLength() < 2) return -1;
    CString start = text.Left(2);
    start.MakeUpper();
    if (start == L"MV") return 1;
    if (start == L"GV") return 2;
    return -1;
}

int GetNumberFromText(const CString& text) {
    const std::wstring& chars = text.str();
    const std::size_t first = chars.find_first_of(L"0123456789");
    if (first == std::wstring::npos) return -1;
    long long value = 0;
    // The limit is tested after each digit, so a digit run of any length ends at 0x7FFFFFFF and
    // value cannot overflow. "MV1600-2" gives 1600, as the dash ends the number.
    for (std::size_t i = first; i < chars.size() && std::iswdigit(chars[i]); ++i) {
        value = value * 10 + (chars[i] - L'0');
        if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
    }
    return static_cast<int>(value);
}

Comparison CompareIdentities(const Identity* bus, const Identity* document) {
    if (!bus || !document) return Comparison::Missing;
    if (bus->type != document->type) return Comparison::Different;
    if (bus->model != document->model) return Comparison::Different;
    // Decided before the serials are looked at, so even equal serials lead to the question.
    if (document->softwareVersion == 0) return Comparison::AskNoVersion;
    // Two zero serials identify nothing. With versions 295 and 300 this test fails, and so does
    // the next, which wants a nonzero serial: the result is Different.
    if (bus->serial == 0 && document->serial == 0 && bus->softwareVersion == document->softwareVersion)
        return Comparison::AskNoSerial;
    if (bus->serial == document->serial && (bus->serial != 0 || document->serial != 0)) return Comparison::Same;
    return Comparison::Different;
}

CString DocumentTitle(const CString& title, const CString& usingCom, bool portOpen, int port) {
    if (!portOpen) return title;
    return title + L" - " + usingCom + CString::FormatC(L"%d", port);
}

CString DocumentTitle(const CString& title, const TitleState& state, const CString& usingCom, const CString& offline) {
    // With the port closed an online document gets its plain title, not the offline mark.
    if (state.online) return DocumentTitle(title, usingCom, state.portOpen, state.port);
    if (state.hasDrive && !state.hasFile) return title + L" - " + offline;
    return title;
}

} // namespace DriveDocRules
