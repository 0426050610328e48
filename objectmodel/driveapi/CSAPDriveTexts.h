#pragma once
// The human-readable texts of a SAP drive: group names and help, parameter names,
// help and units, value-list texts, fault and alarm texts, and a display font per
// language. The DC drive models 936 and 876 are asked for their texts over the
// bus; every other SAP drive has them in a drive text file, read once into memory.
// Drives that do not speak SAP have no texts: every query answers "not found".
//
// A query answers 1 (true) when it found a text and 0 (false) otherwise, and then
// gives the query's default text: "N/A" for names, units, value, fault and alarm
// texts, an empty text for help. Without a drive, drive information or SAP it
// leaves the text as it was.
//
// Drive text file: TAB-separated records, one a line. The first field is the
// record type: GRN group name, GRNH group help, PAN parameter name, PANH
// parameter help, UNN unit, FAN fault, ALN alarm, NON notice, VAN value text,
// VAN+ value lists shared by several parameters; lines of other types are
// skipped. See CDriveTextFileReader for the columns.
#include <map>

#include "CDriveLanguageTexts.h"
#include "CDriveTextFont.h"
#include "CString.h"
#include "CTextFile.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CDriveTextsObject;
class CTarget;

class PVNBO32_API CSAPDriveTexts {
public:
    // The text of a name or unit that has none.
    static constexpr const wchar_t* kNotAvailable = L"N/A";

    CSAPDriveTexts() = default;
    virtual ~CSAPDriveTexts();
    CSAPDriveTexts(const CSAPDriveTexts&) = delete;
    CSAPDriveTexts& operator=(const CSAPDriveTexts&) = delete;

    int GetTextForGroupHelp(const BYTE& group, CString& text);
    int GetTextForParameter(const BYTE& group, const BYTE& index, CString& text);
    int GetTextForParameterHelp(const BYTE& group, const BYTE& index, CString& text);
    int GetTextForParameterUnit(const BYTE& group, const BYTE& index, const BYTE& unit, CString& text);
    int GetTextForParameterValueListIndex(const BYTE& group, const BYTE& index, const int& value, CString& text);
    // The number of texts of the list in language 0; size 0 when there is none.
    bool GetSizeOfParameterValueList(const BYTE& group, const BYTE& index, int& size);
    // A whole list from a drive that holds its texts: as many texts as the array
    // has entries, from the first value on; kind 2 when the first text is empty,
    // else 1.
    bool GetTextsForParameterValueList(const BYTE& group, const BYTE& index, const int& firstValue,
                                       CStringArray& texts, int& kind);
    bool GetTextsForParameterValueListUsingSAP(const BYTE& group, const BYTE& index, const int& firstValue,
                                               CStringArray& texts, int& kind);
    bool SetActiveLanguage(const BYTE& language);
    // The language's font; false when it has none.
    bool GetFont(BYTE language, CDriveTextFont& font);
    bool GetFont(CDriveTextFont& font);

    // Inside the library.
    void SetTarget(CTarget* target) { m_target = target; }
    // Reads a drive text file into the cache, adding to what is there; false when
    // the file cannot be opened.
    bool LoadTextFile(CString path);
    bool SetLanguageFont(BYTE language, CString faceName, int pointSize);
    int GetTextForGroup(const BYTE& group, CString& text);
    bool GetFaultText(const WORD& code, CString& text);
    bool GetAlarmText(const WORD& code, CString& text);
    // The largest value of the list's texts (active language, else language 0),
    // from -99999 up; false when neither has the list. Drive text files only.
    bool GetHighestValueListValue(const BYTE& group, const BYTE& index, int& largest);
    bool IsUnicodeText() const { return m_unicode; }

private:
    enum class Source { None, File, Drive };
    using TableOf = CDriveLanguageTexts::TextTable CDriveLanguageTexts::*;
    using DriveCodeRead = WORD (CDriveTextsObject::*)(WORD node, WORD code, CString& text, WORD& response);

    Source TextSource() const;
    int GetTextForParameterUnitUsingFile(const BYTE& unit, CString& text);
    // A fault or alarm text from the file's table or from the drive.
    bool GetCodeText(TableOf table, DriveCodeRead read, WORD code, CString& text);
    // Active language first, then language 0; the default text when neither has it.
    int LookUp(TableOf table, WORD key, const wchar_t* defaultText, CString& text) const;
    const CDriveLanguageTexts::ValueTexts* FindValueTexts(BYTE language, WORD key) const;
    static WORD ParameterKey(BYTE group, BYTE index) { return static_cast<WORD>(group * 100 + index); }
    // The result of a text service of the drive; failures go to the error store.
    static int DriveAnswer(WORD status, WORD response, WORD noText, CString& text);
    static int CleanDriveAnswer(WORD status, WORD response, WORD noText, CString& text);
    int ReadValueTextFromDrive(BYTE group, BYTE index, int value, CString& text);

    bool m_unicode = false;
    BYTE m_activeLanguage = 0;
    std::map<BYTE, CDriveLanguageTexts> m_languages;
    CTextFile m_textFile;
    CTarget* m_target = nullptr;
};
