#pragma once
// The notices of a SAP drive: a 16-bit value the drive keeps pending until the
// PC acknowledges it. The drive's status update calls NoticePending on its
// timer thread while the drive flags one; the handler only posts the main
// frame's WM_APP_POLL_NOTICES. On the user-interface thread it reads the pending
// notices, handles each (questions, a parameter structure or language reload,
// a maintenance counter reset, the download messages) and acknowledges it.
//
// Poll requests coalesce: one post is on its way at a time, and a request that
// arrives while a poll shows a question runs once that poll has returned, so a
// notice the drive keeps flagging is not asked about twice.
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include "CSAPNoticeListener.h"
#include "CString.h"
#include "WinTypes.h"

class CDriveDoc;
class IShellFrame;
class CParameter;
class CTarget;
class ISPStateTextView;
class IUserPrompt;

class CDriveNoticeHandler : public CSAPNoticeListener {
public:
    // Notices handled, and their acknowledgement codes.
    static constexpr WORD kLanguageChanged = 4000;
    static constexpr WORD kStructureChanged = 4002;
    static constexpr WORD kDownloadSucceeded = 4010;
    static constexpr WORD kDownloadDifferences = 4011;
    static constexpr WORD kSaveDownloaded = 4012;
    static constexpr WORD kDownloadFailed = 4014;

    // How a notice value is handled.
    enum class Handling { Ignored, None, Text, Acknowledge, Maintenance, Download };
    static Handling HandlingOf(WORD notice);

    explicit CDriveNoticeHandler(IUserPrompt& prompt);

    void SetFrame(IShellFrame* frame) { m_frame = frame; }
    void SetFirstRead(const bool& firstRead) { m_firstRead = firstRead; }

    // Status thread: asks the frame for a poll (WM_APP_POLL_NOTICES).
    void NoticePending() override;
    // Forwards to HandleSingleNotice; nothing in the program calls it.
    bool HandleNotice(const WORD& notice);

    // UI thread: the frame's handler of WM_APP_POLL_NOTICES.
    void OnPollRequested();
    // Reads the pending notices and handles each; the result of the last handler.
    bool PollNotices();
    // Handles one value with the SAP version read from the drive.
    bool HandleSingleNotice(const WORD& notice);

    // The windows the handler opens, replaceable for tests: the Maintenance
    // required dialog (IDOK or IDCANCEL) and the download differences of the drive.
    void SetMaintenanceDialog(std::function<int(const CString&)> dialog) { m_maintenanceDialog = std::move(dialog); }
    void SetDownloadDifferences(std::function<void(CTarget*)> show) { m_downloadDifferences = std::move(show); }

private:
    bool Dispatch(WORD notice, WORD sapVersion);
    bool HandleTextNotice(WORD notice, WORD sapVersion);
    bool AcknowledgeNotice(WORD notice, WORD sapVersion);
    bool HandleMaintenanceNotice(WORD notice, WORD sapVersion);
    bool HandleDownloadNotice(WORD notice, WORD sapVersion);
    bool ChangeLanguage(CTarget* drive);
    bool ReloadStructure(CTarget* drive);
    // The tree's changes and reads here hold the parameter tree lock.
    static bool ReloadUnderLock(CTarget& drive, bool& changed);
    static CParameter* FindCounter(CTarget& drive, int reg);
    // The counter's value as text, read from the drive; none without the counter or
    // when the read failed (its text in failure).
    static std::optional<CString> ReadCounterUnderLock(CTarget& drive, int reg, CString& failure);
    static bool ResetUnderLock(CParameter& parameter, CString& failure);
    void ShowDownloadDifferences(CTarget* drive);
    // The acknowledgement in the form of the drive's SAP version; 0 = written.
    static WORD WriteNotice(WORD sapVersion, bool flag, WORD notice, WORD code, WORD further);
    // The online document of the active window's template, and its drive.
    CDriveDoc* GetOnlineDocument() const;
    CTarget* GetOnlineDrive() const;
    ISPStateTextView* SPView() const;

    IUserPrompt& m_prompt;
    IShellFrame* m_frame = nullptr;
    bool m_firstRead = false;
    std::atomic<bool> m_pollPosted{false};
    bool m_polling = false;
    bool m_pollAgain = false;
    std::function<int(const CString&)> m_maintenanceDialog;
    std::function<void(CTarget*)> m_downloadDifferences;
};
