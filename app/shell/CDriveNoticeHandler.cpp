/*
 * Turns each notice a SAP drive raises into questions or messages for the user, work on the
 * parameter tree, and an acknowledgement written back to the drive. A request from the status
 * thread becomes a frame message; on the user-interface thread PollNotices reads the notices,
 * HandlingOf sorts them, and Dispatch passes each to its handler. A handler finishes through
 * WriteNotice, and a path that returns before that call leaves its notice unacknowledged. The
 * online drive is looked up afresh where it is needed, because a question lets the document
 * change. The parameter tree lock is held for tree access and released before a question or
 * message opens.
 */
#include "CDriveNoticeHandler.h"


#include "AppTexts.h"
#include "CCommunicationFacade.h"
#include "CDriveDoc.h"
#include "CDriveInfo.h"
#include "CErrorStorage.h"
#include "CMDIFrameWnd.h"
#include "CMaintenanceRequiredDlg.h"
#include "CMultiDocTemplate.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterTreeLock.h"
#include "CPleaseWaitDlg.h"
#include "CSAPDriveTexts.h"
#include "CTarget.h"
#include "CView.h"
#include "CWaitCursor.h"
#include "ChangedValueDownload.h"
#include "ISPStateTextView.h"
#include "IShellFrame.h"
#include "IUserPrompt.h"
#include "UiThread.h"

namespace {

// Texts by number.
constexpr UINT kNoSAPVersion = 14040, kLanguageError = 14041, kLanguageQuestion = 14042, kNoDriveTexts = 14043,
               kChangingLanguage = 14044, kRefreshing = 14045, kConfirmReset = 14046, kCounterValue = 14051,
               kCounterMissing = 14052, kDownloadSucceededText = 14053, kSaveQuestion = 14054,
               kDownloadFailedText = 14055;

constexpr WORD kSAPVersion100 = 100;
constexpr WORD kSAPVersion101 = 101;

// Acknowledgement codes.
constexpr WORD kHandled = 4;
constexpr WORD kAcknowledgedVersion100 = 3;
constexpr WORD kAcknowledged = 5;
constexpr WORD kPostponed = 6;
// Sent as the further value beside kPostponed; only the version 101 write carries it.
constexpr WORD kPostponedFor = 1800;
constexpr WORD kDownloadHandled = 8;
constexpr WORD kNotSaved = 9;

// The maintenance counters: notice, counter register, the text naming it.
struct Counter {
    WORD notice;
    WORD reg;
    UINT text;
};
// Must list the same notices that HandlingOf sorts as Maintenance. One missing here makes
// HandleMaintenanceNotice return false without an acknowledgement. Notice 4005, for example, leads
// to register 2904 and text 14048.
constexpr Counter kCounters[] = {{4004, 2902, 14047}, {4005, 2904, 14048}, {4006, 2906, 14049}, {4007, 2908, 14050}};

} // namespace

// The default dialog can be replaced through SetMaintenanceDialog, but the replacement must be
// callable: HandleMaintenanceNotice calls it without a test, unlike the download differences
// callback, which may stay empty.
CDriveNoticeHandler::CDriveNoticeHandler(IUserPrompt& prompt) : m_prompt(prompt) {
    m_maintenanceDialog = [](const CString& text) {
        CMaintenanceRequiredDlg dialog(IShellFrame::GetWindow());
        dialog.SetText(text);
        return dialog.DoModal();
    };
}

// None and Ignored both end without a handler and without an acknowledgement. A value of 0 falls
// to Ignored, so a read that yields 0 leads to no action.
CDriveNoticeHandler::Handling CDriveNoticeHandler::HandlingOf(WORD notice) {
    switch (notice) {
    case 4000:
    case 4002: return Handling::Text;
    case 4001:
    case 4013: return Handling::None;
    case 4003:
    case 4008:
    case 4009:
    case 4015: return Handling::Acknowledge;
    case 4004:
    case 4005:
    case 4006:
    case 4007: return Handling::Maintenance;
    case 4010:
    case 4011:
    case 4012:
    case 4014: return Handling::Download;
    default: return Handling::Ignored;
    }
}

