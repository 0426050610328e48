#pragma once
// Reads the lines of a drive text file into per-language text tables. Each line
// is a record: its type, a key and one text column per language, separated by
// TAB characters (see CSAPDriveTexts for the layout). Text column k always
// belongs to language k; an empty column takes the line's first text.
#include <map>

#include "CDriveLanguageTexts.h"
#include "CString.h"
#include "WinTypes.h"

class CDriveTextFileReader {
public:
    using Languages = std::map<BYTE, CDriveLanguageTexts>;

    explicit CDriveTextFileReader(Languages& languages) : m_languages(languages) {}

    // Takes one line (without its line end); lines of unknown types change nothing.
    void ReadLine(const CString& line);

private:
    // A text of one column of a record.
    struct ColumnText {
        BYTE language;
        CString text;
    };
    // The key, the optional value of a value-text record, and the texts by language.
    struct Record {
        WORD key = 0;
        int value = 0;
        std::vector<ColumnText> texts;
    };

    static bool ParseRecord(const CStringArray& fields, bool withValue, Record& record);
    void ReadSimpleRecord(const CString& type, const CStringArray& fields);
    void ReadValueTexts(const CStringArray& fields);
    void CopyValueLists(const CStringArray& fields);

    Languages& m_languages;
};
