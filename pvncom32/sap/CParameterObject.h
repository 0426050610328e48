#pragma once
// The drive's parameters by group and index: descriptions, values, permitted
// values and their texts, names and units, the file directory of up- and
// downloads, and the exceptions a download left behind.
#include <vector>

#include "CSAPBase.h"
#include "CString.h"
#include "CValueTextEntry.h"

class PVNCOM32_API CParameterObject : public CSAPBase {
public:
    // The description of the parameter that follows previousIndex in the group
    // (or, past the group's last one, the first of the next group).
    WORD ReadSpecialParameterMessageForTool(WORD node, BYTE group, BYTE previousIndex, BYTE& replyGroup,
                                            BYTE& index, BYTE& displayFormat, BYTE& unitCode, WORD& minimum,
                                            WORD& maximum, WORD& third);
    // Bits: 0x1000 may only be written with 0, 0x2000 read-only, 0x8 a change alters other parameters.
    WORD ReadStatusWord(WORD node, BYTE group, BYTE index, WORD& statusWord);
    WORD ReadValueOfTheParameter(WORD node, BYTE group, BYTE index, WORD& value);
    WORD WriteValueOfTheParameter(WORD node, BYTE group, BYTE index, WORD value);
    // The permitted raw values next to value; a value without a neighbour on one
    // side is given back as its own neighbour there.
    WORD ReadNextAndPreviousValue(WORD node, BYTE group, BYTE index, WORD value, WORD& previous, WORD& next);

    // Response word 0x221: the drive has no name; 0x223: no unit text.
    WORD ReadParameterName(WORD node, BYTE group, BYTE index, CString& text, WORD& response);
    WORD ReadUnitInText(WORD node, BYTE group, BYTE index, BYTE unit, CString& text, WORD& response);
    // Up to count value texts from start on (direction 2 upwards, 1 downwards),
    // start itself excluded. Fewer entries come back when the list ends first.
    WORD ReadNextAndPreviousTextValues(WORD node, BYTE group, BYTE index, BYTE count, BYTE direction, WORD start,
                                       std::vector<CValueTextEntry>& entries);

    // The file directory: entries hold the file number in the high byte and the
    // file type in the low byte. 0x9005: the drive has no directory.
    WORD ReadParameterDownUploadFileIndexes(WORD node, WORD& version, WORD& storage, WORD& count,
                                            std::vector<WORD>& entries, DWORD& storageSize, WORD& blockSize);

    // One word per exception kind: kind in the high byte, number of parameters in the low byte.
    WORD ReadTheExceptionAmountsOfDownload(WORD node, WORD& count, std::vector<WORD>& amounts);
    // Two parameters of a kind after position (0 = from the start); identifiers
    // hold the group in the high byte and the index in the low byte.
    WORD ReadNextAndPreviousExceptionInDownload(WORD node, WORD position, BYTE kind, BYTE direction, WORD& first,
                                                BYTE& firstInfo, WORD& second, BYTE& secondInfo);
    // The drive's value, the parameter's status word, the downloaded value, the
    // display format and the unit code.
    WORD ReadSpecialDownloadExceptionParameterMessage(WORD node, BYTE group, BYTE index, WORD& value,
                                                      WORD& statusWord, WORD& downloaded, BYTE& displayFormat,
                                                      BYTE& unitCode);
    // 0x9201: the parameter has no limits.
    WORD ReadParameterMaximumAndMinimum(WORD node, BYTE group, BYTE index, WORD& minimum, WORD& maximum);
};
