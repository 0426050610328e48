/*
 * Turns the drive-wide services into typed requests, each sent through the call helpers of
 * CSAPBase. The methods that unpack an answer themselves do so into a local and copy it out only
 * on status 0, so a failed call leaves the caller's variables alone. The one state kept beyond a
 * call is the internal parameter system command, set after the drive has accepted it.
 */
#include "CDriveObject.h"

#include "SapMessages.h"

using namespace pvn::sap;

// Shared by the three identification reads, which differ only in the message type. The template
// can stay in this source file because it is private and used only here.
template <class Op>
WORD CDriveObject::ReadText(WORD node, CString& text) {
    TextAnswer answer;
    const WORD status = Call<Op>(node, {}, answer);
    if (status == 0) text = answer.text;
    return status;
}

// The message types are written with their namespace because the member functions of the same name
// would hide them.
WORD CDriveObject::ReadSWVersion(WORD node, CString& text) { return ReadText<pvn::sap::ReadSWVersion>(node, text); }
WORD CDriveObject::ReadDriveType(WORD node, CString& text) { return ReadText<pvn::sap::ReadDriveType>(node, text); }
WORD CDriveObject::ReadDriveModel(WORD node, CString& text) { return ReadText<pvn::sap::ReadDriveModel>(node, text); }

WORD CDriveObject::ReadStatusWord(WORD node, DWORD& statusWord) {
    DWordAnswer answer;
    const WORD status = Call<ReadDriveStatusWord>(node, {}, answer);
    if (status == 0) statusWord = answer.value;
    return status;
}

// The status is the only result; the effect on the drive has to be read separately with
// ReadStatusWord.
WORD CDriveObject::WriteControlWord(WORD node, DWORD controlWord) {
    NoFields answer;
    return Call<pvn::sap::WriteControlWord>(node, {controlWord}, answer);
}

WORD CDriveObject::WriteParameterSystemCommand(WORD node, WORD command) {
    NoFields answer;
    const WORD status = Call<pvn::sap::WriteParameterSystemCommand>(node, {command}, answer);
    // Recorded only after success, so a refused command does not change the library's own state.
    if (status == 0) SetInternalParameterSystemCommand(command);
    return status;
}

// References are integers in thousandths: 50.5 is passed as 50500, and an actual value of 49800
// means 49.8.
WORD CDriveObject::SpecialReferenceMessage(WORD node, UINT command, int reference1, int reference2,
                                           UINT& statusWord, int& actualReference, int& referenceMinimum,
                                           int& referenceMaximum) {
    ReferenceAnswer answer;
    const WORD status = Call<pvn::sap::SpecialReferenceMessage>(node, {command, reference1, reference2}, answer);
    if (status == 0) {
        statusWord = answer.statusWord;
        actualReference = answer.actual;
        referenceMinimum = answer.minimum;
        referenceMaximum = answer.maximum;
    }
    return status;
}

WORD CDriveObject::ReadActiveFaultCode(WORD node, WORD& code) {
    return CallWord<pvn::sap::ReadActiveFaultCode>(node, {}, code);
}

WORD CDriveObject::ReadAlarm(WORD node, WORD& code) { return CallWord<pvn::sap::ReadAlarm>(node, {}, code); }

WORD CDriveObject::ReadNotice(WORD node, bool flag, WORD& notice) {
    return CallWord<pvn::sap::ReadNotice>(node, {flag}, notice);
}

WORD CDriveObject::ReadNotices(WORD node, bool flag, std::vector<WORD>& notices) {
    NoticesAnswer answer;
    const WORD status = Call<pvn::sap::ReadNotices>(node, {flag}, answer);
    // The caller's list is replaced, so notices from an earlier call do not pile up.
    if (status == 0) notices = std::move(answer.notices);
    return status;
}

// No version is checked here; the caller picks this form or the 101 form to suit the drive.
WORD CDriveObject::WriteNoticeSAPVersion100(WORD node, bool flag, WORD notice, WORD code) {
    NoFields answer;
    return Call<pvn::sap::WriteNoticeSAPVersion100>(node, {flag, notice, code}, answer);
}

// Differs from the 100 form by its own message type and one additional word at the end.
WORD CDriveObject::WriteNoticeSAPVersion101(WORD node, bool flag, WORD notice, WORD code, WORD further) {
    NoFields answer;
    return Call<pvn::sap::WriteNoticeSAPVersion101>(node, {flag, notice, code, further}, answer);
}
