/*
 * Supplies the texts of a SAP drive: names, help, units, value texts, faults and alarms.
 * TextSource decides where an answer comes from: the tables that LoadTextFile filled, a request to
 * the drive, or nowhere. Lookups of single texts in the tables try the active language and then
 * language 0. Answers to name, unit, fault and alarm requests pass through DriveAnswer, which
 * separates a failed request from a text the drive does not have.
 */
#include "CSAPDriveTexts.h"

#include <algorithm>

#include "CCommunicationFacade.h"
#include "CDriveInfo.h"
#include "CDriveTextCleaner.h"
#include "CDriveTextFileReader.h"
#include "CErrorStorage.h"
#include "CServiceStatus.h"
#include "CTarget.h"

namespace {
constexpr const wchar_t* kNoText = L"";
constexpr BYTE kUnitWithoutText = 31;
constexpr WORD kSapAddressedNode = 0xFFFF;
constexpr BYTE kUpwards = 2;
constexpr int kNoValueYet = -99999;

CString WithoutTrailingBlanks(CString text) {
    text.TrimRight(L" ");
    return text;
}

void AddLibraryError(WORD status) { CErrorStorage::AddError(CCommunicationFacade::GetErrorMessage(status, false)); }
}   // namespace

CSAPDriveTexts::~CSAPDriveTexts() = default;

CSAPDriveTexts::Source CSAPDriveTexts::TextSource() const {
    // The drive information is fetched on each call, so the source follows a later identification.
    // No target, no information and a drive that is not SAP all give None.
    CDriveInfo* info = m_target ? m_target->GetDriveInfo() : nullptr;
    if (!info || !info->IsSAPDrive()) return Source::None;
    return info->IsGVR936OrGVR876() ? Source::Drive : Source::File;
}

// ---- the drive text file ----

bool CSAPDriveTexts::LoadTextFile(CString path) {
    if (!m_textFile.Open(path, CTextFile::modeRead | CTextFile::typeText)) return false;
    m_unicode = m_textFile.IsUnicode();
    // The reader works directly on m_languages, which is not emptied here first. If the file
    // cannot be opened, the tables stay as they were.
    CDriveTextFileReader reader(m_languages);
    CString line;
    while (m_textFile.ReadString(line, true)) reader.ReadLine(line);
    m_textFile.Close();
    return true;
}

int CSAPDriveTexts::LookUp(TableOf table, WORD key, const wchar_t* defaultText, CString& text) const {
    // With active language 3, a text missing there is taken from language 0. Only when both lack
    // it does the caller get the default text and 0.
    for (BYTE language : {m_activeLanguage, BYTE{0}}) {
        const auto found = m_languages.find(language);
        if (found == m_languages.end()) continue;
        if (const CString* hit = CDriveLanguageTexts::Find(found->second.*table, key)) {
            text = *hit;
            return 1;
        }
    }
    text = defaultText;
    return 0;
}

// Null means either an unknown language or a parameter without value texts. The pointer leads into
// m_languages, so it must not be kept across changes to the tables.
const CDriveLanguageTexts::ValueTexts* CSAPDriveTexts::FindValueTexts(BYTE language, WORD key) const {
    const auto found = m_languages.find(language);
    if (found == m_languages.end()) return nullptr;
    const auto list = found->second.valueTexts.find(key);
    return list == found->second.valueTexts.end() ? nullptr : &list->second;
}

// ---- answers of the drive ----

int CSAPDriveTexts::DriveAnswer(WORD status, WORD response, WORD noText, CString& text) {
    // A failed request empties the text and stores an error. The noText response also gives 0 but
    // is an ordinary answer, so no error is stored.
    if (status != 0) {
        text.Empty();
        AddLibraryError(status);
        return 0;
    }
    return response == noText ? 0 : 1;
}

// Names and units from the drive end up in parameter files: field and line
// separators in them are stored as markers.
int CSAPDriveTexts::CleanDriveAnswer(WORD status, WORD response, WORD noText, CString& text) {
    const int found = DriveAnswer(status, response, noText, text);
    text = CDriveTextCleaner::Clean(text);
    return found;
}

// One value text through the walk of the drive's value texts, starting below it.
int CSAPDriveTexts::ReadValueTextFromDrive(BYTE group, BYTE index, int value, CString& text) {
    std::vector<CValueTextEntry> entries;
    // Asks for one entry upwards from the value below: for 5 the walk starts at 4. For 0 the start
    // wraps to 65535.
    const WORD status = CCommunicationFacade::SAPGetParameterObject()->ReadNextAndPreviousTextValues(
        kSapAddressedNode, group, index, 1, kUpwards, static_cast<WORD>(value - 1), entries);
    if (status != 0) {
        text.Empty();
        AddLibraryError(status);
        return 0;
    }
    if (entries.size() != 1) return 0;
    text = CDriveTextCleaner::Clean(WithoutTrailingBlanks(entries.front().text));
    // The walk may land on a higher value when the wanted one does not exist. Asked for 5 and
    // answered with 7, the method returns 0, although text then holds the text of 7.
    return entries.front().value == static_cast<WORD>(value) ? 1 : 0;
}

