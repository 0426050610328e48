#include "CIniFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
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

bool IsLineEnd(wchar_t c) { return c == L'\r' || c == L'\n'; }

// The byte-order marks that start a file written as UTF-8 or as UTF-16 (little-endian).
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Mark = "\xFF\xFE";

std::wstring Decode(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) return CString::FromUtf8(bytes.substr(kUtf8Mark.size())).str();
    // An editor's "Unicode" text: without its mark it reads as 8-bit text full of
    // NUL characters, which the settings check refuses.
    if (bytes.starts_with(kUtf16Mark)) return CString::FromUtf16LE(bytes.substr(kUtf16Mark.size())).str();
    return CWholeFile::DecodeAnsi(bytes);
}

// Reads optional blanks and a sign, then digits in the given base, saturating at the
// limits of a signed 32-bit number as the run-time library's conversions do.
long long ParseSigned(std::wstring_view text, int base, bool allowHexPrefix) {
    std::size_t i = 0;
    // Digits and signs are never blanks: the library's test only for anything else.
    auto blank = [](wchar_t c) { return (c <= L' ' || c > 0x7E) && std::iswspace(static_cast<wint_t>(c)); };
    while (i < text.size() && blank(text[i])) ++i;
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
    if (base == 10) {   // the common case, read without the letter digits
        for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
            magnitude = std::min(magnitude * 10 + (text[i] - L'0'), limit);
        return negative ? -magnitude : magnitude;
    }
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

bool CIniFile::ReadBytes(std::string& bytes) {
    const std::string path = m_path.ToUtf8();
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        m_errorText = FillFields(CLibraryFrame::LoadText(kIdFileMissing), {m_path});
        return false;
    }
    CString failure;
    if (!CWholeFile::Read(m_path, bytes, failure)) {
        m_errorText = FillFields(CLibraryFrame::LoadText(kIdFileUnreadable), {m_path, failure});
        return false;
    }
    return true;
}

bool CIniFile::ReadFile() {
    std::string bytes;
    if (!ReadBytes(bytes)) return false;
    // One decoding of the whole file; every line is then cut from the wide text.
    ReadText(Decode(bytes));
    return true;
}

bool CIniFile::ReadSettingsFile(bool& notIniText) {
    notIniText = false;
    std::string bytes;
    if (!ReadBytes(bytes)) return false;
    const std::wstring text = Decode(bytes);
    if (!IsIniText(text)) {
        notIniText = true;
        return false;
    }
    ReadText(text);
    return true;
}

// Any text the engine reads is a settings text, comments, blank lines and lines
// it takes as odd entries included: they hold the user's own settings around
// them. Only what no editor writes as text is refused: NUL and other control
// characters (binary data, UTF-16 without its mark) and overlong lines.
bool CIniFile::IsIniText(std::wstring_view text) {
    std::size_t lineLength = 0;
    for (const wchar_t c : text) {
        if (IsLineEnd(c)) {
            lineLength = 0;
            continue;
        }
        if ((c < L' ' && c != L'\t') || c == 0x7F) return false;
        if (++lineLength > kMaxLineLength) return false;
    }
    return true;
}

void CIniFile::ReadText(std::wstring_view text) {
    std::wstring_view sectionName;
    int section = -1;   // resolved at the section's first entry: a header alone creates nothing
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && !IsLineEnd(text[end])) ++end;
        const std::wstring_view line = text.substr(pos, end - pos);
        pos = end;
        while (pos < text.size() && IsLineEnd(text[pos])) ++pos;
        if (line.empty()) continue;

        if (line.front() == L'[' && line.back() == L']') {
            const std::size_t first = line.find_first_not_of(L'[');
            const std::size_t last = line.find_last_not_of(L']');
            sectionName = first == std::wstring_view::npos || last == std::wstring_view::npos || last < first
                              ? std::wstring_view()
                              : line.substr(first, last - first + 1);
            section = -1;
            continue;
        }
        if (section < 0) {
            section = FindKey(sectionName);
            if (section < 0) section = AddKey(CString(sectionName));
        }
        const std::size_t equals = line.find(L'=');
        if (equals == std::wstring_view::npos)
            m_sections[static_cast<std::size_t>(section)].Store(std::wstring_view(), line.substr(1));
        else
            m_sections[static_cast<std::size_t>(section)].Store(line.substr(0, equals), line.substr(equals + 1));
    }
}

