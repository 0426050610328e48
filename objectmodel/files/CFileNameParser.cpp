/*
 * Lists the files of one folder whose names match a wildcard filter and collects the distinct
 * values at one position of those names. Init stores the matching names, and the field getters
 * read only that list: they give nothing until Init or SetFilter has run, and they do not notice
 * later changes in the folder.
 */
#include "CFileNameParser.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "CLibraryFrame.h"

namespace {
constexpr unsigned kIdSpeed = 135;
constexpr unsigned kIdTorque = 136;

bool IsSeparator(wchar_t ch) { return ch == L'_' || ch == L'.'; }

bool Glob(const std::wstring& name, const std::wstring& pattern) {
    std::size_t n = 0, p = 0, starP = std::wstring::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            // Remembers the latest "*" and lets it match nothing at first.
            starP = p++;
            starN = n;
        } else if (starP != std::wstring::npos) {
            // On a mismatch the latest "*" takes one more character and matching resumes behind
            // it. For "a1.par" against "*.par" it takes "a", then "a1", after which the rest fits.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

// The order of a folder listing: by name without regard to case.
bool ListingOrder(const CString& a, const CString& b) {
    const int c = a.CompareNoCase(b);
    // Names that differ only in case still get a fixed order, whatever order the folder delivers.
    return c != 0 ? c < 0 : a < b;
}
} // namespace

CFileNameParser::CFileNameParser(const CString& directory) : m_directory(directory) {}
CFileNameParser::~CFileNameParser() = default;

bool CFileNameParser::MatchesFilter(const CString& name, const CString& filter) {
    CString lowerName = name, lowerFilter = filter;
    // Glob compares characters exactly, so both sides are lowered, on copies.
    return Glob(lowerName.MakeLower().str(), lowerFilter.MakeLower().str());
}

int CFileNameParser::Init() {
    m_fileNames.clear();
    std::error_code ec;
    // A folder that cannot be opened sets ec; the loop is then skipped and the result is 0.
    std::filesystem::directory_iterator it(m_directory.ToUtf8(), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const CString name = CString::FromUtf8(it->path().filename().string());
        if (!MatchesFilter(name, m_filter)) continue;
        // A folder whose name matches is passed over; the files after it still count.
        std::error_code typeError;
        if (it->is_directory(typeError)) continue;
        m_fileNames.push_back(name);
    }
    std::sort(m_fileNames.begin(), m_fileNames.end(), ListingOrder);
    return m_fileNames.empty() ? 0 : 1;
}

int CFileNameParser::SetFilter(CString filter) {
    m_filter = std::move(filter);
    // The new filter takes effect at once, replacing the stored names.
    return Init();
}

CString CFileNameParser::GetFilter() const { return m_filter; }

CString CFileNameParser::ExtractField(const CString& name, int field) {
    std::wstring result;
    int separators = 0;
    for (wchar_t ch : name.str()) {
        // Field 0 ends only at "_", so "1.2_EU" gives "1.2". For later fields each separator
        // clears the text until the wanted one is reached: field 2 of "V1_EU_400_vector.par" is
        // cleared twice and stops at the third separator with "400".
        if (field == 0 ? ch == L'_' : IsSeparator(ch)) {
            if (field == 0 || ++separators > field) break;
            result.clear();
            continue;
        }
        result += ch;
    }
    return CString(std::move(result));
}

void CFileNameParser::GetField(int field, CStringArray& out) const {
    out.clear();
    // The set only detects repeats; the order of out follows the sorted file names.
    std::unordered_set<CString> seen;
    auto add = [&](const CString& value) {
        if (!value.IsEmpty() && seen.insert(value).second) out.push_back(value);
    };
    for (const CString& name : m_fileNames) {
        const CString value = ExtractField(name, field);
        if (value.IsEmpty()) continue;
        // One "vector" file stands for two control modes, so it adds the speed and torque texts in
        // place of its own value; add drops them when further such files follow.
        if (field == ControlMode && value.CompareNoCase(L"vector") == 0) {
            add(CLibraryFrame::LoadText(kIdSpeed));
            add(CLibraryFrame::LoadText(kIdTorque));
        } else {
            add(value);
        }
    }
}

void CFileNameParser::GetVersions(CStringArray& out) const { GetField(Version, out); }
void CFileNameParser::GetLocalizations(CStringArray& out) const { GetField(Localization, out); }
void CFileNameParser::GetMainsVoltages(CStringArray& out) const { GetField(MainsVoltage, out); }
void CFileNameParser::GetControlModes(CStringArray& out) const { GetField(ControlMode, out); }
void CFileNameParser::GetDriveTypes(CStringArray& out) const { GetField(DriveType, out); }
void CFileNameParser::GetLanguageCodes(CStringArray& out) const { GetField(LanguageCode, out); }
