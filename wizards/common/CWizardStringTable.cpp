/*
 * Turns text files of quoted entries into two maps, one keyed by number and one by template and
 * control, and answers lookups from them. LoadFolder hands each file's bytes to Parse, which cuts
 * them into lines, and ParseLine picks the map by the form of the key. Both maps grow across
 * calls, so a later file is checked against the entries of earlier ones. The first bad line ends
 * the load with a reason, and what was added before it stays in the maps.
 */
#include "CWizardStringTable.h"

#include <QDir>
#include <QFile>

#include <charconv>

#include "WizardQt.h"

namespace {
bool IsDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsControlName(std::string_view text) {
    return !text.empty() &&
           text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") ==
               std::string_view::npos;
}

// A value too large for UINT fails here instead of wrapping, so such a key ends in ParseLine's
// error for malformed keys.
bool ToNumber(std::string_view text, UINT& number) {
    if (!IsDigits(text)) return false;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), number);
    return failed == std::errc() && end == text.data() + text.size();
}

// The quoted text with its escapes resolved; false when it is not one quoted text.
bool Unquote(std::string_view quoted, std::string& text) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return false;
    text.clear();
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        // A bare quote inside the outer pair means more than one text, as in "a" "b".
        if (c == '"') return false;
        if (c == '\\') {
            // The escaped character must lie before the closing quote. In the four characters "a\"
            // the backslash is at 2 and 2 + 2 reaches the size, so the last quote counts as
            // escaped and the text as unclosed.
            if (i + 2 >= quoted.size()) return false;
            switch (quoted[++i]) {
            case 'n': c = '\n'; break;
            case 't': c = '\t'; break;
            case '"': c = '"'; break;
            case '\\': c = '\\'; break;
            default: return false;
            }
        }
        text += c;
    }
    return true;
}

// Dropping \r lets files with Windows line ends parse, and a line of blanks alone becomes empty,
// which Parse skips.
std::string_view TrimmedRight(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    return line;
}

// The number is written anew, so 0127/7020 and 127/7020 give the same key and count as duplicates.
std::string LayoutKey(UINT templateId, const std::string& control) {
    return std::to_string(templateId) + "/" + control;
}
} // namespace

bool CWizardStringTable::ParseLine(std::string_view line, CString& error) {
    const std::size_t gap = line.find_first_of(" \t");
    if (gap == std::string_view::npos) {
        error = L"no text";
        return false;
    }
    const std::string_view key = line.substr(0, gap);
    std::string_view rest = line.substr(gap);
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    std::string text;
    if (!Unquote(rest, text)) {
        error = L"the text is not one quoted text";
        return false;
    }
    const CString value = CString::FromUtf8(text);
    UINT id = 0;
    if (ToNumber(key, id)) {
        // emplace leaves an existing entry untouched, so the first text stays when a repeat is
        // reported.
        if (!m_strings.emplace(id, value).second) {
            error = L"string " + CString::FromUtf8(key) + L" is given twice";
            return false;
        }
        return true;
    }
    const std::size_t slash = key.find('/');
    UINT templateId = 0;
    // The npos test must come first: npos + 1 wraps to 0, and the whole key would be taken as the
    // control name.
    if (slash == std::string_view::npos || !ToNumber(key.substr(0, slash), templateId) ||
        !IsControlName(key.substr(slash + 1))) {
        error = L"\"" + CString::FromUtf8(key) + L"\" is neither a number nor template/control";
        return false;
    }
    if (!m_layout.emplace(LayoutKey(templateId, std::string(key.substr(slash + 1))), value).second) {
        error = L"layout text " + CString::FromUtf8(key) + L" is given twice";
        return false;
    }
    return true;
}

bool CWizardStringTable::Parse(std::string_view utf8, const CString& source, CString& error) {
    int number = 0;
    while (!utf8.empty()) {
        // Skipped lines count too, so the number in the error matches the line in the file.
        ++number;
        const std::size_t end = utf8.find('\n');
        const std::string_view line = TrimmedRight(utf8.substr(0, end));
        // Without a last line break end is npos, and end + 1 would be 0: nothing would be removed
        // and the loop would not end.
        utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        CString reason;
        if (!ParseLine(line, reason)) {
            error = source + CString::FormatC(L", line %d: ", number) + reason;
            return false;
        }
    }
    return true;
}

bool CWizardStringTable::LoadFolder(const QString& folder, CString& error) {
    // The name order decides which of two files with the same entry is reported: the later one.
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        error = L"no text files in " + ToCString(folder);
        return false;
    }
    for (const QString& name : files) {
        QFile file(folder + "/" + name);
        if (!file.open(QIODevice::ReadOnly)) {
            error = ToCString(file.fileName()) + L": " + ToCString(file.errorString());
            return false;
        }
        const QByteArray bytes = file.readAll();
        if (!Parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                   ToCString(file.fileName()), error))
            return false;
    }
    return true;
}

CString CWizardStringTable::LoadString(UINT id) const {
    const auto found = m_strings.find(id);
    return found == m_strings.end() ? CString() : found->second;
}

CString CWizardStringTable::TemplateText(UINT templateId, const std::string& control) const {
    // An entry of the template's own with an empty text is still found, so it hides template 0's
    // text.
    for (const UINT owner : {templateId, 0u}) {
        const auto found = m_layout.find(LayoutKey(owner, control));
        if (found != m_layout.end()) return found->second;
    }
    return CString();
}

// Tells an entry with an empty text from a missing one, which TemplateText returns alike.
bool CWizardStringTable::HasTemplateText(UINT templateId, const std::string& control) const {
    return m_layout.count(LayoutKey(templateId, control)) != 0 || m_layout.count(LayoutKey(0, control)) != 0;
}

std::vector<UINT> CWizardStringTable::StringIds() const {
    std::vector<UINT> ids;
    for (const auto& entry : m_strings) ids.push_back(entry.first);
    return ids;
}

// The keys come in character order, not by number: 127/1 stands before 20/1.
std::vector<std::string> CWizardStringTable::TemplateKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : m_layout) keys.push_back(entry.first);
    return keys;
}

CString CWizardStringTable::Replace(CString text, const CString& placeholder, const CString& value) {
    text.Replace(placeholder, value);
    return text;
}
