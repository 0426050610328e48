#pragma once
// The base of every page of the DC drive wizard. A page is a dialog of its own
// whose controls are tied to table parameters by exchange passes: the page's
// DoDataExchange runs once per pass, and a mode word steers what the pass does
// with each bound parameter (which parameters take part; whether values come
// from the drive, go to the controls, come back from them, are checked against
// the table limits or are written to the drive). The page also refreshes its
// actual values once a second, and stops a running drive when it closes.
//
// Pages are plain objects over a view of their window (IDialogControls), so the
// rules run without one; the sequence gives each page its window and drive.
#include <map>
#include <vector>

#include "CCtlColor.h"
#include "CDataExchange.h"
#include "CDialogTemplate.h"
#include "CPageServices.h"
#include "WinTypes.h"

class CDcDrive;
class CParCache;

namespace pvn::kolmar {

class IDialogControls;

class CWizDlg {
public:
    // Mode bits of an exchange pass.
    enum Mode : int {
        kWritableOnly = 0x01,
        kActualOnly = 0x02,
        kRead = 0x04,
        kPrepare = 0x08,
        kShow = 0x10,
        kWrite = 0x20,
        kValidate = 0x40,
        kTake = 0x80,
    };
    // The passes that occur.
    enum Pass : int {
        kInitPass = kRead | kPrepare | kShow,                 // 0x1C
        kRefreshPass = kActualOnly | kRead | kShow,           // 0x16
        kCheckPass = kWritableOnly | kTake | kValidate,       // 0xC1
        kStorePass = kWritableOnly | kWrite,                  // 0x21
        kTakePass = kWritableOnly | kTake,                    // 0x81
    };
    static constexpr int kLoadBits = kRead | kPrepare | kShow;
    static constexpr int kSaveBits = kWrite | kValidate | kTake;
    static constexpr int kRefreshMilliseconds = 1000;

    // Strings of the plug-in's table the page base shows.
    enum : UINT {
        kNotANumberText = 1063,
        kOutOfLimitsText = 1064,
        kWriteFailedText = 1073,
        kNoHelpText = 1074,
        kStopNotConfirmedText = 1076,
        kStartNotConfirmedText = 1077,
        kStartNotSentText = 1078,
        kLeaveQuestionText = 7901,   // asked before Cancel drops a value typed and not written
    };
    // The information display of the pages that start drive commands.
    static constexpr int kInformationDisplayId = 1011;
    // The buttons that switch the drive on and off (speed adjustment and field control pages).
    static constexpr int kDriveOnId = 1004;
    static constexpr int kDriveOffId = 1005;

    CWizDlg(const CDialogTemplate& layout, const CPageServices& services);
    virtual ~CWizDlg();
    CWizDlg(const CWizDlg&) = delete;
    CWizDlg& operator=(const CWizDlg&) = delete;

    const CDialogTemplate& Template() const { return m_template; }
    // The page's title from the text table.
    CString Title() const;

    void SetDrive(CDcDrive* drive);
    CDcDrive* GetDrive() const;
    CParCache& Cache() const;
    // The window the page works on; null detaches it.
    void Attach(IDialogControls* controls) { m_controls = controls; }
    IDialogControls* Controls() const { return m_controls; }

    int GetMode() const { return m_mode; }
    // One exchange pass; FALSE when a check failed or a pass is already running.
    BOOL SetModeAndUpdate(int mode);
    BOOL IsSkipped(int index) const;

    // The window's events.
    virtual BOOL OnInitDialog();
    // A button or box with the id was clicked; false when the page has no handler.
    virtual bool OnCommand(int id);
    virtual void OnHScroll(int code, int position, int scrollBarId);
    void OnTimer();
    // Leaves the page: the timer stops and a running drive is stopped.
    BOOL DestroyWindow();
    // Starts the drive (Drive On) and tells the user when its status did not
    // show it running: the start sent and not confirmed (the drive may run), or
    // not sent at all (the drive did not get ready).
    void StartDrive();
    // Stops the drive (Drive Off) and tells the user when its status did not
    // show it standing after the stop, as the program's panel tells a Stop.
    void StopDrive();

    void OnOK();
    void OnBack();
    void OnApply();
    // Ends the page as cancelled; with a value typed or chosen and not written
    // (HasUnsavedChanges) the user is asked first, and No keeps the page.
    void OnCancel();
    // A control that takes a value shows other than what the page last put into
    // it or wrote from it.
    bool HasUnsavedChanges() const;
    // The page's own help where the program gives none: the user is told there is none.
    virtual void OnHelp();


protected:
    virtual void DoDataExchange(CDataExchange& dx) = 0;

    // Exchange helpers for DoDataExchange.
    void ExchangeFloat(CDataExchange& dx, int controlId, int index);
    // A read-only field that shows the parameter: given the window background
    // in the prepare pass (a read-only field looks greyed without it).
    void ExchangeShownFloat(CDataExchange& dx, int controlId, int index);
    void ExchangeRadio(CDataExchange& dx, int controlId, int index);
    void ExchangeComboIndex(CDataExchange& dx, int controlId, int index);
    void ExchangeText(CDataExchange& dx, int controlId, float& value);
    void ExchangeCheck(CDataExchange& dx, int controlId, int& value);
    void Validate(CDataExchange& dx, int controlId, int index, BOOL show);
    // The unit the field's row shows beside it (its label "unit<id>"), with a
    // blank before it; empty for a row without one.
    CString RowUnit(int controlId) const;
    // Writes the edit value of the index to the drive; a failure is kept for the
    // report at the end of the pass.
    bool StoreValue(int index);

    void EnableGroup(int controlId, bool enable, int count = 0);
    void SetBoldFont(int controlId);
    void SetColors(int controlId, long text, long background);
    BOOL StartTimer(int milliseconds);
    BOOL StartTimerOnPrepare(int milliseconds);

    // The information display of a page that starts drive commands: the command
    // (7.02) while one runs, else the drive's information code (7.03), refreshed
    // every second. The command is read from the drive while it runs, and the
    // running flag clears once the drive has set it back to 0.
    void ExchangeInformationDisplay(CDataExchange& dx, int& commandRunning);
    // Starts a drive command: the flag set, the code to 7.02, the drive started,
    // the display refreshed.
    void StartCommand(int& commandRunning, int code);

    bool IsLoadPass() const { return (m_mode & kSaveBits) == 0; }
    int PositionOf(int controlId) const { return m_template.PositionOf(controlId); }
    // Shows a message of the table with the error icon.
    void ShowError(const CString& text);

    // The write pass after a successful check pass; a write the drive refused is
    // reported, and false keeps the page open.
    bool StoreCheckedValues();

private:
    // What a control that takes a value showed when the page last filled or wrote it.
    struct Shown {
        CString text;
        bool checked = false;
        int selection = -1;
    };
    Shown ShownIn(int position) const;
    // Notes what the control at the position shows now as the page's.
    void NoteShown(int position);
    // Validates and writes the page's values; false keeps the page open.
    bool SaveValues();
    void ReportWriteFailures();
    void RadioExchange(CDataExchange& dx, int position, int& value);

    const CDialogTemplate& m_template;
    const CPageServices& m_services;
    CDcDrive* m_drive = nullptr;
    IDialogControls* m_controls = nullptr;
    bool m_timer = false;
    std::map<int, CCtlColor> m_colors;
    int m_mode = 0;
    std::vector<int> m_writeFailures;
    // By position: the value controls the page filled, as it filled or wrote them.
    std::map<int, Shown> m_shown;
};

} // namespace pvn::kolmar
