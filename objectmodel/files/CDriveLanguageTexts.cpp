/*
 * Maps the record types of a drive text file to the tables they fill and finds single texts in
 * them.
 */
#include "CDriveLanguageTexts.h"

CDriveLanguageTexts::TextTable* CDriveLanguageTexts::TableOf(const CString& recordType) {
    if (recordType == L"GRN") return &groupNames;
    if (recordType == L"GRNH") return &groupHelp;
    if (recordType == L"PAN") return &parameterNames;
    if (recordType == L"PANH") return &parameterHelp;
    if (recordType == L"UNN") return &unitNames;
    if (recordType == L"FAN") return &faultTexts;
    if (recordType == L"ALN") return &alarmTexts;
    if (recordType == L"NON") return &noticeTexts;
    // Value-text records end up here too: their texts need a value besides the key.
    return nullptr;
}

const CString* CDriveLanguageTexts::Find(const TextTable& table, WORD key) {
    const auto found = table.find(key);
    return found == table.end() ? nullptr : &found->second;
}