// Poll requests

void CDriveNoticeHandler::NoticePending() {
    // The exchange sets the flag and returns its old value in one step, so of several calls before
    // the poll starts only the first posts. The frame test comes first, so without a frame the
    // flag stays clear.
    if (!m_frame || m_pollPosted.exchange(true)) return;
    // A failed post must clear the flag, or every later request would take a message to be under
    // way and no poll would run again.
    if (!IShellFrame::PostFrameMessage(IShellFrame::WM_APP_POLL_NOTICES)) m_pollPosted = false;
}

void CDriveNoticeHandler::OnPollRequested() {
    PVN_CHECK_UI_THREAD();
    // Cleared before the notices are read, so a request made during the poll can post its own
    // message instead of being lost.
    m_pollPosted = false;
    // A question opened by a handler runs a message loop, which can deliver the next request here
    // inside the running poll. It is only remembered; however many arrive, one further poll
    // follows.
    if (m_polling) {
        m_pollAgain = true;
        return;
    }
    m_polling = true;
    PollNotices();
    m_polling = false;
    if (m_pollAgain) {
        m_pollAgain = false;
        // Posted rather than called, so this call returns before the next poll starts.
        IShellFrame::PostFrameMessage(IShellFrame::WM_APP_POLL_NOTICES);
    }
}

bool CDriveNoticeHandler::HandleNotice(const WORD& notice) { return HandleSingleNotice(notice); }

bool CDriveNoticeHandler::PollNotices() {
    CTarget* drive = GetOnlineDrive();
    if (!drive) return true;
    CDriveInfo* info = drive->GetDriveInfo();
    if (!info) {
        CErrorStorage::AddError(AppTexts::Load(kNoSAPVersion));
        return false;
    }
    // Taken from the drive info once and used for the whole batch; HandleSingleNotice asks the
    // drive instead.
    const WORD version = info->GetSAPVersion();
    std::vector<WORD> notices;
    WORD status = 0;
    if (m_firstRead) {
        // The flag is spent before the read, so the single-notice form is used once, whether or
        // not that read succeeds. Later polls fetch a list.
        m_firstRead = false;
        WORD notice = 0;
        status = CCommunicationFacade::SAPGetDrive()->ReadNotice(0, true, notice);
        notices.push_back(notice);
    } else {
        status = CCommunicationFacade::SAPGetDrive()->ReadNotices(0, false, notices);
    }
    if (status != 0) return false;
    bool result = true;
    // A later handler's result replaces an earlier one, so one failure does not keep the remaining
    // notices from being handled.
    for (WORD notice : notices)
        if (HandlingOf(notice) != Handling::Ignored && HandlingOf(notice) != Handling::None)
            result = Dispatch(notice, version);
    return result;
}

bool CDriveNoticeHandler::HandleSingleNotice(const WORD& notice) {
    WORD version = 0;
    if (CCommunicationFacade::SAPGetSAP()->ReadSAPVersion(0, version) != 0) {
        CErrorStorage::AddError(AppTexts::Load(kNoSAPVersion));
        return false;
    }
    return Dispatch(notice, version);
}

bool CDriveNoticeHandler::Dispatch(WORD notice, WORD sapVersion) {
    switch (HandlingOf(notice)) {
    case Handling::Text: return HandleTextNotice(notice, sapVersion);
    case Handling::Acknowledge: return AcknowledgeNotice(notice, sapVersion);
    case Handling::Maintenance: return HandleMaintenanceNotice(notice, sapVersion);
    case Handling::Download: return HandleDownloadNotice(notice, sapVersion);
    case Handling::None:
    case Handling::Ignored: break;
    }
    return true;
}

