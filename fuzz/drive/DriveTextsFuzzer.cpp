// Reads any bytes as a drive text file of a SAP drive and asks for every kind of
// text: nothing may crash, and each look-up answers its rules whatever the file held.
#include <cstddef>
#include <cstdint>

#include "CDriveInfo.h"
#include "CSAPDriveTexts.h"
#include "CTarget.h"
#include "FuzzSupport.h"

namespace {
class SAPDrive : public CTarget {
public:
    CString GetDriveParameterPath() override { return CString(); }
    CDriveInfo* GetDriveInfo() override { return &m_info; }

private:
    CDriveInfo m_info{L"", 1, 876, L"MVR876"};
};

void AskFor(CSAPDriveTexts& texts, BYTE first, BYTE second, int value) {
    CString text;
    int size = -1;
    int largest = 0;
    const int found = texts.GetTextForGroup(first, text);
    pvnfuzz::Check(found == 1 || text == L"N/A");
    texts.GetTextForGroupHelp(first, text);
    texts.GetTextForParameter(first, second, text);
    texts.GetTextForParameterHelp(first, second, text);
    pvnfuzz::Check(texts.GetTextForParameterUnit(first, second, 31, text) == 1 && text.IsEmpty());
    texts.GetTextForParameterUnit(first, second, second, text);
    texts.GetTextForParameterValueListIndex(first, second, value, text);
    const bool listed = texts.GetSizeOfParameterValueList(first, second, size);
    pvnfuzz::Check(listed ? size > 0 : size == 0);
    if (!texts.GetHighestValueListValue(first, second, largest)) pvnfuzz::Check(largest == -99999);
    texts.GetFaultText(static_cast<WORD>(first << 8 | second), text);
    texts.GetAlarmText(static_cast<WORD>(value), text);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pvnfuzz::LoadEnglishTexts();
    const CString path = pvnfuzz::ScratchFile("texts.txt");
    pvnfuzz::WriteScratch(path, data, size);

    SAPDrive drive;
    CSAPDriveTexts texts;
    texts.SetTarget(&drive);
    pvnfuzz::Check(texts.LoadTextFile(path));
    // Keys and languages taken from the input's first bytes, then a few fixed ones.
    const BYTE first = size > 0 ? data[0] : 1;
    const BYTE second = size > 1 ? data[1] : 1;
    for (BYTE language : {BYTE{0}, BYTE{1}, BYTE{2}, second}) {
        texts.SetActiveLanguage(language);
        AskFor(texts, first, second, size > 2 ? static_cast<int8_t>(data[2]) : 0);
        AskFor(texts, 1, 1, 0);
        CDriveTextFont font;
        texts.GetFont(font);
    }
    pvnfuzz::ClearErrors();
    return 0;
}
