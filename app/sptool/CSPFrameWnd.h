#pragma once
// The window of the sequence programming tool: a top-level window of its own,
// owned by the main window, around the state diagram view (CSPFormView) of a
// drive document. It has its own menu, and at the top the SP toolbar (Start,
// Stop, Pause, Reset), the Force State bar (a state list, Force State and Edit)
// and the SP status bar; the toolbar and the Force State bar show only while View
// > SP Toolbar is checked. It holds what the tool's commands work with: the
// eleven common-settings dialogs, the run control, the state sheet with its
// sixteen pages and the drive, and the tool's state they all ask (online is
// the document's).
//
// Commands go to the view first, then to the frame. Every menu entry is enabled
// unless a rule of its own says otherwise. When the window becomes active the
// diagram is brought up to date; when it stops being active the parameter
// browser of its document is asked to refresh its rows (SPBrowserFlags).
// User-interface thread only.
#include <QComboBox>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <array>
#include <map>
#include <memory>

#include "CDeferredRelease.h"
#include "CFrameWnd.h"
#include "CPageSPState.h"
#include "CSPCommonSettingsDialogs.h"
#include "CSPRunCommands.h"
#include "CSPRunControl.h"
#include "CSPSheet.h"
#include "CSPStatusBarWidget.h"
#include "CSPTransferAll.h"
#include "SPToolState.h"

class CParameter;
class CPleaseWaitDlg;
class CSPFormView;
class QAction;
class QTimer;

class CSPFrameWnd : public QMainWindow, public CFrameWnd, private ISPTransferHost {
    Q_OBJECT
public:
    // Where the window opens and its size.
    static constexpr QRect kPlacement{160, 120, 800, 600};

    explicit CSPFrameWnd(QWidget* parent = nullptr);
    ~CSPFrameWnd() override;

    QWidget* GetFrameWidget() override { return this; }
    void AddToMainFrame(CMDIFrameWnd& main) override;
    void ActivateFrame() override;
    // Hides the window and lets it go; while a step of the window itself runs
    // (a command, a modal dialog it opened, a tick of its view) the window is
    // deleted only once that step has returned.
    void DestroyFrame() override;
    // The drive goes: the status bar's reads, the run control, the settings
    // dialogs and the state sheet let it go, an open dialog of the window closes
    // without storing anything, and the window closes.
    void LetDriveGo();
    // The document is online again: the status bar's updates, stopped by a
    // failed read, start again.
    void ResumeStatusUpdates();
    // A read of the active state failed: the status bar says that the drive's
    // state is unknown, as the diagram highlights none.
    void ShowStateUnknown();
    // The status bar says that the state is unknown: the diagram highlights none.
    bool IsStateUnknown() const;

    // Holds the window's deletion while a step of the window runs.
    class Busy {
    public:
        explicit Busy(CSPFrameWnd* frame);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        QPointer<CSPFrameWnd> m_frame;
        // Nor is a drive retired meanwhile freed before the step returns.
        CDeferredRelease::Hold m_release;
    };

    // The view's first update calls these, in this order.
    void SetTarget(CTarget* target) { m_target = target; }
    CTarget* GetTarget() const { return m_target; }
    bool InitCommonSettingsDialogs();
    // Builds the state sheet and settles the programme's shape.
    void CreateStateSheet();
    void InitBars();
    bool InitRunControl(const CString& reset, const CString& start, const CString& pause, const CString& force);

    // Opens the state sheet modally at the page (0-based).
    void ShowStatePage(int index);
    CSPFormView* GetSPView() const;

    // Makes the bars again (View > SP Toolbar).
    void CreateBars();
    void UpdateForceStateAvailability();
    void OnSetFocus();
    void OnKillFocus();

    // Commands of the window's menu, toolbar and bars.
    bool RouteCommand(UINT id);
    CCmdUI QueryCommand(UINT id);
    void UpdateCommandUI();
    // The menu entry or toolbar button of the command; null when there is none.
    QAction* CommandAction(UINT id, bool toolbar = false) const;

    const SPToolState& Tool() const { return m_tool; }
    CSPSheet* GetSheet() const { return m_sheet.get(); }
    CPageSPState& Page(int index) { return m_pages.at(index); }
    CSPCommonSettingsDialogs& Dialogs() { return m_dialogs; }
    CSPRunCommands& RunCommands() { return m_runCommands; }
    CParameter* GetStatusParameter() const { return m_statusParameter; }
    QToolBar* ToolBar() const { return m_toolbar; }
    QComboBox* StateList() const { return m_stateList; }
    QPushButton* ForceStateButton() const { return m_forceButton; }
    CSPStatusBarWidget* StatusBar() const { return m_statusWidget; }

protected:
    void PlaceView(QWidget* view) override { setCentralWidget(view); }
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void MapCommands();
    void BuildMenu();
    QAction* MakeAction(UINT id, const QString& text, QObject* parent, bool toolbar);
    void DestroyBars();
    void MakeToolBar();
    void MakeForceStateBar();
    void MakeStatusBar();
    void OnEditState();
    void OnForceState();
    ISPPrompt& Prompt() { return *m_prompt; }
    bool IsDocumentOnline() const;
    SPBrowserFlags* DocumentBrowserFlags() const;

    // ISPTransferHost
    bool CheckConnection() override;
    CTarget* CurrentTarget() override { return m_destroying ? nullptr : m_target; }
    void ShowPleaseWait(const CString& text, bool ownedByFrame) override;
    void ClosePleaseWait() override;
    void CollectParameters(SPCommonDialog dialog, CSPParameterList& list) override;
    void TakeFocus() override;

    std::unique_ptr<ISPPrompt> m_prompt;
    SPToolState m_tool;
    CParameter* m_statusParameter = nullptr;
    bool m_toolbarVisible = false;
    CSPCommonSettingsDialogs m_dialogs;
    CSPRunControl m_runControl;
    CSPRunCommands m_runCommands;
    CTarget* m_target = nullptr;
    std::unique_ptr<CSPSheet> m_sheet;
    std::array<CPageSPState, SP_MAX_STATES> m_pages;
    std::unique_ptr<CPleaseWaitDlg> m_pleaseWait;

    QPointer<QToolBar> m_toolbar;
    QPointer<QToolBar> m_forceBar;
    QPointer<QToolBar> m_statusBar;
    QPointer<QComboBox> m_stateList;
    QPointer<QPushButton> m_forceButton;
    QPointer<CSPStatusBarWidget> m_statusWidget;
    std::multimap<UINT, QAction*> m_actions;
    QTimer* m_idleUpdate;
    bool m_destroying = false;
    int m_busy = 0;
};
