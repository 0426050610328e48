#include "CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <optional>
#include <utility>

#include "AppTexts.h"
#include "CAppSettings.h"
#include "CBackupDlg.h"
#include "CCommSettingsDlg.h"
#include "CCommunicationFacade.h"
#include "CConfirmationOptionsDlg.h"
#include "CConnectionPane.h"
#include "CControlPanel.h"
#include "CDownloadDiffDlg.h"
#include "CDriveBuilder.h"
#include "CDriveControlBar.h"
#include "CDriveDoc.h"
#include "CDriveGoingNotice.h"
#include "CDriveInfo.h"
#include "CDriveLostListener.h"
#include "CDriveNoticeHandler.h"
#include "CDrivePicture.h"
#include "CDriveReconnection.h"
#include "CDriveStatusPanel.h"
#include "CErrorStorage.h"
#include "CExternalApplication.h"
#include "CHeldDriveStop.h"
#include "CHelpDisplay.h"
#include "CIOMappingDlg.h"
#include "CIconStatusBar.h"
#include "CMDIChildWnd.h"
#include "CMainFrameBars.h"
#include "CMainFrameNoticeListener.h"
#include "CMonitorController.h"
#include "CMonitorView.h"
#include "CMultiDocTemplate.h"
#include "CParameterFileLoad.h"
#include "CPcRun.h"
#include "CPostTarget.h"
#include "CProgramExit.h"
#include "CQueuedCall.h"
#include "CRunningProgram.h"
#include "CSPFormView.h"
#include "CShellMenus.h"
#include "CStopOrder.h"
#include "CTarget.h"
#include "CView.h"
#include "CWarningsReportedDlg.h"
#include "CWinApp.h"
#include "CWizardLaunch.h"
#include "CommandIds.h"
#include "DriveStatusTexts.h"
#include "IShellApp.h"
#include "IUserPrompt.h"
#include "MonitorWindow.h"
#include "ProgramContext.h"
#include "QtText.h"
#include "ShellTexts.h"
#include "UiThread.h"

Q_LOGGING_CATEGORY(lcMainFrame, "pvn2.mainframe", QtInfoMsg)

namespace {

std::unique_ptr<CMainFrameNoticeListener> g_noticeListener;

// Which key of section Confirmations each question is asked under.
struct Confirmation {
    UINT question;
    int (CAppSettings::*key)();
};
constexpr Confirmation kConfirmations[] = {
    {183, &CAppSettings::GetConfirmStart},
    {184, &CAppSettings::GetConfirmStop},
    {185, &CAppSettings::GetConfirmReset},
    {186, &CAppSettings::GetConfirmReferenceChange},
    {187, &CAppSettings::GetConfirmDownload},
    {188, &CAppSettings::GetConfirmSwitchOnline},
    {189, &CAppSettings::GetConfirmChangeValueInOnlineMode},
    {5049, &CAppSettings::GetConfirmFileLoadOnline},
};

constexpr UINT kDriveCommands[] = {Cmd::Refresh,     Cmd::LocalMode,     Cmd::Start,        Cmd::Stop,
                                   Cmd::Reset,       Cmd::Forward,       Cmd::Reverse,      Cmd::ContactorOn,
                                   Cmd::ContactorOff, Cmd::SetReference, Cmd::RunStepFunction, Cmd::ReferenceEdit,
                                   Cmd::ReferenceSpin, Cmd::Auto};

} // namespace

CMainFrame::CMainFrame(CAppSettings& settings, IUserPrompt& prompt) : m_settings(settings), m_prompt(prompt) {
    setObjectName("MainFrame");
    IShellFrame::Install(this);
    IMainFrame::Install(this);
    CRunningProgram::InstallOnce();
    g_noticeListener = std::make_unique<CMainFrameNoticeListener>();
    m_mailbox = CPostTarget::Make(this);
    m_reconnection = std::make_unique<CDriveReconnection>(*this, prompt);
    m_connectionPane = std::make_unique<CConnectionPane>([this] { return m_connectionState.load(); },
                                                         [] { PostFrameMessage(WM_TIMER); });
    m_noticeHandler = std::make_unique<CDriveNoticeHandler>(prompt);
    m_noticeHandler->SetFrame(this);
    m_noticeHandler->SetDownloadDifferences([this](CTarget* drive) { CDownloadDiffDlg(this, drive).DoModal(); });
    SetMailbox(m_mailbox);
    MapCommands();
    MapDriveCommandUpdates();
    CDriveGoingNotice::Register(this);
    // The drive the program runs from the PC can be stopped from every window
    // and box, also while the program is busy with the bus: then the panel's
    // stop order (plain values, read from nothing) goes at once, and the
    // document's Stop follows once the program is free again. The status panel
    // follows the drive meanwhile.
    CHeldDriveStop::Install({[this] { return DriveRunFromPc() != nullptr; },
                             [this] {
                                 if (CDriveDoc* document = DriveRunFromPc()) document->OnStop();
                             },
                             [this]() -> CHeldDriveStop::AtOnce {
                                 CDriveDoc* document = DriveRunFromPc();
                                 CTarget* drive = document ? document->GetTarget() : nullptr;
                                 CControlPanel* panel = drive ? drive->GetControlPanel() : nullptr;
                                 if (!panel) return {};
                                 const CStopOrder order = panel->GetStopOrder();
                                 return {[order] { order.Send(); },
                                         [document, open = document->WatchOpen()] {
                                             if (open()) document->OnStop();
                                         }};
                             },
                             // Behind a wait box the status panel and the status
                             // bar's panes follow the drive and the line at every look.
                             [this] {
                                 CDriveStatusPanel* panel = GetStatusPanel();
                                 const bool sample = panel && panel->ShowNewestSample();
                                 return ShowStatusPanes() || sample;
                             },
                             [this] { LookAtWizardRun(); }});
}