// ---- queries ----

int CSAPDriveTexts::GetTextForGroup(const BYTE& group, CString& text) {
    switch (TextSource()) {
    case Source::File: return LookUp(&CDriveLanguageTexts::groupNames, group, kNotAvailable, text);
    case Source::Drive: {
        WORD response = 0;
        const WORD status = CCommunicationFacade::SAPGetParameterSignalGroupObject()->ReadNameOfTheGroup(
            kSapAddressedNode, group, text, response);
        return CleanDriveAnswer(status, response, CServiceStatus::kResponseNoName, text);
    }
    default: return 0;
    }
}

int CSAPDriveTexts::GetTextForGroupHelp(const BYTE& group, CString& text) {
    if (TextSource() != Source::File) return 0;
    // Help exists only in the file. A missing one gives kNoText, not the kNotAvailable used for
    // names.
    return LookUp(&CDriveLanguageTexts::groupHelp, group, kNoText, text);
}

int CSAPDriveTexts::GetTextForParameter(const BYTE& group, const BYTE& index, CString& text) {
    switch (TextSource()) {
    case Source::File:
        return LookUp(&CDriveLanguageTexts::parameterNames, ParameterKey(group, index), kNotAvailable, text);
    case Source::Drive: {
        WORD response = 0;
        const WORD status = CCommunicationFacade::SAPGetParameterObject()->ReadParameterName(kSapAddressedNode, group,
                                                                                             index, text, response);
        return CleanDriveAnswer(status, response, CServiceStatus::kResponseNoName, text);
    }
    default: return 0;
    }
}

int CSAPDriveTexts::GetTextForParameterHelp(const BYTE& group, const BYTE& index, CString& text) {
    switch (TextSource()) {
    case Source::File:
        return LookUp(&CDriveLanguageTexts::parameterHelp, ParameterKey(group, index), kNoText, text);
    // No request is made for help, so the text is emptied; without any source it is left alone.
    case Source::Drive: text.Empty(); return 0;
    default: return 0;
    }
}

int CSAPDriveTexts::GetTextForParameterUnit(const BYTE& group, const BYTE& index, const BYTE& unit, CString& text) {
    switch (TextSource()) {
    // The file knows units by their number alone; group and index matter only for the request to
    // the drive.
    case Source::File: return GetTextForParameterUnitUsingFile(unit, text);
    case Source::Drive: {
        WORD response = 0;
        const WORD status = CCommunicationFacade::SAPGetParameterObject()->ReadUnitInText(kSapAddressedNode, group,
                                                                                          index, unit, text, response);
        return CleanDriveAnswer(status, response, CServiceStatus::kResponseNoUnit, text);
    }
    default: return 0;
    }
}

int CSAPDriveTexts::GetTextForParameterUnitUsingFile(const BYTE& unit, CString& text) {
    // This unit counts as found, with an empty text, and is not looked up in the tables.
    if (unit == kUnitWithoutText) {
        text.Empty();
        return 1;
    }
    return LookUp(&CDriveLanguageTexts::unitNames, unit, kNotAvailable, text);
}

int CSAPDriveTexts::GetTextForParameterValueListIndex(const BYTE& group, const BYTE& index, const int& value,
                                                      CString& text) {
    switch (TextSource()) {
    case Source::File:
        // The fallback works for each value, not for the whole list: if the active language has
        // texts for 0 and 1 only, value 2 is still looked up in language 0.
        for (BYTE language : {m_activeLanguage, BYTE{0}}) {
            const CDriveLanguageTexts::ValueTexts* list = FindValueTexts(language, ParameterKey(group, index));
            if (!list) continue;
            if (const auto found = list->find(value); found != list->end()) {
                text = found->second;
                return 1;
            }
        }
        text = kNotAvailable;
        return 0;
    case Source::Drive: return ReadValueTextFromDrive(group, index, value, text);
    default: return 0;
    }
}

bool CSAPDriveTexts::GetSizeOfParameterValueList(const BYTE& group, const BYTE& index, int& size) {
    if (TextSource() != Source::File) return false;
    // The size is that of the list in language 0, whatever language is active. Without a list it
    // is 0 and the method returns false.
    const CDriveLanguageTexts::ValueTexts* list = FindValueTexts(0, ParameterKey(group, index));
    size = list ? static_cast<int>(list->size()) : 0;
    return list != nullptr;
}

bool CSAPDriveTexts::GetTextsForParameterValueList(const BYTE& group, const BYTE& index, const int& firstValue,
                                                   CStringArray& texts, int& kind) {
    if (TextSource() != Source::Drive) return false;
    return GetTextsForParameterValueListUsingSAP(group, index, firstValue, texts, kind);
}

