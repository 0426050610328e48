#pragma once
// A plug-in's own texts: the numbered strings its code shows, and the texts of
// its page and dialog layouts by template and control. They are UTF-8 text files
// in the plug-in's Qt resources, one entry a line:
//     15 "For parameter REPLACE given value was invalid.\nPlease input valid value."
//     127/7020 "Start-Up Assistant"
//     0/7034 "Next >"
// A number alone is a string id; "template/control" a layout text, where the
// control is its id or a name of our own for controls without one. Template 0
// holds the texts every template shares unless it has its own. Escapes: \n line
// break, \t tab, \" quote, \\ backslash. Lines starting with # and empty lines
// are skipped. An entry given twice, in one file or two, is an error.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "CString.h"
#include "WinTypes.h"

class CWizardStringTable {
public:
    // Adds the entries of one file's content; false with the error (file name and
    // line) on the first line that cannot be read or repeats an entry.
    bool Parse(std::string_view utf8, const CString& source, CString& error);
    // Every file in a resource or disk folder, in file-name order.
    bool LoadFolder(const QString& folder, CString& error);

    // The string with the number; empty when the table has none.
    CString LoadString(UINT id) const;
    // A layout text: the template's own, else template 0's; empty when neither has one.
    CString TemplateText(UINT templateId, const std::string& control) const;
    bool HasTemplateText(UINT templateId, const std::string& control) const;

    std::vector<UINT> StringIds() const;
    std::vector<std::string> TemplateKeys() const;   // "template/control"
    bool IsEmpty() const { return m_strings.empty() && m_layout.empty(); }

    // Every occurrence of the placeholder replaced by the value.
    static CString Replace(CString text, const CString& placeholder, const CString& value);

private:
    bool ParseLine(std::string_view line, CString& error);

    std::map<UINT, CString> m_strings;
    std::map<std::string, CString> m_layout;
};