WORD CDriveNoticeHandler::WriteNotice(WORD sapVersion, bool flag, WORD notice, WORD code, WORD further) {
    CDriveObject* drive = CCommunicationFacade::SAPGetDrive();
    // Only version 101 gets the form with the further value; every other version gets the version
    // 100 form, and the value is dropped.
    if (sapVersion == kSAPVersion101) return drive->WriteNoticeSAPVersion101(0, flag, notice, code, further);
    return drive->WriteNoticeSAPVersion100(0, flag, notice, code);
}

// The online document

CDriveDoc* CDriveNoticeHandler::GetOnlineDocument() const {
    // Without a frame, an active document or its template the result is null, which callers take
    // as no drive online.
    CDocument* active = m_frame ? m_frame->GetFrameWindow()->GetActiveDocument() : nullptr;
    CMultiDocTemplate* docTemplate = active ? active->GetDocTemplate() : nullptr;
    if (!docTemplate) return nullptr;
    for (CDocument* document : docTemplate->GetDocuments())
        if (auto* drive = dynamic_cast<CDriveDoc*>(document); drive && drive->IsOnline()) return drive;
    return nullptr;
}

CTarget* CDriveNoticeHandler::GetOnlineDrive() const {
    CDriveDoc* document = GetOnlineDocument();
    return document ? document->GetTarget() : nullptr;
}

ISPStateTextView* CDriveNoticeHandler::SPView() const {
    CDriveDoc* document = GetOnlineDocument();
    // With several such views open, the last in the document's list wins.
    ISPStateTextView* last = nullptr;
    if (document)
        for (CView* view : document->GetViews())
            if (auto* sp = dynamic_cast<ISPStateTextView*>(view)) last = sp;
    return last;
}

// Language and structure

bool CDriveNoticeHandler::HandleTextNotice(WORD notice, WORD sapVersion) {
    CTarget* drive = GetOnlineDrive();
    bool result = false;
    if (notice == kLanguageChanged && drive) {
        CDriveInfo* info = drive->GetDriveInfo();
        const WORD current = info ? info->GetLanguageID() : 0;
        WORD support = 0;
        // Asked before the user is. On failure the notice is left unacknowledged, as it is below
        // when the drive has no texts object.
        if (const WORD status = CCommunicationFacade::SAPGetSAP()->ReadTextAndLanguageSupport(0, support); status != 0) {
            CErrorStorage::AddError(AppTexts::Load(kLanguageError) + CCommunicationFacade::GetErrorMessage(status, false));
            return false;
        }
        // The low byte carries the language: a support value of 0x0307 gives language 7.
        const BYTE language = static_cast<BYTE>(support & 0xFF);
        if (language != current &&
            m_prompt.Ask(AppTexts::Load(kLanguageQuestion), pvn::MB_YESNO | pvn::MB_ICONQUESTION) == pvn::IDYES) {
            CSAPDriveTexts* texts = drive->GetDriveTexts();
            if (!texts) {
                CErrorStorage::AddError(AppTexts::Load(kNoDriveTexts));
                return false;
            }
            CPleaseWaitDlg wait;
            wait.ShowResourceText(kChangingLanguage);
            // The new language is set in the texts and the drive info first, so that the reload
            // runs with it in place.
            texts->SetActiveLanguage(language);
            if (info) info->SetLanguageID(language);
            result = ChangeLanguage(drive);
            wait.Close();
        }
    } else if (notice == kStructureChanged && drive) {
        CPleaseWaitDlg wait;
        wait.ShowResourceText(kRefreshing);
        result = ReloadStructure(drive);
        wait.Close();
    }
    // The write stands left of the ||, so it runs whatever the reload gave. It is also reached
    // when the user declines the new language, when the language already matches, and when no
    // drive is online.
    return WriteNotice(sapVersion, false, notice, kHandled, 0) == 0 || result;
}

