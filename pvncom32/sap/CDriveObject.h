#pragma once
// The drive as a whole: identification texts, status and control words, the
// special reference message of the control panel, faults, alarms and notices.
#include <vector>

#include "CSAPBase.h"
#include "CString.h"

class PVNCOM32_API CDriveObject : public CSAPBase {
public:
    WORD ReadSWVersion(WORD node, CString& text);
    WORD ReadDriveType(WORD node, CString& text);
    WORD ReadDriveModel(WORD node, CString& text);

    WORD ReadStatusWord(WORD node, DWORD& statusWord);
    WORD WriteControlWord(WORD node, DWORD controlWord);
    // On success the command becomes the library's internal parameter system command.
    WORD WriteParameterSystemCommand(WORD node, WORD command);

    // Sends the command word and both references (x 1000); the drive answers its
    // status word, the actual reference and the reference range (x 1000).
    WORD SpecialReferenceMessage(WORD node, UINT command, int reference1, int reference2, UINT& statusWord,
                                 int& actualReference, int& referenceMinimum, int& referenceMaximum);

    WORD ReadActiveFaultCode(WORD node, WORD& code);
    WORD ReadAlarm(WORD node, WORD& code);        // 0x901B: no active alarm

    // Pending notices (16-bit values). The flag is passed to the drive unchanged.
    WORD ReadNotice(WORD node, bool flag, WORD& notice);
    WORD ReadNotices(WORD node, bool flag, std::vector<WORD>& notices);
    // Acknowledgements of a notice, by the drive's SAP version.
    WORD WriteNoticeSAPVersion100(WORD node, bool flag, WORD notice, WORD code);
    WORD WriteNoticeSAPVersion101(WORD node, bool flag, WORD notice, WORD code, WORD further);

private:
    template <class Op>
    WORD ReadText(WORD node, CString& text);
};
