/*
 * Reads the table lists of the drive definition files and answers which tables each file offers.
 * Definition files and language codes are set first, then Read goes through the files with one
 * shared CIniFile, and GetVersions filters what was kept by language. m_definitionFiles and
 * m_tables run in parallel, so a file's position in the first is the index of its tables in the
 * second.
 */
#include "CDriveCatalog.h"

#include "CIniFile.h"

namespace {
const wchar_t* const kSection = L"ParameterTable";
const wchar_t* const kDefault = L"Default";
const wchar_t* const kDefaultVersion = L"DefaultVersion";
const wchar_t* const kCode = L"Code";

// The entries up to the first empty one, in an array of the source's length.
CStringArray CopyUpToEmpty(const CStringArray& source) {
    CStringArray copy(source.size());
    for (std::size_t i = 0; i < source.size() && !source[i].IsEmpty(); ++i) copy[i] = source[i];
    return copy;
}
} // namespace

CDriveCatalog::CDriveCatalog(CString workingDirectory)
    : m_workingDirectory(std::move(workingDirectory)), m_iniFile(std::make_unique<CIniFile>()) {}

CDriveCatalog::~CDriveCatalog() = default;

void CDriveCatalog::SetDefinitionFiles(const CStringArray& files) {
    m_definitionFiles = CopyUpToEmpty(files);
    // Resized with the file list so that both keep the same index; GetVersions indexes m_tables
    // with a position found in m_definitionFiles, even before Read has run.
    m_tables.assign(m_definitionFiles.size(), Tables{});
}

void CDriveCatalog::SetLanguageCodes(const CStringArray& codes) { m_languageCodes = CopyUpToEmpty(codes); }

bool CDriveCatalog::Read() {
    m_tables.assign(m_definitionFiles.size(), Tables{});
    bool result = true;
    for (std::size_t i = 0; i < m_definitionFiles.size(); ++i) {
        const CString& name = m_definitionFiles[i];
        if (name.IsEmpty()) return true;
        // One reader serves all the files, so the previous file's content and error text have to
        // go first.
        m_iniFile->Reset();
        m_iniFile->m_errorText.Empty();
        m_iniFile->SetPath(m_workingDirectory + L"/" + name);
        if (!m_iniFile->ReadFile()) {
            m_lastError = m_iniFile->m_errorText;
            return false;
        }
        if (!ReadFile(name, m_tables[i])) result = false;
    }
    return result;
}

bool CDriveCatalog::ReadFile(const CString&, Tables& tables) {
    CStringArray keys;
    // A file without the section offers no tables; that is no error.
    if (!m_iniFile->GetValueNames(kSection, &keys)) return true;
    // Each lookup is judged by itself: an error left from an earlier one does not count.
    auto lookup = [this](const CString& key, CString& value) {
        // GetValue returns only a value, so failure shows solely in the error text; emptying it
        // first ties the text to this key.
        m_iniFile->m_errorText.Empty();
        value = m_iniFile->GetValue(kSection, key);
        if (m_iniFile->m_errorText.IsEmpty()) return true;
        m_lastError = m_iniFile->m_errorText;
        return false;
    };
    for (const CString& key : keys) {
        CString value;
        if (key == kDefault) {
            CString version;
            if (!lookup(key, value) || !lookup(kDefaultVersion, version)) return false;
            // Slot 0 exists from the start and is reserved for the default table, wherever its key
            // stands in the section; "Code" tables are appended from slot 1.
            tables.labels[0] = version + L" " + kDefault;
            tables.values[0] = value;
        } else if (key.Find(kCode) >= 0) {
            if (!lookup(key, value)) return false;
            tables.labels.push_back(key);
            tables.values.push_back(value);
        }
    }
    return true;
}

bool CDriveCatalog::IsOffered(const CString& label) const {
    return FindLanguageCode(label) >= 0 || label.Find(kDefault) >= 0;
}

bool CDriveCatalog::GetVersions(const CString& definitionFile, CStringArray& labels, CStringArray& values) const {
    const int position = FindDefinitionFile(definitionFile);
    if (position < 0) return false;
    labels.clear();
    values.clear();
    const Tables& tables = m_tables[static_cast<std::size_t>(position)];
    for (std::size_t i = 0; i < tables.values.size(); ++i) {
        // An empty value ends the list, so a file without a default table, whose slot 0 is empty,
        // offers nothing.
        if (tables.values[i].IsEmpty()) break;
        CString label = tables.labels[i];
        if (!IsOffered(label)) continue;
        // The filter needs the full key, the caller the short label: "EnCode" passes for "En" and
        // is returned as "En".
        label.Replace(kCode, L"");
        labels.push_back(label);
        values.push_back(tables.values[i]);
    }
    return true;
}

int CDriveCatalog::FindDefinitionFile(const CString& name) const {
    if (name.IsEmpty()) return -1;
    for (std::size_t i = 0; i < m_definitionFiles.size(); ++i)
        if (m_definitionFiles[i] == name) return static_cast<int>(i);
    return -1;
}

// Codes are tried in list order, so with "En" before "Am" the text "AmEn" gives 2, not 0.
int CDriveCatalog::FindLanguageCode(const CString& text) const {
    for (const CString& code : m_languageCodes) {
        if (code.IsEmpty()) break;
        if (const int position = text.Find(code); position >= 0) return position;
    }
    return -1;
}

CString CDriveCatalog::GetLastError() {
    CString error = m_lastError;
    m_lastError.Empty();
    return error;
}