bool CDriveNoticeHandler::ChangeLanguage(CTarget* drive) {
    // Goes in as true, where ReloadStructure passes false; the reload takes it by reference and
    // may change it.
    bool reread = true;
    const bool result = ReloadUnderLock(*drive, reread);
    // The views are updated after ReloadUnderLock has released the lock, and also when the reload
    // failed. The document is looked up again rather than kept from before.
    if (CDriveDoc* document = GetOnlineDocument()) document->UpdateBrowserViews();
    if (ISPStateTextView* view = SPView()) view->ReloadStateTexts();
    return result;
}

bool CDriveNoticeHandler::ReloadUnderLock(CTarget& drive, bool& changed) {
    // The browsers' refresh threads and the tool's read wait while the tree changes.
    const CParameterTreeLock::Guard lock;
    return drive.ReloadParameterStructure(changed);
}

bool CDriveNoticeHandler::ReloadStructure(CTarget* drive) {
    bool changed = false;
    const bool result = ReloadUnderLock(*drive, changed);
    if (CDriveDoc* document = GetOnlineDocument()) document->RefreshBrowserTexts();
    if (ISPStateTextView* view = SPView()) view->RefreshStateTexts();
    return result;
}

bool CDriveNoticeHandler::AcknowledgeNotice(WORD notice, WORD sapVersion) {
    // Version 100 is acknowledged with 3, any other version with 5.
    const WORD code = sapVersion == kSAPVersion100 ? kAcknowledgedVersion100 : kAcknowledged;
    return WriteNotice(sapVersion, false, notice, code, 0) == 0;
}

// Maintenance counters

bool CDriveNoticeHandler::HandleMaintenanceNotice(WORD notice, WORD sapVersion) {
    const Counter* counter = nullptr;
    for (const Counter& c : kCounters)
        if (c.notice == notice) counter = &c;
    if (!counter) return false;
    CString text = AppTexts::Load(kConfirmReset) + AppTexts::Load(counter->text) + AppTexts::Load(kCounterValue);
    CTarget* drive = GetOnlineDrive();
    if (!drive) return false;
    std::optional<CString> value;
    CString failure;
    {
        // The block ends the wait cursor before a message or the dialog opens.
        const CWaitCursor wait;
        value = ReadCounterUnderLock(*drive, counter->reg, failure);
    }
    if (!value) {
        // An empty failure text means the tree has no such counter, and the message then names the
        // register, such as 2904. Otherwise the read failed and its own text is shown. Either way
        // the notice stays unacknowledged.
        m_prompt.Tell(!failure.IsEmpty() ? failure
                                         : AppTexts::LoadReplaced(kCounterMissing, L"REPLACE",
                                                                  CString::FormatC(L"%d", counter->reg)));
        return false;
    }
    text += L" " + *value;
    bool result = true;
    WORD status = 0;
    if (m_maintenanceDialog(text) == pvn::IDOK) {
        // The drive or its tree may have changed while the question was open.
        CTarget* now = GetOnlineDrive();
        CParameter* counterNow = now ? FindCounter(*now, counter->reg) : nullptr;
        // The user is told only of a failed write; a counter no longer found just makes the result
        // false.
        if (!counterNow || !ResetUnderLock(*counterNow, failure)) {
            if (counterNow) m_prompt.Tell(failure);
            result = false;
        }
        // Once the user has confirmed, the notice is acknowledged as handled whatever the reset
        // gave.
        status = WriteNotice(sapVersion, false, notice, kHandled, 0);
    } else {
        status = WriteNotice(sapVersion, false, notice, kPostponed, kPostponedFor);
    }
    if (status != 0) m_prompt.Tell(CCommunicationFacade::GetErrorMessage(status, false));
    return result;
}

CParameter* CDriveNoticeHandler::FindCounter(CTarget& drive, int reg) {
    // ReadCounterUnderLock calls this with the lock already held, so the lock has to allow a
    // second entry on the same thread.
    const CParameterTreeLock::Guard lock;
    CParameterSet* root = nullptr;
    drive.GetParameterSet(root);
    return dynamic_cast<CParameter*>(
        CParameterGroup::FindChildByRegister(dynamic_cast<CParameterGroup*>(root), CString::FormatC(L"%d", reg)));
}

