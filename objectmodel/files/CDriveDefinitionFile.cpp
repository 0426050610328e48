/*
 * Builds the names of drive definition files and of their entries, converts entry texts to
 * numbers, and looks up entries that may be absent. The typed lookups go through FindText, which
 * uses the engine's error text to tell a missing entry from an empty one, and then through the
 * parser for their value form. The INI engine is held by reference: it must outlive this object,
 * and its owner has to load the file, since nothing here does.
 */
#include "CDriveDefinitionFile.h"

namespace {

constexpr int kSpinningApplication = 10;
constexpr int kPfcApplication = 11;
constexpr int kTovModel = 918;

// Runs an optional lookup and puts the engine's error text back as it was.
CString QuietLookup(CIniFile& ini, const CString& section, const CString& entry, bool& found) {
    const CString before = ini.m_errorText;
    // GetValue returns an empty text both for a missing entry and for one without a value, and it
    // does not clear the error text on success. Emptying the text first makes it a reliable sign
    // of this lookup alone.
    ini.m_errorText.Empty();
    CString value = ini.GetValue(section, entry);
    found = ini.m_errorText.IsEmpty();
    ini.m_errorText = before;
    return value;
}

// Passes a missing entry on without calling the parser, so callers can tell "not there" from an
// entry that reads as 0.
template <typename T, typename Parse>
std::optional<T> Parsed(const std::optional<CString>& text, Parse parse) {
    if (!text) return std::nullopt;
    return parse(*text);
}

} // namespace

// Type 2 gives "Gvr"; every other number falls to "Mvr", with no check for unknown types.
CString CDriveDefinitionFile::FamilyText(int driveType) { return driveType == 2 ? L"Gvr" : L"Mvr"; }

CString CDriveDefinitionFile::RegisterDriveFileName(int driveType, int modelNumber) {
    return FamilyText(driveType) + CString::FormatC(L"%d.ini", modelNumber);
}

CString CDriveDefinitionFile::PanelLinkDriveFileName(int driveType, int modelNumber, int applicationCode,
                                                     bool spinning) {
    // Spinning is tested first and so wins even for model 918 with application 11. The "TovR918"
    // name, unlike the other two, does not depend on the drive type.
    if (spinning) return FamilyText(driveType) + L"LSpin.ini";
    if (modelNumber == kTovModel && applicationCode == kPfcApplication) return L"TovR918.ini";
    return FamilyText(driveType) + L"LStd.ini";
}

CString CDriveDefinitionFile::SapDriveFileName(const CString& driveName) {
    // The name comes from the drive: it may only name a file in the definition folder.
    if (driveName.IsEmpty() || driveName == L"." || driveName == L".." || driveName.FindOneOf(L"/\\:") >= 0 ||
        driveName.Find(L'\0') >= 0)
        return CString();
    return driveName + L".ini";
}

// Version 5 with suffix "En" gives "Code5En"; an empty suffix leaves "Code5".
CString CDriveDefinitionFile::RegisterVersionEntry(int version, const CString& suffix) {
    return CString::FormatC(L"%ls%d%ls", kCode, version, suffix.GetString());
}

CString CDriveDefinitionFile::PanelLinkVersionEntry(int version) { return RegisterVersionEntry(version, kEnglish); }

CString CDriveDefinitionFile::SapVersionText(unsigned version) { return CString::FormatC(L"%x", version); }

CString CDriveDefinitionFile::SapVersionEntry(const CString& versionText, const CString& languageCode) {
    return CString(kCode) + versionText + languageCode;
}

CString CDriveDefinitionFile::WizardDefaultEntry(bool german) {
    return CString(kDefault) + (german ? kGerman : kEnglish);
}

CString CDriveDefinitionFile::NumberedEntry(const CString& base, int number) {
    return base + CString::FormatC(L"%d", number);
}

CString CDriveDefinitionFile::FaultDescriptionEntry(int faultCode) { return NumberedEntry(kCode, faultCode); }

CString CDriveDefinitionFile::BackupEntry(int applicationCode) {
    if (applicationCode == kSpinningApplication) return kSpinning;
    if (applicationCode == kPfcApplication) return kPFC;
    return kStandard;
}

int CDriveDefinitionFile::ParseDecimal(const CString& text) { return CIniFile::ParseInt(text.str()); }

// The cast keeps the low 16 bits: a parsed 65537 becomes 1, and -1 becomes 65535.
WORD CDriveDefinitionFile::ParseRegister(const CString& text) { return static_cast<WORD>(ParseDecimal(text)); }

