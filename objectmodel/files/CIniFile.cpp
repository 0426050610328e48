#include "CIniFile.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cwctype>
#include <locale.h>

#include "CErrorStorage.h"
#include "CLibraryFrame.h"
#include "CSafeFileWriter.h"
#include "CWholeFile.h"

namespace {

constexpr UINT kIdFileMissing = 396;     // "Unable to open ini file. %s"
constexpr UINT kIdFileUnreadable = 397;  // "Unable to open ini file. %s. Error was: %s"
constexpr UINT kIdKeyIndexMissing = 141; // "Unable to find key index REPLACE"
constexpr std::size_t kMaxSystemText = 1024;

// Fills the "%s" fields of a table text in order, as plain text: a path holding
// "%" must not be read as a format.
CString FillFields(const CString& text, std::initializer_list<CString> values) {
    CString result;
    int from = 0;
    for (const CString& value : values) {
        const int field = text.Find(CString(L"%s"), from);
        if (field < 0) break;
        result += text.Mid(from, field - from);
        result += value;
        from = field + 2;
    }
    result += text.Mid(from);
    return result;
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Reads optional blanks and a sign, then digits in the given base, saturating at the
// limits of a signed 32-bit number as the run-time library's conversions do.
long long ParseSigned(std::wstring_view text, int base, bool allowHexPrefix) {
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    auto digit = [&](std::size_t k) -> int {
        if (k >= text.size()) return -1;
        const wchar_t c = text[k];
        int d = -1;
        if (c >= L'0' && c <= L'9') d = c - L'0';
        else if (c >= L'a' && c <= L'f') d = c - L'a' + 10;
        else if (c >= L'A' && c <= L'F') d = c - L'A' + 10;
        return d < base ? d : -1;
    };
    // Like the run-time library, a "0x" is a prefix only when a hex digit follows it.
    if (allowHexPrefix && i + 1 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X') &&
        digit(i + 2) >= 0)
        i += 2;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long magnitude = 0;
    for (int d; (d = digit(i)) >= 0; ++i) {
        magnitude = magnitude * base + d;
        if (magnitude > limit) magnitude = limit;
    }
    return negative ? -magnitude : magnitude;
}

} // namespace

CIniFile::CIniFile() = default;
CIniFile::CIniFile(CString path) : m_path(std::move(path)) {}
CIniFile::~CIniFile() = default;

void CIniFile::SetPath(CString path) { m_path = std::move(path); }

bool CIniFile::ReadFile() {
    const std::string path = m_path.ToUtf8();
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        m_errorText = FillFields(CLibraryFrame::LoadText(kIdFileMissing), {m_path});
        return false;
    }
    std::string bytes;
    CString failure;
    if (!CWholeFile::Read(m_path, bytes, failure)) {
        m_errorText = FillFields(CLibraryFrame::LoadText(kIdFileUnreadable), {m_path, failure});
        return false;
    }
    ReadBuffer(bytes);
    return true;
}

void CIniFile::ReadBuffer(std::string_view bytes) {
    CString sectionName;
    int section = -1;   // resolved at the section's first entry: a header alone creates nothing
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = pos;
        while (end < bytes.size() && !IsLineEnd(bytes[end])) ++end;
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = end;
        while (pos < bytes.size() && IsLineEnd(bytes[pos])) ++pos;
        if (line.empty()) continue;

        if (line.front() == '[' && line.back() == ']') {
            const std::size_t first = line.find_first_not_of('[');
            const std::size_t last = line.find_last_not_of(']');
            sectionName = first == std::string_view::npos || last == std::string_view::npos || last < first
                              ? CString()
                              : CString::FromCp1252(line.substr(first, last - first + 1));
            section = -1;
            continue;
        }
        const std::size_t equals = line.find('=');
        CString name = equals == std::string_view::npos ? CString() : CString::FromCp1252(line.substr(0, equals));
        CString value = CString::FromCp1252(equals == std::string_view::npos ? line.substr(1) : line.substr(equals + 1));
        if (section < 0) {
            section = FindKey(sectionName.str());
            if (section < 0) section = AddKey(sectionName);
        }
        Store(section, std::move(name), std::move(value));
    }
}

