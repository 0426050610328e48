/*
 * Gets a SAP drive's status word from the control panel, and its fault and alarm texts from the
 * drive and the drive texts. ReadStatusWord and ReadTickStatusWord replace m_statusWord only after
 * a successful read, so StatusWord() answers with the last stored word through failures. Failures
 * met while a text is built go to the error storage, and the text goes on without that part. The
 * two lists of codes without a text last as long as the reader.
 */
#include "CSapStatusReader.h"

#include <algorithm>

#include "CCommunicationFacade.h"
#include "CControlPanel.h"
#include "CControlParameter.h"
#include "CErrorStorage.h"
#include "CLibraryFrame.h"
#include "CSAPDriveTexts.h"
#include "CStatusValues.h"
#include "CommStatus.h"

namespace {
constexpr WORD kSapConnectionDropped1 = 0x9001;
constexpr WORD kSapConnectionDropped2 = 0x9003;
constexpr WORD kNoActiveAlarm = 0x901B;

CString CommunicationError(UINT textId, WORD status) {
    return CLibraryFrame::LoadText(textId) + CCommunicationFacade::GetErrorMessage(status, false);
}

void Append(CString& text, const CString& more) {
    if (!text.IsEmpty()) text += L", ";
    text += more;
}
}   // namespace

// Without a panel this returns 0, the same as a successful read, and the stored word stays. The
// panel works on a copy, so a failed read cannot alter m_statusWord.
WORD CSapStatusReader::ReadStatusWord() {
    CControlPanel* panel = m_values.ControlPanel();
    if (!panel) return 0;
    DWORD status = m_statusWord;
    const WORD result = panel->ReadStatus(status);
    if (result == 0) m_statusWord = status;
    return result;
}

// Only the result counts here: the word read is dropped and m_statusWord stays as it was.
WORD CSapStatusReader::ProbeStatusWord() {
    CControlPanel* panel = m_values.ControlPanel();
    if (!panel) return 0;
    DWORD word = 0;
    return panel->ReadStatus(word);
}

IDriveStatusReader::TickRead CSapStatusReader::ReadTickStatusWord() {
    TickRead read;
    CControlPanel* panel = m_values.ControlPanel();
    if (!panel) {
        read.skip = true;
        return read;
    }
    WORD status = panel->ReadStatus(read.word);
    // The second read happens only if Disconnect returned 0; otherwise the first status stands.
    // The second result is final, whatever it is, so a tick never loops here.
    if ((status == kSapConnectionDropped1 || status == kSapConnectionDropped2) &&
        CCommunicationFacade::SAPGetSAP()->Disconnect(0) == 0)
        status = panel->ReadStatus(read.word);
    read.status = status;
    // During background messaging a successful read is skipped without storing its word. Only no
    // answer or a lost connection counts as lost; another failure sets neither flag and is handed
    // on in read.status.
    if (CCommunicationFacade::SAPIsBackgroundMessagingInProgress()) {
        read.skip = status == 0;
        read.lost = status == pvn::comm::kNoAnswer || status == pvn::comm::kConnectionLost;
        return read;
    }
    if (status != 0) {
        read.lost = IsLostStatus(status);
        read.libraryTextFirst = true;
        return read;
    }
    m_statusWord = read.word;
    return read;
}

bool CSapStatusReader::IsLostStatus(WORD status) const {
    return pvn::comm::IsDriveLost(status) || status == pvn::comm::kConnectionLost;
}

std::optional<CString> CSapStatusReader::ReferenceRead() {
    CControlPanel* panel = m_values.ControlPanel();
    if (!panel) return std::nullopt;
    return panel->GetReferenceStringValue();
}

bool CSapStatusReader::HoldsReport() const { return CCommunicationFacade::SAPIsBackgroundMessagingInProgress(); }

CString CSapStatusReader::TickFaultText(bool warning, bool fault) {
    return warning || fault ? FaultText(0, warning, fault) : CString();
}

bool CSapStatusReader::ReadTickValues(WORD&) {
    // The check must come first, as the uploads below use the four pointers without testing them.
    // The panel is not asked for, the second words are.
    if (!m_values.HasTickValues(false, true)) return false;
    m_values.ReadTickOperatingPoint();
    const CStatusValues::Parameters& values = m_values.Get();
    values.advancedCommand->Upload();
    values.advancedStatus->Upload();
    values.advancedCommand2->Upload();
    values.advancedStatus2->Upload();
    return true;
}

// Each kind has its own list: fault 7 and alarm 7 without texts are stored once each, and a repeat
// of either adds nothing.
void CSapStatusReader::ReportMissingTextOnce(std::vector<WORD>& reported, WORD code, UINT textId) {
    if (std::find(reported.begin(), reported.end(), code) != reported.end()) return;
    CErrorStorage::AddError(CString::FormatC(L"%ls %d", CLibraryFrame::LoadText(textId).GetString(), code));
    reported.push_back(code);
}

CString CSapStatusReader::FaultText(WORD, bool warning, bool fault) {
    CSAPDriveTexts* texts = m_values.DriveTexts();
    if (!texts) return CString();
    CString text;
    CDriveObject* drive = CCommunicationFacade::SAPGetDrive();
    if (fault) {
        WORD code = 0;
        const WORD status = drive->ReadActiveFaultCode(0, code);
        CString found;
        // The code is looked up only after a successful read, as it means nothing after a failed
        // one.
        if (status != 0) CErrorStorage::AddError(CommunicationError(kTextFaultCodeRead, status));
        else if (texts->GetFaultText(code, found)) text = found;
        else ReportMissingTextOnce(m_faultCodesWithoutText, code, kTextFaultWithoutText);
    }
    if (warning) {
        WORD kind = 0;
        std::vector<WORD> codes, values;
        std::vector<BYTE> message, attributes;
        const WORD display = CCommunicationFacade::SAPGetPanelDisplayObject()->ReagLongDisplayMessage(
            0, kind, codes, values, message, attributes);
        // A failed display read is stored but does not stop the alarm read that follows.
        if (display != 0) CErrorStorage::AddError(CommunicationError(kTextAlarmRead, display));
        WORD code = 0;
        const WORD status = drive->ReadAlarm(0, code);
        CString found;
        // This status is not 0 either, so it must be tested before the general failure, or a drive
        // without alarms would store an error.
        if (status == kNoActiveAlarm) Append(text, CLibraryFrame::LoadText(kTextNoActiveAlarms));
        else if (status != 0)
            CErrorStorage::AddError(CLibraryFrame::LoadText(kTextAlarmRead) + L" " +
                                    CCommunicationFacade::GetErrorMessage(status, false));
        else if (texts->GetAlarmText(code, found)) Append(text, found);
        else ReportMissingTextOnce(m_alarmCodesWithoutText, code, kTextAlarmWithoutText);
    }
    return text;
}