CMainFrame::~CMainFrame() {
    if (IShellFrame::Get() == this) CHeldDriveStop::Install({});
    CDriveGoingNotice::Unregister(this);
    ReleaseMailbox(m_mailbox);
    g_noticeListener.reset();
    if (IShellFrame::Get() == this) IShellFrame::Install(nullptr);
    if (IMainFrame::Get() == this) IMainFrame::Install(nullptr);
}

CMainFrame* CMainFrame::GetMainFrame() { return dynamic_cast<CMainFrame*>(IShellFrame::Get()); }

CMainFrameNoticeListener* CMainFrame::GetNoticeListener() { return g_noticeListener.get(); }

CDriveLostListener* CMainFrame::GetDriveLostListener() { return CDriveLostListener::Shared(); }

bool CMainFrame::LoadFrame() {
    PVN_CHECK_UI_THREAD();
    SetAppTitle(AppTexts::LoadQ(ShellText::kMainTitle));
    SetMenu(CShellMenus::kMainMenu);
    CShellMenus::AddAccelerators(*this);
    // The status panel starts without its advanced part.
    m_bars = std::make_unique<CMainFrameBars>(*this, [this](CDriveStatusPanel& panel) {
        panel.SetFrame(this);
        panel.ToggleAdvancedStatus();
    });
    ShowReportedErrors();
    GetStatusBar()->SetPaneState(-1, CIconStatusBar::kDrivePane);
    GetStatusBar()->SetPaneState(-1, CIconStatusBar::kConnectionPane);
    GetDriveControlBar()->InitSpin();
    m_refreshEnabled = false;
    UpdateControlPanel(DriveToolbar::kNoControl, DriveToolbar::kAC);
    resize(1100, 720);
    return true;
}

// Commands and their update rules