std::string CIniFile::Serialise() const {
    std::wstring text;
    for (std::size_t s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections[s];
        if (section.entries.empty()) continue;
        text += L'[';
        text += m_sectionNames[s].str();
        text += L"]\r\n";
        for (std::size_t e = 0; e < section.entries.size(); ++e) {
            text += section.NameAt(e);
            text += L'=';
            text += section.ValueAt(e);
            text += L"\r\n";
        }
        text += L"\r\n";
    }
    const CString whole(std::move(text));
    std::string ansi = whole.ToCp1252();
    if (CString::FromCp1252(ansi) == whole) return ansi;
    return std::string(kUtf8Mark) + whole.ToUtf8();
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

int CIniFile::FindKey(std::wstring_view keyName) const {
    return m_sectionIndex.Find(keyName, CNameIndex::Hash(keyName),
                               [this](int i) { return std::wstring_view(m_sectionNames[static_cast<std::size_t>(i)].str()); });
}

int CIniFile::FindValue(int keyIndex, std::wstring_view valueName) const {
    if (keyIndex < 0) return -1;
    return m_sections[static_cast<std::size_t>(keyIndex)].Find(valueName, CNameIndex::Hash(valueName));
}

int CIniFile::AddKey(CString keyName) {
    const int position = static_cast<int>(m_sectionNames.size());
    m_sectionIndex.Add(position, CNameIndex::Hash(keyName.str()));
    m_sectionNames.push_back(std::move(keyName));
    m_sections.emplace_back();
    return position;
}

int CIniFile::Section::Find(std::wstring_view name, std::size_t hash) const {
    return index.Find(name, hash, [this](int i) { return NameAt(static_cast<std::size_t>(i)); });
}

void CIniFile::Section::Store(std::wstring_view name, std::wstring_view value) {
    const std::size_t hash = CNameIndex::Hash(name);
    const int found = Find(name, hash);
    if (found >= 0) {
        Entry& entry = entries[static_cast<std::size_t>(found)];
        unused += entry.valueLength;
        entry.valueStart = text.size();
        entry.valueLength = value.size();
        text.append(value);
        Compact();
        return;
    }
    Entry entry;
    entry.nameStart = text.size();
    entry.nameLength = name.size();
    text.append(name);
    entry.valueStart = text.size();
    entry.valueLength = value.size();
    text.append(value);
    index.Add(static_cast<int>(entries.size()), hash);
    entries.push_back(entry);
}

void CIniFile::Section::Erase(std::size_t i) {
    unused += entries[i].nameLength + entries[i].valueLength;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    index.Rebuild(static_cast<int>(entries.size()), [this](int k) { return NameAt(static_cast<std::size_t>(k)); });
    Compact();
}

// Copies the live text together once replaced values would take more than half the buffer.
void CIniFile::Section::Compact() {
    if (unused < 256 || unused * 2 < text.size()) return;
    std::wstring packed;
    packed.reserve(text.size() - unused);
    for (Entry& entry : entries) {
        const std::wstring_view name(text.data() + entry.nameStart, entry.nameLength);
        const std::wstring_view value(text.data() + entry.valueStart, entry.valueLength);
        entry.nameStart = packed.size();
        packed.append(name);
        entry.valueStart = packed.size();
        packed.append(value);
    }
    text.swap(packed);
    unused = 0;
}

int CIniFile::GetNumKeys() const { return static_cast<int>(m_sectionNames.size()); }

int CIniFile::GetNumValues(CString keyName) const {
    const int key = FindKey(keyName.str());
    return key < 0 ? -1 : static_cast<int>(m_sections[static_cast<std::size_t>(key)].entries.size());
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
    return CString(m_sections[static_cast<std::size_t>(key)].ValueAt(static_cast<std::size_t>(entry)));
}

int CIniFile::ParseIntInFull(std::wstring_view text) { return static_cast<int>(ParseSigned(text, 10, false)); }

double CIniFile::ParseDoubleInFull(std::wstring_view text) {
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
    // The common plain decimal is read by the fast conversion; anything it stops at
    // early (a hexadecimal number) goes to the full one.
    const char* first = narrow;
    while (*first == ' ' || *first == '\t') ++first;
    if (*first != '+') {
        double value = 0.0;
        const auto [end, error] = std::from_chars(first, narrow + n, value);
        if (error == std::errc() && *end != 'x' && *end != 'X') return value;
    }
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
    m_sections[static_cast<std::size_t>(key)].Store(valueName.str(), value.str());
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
    m_sections[static_cast<std::size_t>(key)].Erase(static_cast<std::size_t>(entry));
    return true;
}

bool CIniFile::DeleteKey(CString keyName) {
    const int key = FindKey(keyName.str());
    if (key < 0) return false;
    m_sections.erase(m_sections.begin() + key);
    m_sectionNames.erase(m_sectionNames.begin() + key);
    m_sectionIndex.Rebuild(static_cast<int>(m_sectionNames.size()), [this](int i) {
        return std::wstring_view(m_sectionNames[static_cast<std::size_t>(i)].str());
    });
    return true;
}

bool CIniFile::GetValueNames(CString keyName, CStringArray* names) {
    const int key = FindKey(keyName.str());
    if (key < 0) {
        m_errorText = CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(kIdKeyIndexMissing), L"REPLACE", keyName);
        return false;
    }
    if (!names) return true;
    const Section& section = m_sections[static_cast<std::size_t>(key)];
    names->clear();
    names->reserve(section.entries.size());
    for (std::size_t e = 0; e < section.entries.size(); ++e) names->emplace_back(section.NameAt(e));
    return true;
}