bool CSAPDriveTexts::GetTextsForParameterValueListUsingSAP(const BYTE& group, const BYTE& index,
                                                           const int& firstValue, CStringArray& texts, int& kind) {
    if (TextSource() != Source::Drive) return false;
    CParameterObject* parameters = CCommunicationFacade::SAPGetParameterObject();
    // The caller sizes texts beforehand; that size is the number of entries requested, at most 255
    // in a BYTE.
    const auto count = static_cast<BYTE>(texts.size());
    // The walk begins above its start: a first value of 10 with three texts asks for three entries
    // upwards from 9.
    const auto start = static_cast<WORD>(firstValue - 1);
    std::vector<CValueTextEntry> entries;
    WORD status =
        parameters->ReadNextAndPreviousTextValues(kSapAddressedNode, group, index, count, kUpwards, start, entries);
    if (CServiceStatus::IsReconnect(status) && CCommunicationFacade::SAPGetSAP()->Disconnect(0) == 0) {
        // Entries left by the first try would upset the count check below, so the second try
        // starts with an empty list.
        entries.clear();
        status =
            parameters->ReadNextAndPreviousTextValues(kSapAddressedNode, group, index, count, kUpwards, start, entries);
    }
    if (status != 0) {
        AddLibraryError(status);
        return false;
    }
    // An answer with fewer or more entries than asked for is refused as a whole, and texts keeps
    // its old content.
    if (entries.size() != texts.size()) return false;
    // Only the first entry decides the kind: 2 if there is none or its text is empty, otherwise 1.
    kind = entries.empty() || entries.front().text.IsEmpty() ? 2 : 1;
    for (std::size_t i = 0; i < entries.size(); ++i)
        texts[i] = CDriveTextCleaner::Clean(WithoutTrailingBlanks(entries[i].text));
    return true;
}

bool CSAPDriveTexts::GetFaultText(const WORD& code, CString& text) {
    // Fault and alarm texts share GetCodeText; each passes its own table for the file and its own
    // request for the drive.
    return GetCodeText(&CDriveLanguageTexts::faultTexts, &CDriveTextsObject::ReadFaultText, code, text);
}

bool CSAPDriveTexts::GetAlarmText(const WORD& code, CString& text) {
    return GetCodeText(&CDriveLanguageTexts::alarmTexts, &CDriveTextsObject::ReadAlarmText, code, text);
}

bool CSAPDriveTexts::GetCodeText(TableOf table, DriveCodeRead read, WORD code, CString& text) {
    switch (TextSource()) {
    case Source::File: return LookUp(table, code, kNotAvailable, text) != 0;
    case Source::Drive: {
        WORD response = 0;
        const WORD status =
            (CCommunicationFacade::SAPGetDriveTextsObject()->*read)(kSapAddressedNode, code, text, response);
        // Uses DriveAnswer and not CleanDriveAnswer, so separators in fault and alarm texts stay
        // as the drive sent them.
        return DriveAnswer(status, response, CServiceStatus::kResponseNoDriveText, text) != 0;
    }
    default: return false;
    }
}

bool CSAPDriveTexts::GetHighestValueListValue(const BYTE& group, const BYTE& index, int& largest) {
    largest = kNoValueYet;
    const CDriveLanguageTexts::ValueTexts* list = FindValueTexts(m_activeLanguage, ParameterKey(group, index));
    // Language 0 is used only if the active language has no list at all; the two lists are not
    // merged. Without either, largest stays at kNoValueYet and the result is false.
    if (!list) list = FindValueTexts(0, ParameterKey(group, index));
    if (!list) return false;
    for (const auto& [value, text] : *list) largest = std::max(largest, value);
    return true;
}

// ---- languages and fonts ----

bool CSAPDriveTexts::SetActiveLanguage(const BYTE& language) {
    // The language is not checked against the loaded ones; for an unknown one the lookups fall
    // back to language 0.
    m_activeLanguage = language;
    return true;
}

bool CSAPDriveTexts::SetLanguageFont(BYTE language, CString faceName, int pointSize) {
    // Creates the language if it does not exist yet, so a font can be set before any text is
    // loaded.
    CDriveLanguageTexts& texts = m_languages[language];
    texts.fontFaceName = std::move(faceName);
    texts.fontPointSize = pointSize;
    return true;
}

bool CSAPDriveTexts::GetFont(BYTE language, CDriveTextFont& font) {
    const auto found = m_languages.find(language);
    if (found == m_languages.end()) return false;
    // A known language with an incomplete font gives a default font and false, whereas an unknown
    // language leaves the caller's font untouched.
    font = CDriveTextFont();
    if (found->second.fontFaceName.IsEmpty() || found->second.fontPointSize == 0) return false;
    font = {found->second.fontFaceName, found->second.fontPointSize};
    return true;
}

bool CSAPDriveTexts::GetFont(CDriveTextFont& font) { return GetFont(m_activeLanguage, font); }