void CMainFrame::MapCommands() {
    MapCommand(Cmd::ViewAppToolbar, [this] { m_bars->AppToolbar()->setVisible(!m_bars->AppToolbar()->isVisible()); });
    MapUpdate(Cmd::ViewAppToolbar, [this](CCmdUI& ui) { ui.SetCheck(m_bars && m_bars->AppToolbar()->isVisible()); });
    MapCommand(Cmd::ViewDriveControlPanel, [this] { ToggleDriveControlPanel(); });
    MapUpdate(Cmd::ViewDriveControlPanel,
              [this](CCmdUI& ui) { ui.SetCheck(m_bars && m_bars->DriveToolbar()->isVisible()); });
    MapCommand(Cmd::ViewStatusPanel, [this] { ToggleStatusPanel(); });
    MapUpdate(Cmd::ViewStatusPanel, [this](CCmdUI& ui) {
        const bool enabled = QueryCommand(Cmd::OnlineButton).Enabled().value_or(false);
        ui.Enable(enabled);
        if (enabled) ui.SetCheck(m_bars->IsStatusPanelShown());
    });
    MapCommand(Cmd::AdvancedStatus, [this] { ToggleAdvancedStatus(); });
    MapUpdate(Cmd::AdvancedStatus, [this](CCmdUI& ui) {
        const bool enabled =
            QueryCommand(Cmd::OnlineButton).Enabled().value_or(false) && m_bars->IsStatusPanelShown();
        ui.Enable(enabled);
        if (enabled) ui.SetCheck(GetStatusPanel()->IsAdvancedStatusEnabled());
    });
    MapCommand(Cmd::ViewStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    MapUpdate(Cmd::ViewStatusBar, [this](CCmdUI& ui) { ui.SetCheck(statusBar()->isVisible()); });
    // Stop reaches the drive the program runs also while no window of its
    // document is active (a note or another top-level window took the focus).
    MapCommand(Cmd::Stop, [this] {
        if (CDriveDoc* document = DriveRunFromPc()) document->OnStop();
    });
    MapCommand(Cmd::Backup, [this] { OnBackup(); });
    MapCommand(Cmd::Restore, [this] { OnRestore(); });
    MapUpdate(Cmd::Backup, [this](CCmdUI& ui) { UpdateBackupRestore(ui); });
    MapUpdate(Cmd::Restore, [this](CCmdUI& ui) { UpdateBackupRestore(ui); });
    MapCommand(Cmd::ShowIOMappingTable, [this] { OnShowIOMappingTable(); });
    MapCommand(Cmd::CommSettings, [this] { OnCommSettings(); });
    MapCommand(Cmd::ExtApp1, [this] { OnExtApp(1); });
    MapCommand(Cmd::ExtApp2, [this] { OnExtApp(2); });
    MapUpdate(Cmd::ExtApp1, [this](CCmdUI& ui) { ui.Enable(m_extAppAvailable[0]); });
    MapUpdate(Cmd::ExtApp2, [this](CCmdUI& ui) { ui.Enable(m_extAppAvailable[1]); });
    MapCommand(Cmd::ConfirmationOptions, [this] { OnConfirmationOptions(); });
    MapUpdate(Cmd::ShowIOMappingTable, [this](CCmdUI& ui) {
        CDriveDoc* document = GetActiveDriveDoc();
        if (!document) {
            ui.Enable(false);
        } else if (CTarget* target = document->GetTarget()) {
            CDriveInfo* info = target->GetDriveInfo();
            ui.Enable(info && info->GetType() != DriveToolbar::kDC && document->IsOnline());
        }
    });
    MapUpdate(Cmd::FileNew, [this](CCmdUI& ui) { ui.Enable(m_newOnlineEnabled != 0); });
    MapCommand(Cmd::HelpFinder, [this] { WinHelp(0); });
    MapCommand(Cmd::DefaultHelp, [this] { WinHelp(0); });
    MapCommand(Cmd::Help, [this] {
        const CMDIChildWnd* child = MDIGetActive();
        const UINT resource = child ? child->property("pvnTemplate").toUInt() : CShellMenus::kMainMenu;
        WinHelp(CHelpDisplay::kHelpBase + resource);
    });
    MapCommand(Cmd::ContextHelp, [this] { WinHelp(0); });
    MapCommand(Cmd::WindowCascade, [this] { MdiArea()->cascadeSubWindows(); });
    MapCommand(Cmd::WindowTileHorz, [this] { MdiArea()->tileSubWindows(); });
    MapCommand(Cmd::WindowArrange, [this] { MdiArea()->tileSubWindows(); });
}

void CMainFrame::MapDriveCommandUpdates() {
    for (UINT id : kDriveCommands) {
        MapUpdate(id, [this, id](CCmdUI& ui) {
            DriveToolbar::CommandContext context;
            context.refreshButtonEnabled = m_refreshEnabled;
            const CDriveDoc* document = GetActiveDriveDoc();
            if (CTarget* target = document ? document->GetTarget() : nullptr) {
                context.documentWithDrive = true;
                context.extendedStatus = target->IsExtendedStatusSet();
                context.hvac = target->IsMVKOrMVR275Drive();
                context.sap = target->IsSAPDrive();
                context.connectionBlocked = document->IsConnectionBlocked() != 0;
                context.otherDriveInLocal = context.connectionBlocked && document->HolderOfLocalDrive() != nullptr;
                context.online = document->IsOnline();
            }
            if (id == Cmd::Stop) {
                context.runFromPc = DriveRunFromPc() != nullptr;
                context.blockedByModal = IsBlockedByModal();
            }
            // The buttons follow the drive's picture also while no sample comes (it ages).
            FollowDrivePicture();
            if (const std::optional<bool> enabled = DriveToolbar::CommandEnabled(id, m_driveToolbarState, context))
                ui.Enable(*enabled);
            else if (const std::optional<DriveToolbar::Button> button = DriveToolbar::ButtonOf(id))
                ui.Enable(m_driveToolbarState[*button].enabled);   // the state the toolbar was last given
            if (id == Cmd::LocalMode) ui.SetCheck(m_driveToolbarState[DriveToolbar::LocalMode].checked);
            if (id == Cmd::Auto) ui.SetCheck(m_driveToolbarState[DriveToolbar::Auto].checked);
        });
    }
}

void CMainFrame::ApplyCommandUI(QAction* action, const CCmdUI& state) {
    CMDIFrameWnd::ApplyCommandUI(action, state);
    const UINT id = CommandId(action);
    const bool toolbar = action->property("pvnActionKind").toInt() == static_cast<int>(ActionKind::Toolbar);
    // The application toolbar's check states are the frame's own.
    if (toolbar) {
        if (id == Cmd::OnlineButton) action->setChecked(m_onlineChecked);
        if (id == Cmd::OfflineButton) action->setChecked(m_offlineChecked);
        if (id == Cmd::Refresh) action->setChecked(m_refreshChecked);
    }
    // Start and Stop of the HVAC family read "Hand" and "Off" in prompt and tool tip.
    if (id == Cmd::Start || id == Cmd::Stop) {
        CString hvac;
        const bool isHvac = GetHvacCommandText(id, hvac);
        const QString prompt = AppTexts::LoadQ(id);
        action->setStatusTip(isHvac ? ToQString(hvac) : prompt.section(QLatin1Char('\n'), 0, 0));
        if (toolbar) action->setToolTip(isHvac ? ToQString(hvac) : prompt.section(QLatin1Char('\n'), 1, 1));
    }
}

void CMainFrame::OnCommandUIUpdated() {
    if (!m_bars) return;
    CDriveControlBar* bar = GetDriveControlBar();
    if (const std::optional<bool> edit = QueryCommand(Cmd::ReferenceEdit).Enabled())
        bar->ReferenceEdit()->setEnabled(*edit);
    if (const std::optional<bool> spin = QueryCommand(Cmd::ReferenceSpin).Enabled()) bar->SetSpinEnabled(*spin);
}

void CMainFrame::OnInitMenu(QMenu* menu) {
    PrepareExternalApplications(menu);
    CMDIFrameWnd::OnInitMenu(menu);
    CTarget* target = GetActiveTarget();
    if (!target) return;
    CDriveInfo* info = target->GetDriveInfo();
    m_spToolAvailable = info && info->GetType() == DriveToolbar::kAC &&
                        (info->GetDriveModel() == 296 || info->GetDriveModel() == 297);
    const bool hvac = target->IsMVKOrMVR275Drive();
    for (QAction* action : menu->actions()) {
        const UINT id = CommandId(action);
        if (id == Cmd::Start) action->setText(AppTexts::LoadQ(hvac ? ShellText::kHand : ShellText::kStartMenuText));
        if (id == Cmd::Stop) action->setText(AppTexts::LoadQ(hvac ? ShellText::kOff : ShellText::kStopMenuText));
    }
}

bool CMainFrame::GetHvacCommandText(UINT command, CString& text) const {
    CTarget* target = GetActiveTarget();
    if (!target || !target->IsMVKOrMVR275Drive()) return false;
    if (command == Cmd::Start) text = AppTexts::Load(ShellText::kHand);
    else if (command == Cmd::Stop) text = AppTexts::Load(ShellText::kOff);
    else return false;
    return true;
}

CDriveDoc* CMainFrame::GetActiveDriveDoc() const { return dynamic_cast<CDriveDoc*>(GetActiveDocument()); }

CTarget* CMainFrame::GetActiveTarget() const {
    const CDriveDoc* document = GetActiveDriveDoc();
    return document ? document->GetTarget() : nullptr;
}

// Drive control toolbar state

DriveToolbar::ActiveDrive CMainFrame::ReadActiveDrive() const {
    DriveToolbar::ActiveDrive drive;
    const CDriveDoc* document = GetActiveDriveDoc();
    CTarget* target = document ? document->GetTarget() : nullptr;
    if (!target) return drive;
    CDriveInfo* info = target->GetDriveInfo();
    drive.present = true;
    drive.unsupportedLargeDrive = target->IsLargeDrive() && info && info->IsUnsupportedLargeDrive();
    drive.sap = target->IsSAPDrive();
    drive.hvac = target->IsMVKOrMVR275Drive();
    drive.extendedStatus = target->IsExtendedStatusSet();
    drive.online = document->IsOnline();
    return drive;
}

void CMainFrame::UpdateControlPanel(int mode, int type) {
    PVN_CHECK_UI_THREAD();
    m_controlMode = mode;
    m_controlType = type;
    m_heldToolbarState = DriveToolbar::UpdateControlPanel(m_heldToolbarState, mode, type, ReadActiveDrive());
    FollowDrivePicture();
    ApplyDriveToolbarState();
    // Every status the panel shows (and every command) is a look at the drive,
    // and the boxes' Stop follows it.
    DriveRunFromPc();
    CHeldDriveStop::Follow();
    NoticeLostControl();
}

// The buttons show the active document's drive as its picture shows it now.
void CMainFrame::FollowDrivePicture() {
    const CDriveDoc* document = GetActiveDriveDoc();
    CTarget* target = document ? document->GetTarget() : nullptr;
    const CDrivePicture* picture = target ? target->GetDrivePicture() : nullptr;
    if (!picture) {
        m_driveToolbarState = m_heldToolbarState;
        return;
    }
    const DriveToolbar::Shown shown = DriveToolbar::ShownOf(
        picture->Now(), CDrivePicture::Clock::now(), CDrivePicture::CurrentAge(programcontext::StatusUpdateRate()));
    m_driveToolbarState =
        DriveToolbar::FollowPicture(m_heldToolbarState, m_controlMode, m_controlType, ReadActiveDrive(), shown);
}

void CMainFrame::NoticeLostControl() {
    // The way back from a lost drive tells what became of the control itself.
    if (m_reconnection && m_reconnection->IsRunning()) return;
    CDriveDoc* document = OnlineConnectionHolder();
    CTarget* drive = document ? document->GetTarget() : nullptr;
    CControlPanel* panel = drive ? drive->GetControlPanel() : nullptr;
    if (!panel || !panel->TakeLostControl()) return;
    CQueuedCall::Post(this, [document, watch = CDriveDoc::OpenWatch(*document)] {
        if (watch.IsOpen() && document->IsOnline()) document->TellLostControl();
    });
}

void CMainFrame::ApplyDriveToolbarState() {
    if (!m_bars) return;
    m_bars->ApplyVisibility(m_driveToolbarState);
    CDriveControlBar* bar = GetDriveControlBar();
    bar->ReferenceEdit()->setEnabled(m_driveToolbarState[DriveToolbar::ReferenceEdit].enabled);
    bar->SetSpinEnabled(m_driveToolbarState[DriveToolbar::ReferenceSpin].enabled);
    UpdateCommandUI();
}

void CMainFrame::UpdateOnlineButtons(bool online, bool clear) {
    m_onlineChecked = online;
    m_offlineChecked = !online;
    m_refreshEnabled = true;
    if (clear) {
        m_onlineChecked = m_offlineChecked = false;
        m_refreshEnabled = false;
    }
    UpdateCommandUI();
}

void CMainFrame::SetRefreshFinished(bool finished) {
    m_refreshChecked = !finished;
    UpdateCommandUI();
}

void CMainFrame::SetNewOnlineEnabled(int enabled) {
    m_newOnlineEnabled = enabled;
    RequestCommandUpdate();
}

// Status bar

void CMainFrame::SetConnectionState(int state) {
    m_connectionState = state;
    if (!m_timerPending.exchange(true)) PostFrameMessage(WM_TIMER);
}

void CMainFrame::SetDriveState(int state) {
    m_driveState = state;
    if (!m_timerPending.exchange(true)) PostFrameMessage(WM_TIMER);
}

void CMainFrame::OnTimer() {
    m_timerPending = false;
    ShowStatusPanes();
    ShowReportedErrors();
}

bool CMainFrame::ShowStatusPanes() {
    CIconStatusBar* bar = GetStatusBar();
    if (!bar) return false;
    bool changed = false;
    const auto show = [&](int state, int pane) {
        if (const std::optional<int> shown = DriveStatusTexts::ShownState(state);
            shown && bar->GetPaneState(pane) == *shown)
            return;
        changed = bar->SetPaneState(state, pane) || changed;
    };
    show(m_driveState.load(), CIconStatusBar::kDrivePane);
    show(m_connectionPane->Shown(m_connectionState.load()), CIconStatusBar::kConnectionPane);
    return changed;
}

// Work aside holds the panel's look and the posts that show the panes: what
// is shown as current ages out and the line's trouble shows while it runs.
void CMainFrame::FollowDriveAside() {
    if (CDriveStatusPanel* panel = GetStatusPanel()) panel->FollowPicture();
    ShowStatusPanes();
}

CDriveStatusPanel* CMainFrame::GetStatusPanel() const { return m_bars ? m_bars->StatusPanel() : nullptr; }

CDriveControlBar* CMainFrame::GetDriveControlBar() const { return m_bars ? m_bars->ControlBar() : nullptr; }

IDriveStatusPanel* CMainFrame::GetDriveStatusPanel() const { return GetStatusPanel(); }

IDriveControlBar* CMainFrame::GetControlBar() const { return GetDriveControlBar(); }

CCommunicationEventListener* CMainFrame::GetCommunicationEventListener() { return GetNoticeListener(); }

CSAPNoticeListener* CMainFrame::GetSAPNoticeListener() { return m_noticeHandler.get(); }

void CMainFrame::SetFirstNoticeRead() { m_noticeHandler->SetFirstRead(true); }

CIconStatusBar* CMainFrame::GetStatusBar() const { return m_bars ? m_bars->StatusBar() : nullptr; }

void CMainFrame::ShowStatusPanel(bool show) {
    // A panel not made yet is hidden already.
    if (m_bars && (show || m_bars->HasStatusPanel())) m_bars->StatusDock()->setVisible(show);
}

void CMainFrame::ToggleDriveControlPanel() {
    for (QToolBar* bar : {m_bars->DriveToolbar(), m_bars->ReferenceToolbar(), m_bars->ControlBarHolder()})
        bar->setVisible(!bar->isVisible());
}

void CMainFrame::ToggleStatusPanel() {
    CTarget* target = GetActiveTarget();
    if (!target) return;
    const bool visible = m_bars->IsStatusPanelShown();
    ShowStatusPanel(!visible);
    target->SetStatusHiddened(visible);
}

void CMainFrame::ToggleAdvancedStatus() {
    GetStatusPanel()->ToggleAdvancedStatus();
    ShowReportedErrors();
}

// Confirmations and reported errors

bool CMainFrame::ConfirmAction(UINT stringId) {
    PVN_CHECK_UI_THREAD();
    for (const Confirmation& confirmation : kConfirmations) {
        if (confirmation.question != stringId) continue;
        if ((m_settings.*confirmation.key)() == 0) return true;
        const CString question = AppTexts::Load(stringId);
        if (question.IsEmpty()) return false;
        return m_prompt.Ask(question, pvn::MB_YESNO | pvn::MB_ICONQUESTION) == pvn::IDYES;
    }
    return true;
}

void CMainFrame::ShowReportedErrors() {
    PVN_CHECK_UI_THREAD();
    if (m_errorsShown) return;
    m_errorsShown = true;
    if (CErrorStorage::IsWarning()) CWarningsReportedDlg::ReportStored(m_prompt, CWarningsReportedDlg::kWarningsMode);
    if (CErrorStorage::IsError()) CWarningsReportedDlg::ReportStored(m_prompt, CWarningsReportedDlg::kErrorsMode);
    m_errorsShown = false;
}

// Backup, restore and the I/O mapping table

void CMainFrame::UpdateBackupRestore(CCmdUI& ui) const {
    const CDriveDoc* document = GetActiveDriveDoc();
    CTarget* target = document ? document->GetTarget() : nullptr;
    if (!target) return;
    ui.Enable(CBackupDlg::MayStart(*document, *target));
}

void CMainFrame::OnBackup() {
    CDriveDoc* document = GetActiveDriveDoc();
    CTarget* target = document ? document->GetTarget() : nullptr;
    if (target && target->GetDriveInfo() && target->GetDriveInfo()->IsSAPDrive()) {
        CBackupDlg dialog(CBackupDlg::kBackup, target, document, m_prompt, this);
        dialog.DoModal();
        return;
    }
    FileChoice choice;
    choice.save = true;
    choice.defaultExtension = L".pvb";
    choice.filter = AppTexts::Load(ShellText::kBackupFilter) + L"||";
    choice.title = AppTexts::Load(ShellText::kBackupTitle);
    const std::optional<CString> path = m_prompt.ChooseFile(choice);
    if (path && document) {
        const bool wasOnline = document->IsOnline();
        if (wasOnline) {
            document->SetOnline(false);
            if (target && target->IsSAPDrive()) CCommunicationFacade::DeInit();
        }
        document->BackupParameterFile(*path);
        if (wasOnline) document->SetOnline(true);
    }
    ShowReportedErrors();
}

void CMainFrame::OnRestore() {
    CDriveDoc* document = GetActiveDriveDoc();
    CTarget* target = document ? document->GetTarget() : nullptr;
    if (target && target->GetDriveInfo() && target->GetDriveInfo()->IsSAPDrive()) {
        CBackupDlg dialog(CBackupDlg::kRestore, target, document, m_prompt, this);
        dialog.DoModal();
        return;
    }
    FileChoice choice;
    choice.defaultExtension = L".pvb";
    choice.filter = AppTexts::Load(ShellText::kBackupFilter) + L"||";
    choice.title = AppTexts::Load(ShellText::kRestoreTitle);
    if (const std::optional<CString> path = m_prompt.ChooseFile(choice)) {
        CString lower = *path;
        lower.MakeLower();
        if (lower.Right(4) != L".pvb") {
            m_prompt.Tell(AppTexts::Load(ShellText::kRestoreExtension));
            return;
        }
        bool closed = false;
        bool sap = false;
        bool runningAgreed = false;
        if (document && document->IsOnline()) {
            // A drive seen running asks before its document closes and hands it over.
            if (target && !CParameterFileLoad::AgreedToRestoreInto(*target, m_prompt)) return;
            runningAgreed = target != nullptr;
            sap = target && target->IsSAPDrive();
            document->OnCloseDocument();
            closed = true;
        }
        CDriveDoc::RestoreParameterFile(*path, runningAgreed);
        if (sap) CCommunicationFacade::DeInit();
        if (closed) {
            if (IShellApp* app = IShellApp::Get()) app->OnNewOnlineDrive();
        }
    }
    ShowReportedErrors();
}

void CMainFrame::OnShowIOMappingTable() {
    if (CDriveDoc* document = GetActiveDriveDoc()) {
        // Each command opens a window of its own; the frame refers to the newest.
        auto* dialog = new CIOMappingDlg(document->GetTarget(), this);
        m_ioMappingDlg = dialog;
        dialog->show();
    }
    ShowReportedErrors();
}

// External applications

void CMainFrame::PrepareExternalApplications(QMenu* menu) {
    CDriveDoc* document = GetActiveDriveDoc();
    CTarget* target = document ? document->GetTarget() : nullptr;
    CDriveInfo* info = target ? target->GetDriveInfo() : nullptr;
    if (!info) return;
    const bool runnable = !document->IsMonitoring() && target->IsRemote();
    for (int n = 1; n <= 2; ++n) {
        const CExternalApplication::MenuItem item =
            CExternalApplication::Item(n, *info, document->IsOnline(), [](const CString& path) {
                return CDriveBuilder::IsFile(path) != 0;
            });
        m_extAppAvailable[n - 1] = item.available && runnable;
        const UINT id = n == 1 ? Cmd::ExtApp1 : Cmd::ExtApp2;
        for (QAction* action : menu->actions())
            if (CommandId(action) == id) action->setText(ToQString(item.text));
    }
}

void CMainFrame::OnExtApp(int n) {
    CTarget* target = GetActiveTarget();
    CDriveInfo* info = target ? target->GetDriveInfo() : nullptr;
    if (info) RunExternalApplication(n == 1 ? info->GetExtApp1() : info->GetExtApp2());
}

void CMainFrame::RunExternalApplication(const CString& application) {
    CDriveDoc* document = GetActiveDriveDoc();
    if (!document || !document->GetTarget()) return;
    CExternalApplication(m_prompt).Run(*document, application);
}

// Settings dialogs

void CMainFrame::OnCommSettings() {
    CCommSettingsDlg dialog(m_settings, m_prompt);
    dialog.exec();
    ShowReportedErrors();
}

void CMainFrame::OnConfirmationOptions() {
    CConfirmationOptionsDlg dialog(m_settings);
    dialog.exec();
    ShowReportedErrors();
}

// Posted messages

void CMainFrame::OnAppMessage(UINT message, quintptr wParam) {
    switch (message) {
    case WM_TIMER: OnTimer(); break;
    case WM_APP_DRIVE_LOST: OnDriveLost(); break;
    case WM_APP_REIDENTIFY: OnReidentify(); break;
    case WM_APP_HIDE_RECONNECT: OnHideReconnect(); break;
    case WM_APP_DRIVE_NOTICE: OnDriveNotice(); break;
    case WM_APP_POLL_NOTICES: OnPollNotices(); break;
    case WM_APP_READ_SAP_VERSION: OnReadSAPVersion(static_cast<WORD>(wParam & 0xFFFF)); break;
    case WM_APP_CLOSE_SP_TOOL: OnCloseSPTool(); break;
    default: qCDebug(lcMainFrame) << "message" << message << "has no handler"; break;
    }
    RequestCommandUpdate();
}

// The search starts before anything stored is reported: the report's box waits
// for the user, the search and the Stop it sends again do not.
void CMainFrame::OnDriveLost() {
    // The document that lost its drive, whichever window is active. A wizard
    // works on the drive object the search would replace: the search waits
    // until it is closed (the panel greys meanwhile, and F12 still stops).
    if (CDriveDoc* document = OnlineConnectionHolder()) {
        if (document->IsWizardOpen()) document->NoteDriveLostInWizard();
        else m_reconnection->Start(document);
    }
    ShowReportedErrors();
}

// Re-identifying closes the document and opens the drive anew. A drive that
// went meanwhile gets the reconnection as any lost drive does (it builds the
// drive anew, and nothing is closed); otherwise what exit asks comes first
// (the drive in local control, a trace no file holds), Cancel keeps everything,
// and what exit does follows, before the document closes.
void CMainFrame::OnReidentify() {
    // The drive online is meant, also while none of its windows is active.
    CDriveDoc* document = GetActiveDriveDoc();
    if (!document || !document->IsOnline()) document = OnlineConnectionHolder();
    // Asked while the drive is searched for: it follows once the drive is back.
    if (m_reconnection->IsRunning()) {
        m_reidentifyAfterReconnection = true;
        return;
    }
    if (!document || !document->IsOnline()) return;
    CTarget* drive = document->GetTarget();
    // Only a drive that did not answer is searched for: one that answered, even
    // with a refusal, is there. The re-identification follows once it is back.
    DWORD silentMs = 0;
    if (drive && !drive->UpdateDriveStatus() && CCommunicationFacade::GetUnansweredOperations(silentMs) > 0) {
        m_reidentifyAfterReconnection = m_reconnection->Start(document);
        return;
    }
    const CDriveDoc::OpenWatch watch(*document);
    CProgramExit leaving(
        m_prompt, {document},
        [](CDriveDoc& each) -> CMonitorController* {
            CMonitorView* view = MonitorWindow::FindView(each);
            return view ? view->Controller() : nullptr;
        },
        CProgramExit::Reidentify());
    // A re-identification the user declines is said, so that no earlier box
    // that announced it stands uncorrected.
    const auto kept = [&] {
        if (watch.IsOpen()) m_prompt.Tell(AppTexts::Load(ShellText::kNotReidentified), pvn::MB_ICONWARNING);
    };
    if (!leaving.Ask()) return kept();
    if (!watch.IsOpen() || !document->IsOnline()) return;
    if (!leaving.CarryOut()) return kept();
    if (!watch.IsOpen()) return;
    document->OnCloseDocument();
    if (IShellApp* app = IShellApp::Get()) app->OnNewOnlineDrive();
}

void CMainFrame::SetReconnectWindow(QWidget* window) {
    m_reconnectWindow = window;
    if (window || !std::exchange(m_reidentifyAfterReconnection, false)) return;
    // Posted: the reconnection ends first. A document it did not bring back
    // online is not re-identified (OnReidentify).
    PostFrameMessage(WM_APP_REIDENTIFY);
}

// Hidden, the reconnection window would hand the activation to its parent, the
// main window, and the way back's questions would open there, behind a tool
// the user worked in: that window comes forward again first.
void CMainFrame::OnHideReconnect() {
    if (!m_reconnectWindow) return;
    m_reconnectWindow->hide();
    m_reconnection->ReturnToWindowWorkedIn();
}

void CMainFrame::OnDriveNotice() {
    // One question at a time: notices arriving while it is open are dropped.
    if (m_askingStructureChanged) return;
    m_askingStructureChanged = true;
    const int answer = m_prompt.Ask(AppTexts::Load(ShellText::kStructureChanged), pvn::MB_YESNO | pvn::MB_ICONQUESTION);
    if (answer == pvn::IDYES) PostFrameMessage(WM_APP_REIDENTIFY);
    m_askingStructureChanged = false;
}

void CMainFrame::OnPollNotices() { m_noticeHandler->OnPollRequested(); }

void CMainFrame::OnReadSAPVersion(WORD notice) { m_noticeHandler->HandleSingleNotice(notice); }

void CMainFrame::OnCloseSPTool() {
    if (CDocument* document = GetActiveDocument()) CloseSPTools(*document);
}

void CMainFrame::CloseSPTools(CDocument& document) {
    const std::vector<CView*> views = document.GetViews();
    for (CView* view : views) {
        CFrameWnd* frame = dynamic_cast<CSPFormView*>(view) ? view->GetParentFrame() : nullptr;
        if (!frame) continue;
        frame->GetFrameWidget()->hide();
        frame->DestroyFrame();
    }
}

void CMainFrame::OnDriveGoing(CTarget& drive) {
    if (m_bars && m_bars->HasStatusPanel() && GetStatusPanel()->GetTarget() == &drive) GetStatusPanel()->Detach();
    if (CDriveControlBar* bar = GetDriveControlBar(); bar && bar->GetTarget() == &drive) bar->SetTarget(nullptr);
}

// Help

void CMainFrame::WinHelp(DWORD context) {
    CWinApp* app = CWinApp::Current();
    const CString helpFile = app ? app->GetHelpFilePath() : CString();
    CHelpDisplay help(m_prompt, IShellApp::Get() ? IShellApp::Get()->GetHelpOpener() : CHelpDisplay::Opener());
    if (context) help.ShowContext(helpFile, context);
    else help.ShowDefault(helpFile);
}

// Menus per active window

void CMainFrame::SetMenu(UINT menuId) {
    if (menuId == m_menuId) return;
    m_menuId = menuId;
    CShellMenus::Build(*this, menuBar(), menuId);
    RequestCommandUpdate();
}

void CMainFrame::OnActiveChildChanged(CMDIChildWnd* child) {
    SetMenu(child ? child->property("pvnTemplate").toUInt() : CShellMenus::kMainMenu);
    // Any window of the document online (browser, monitor) gives back its drive's controls.
    const CDriveDoc* document = GetActiveDriveDoc();
    CTarget* target = document ? document->GetTarget() : nullptr;
    if (target && document->IsConnectionBlocked() == 0 && document->IsOnline())
        UpdateControlPanel(target->IsLocal() ? DriveToolbar::kLocal : DriveToolbar::kRemote, document->GetDriveType());
}

CDriveDoc* CMainFrame::OnlineConnectionHolder() const {
    const IShellApp* app = IShellApp::Get();
    CMultiDocTemplate* browsers = app ? app->GetBrowserTemplate() : nullptr;
    if (!browsers) return GetActiveDriveDoc();
    for (CDocument* document : browsers->GetDocuments())
        if (auto* drive = dynamic_cast<CDriveDoc*>(document))
            if (CDriveDoc* holder = drive->OnlineConnectionHolder()) return holder;
    return nullptr;
}

CDriveDoc* CMainFrame::DriveRunFromPc() {
    // While the drive is searched for, nothing is known of it (the drive object
    // found may not have been read yet): what was known stands.
    if (m_reconnection && m_reconnection->IsRunning()) {
        CDriveDoc* searched = m_reconnection->Document();
        return searched && searched->GetTarget() && searched->PcRun().RunsFromPc() ? searched : nullptr;
    }
    CDriveDoc* document = OnlineConnectionHolder();
    CTarget* target = document ? document->GetTarget() : nullptr;
    if (!target) return nullptr;
    // The drive's picture tells whether it runs, and from where: a run it
    // shows under the PC's control is the PC's whatever the toolbar holds (the
    // answers to taking control lost, the drive took it); where the drive
    // reports no control place, the control the program holds decides. A
    // wizard's pages run the drive from the PC too (its launch refuses a
    // running drive): a run seen while one is open is the PC's. Where the
    // picture has nothing current, what was known stands.
    CPcRun& run = document->PcRun();
    const bool runBefore = run.RunsFromPc();
    const bool heldLocal = m_controlMode == DriveToolbar::kLocal;
    if (const CDrivePicture* picture = target->GetDrivePicture()) {
        run.Look(picture->Now(), CDrivePicture::Clock::now(),
                 CDrivePicture::CurrentAge(programcontext::StatusUpdateRate()), heldLocal, document->IsWizardOpen());
    } else {
        const bool fromPc = heldLocal || document->IsWizardOpen();
        if (fromPc || run.RunsFromPc()) run.Saw(fromPc, target->IsRunning());
    }
    // A run begun past the toolbar's Start (a wizard's test run): what the last
    // Stop came to no longer tells the drive.
    if (!runBefore && run.RunsFromPc()) statusBar()->clearMessage();
    return run.RunsFromPc() ? document : nullptr;
}

void CMainFrame::LookAtWizardRun() {
    CDriveDoc* document = OnlineConnectionHolder();
    CTarget* target = document && document->IsWizardOpen() ? document->GetTarget() : nullptr;
    // Only a wizard whose drive keeps its status reads runs the motor.
    if (!target || !CWizardLaunch::KeepsStatusUpdates(*target)) return;
    CControlPanel* panel = target->GetControlPanel();
    // A drive whose status cannot be read may run (its start's answers lost):
    // the Stop the user asks for goes to it all the same.
    if (panel && !panel->LookAtDrive().read) document->PcRun().Saw(true, true);
}

bool CMainFrame::IsBlockedByModal() const {
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->window() != window();
}

CDriveDoc* CMainFrame::HolderOfRunningLocalDrive() const {
    CDriveDoc* holder = OnlineConnectionHolder();
    CTarget* target = holder ? holder->GetTarget() : nullptr;
    return target && target->IsLocal() && target->IsRunning() ? holder : nullptr;
}

// Closing

// Before the program lets go of the drives: every question that can keep the
// program open (drives in local control, traces no file holds, the documents'
// save questions) comes first; only then are traces saved and drives handed over.
bool CMainFrame::CanClose() {
    std::vector<CDriveDoc*> documents;
    if (CWinApp* app = CWinApp::Current())
        for (const auto& docTemplate : app->GetDocTemplates())
            for (CDocument* document : docTemplate->GetDocuments())
                if (auto* drive = dynamic_cast<CDriveDoc*>(document)) documents.push_back(drive);
    CProgramExit leaving(m_prompt, documents, [](CDriveDoc& document) -> CMonitorController* {
        CMonitorView* view = MonitorWindow::FindView(document);
        return view ? view->Controller() : nullptr;
    });
    if (!leaving.Ask()) return false;
    CWinApp* app = CWinApp::Current();
    if (app && !app->SaveAllModified()) return false;
    return leaving.CarryOut();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!CanClose()) {
        event->ignore();
        return;
    }
    if (m_bars && m_bars->HasStatusPanel()) GetStatusPanel()->Detach();
    if (CView* view = GetActiveView()) view->OnMainFrameClosing();
    // The documents' save questions were asked with the others.
    if (CWinApp* app = CWinApp::Current()) app->CloseAllDocuments();
    event->accept();
    m_closed = true;
}
