#pragma once
// The reader and writer of INI-style text files (the program's settings, the drive
// definition files, the backup definitions). The whole file is read into memory once,
// lookups are answered from memory, and the whole file is written back on request.
//
// Syntax: "[name]" opens a section, "name=value" is an entry. Nothing is trimmed,
// names are compared exactly (case matters), there is no comment syntax, and a
// repeated section or entry merges into the first one, keeping its place.
#include <string_view>
#include <vector>

#include "CNameIndex.h"
#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class PVNBO32_API CIniFile {
public:
    CIniFile();
    explicit CIniFile(CString path);
    virtual ~CIniFile();

    void SetPath(CString path);
    // The longest line a settings file holds.
    static constexpr std::size_t kMaxLineLength = 64 * 1024;

    // Reads the file into the tables, merging with what they hold. false with
    // the error text when the file is missing or cannot be read. A file that
    // starts with the UTF-8 byte-order mark is UTF-8, one that starts with the
    // UTF-16 mark UTF-16 (little-endian), any other Windows-1252.
    bool ReadFile();
    // The same for the program's settings file, which a user may have edited by
    // hand: every text is read as ReadFile reads it (comments, blank lines, odd
    // lines), but false with notIniText set (and the tables as they were) when
    // the file cannot be a text at all: control characters (binary data, NUL
    // bytes, UTF-16 without its mark) or a line longer than kMaxLineLength.
    bool ReadSettingsFile(bool& notIniText);
    // Writes the tables to the file; a failure goes to the error store. The file
    // is Windows-1252 as long as every text fits that code page, so that older
    // readers read it unchanged; otherwise UTF-8 after a byte-order mark.
    void WriteFile();
    // Empties the tables; path and error text stay.
    void Reset();

    int GetNumKeys() const;
    // Number of entries of a section; -1 when it does not exist.
    int GetNumValues(CString keyName) const;

    // The entry's text; empty with the error text set when it does not exist.
    CString GetValue(CString keyName, CString valueName);
    int GetIntValue(CString keyName, CString valueName);
    double GetDoubleValue(CString keyName, CString valueName);
    // The text read as hexadecimal ("0x" optional).
    WORD GetWordValue(CString keyName, CString valueName);
    DWORD GetDWordValue(CString keyName, CString valueName);

    // Stores the text; without create, a missing section or entry gives false.
    bool SetValue(CString keyName, CString valueName, CString value, bool create = true);
    bool SetIntValue(CString keyName, CString valueName, int value, bool create = true);
    bool SetDoubleValue(CString keyName, CString valueName, double value, bool create = true);

    bool DeleteValue(CString keyName, CString valueName);
    bool DeleteKey(CString keyName);

    // The section's entry names in order; false with the error text when it does not exist.
    bool GetValueNames(CString keyName, CStringArray* names);

    // The text of the last failure. No operation empties it: callers that want to
    // know whether a lookup succeeded empty it before and test it after.
    CString m_errorText;

    // Conversions of the number readers, on a text of their own. The short plain
    // numbers that nearly all of a file's are, are read here, in the caller; any
    // other text by the general rules.
    static int ParseInt(std::wstring_view text) {
        int value = 0;
        return ParsePlainInt(text, value) ? value : ParseIntInFull(text);
    }
    static double ParseDouble(std::wstring_view text) {
        double value = 0.0;
        return ParsePlainDecimal(text, value) ? value : ParseDoubleInFull(text);
    }
    static DWORD ParseHex(CString text);

private:
    // Digits with an optional leading minus, nine at most: they cannot leave the range.
    static bool ParsePlainInt(std::wstring_view text, int& value) {
        const bool negative = !text.empty() && text[0] == L'-';
        const std::size_t digits = text.size() - (negative ? 1 : 0);
        if (digits == 0 || digits > 9) return false;
        int number = 0;
        for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
            const unsigned digit = static_cast<unsigned>(text[i]) - unsigned{L'0'};
            if (digit > 9) return false;
            number = number * 10 + static_cast<int>(digit);
        }
        value = negative ? -number : number;
        return true;
    }
    // A plain decimal ("-300.0", "150", "12.5") of at most 15 digits is a whole
    // number below 2^53 over a power of ten up to 10^15: both are exact as doubles,
    // so their quotient is the correctly rounded value, the same the full
    // conversion gives. Anything else (blanks, signs other than a leading minus,
    // exponents, long digit runs, trailing text) is left to the full conversion.
    static bool ParsePlainDecimal(std::wstring_view text, double& value) {
        static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const bool negative = !text.empty() && text[0] == L'-';
        unsigned long long mantissa = 0;
        int digits = 0, fractionDigits = 0;
        bool point = false;
        for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
            const unsigned digit = static_cast<unsigned>(text[i]) - unsigned{L'0'};
            if (digit <= 9) {
                mantissa = mantissa * 10 + digit;
                ++digits;
                fractionDigits += point;
            } else if (text[i] == L'.' && !point && digits > 0) {
                point = true;
            } else {
                return false;
            }
        }
        if (digits == 0 || digits > 15) return false;
        const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
        value = negative ? -magnitude : magnitude;
        return true;
    }
    static int ParseIntInFull(std::wstring_view text);
    static double ParseDoubleInFull(std::wstring_view text);

    // A section keeps the text of all its entries in one buffer, names and values
    // back to back, so that reading a large file costs no allocation per entry.
    struct Entry {
        std::size_t nameStart = 0, nameLength = 0, valueStart = 0, valueLength = 0;
    };
    struct Section {
        std::wstring text;
        std::vector<Entry> entries;
        std::size_t unused = 0;   // characters of text no entry refers to any more
        CNameIndex index;

        std::wstring_view NameAt(std::size_t i) const { return {text.data() + entries[i].nameStart, entries[i].nameLength}; }
        std::wstring_view ValueAt(std::size_t i) const {
            return {text.data() + entries[i].valueStart, entries[i].valueLength};
        }
        int Find(std::wstring_view name, std::size_t hash) const;
        void Store(std::wstring_view name, std::wstring_view value);
        void Erase(std::size_t i);
        void Compact();
    };

    int FindKey(std::wstring_view keyName) const;
    int FindValue(int keyIndex, std::wstring_view valueName) const;
    int AddKey(CString keyName);
    bool ReadBytes(std::string& bytes);
    void ReadText(std::wstring_view text);
    static bool IsIniText(std::wstring_view text);
    std::string Serialise() const;

    CString m_path;
    std::vector<Section> m_sections;
    CStringArray m_sectionNames;
    CNameIndex m_sectionIndex;
};