std::optional<CString> CDriveNoticeHandler::ReadCounterUnderLock(CTarget& drive, int reg, CString& failure) {
    const CParameterTreeLock::Guard lock;
    CParameter* parameter = FindCounter(drive, reg);
    if (!parameter) return std::nullopt;
    // A change the user made and has not written yet stays in the tree: the
    // drive's value is only shown.
    const DWORD held = parameter->GetDWValue();
    const bool pending = parameter->IsModified();
    if (!parameter->DoUpload()) {
        failure = parameter->GetLastError(0);
        return std::nullopt;
    }
    // The text must be taken before the held value goes back. With 50 waiting to be written and
    // 1200 in the drive, the result is "1200" and the tree shows 50 again.
    CString text = parameter->GetStringValue();
    if (pending) parameter->SetDWValue(held, false);
    return text;
}

// The drive's counter set to 0, and the tree's counter showing what the drive
// holds afterwards (a failed write is read back, see changedvalues::WriteOne).
// The reset replaces a change still to be written; a reset that failed leaves
// such a change as it was.
bool CDriveNoticeHandler::ResetUnderLock(CParameter& parameter, CString& failure) {
    const CParameterTreeLock::Guard lock;
    // Everything a failed reset may have to restore is saved before SetValue changes the
    // parameter. The group can be null, hence the tests.
    const DWORD held = parameter.GetDWValue();
    const bool pending = parameter.IsModified();
    const bool notRead = parameter.IsDriveDependent();
    CParameterSet* group = parameter.GetParent();
    const bool groupUpdated = group && group->IsUpdated();
    parameter.SetValue(static_cast<WORD>(0), false);
    if (changedvalues::WriteOne(parameter, held, failure)) {
        // Clears the modified mark, so the replaced change no longer counts as one to write.
        parameter.SetModified(0);
        return true;
    }
    // Only a waiting change is put back, with its not-read mark and the group's updated state.
    // Without one, the parameter keeps what WriteOne left in it.
    if (pending) {
        parameter.SetDWValue(held, false);
        parameter.SetDriveDependent(notRead);
        if (group) group->SetUpdated(groupUpdated);
    }
    return false;
}

// Download notices

void CDriveNoticeHandler::ShowDownloadDifferences(CTarget* drive) {
    // Without a callback nothing is shown, yet HandleDownloadNotice still acknowledges the notice.
    if (m_downloadDifferences) m_downloadDifferences(drive);
}

bool CDriveNoticeHandler::HandleDownloadNotice(WORD notice, WORD sapVersion) {
    WORD code = kDownloadHandled;
    switch (notice) {
    case kDownloadSucceeded: m_prompt.Tell(AppTexts::Load(kDownloadSucceededText), pvn::MB_ICONQUESTION); break;
    case kDownloadFailed: m_prompt.Tell(AppTexts::Load(kDownloadFailedText), pvn::MB_ICONERROR); break;
    case kSaveDownloaded:
        // Nothing is saved here; the answer only selects the code sent, 8 for Yes and 9 for
        // anything else.
        if (m_prompt.Ask(AppTexts::Load(kSaveQuestion), pvn::MB_YESNO | pvn::MB_ICONQUESTION) != pvn::IDYES)
            code = kNotSaved;
        break;
    case kDownloadDifferences: {
        CTarget* drive = GetOnlineDrive();
        // Leaves the notice unacknowledged, since the differences could not be shown.
        if (!drive) return false;
        ShowDownloadDifferences(drive);
        break;
    }
    default: return true;
    }
    WORD status = 0;
    {
        // Limited to the write, so the wait cursor is gone before an error message opens.
        const CWaitCursor wait;
        status = WriteNotice(sapVersion, false, notice, code, 0);
    }
    if (status == 0) return true;
    m_prompt.Tell(CCommunicationFacade::GetErrorMessage(status, true), pvn::MB_ICONERROR);
    return false;
}
