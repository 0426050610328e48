/*
 * Derives what the dialog's rows show from definition file names and version labels, and the drive
 * class and number from a model name. The functions keep no state, and the last two leave the
 * reading of the name to DriveDocRules.
 */
#include "NewParameterDocRules.h"

#include <algorithm>
#include <limits>

#include "DriveDocRules.h"

namespace newdoc {

namespace {
const wchar_t* const kDigits = L"0123456789";
const wchar_t* const kFileNameMode = L"DIRECTORY Default";

// The value of a run of decimal digits, held at the largest int as a number
// conversion of the platform would.
int LeadingNumber(const CString& digits) {
    long long value = 0;
    for (int i = 0; i < digits.GetLength(); ++i) {
        value = value * 10 + (digits[i] - L'0');
        // Tested after each digit, so value cannot overflow however long the run is.
        if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    }
    return static_cast<int>(value);
}
} // namespace

CString ModelRowText(const CString& definitionFile) {
    CString text = definitionFile;
    text.Replace(L".ini", L"");
    // The later separator of either style counts; without one both searches give -1 and the whole
    // text is the row.
    const int folderEnd = std::max(text.ReverseFind(L'\\'), text.ReverseFind(L'/'));
    return folderEnd >= 0 ? text.Mid(folderEnd + 1) : text;
}

ModelImage ModelRowImage(const CString& rowText) {
    const wchar_t first = rowText.GetAt(0);
    return first == L'G' || first == L'g' ? kDCDrive : kACDrive;
}

CString VersionRowText(const CString& label, bool hexadecimal) {
    if (!hexadecimal) return label;
    const CString digits = label.SpanIncluding(kDigits);
    if (digits.IsEmpty()) return label;
    const int number = LeadingNumber(digits);
    CString rest = label;
    // For "16a" the number is 16, the rest "a" and the row "10a".
    rest.Replace(CString::FormatC(L"%d", number), L"");
    return CString::FormatC(L"%X", static_cast<unsigned>(number)) + rest;
}

bool ShowsHexVersions(const CString& definitionFile) {
    // MakeLower changes the string in place, so it works on a copy; "MVR" in any case matches, in
    // the folder part too.
    CString lower = definitionFile;
    return lower.MakeLower().Find(L"mvr") >= 0;
}

bool IsFileNameMode(const CStringArray& labels) { return labels.size() == 1 && labels[0] == kFileNameMode; }

WORD DriveClassOf(const CString& modelName) {
    // The cast keeps the low 16 bits, so -1 becomes 0xFFFF.
    return static_cast<WORD>(DriveDocRules::GetTypeFromText(modelName));
}

WORD ModelNumberOf(const CString& modelName) {
    return static_cast<WORD>(DriveDocRules::GetNumberFromText(modelName));
}

} // namespace newdoc