// "99.7" gives group 99 and index 7, and "99" alone gives index 0. Text from a second dot on is
// dropped, so "1.2.3" reads as group 1, index 2.
CDriveDefinitionFile::PanelLinkAddress CDriveDefinitionFile::ParsePanelLinkAddress(const CString& text) {
    const int dot = text.Find(L'.');
    if (dot < 0) return {ParseDecimal(text), 0};
    const CString rest = text.Mid(dot + 1);
    const int nextDot = rest.Find(L'.');
    return {ParseDecimal(text.Left(dot)), ParseDecimal(nextDot < 0 ? rest : rest.Left(nextDot))};
}

// The digits are hexadecimal with or without a prefix: "10" and "0x10" both give 16.
DWORD CDriveDefinitionFile::ParseMask(const CString& text) { return CIniFile::ParseHex(text); }

// Only the low half is kept: "0x12345" gives 0x2345.
WORD CDriveDefinitionFile::ParseMask16(const CString& text) { return static_cast<WORD>(ParseMask(text) & 0xFFFF); }

CDriveDefinitionFile::CDriveDefinitionFile(CIniFile& ini, CString directory)
    : m_ini(ini), m_directory(std::move(directory)) {}

std::optional<CString> CDriveDefinitionFile::FindText(const CString& section, const CString& entry) const {
    bool found = false;
    CString value = QuietLookup(m_ini, section, entry, found);
    // An entry that exists with nothing after its "=" comes back as an empty text, not as none.
    if (!found) return std::nullopt;
    return value;
}

std::optional<int> CDriveDefinitionFile::FindDecimal(const CString& section, const CString& entry) const {
    return Parsed<int>(FindText(section, entry), ParseDecimal);
}

std::optional<WORD> CDriveDefinitionFile::FindRegister(const CString& section, const CString& entry) const {
    return Parsed<WORD>(FindText(section, entry), ParseRegister);
}

std::optional<CDriveDefinitionFile::PanelLinkAddress>
CDriveDefinitionFile::FindPanelLinkAddress(const CString& section, const CString& entry) const {
    return Parsed<PanelLinkAddress>(FindText(section, entry), ParsePanelLinkAddress);
}

std::optional<DWORD> CDriveDefinitionFile::FindMask(const CString& section, const CString& entry) const {
    return Parsed<DWORD>(FindText(section, entry), ParseMask);
}

std::optional<WORD> CDriveDefinitionFile::FindMask16(const CString& section, const CString& entry) const {
    return Parsed<WORD>(FindText(section, entry), ParseMask16);
}

CString CDriveDefinitionFile::PathInDirectory(const CString& fileName) const {
    CString name = fileName;
    name.Replace(L'\\', L'/');   // files written for the Windows program use "\"
    // Without a definition folder the name stays as it is, relative to the current folder.
    return m_directory.IsEmpty() ? name : m_directory + L"/" + name;
}

std::optional<CString> CDriveDefinitionFile::FindFileName(const CString& section, const CString& entry) const {
    const auto name = FindText(section, entry);
    if (!name) return std::nullopt;
    return PathInDirectory(*name);
}

std::vector<std::pair<CString, CString>> CDriveDefinitionFile::ListEntries(const CString& section,
                                                                           CodeMatch match) const {
    std::vector<std::pair<CString, CString>> entries;
    CStringArray names;
    // GetValueNames sets the error text when the section is missing. Here that merely means an
    // empty list, so the earlier text is put back.
    const CString before = m_ini.m_errorText;
    const bool exists = m_ini.GetValueNames(section, &names);
    m_ini.m_errorText = before;
    if (!exists) return entries;
    for (const CString& name : names) {
        const int at = name.Find(CString(kCode));
        // A name such as "XCode12" passes ContainsCode but not BeginsWithCode, which needs the
        // match at position 0.
        if (match == CodeMatch::BeginsWithCode ? at != 0 : at < 0) continue;
        // The name was just listed from this same section, so the lookup finds it and the optional
        // holds a value.
        entries.emplace_back(name, *FindText(section, name));
    }
    return entries;
}

CStringArray CDriveDefinitionFile::NumberedEntries(const CString& section, const CString& base) const {
    CStringArray values;
    for (int number = 1;; ++number) {
        const auto value = FindText(section, NumberedEntry(base, number));
        // The first gap ends the list: with numbers 1, 2 and 4 present, two values are returned.
        // An entry with an empty value does not end it.
        if (!value) return values;
        values.push_back(*value);
    }
}
