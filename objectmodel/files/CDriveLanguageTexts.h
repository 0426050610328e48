#pragma once
// The texts of a SAP drive in one language, as a drive text file gives them, and
// the font to show them in.
#include <map>

#include "CString.h"
#include "WinTypes.h"

class CDriveLanguageTexts {
public:
    using TextTable = std::map<WORD, CString>;
    using ValueTexts = std::map<int, CString>;

    TextTable groupNames;                       // by group number
    TextTable groupHelp;
    TextTable parameterNames;                   // by parameter key, group x 100 + index
    TextTable parameterHelp;
    std::map<WORD, ValueTexts> valueTexts;      // by parameter key, then raw value
    TextTable unitNames;                        // by unit code
    TextTable faultTexts;                       // by fault code
    TextTable alarmTexts;                       // by alarm code
    TextTable noticeTexts;                      // kept; nothing asks for them
    CString fontFaceName;
    int fontPointSize = 0;

    // The table a simple record type fills; null for any other type.
    TextTable* TableOf(const CString& recordType);

    // The text of a key, or null.
    static const CString* Find(const TextTable& table, WORD key);
};