std::string CIniFile::Serialise() const {
    std::string out;
    for (std::size_t s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections[s];
        if (section.names.empty()) continue;
        out += '[';
        out += m_sectionNames[s].ToCp1252();
        out += "]\r\n";
        for (std::size_t e = 0; e < section.names.size(); ++e) {
            out += section.names[e].ToCp1252();
            out += '=';
            out += section.values[e].ToCp1252();
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

void CIniFile::WriteFile() {
    CString failure;
    if (!CSafeFileWriter::WriteWhole(m_path, Serialise(), failure))
        CErrorStorage::AddError(failure.Left(static_cast<int>(kMaxSystemText)));
}

void CIniFile::Reset() {
    m_sections.clear();
    m_sectionNames.clear();
    m_sectionIndex.Clear();
}

int CIniFile::FindKey(std::wstring_view keyName) const { return m_sectionIndex.Find(m_sectionNames, keyName); }

int CIniFile::FindValue(int keyIndex, std::wstring_view valueName) const {
    if (keyIndex < 0) return -1;
    const Section& section = m_sections[static_cast<std::size_t>(keyIndex)];
    return section.index.Find(section.names, valueName);
}

int CIniFile::AddKey(CString keyName) {
    const int position = static_cast<int>(m_sectionNames.size());
    m_sectionIndex.Add(position, CNameIndex::Hash(keyName.str()));
    m_sectionNames.push_back(std::move(keyName));
    m_sections.emplace_back();
    return position;
}

void CIniFile::Store(int keyIndex, CString valueName, CString value) {
    Section& section = m_sections[static_cast<std::size_t>(keyIndex)];
    const std::size_t hash = CNameIndex::Hash(valueName.str());
    const int entry = section.index.Find(section.names, valueName.str(), hash);
    if (entry >= 0) {
        section.values[static_cast<std::size_t>(entry)] = std::move(value);
        return;
    }
    section.index.Add(static_cast<int>(section.names.size()), hash);
    section.names.push_back(std::move(valueName));
    section.values.push_back(std::move(value));
}

int CIniFile::GetNumKeys() const { return static_cast<int>(m_sectionNames.size()); }

int CIniFile::GetNumValues(CString keyName) const {
    const int key = FindKey(keyName.str());
    return key < 0 ? -1 : static_cast<int>(m_sections[static_cast<std::size_t>(key)].names.size());
}

CString CIniFile::GetValue(CString keyName, CString valueName) {
    const int key = FindKey(keyName.str());
    if (key < 0) {
        m_errorText = CString::FormatC(L"Unable to locate specified key \"%ls\" from %ls", keyName.GetString(),
                                       m_path.GetString());
        return CString();
    }
    const int entry = FindValue(key, valueName.str());
    if (entry < 0) {
        m_errorText = CString::FormatC(L"Unable to locate specified value \"%ls\" from key name %ls (file: %ls)",
                                       valueName.GetString(), keyName.GetString(), m_path.GetString());
        return CString();
    }
    return m_sections[static_cast<std::size_t>(key)].values[static_cast<std::size_t>(entry)];
}

int CIniFile::ParseInt(std::wstring_view text) { return static_cast<int>(ParseSigned(text, 10, false)); }

double CIniFile::ParseDouble(std::wstring_view text) {
    // Numbers in files are always read with "." as decimal point, whatever locale the
    // program runs in.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    char narrow[128];
    std::size_t n = 0;
    for (wchar_t c : text) {
        if (c <= 0 || c > 0x7F || n + 1 == sizeof narrow) break;
        narrow[n++] = static_cast<char>(c);
    }
    narrow[n] = '\0';
    return strtod_l(narrow, nullptr, cLocale);
}

DWORD CIniFile::ParseHex(CString text) {
    text.Replace(L"0x", L"");
    text.Replace(L"0X", L"");
    return static_cast<DWORD>(static_cast<std::int32_t>(ParseSigned(text.str(), 16, true)));
}

int CIniFile::GetIntValue(CString keyName, CString valueName) { return ParseInt(GetValue(keyName, valueName).str()); }

double CIniFile::GetDoubleValue(CString keyName, CString valueName) {
    return ParseDouble(GetValue(keyName, valueName).str());
}

WORD CIniFile::GetWordValue(CString keyName, CString valueName) {
    return static_cast<WORD>(ParseHex(GetValue(keyName, valueName)) & 0xFFFF);
}

DWORD CIniFile::GetDWordValue(CString keyName, CString valueName) { return ParseHex(GetValue(keyName, valueName)); }

bool CIniFile::SetValue(CString keyName, CString valueName, CString value, bool create) {
    int key = FindKey(keyName.str());
    if (key < 0) {
        if (!create) return false;
        key = AddKey(std::move(keyName));
    }
    if (!create && FindValue(key, valueName.str()) < 0) return false;
    Store(key, std::move(valueName), std::move(value));
    return true;
}

bool CIniFile::SetIntValue(CString keyName, CString valueName, int value, bool create) {
    return SetValue(std::move(keyName), std::move(valueName), CString::FormatC(L"%d", value), create);
}

bool CIniFile::SetDoubleValue(CString keyName, CString valueName, double value, bool create) {
    return SetValue(std::move(keyName), std::move(valueName), CString::FormatC(L"%e", value), create);
}

bool CIniFile::DeleteValue(CString keyName, CString valueName) {
    const int key = FindKey(keyName.str());
    const int entry = FindValue(key, valueName.str());
    if (entry < 0) return false;
    Section& section = m_sections[static_cast<std::size_t>(key)];
    section.names.erase(section.names.begin() + entry);
    section.values.erase(section.values.begin() + entry);
    section.index.Rebuild(section.names);
    return true;
}

bool CIniFile::DeleteKey(CString keyName) {
    const int key = FindKey(keyName.str());
    if (key < 0) return false;
    m_sections.erase(m_sections.begin() + key);
    m_sectionNames.erase(m_sectionNames.begin() + key);
    m_sectionIndex.Rebuild(m_sectionNames);
    return true;
}

bool CIniFile::GetValueNames(CString keyName, CStringArray* names) {
    const int key = FindKey(keyName.str());
    if (key < 0) {
        m_errorText = CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(kIdKeyIndexMissing), L"REPLACE", keyName);
        return false;
    }
    if (names) *names = m_sections[static_cast<std::size_t>(key)].names;
    return true;
}
