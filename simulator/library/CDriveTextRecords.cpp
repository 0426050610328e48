/*
 * Sorts the lines of a tab-separated text file into three tables by record type, and keeps a
 * reverse table from unit name to code. Load feeds the lines one by one to AddLine, which picks
 * the table by the first field and stores one text under the key in the second.
 */
#include "CDriveTextRecords.h"

#include <string_view>
#include <vector>

#include "CTextFile.h"

namespace {
// Fields before the first text column: type, key and four columns the records
// keep for other uses (the value of a value text among them).
constexpr std::size_t kFirstText = 6;

std::vector<std::wstring_view> SplitAtTab(std::wstring_view line) {
    std::vector<std::wstring_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find(L'\t', start);
        // The last field runs to the end of the line, so even an empty line gives one field and
        // fields[0] exists in AddLine.
        fields.push_back(line.substr(start, tab == std::wstring_view::npos ? tab : tab - start));
        if (tab == std::wstring_view::npos) return fields;
        start = tab + 1;
    }
}

// Leading decimal digits, as the drive texts read their keys; 0 without any.
WORD Key(std::wstring_view text) {
    unsigned value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') break;
        // The mask at each digit keeps the key to 16 bits, so a long number wraps: 70000 becomes
        // 4464.
        value = (value * 10 + static_cast<unsigned>(c - L'0')) & 0xFFFF;
    }
    return static_cast<WORD>(value);
}
} // namespace

bool CDriveTextRecords::Load(const CString& path, CString& error) {
    CTextFile file;
    CString why;
    if (!file.Open(path, CTextFile::modeRead | CTextFile::typeText, &why)) {
        error = L"cannot read drive texts '" + path + L"': " + why;
        return false;
    }
    for (CString line; file.ReadString(line, true);) AddLine(line);
    file.Close();
    return true;
}

void CDriveTextRecords::AddLine(const CString& line) {
    const std::vector<std::wstring_view> fields = SplitAtTab(line.str());
    std::map<WORD, CString>* table = nullptr;
    if (fields[0] == L"UNN") table = &m_units;
    else if (fields[0] == L"FAN") table = &m_faults;
    else if (fields[0] == L"ALN") table = &m_alarms;
    if (!table || fields.size() <= kFirstText) return;
    // The first column that holds a text wins: if the seventh field is empty, the eighth is taken.
    for (std::size_t i = kFirstText; i < fields.size(); ++i) {
        if (fields[i].empty()) continue;
        const WORD key = Key(fields[1]);
        (*table)[key] = CString(fields[i]);
        // A repeated key replaces the text above, but a repeated name keeps its first code here.
        // Codes over 255 get no reverse entry, as they do not fit the byte.
        if (table == &m_units && key <= 0xFF) m_unitCodes.try_emplace(CString(fields[i]), static_cast<BYTE>(key));
        return;
    }
}

std::optional<BYTE> CDriveTextRecords::UnitCode(const CString& unit) const {
    const auto found = m_unitCodes.find(unit);
    if (unit.IsEmpty() || found == m_unitCodes.end()) return std::nullopt;
    return found->second;
}
