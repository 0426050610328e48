#include "CDriveTextFileReader.h"

#include <vector>

#include "CDriveTextCleaner.h"
#include "CIniFile.h"

namespace {
// Counted fields that come before the first text column.
constexpr int kUnusedColumns = 4;
constexpr int kLastLanguage = 0xFF;

CStringArray SplitAt(const CString& text, wchar_t separator) {
    CStringArray fields(1);
    for (wchar_t c : text.str()) {
        if (c == separator) fields.emplace_back();
        else fields.back() += c;
    }
    return fields;
}

WORD ParameterKey(const CString& text) { return static_cast<WORD>(CIniFile::ParseInt(text.str())); }
} // namespace

void CDriveTextFileReader::ReadLine(const CString& line) {
    const CStringArray fields = SplitAt(line, L'\t');
    const CString& type = fields.front();
    if (type == L"VAN") ReadValueTexts(fields);
    else if (type == L"VAN+") CopyValueLists(fields);
    else if (CDriveLanguageTexts().TableOf(type)) ReadSimpleRecord(type, fields);
}

// The first non-empty field after the type is the key. The other fields are
// counted from 1 in order (empty ones before the key too); the first four are not
// read, and from the fifth on field k + 5 is the text column of language k. A
// value-text record takes the first non-empty counted field as its value. An
// empty column, before or after the line's first text, holds a copy of that
// text: a language the file leaves out shows the first text given, not "N/A".
bool CDriveTextFileReader::ParseRecord(const CStringArray& fields, bool withValue, Record& record) {
    std::size_t keyField = 0;
    for (std::size_t i = 1; i < fields.size() && keyField == 0; ++i)
        if (!fields[i].IsEmpty()) keyField = i;
    if (keyField == 0) return false;
    record.key = ParameterKey(fields[keyField]);

    bool valueTaken = !withValue;
    const CString* firstText = nullptr;
    std::vector<BYTE> withoutText;   // empty columns before the first text
    int count = 0;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        if (i == keyField) continue;
        ++count;
        const CString& field = fields[i];
        if (!valueTaken && !field.IsEmpty()) {
            record.value = CIniFile::ParseInt(field.str());
            valueTaken = true;
            continue;
        }
        const int language = count - kUnusedColumns - 1;
        if (language < 0) continue;
        if (language > kLastLanguage) break;
        if (field.IsEmpty() && !firstText) {
            withoutText.push_back(static_cast<BYTE>(language));
            continue;
        }
        if (!firstText) {
            firstText = &field;
            for (BYTE earlier : withoutText) record.texts.push_back({earlier, field});
        }
        record.texts.push_back({static_cast<BYTE>(language), field.IsEmpty() ? *firstText : field});
    }
    return true;
}

void CDriveTextFileReader::ReadSimpleRecord(const CString& type, const CStringArray& fields) {
    Record record;
    if (!ParseRecord(fields, false, record)) return;
    // Group numbers are bytes.
    if (type == L"GRN" || type == L"GRNH") record.key &= 0xFF;
    // Group, parameter and unit names end up in parameter files, as drive-held ones do.
    const bool storedInFiles = type == L"GRN" || type == L"PAN" || type == L"UNN";
    for (const ColumnText& column : record.texts)
        (*m_languages[column.language].TableOf(type))[record.key] =
            storedInFiles ? CDriveTextCleaner::Clean(column.text) : column.text;
}

void CDriveTextFileReader::ReadValueTexts(const CStringArray& fields) {
    Record record;
    if (!ParseRecord(fields, true, record)) return;
    for (const ColumnText& column : record.texts)
        m_languages[column.language].valueTexts[record.key][record.value] = CDriveTextCleaner::Clean(column.text);
}

// Each field lists parameters joined with "&": every one after the first gets the
// first one's value texts as they stand, in every language.
void CDriveTextFileReader::CopyValueLists(const CStringArray& fields) {
    for (std::size_t i = 1; i < fields.size(); ++i) {
        CStringArray keys;
        for (const CString& key : SplitAt(fields[i], L'&'))
            if (!key.IsEmpty()) keys.push_back(key);
        if (keys.size() < 2) continue;
        const WORD source = ParameterKey(keys.front());
        for (auto& [language, texts] : m_languages) {
            const auto list = texts.valueTexts.find(source);
            if (list == texts.valueTexts.end()) continue;
            const CDriveLanguageTexts::ValueTexts copy = list->second;
            for (std::size_t k = 1; k < keys.size(); ++k)
                for (const auto& [value, text] : copy) texts.valueTexts[ParameterKey(keys[k])][value] = text;
        }
    }
}
