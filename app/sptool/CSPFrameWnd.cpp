/*
 * Puts the tool's window together from its menus, two command bars and a status bar, and sends
 * their commands down one path: the active view is offered a command first, then the frame's own
 * map. The way back is UpdateCommandUI, which asks the same two for each command's state and sets
 * the actions to match. The bars are torn down and rebuilt as a set, and their actions leave
 * m_actions as they die. Closing is two-stage: DestroyFrame takes the window apart and sets
 * m_destroying, but the object is deleted only when no command or sheet of it is still running,
 * which m_busy counts.
 */
#include "CSPFrameWnd.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolBar>

#include "CAppSettings.h"
#include "CDocument.h"
#include "CDriveDoc.h"
#include "CLibraryFrame.h"
#include "CMDIFrameWnd.h"
#include "IRunningProgram.h"
#include "CPleaseWaitDlg.h"
#include "CSPFormView.h"
#include "CSPSheetWindow.h"
#include "CSPStatusBarWidget.h"
#include "CSPUserPrompt.h"
#include "CTarget.h"
#include "CView.h"
#include "CommandIds.h"
#include "QtText.h"
#include "SPBrowserFlags.h"
#include "SPParameterBinding.h"
#include "SPProgrammeShape.h"
#include "SPStateLayout.h"
#include "SPTextIds.h"
#include "UiThread.h"

namespace {
// Period at which command states are asked for again, so a button follows a change in the drive
// within about half a second without being told of it.
constexpr int kIdleUpdateMs = 500;
// Menu titles the shell's menus already have.
constexpr UINT kFileMenu = 10010, kViewMenu = 10011, kHelpMenu = 10013, kDriveMenu = 10014;

QString FrameText(UINT id) { return ToQString(CLibraryFrame::LoadText(id)); }
// The menu texts are consecutive ids and the argument is the position in that run, so a text
// inserted in the middle shifts the number of each later one.
UINT MenuText(int item) { return sptext::kFirstMenuItem + static_cast<UINT>(item); }

struct MenuItem {
    UINT command;   // 0: a separator
    UINT text;
};
struct MenuPopup {
    UINT title;
    std::vector<MenuItem> items;
};

// The dialogs' entries take texts 4 upwards, one each, and Upload all has the fixed number 15.
// That leaves 4 to 14, room for eleven dialogs; a twelfth would show the upload's text.
std::vector<MenuPopup> ToolMenu() {
    std::vector<MenuItem> common;
    int text = 4;   // the dialogs' entries follow Copy diagram
    for (const CSPCommonSettingsDialogs::Entry& entry : CSPCommonSettingsDialogs::Entries())
        common.push_back({entry.command, MenuText(text++)});
    return {{kFileMenu, {{Cmd::SPPrintStateDiagram, MenuText(0)}, {Cmd::SPPrintCommonSettings, MenuText(1)},
                         {0, 0}, {Cmd::SPClose, MenuText(2)}}},
            {sptext::kEditMenu, {{Cmd::SPCopyDiagram, MenuText(3)}}},
            {sptext::kCommonSettingsMenu, common},
            {kDriveMenu, {{Cmd::SPUploadAll, MenuText(15)}, {Cmd::SPDownloadAll, MenuText(16)}}},
            {kViewMenu, {{Cmd::SPToolbar, MenuText(17)}}},
            {kHelpMenu, {{Cmd::SPHelp, MenuText(18)}}}};
}

struct ToolButton {
    UINT command;
    const char* image;
};
constexpr ToolButton kToolButtons[] = {{Cmd::SPStart, ":/sptool/toolbar/start.svg"},
                                       {Cmd::SPStop, ":/sptool/toolbar/stop.svg"},
                                       {Cmd::SPPause, ":/sptool/toolbar/pause.svg"},
                                       {Cmd::SPReset, ":/sptool/toolbar/reset.svg"}};

// Draws the image at twice its default size, so one of 24 x 24 becomes a 48 x 48 pixmap that stays
// sharp when scaled. A resource that can't be read gives an empty icon, and the button keeps its
// text.
QIcon Picture(const char* resource) {
    QSvgRenderer renderer{QString::fromLatin1(resource)};
    if (!renderer.isValid()) return {};
    QPixmap pixmap(renderer.defaultSize() * 2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return QIcon(pixmap);
}

// Piece n (0: status-bar line, 1: tool tip) of a command's prompt text.
QString PromptPart(UINT command, int part) {
    // A text without a line break has only part 0, so asking for its tool tip gives an empty
    // string.
    const QStringList parts = FrameText(command).split(QLatin1Char('\n'));
    return part < parts.size() ? parts[part] : QString();
}
} // namespace

// The tool is given functions, not values: online state and browser flags are looked up in the
// document at each call, and before a document is attached they answer offline and null.
CSPFrameWnd::CSPFrameWnd(QWidget* parent)
    : QMainWindow(parent), m_prompt(SPMakeApplicationPrompt()), m_tool([this] { return IsDocumentOnline(); }, [this] { return DocumentBrowserFlags(); }),
      m_dialogs(m_tool, *m_prompt), m_runControl(m_tool), m_runCommands(m_runControl, *m_prompt),
      m_idleUpdate(new QTimer(this)) {
    // Closing must not delete the window by itself; DestroyFrame and Busy decide when it may go.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(FrameText(sptext::kToolTitle));
    BuildMenu();
    MapCommands();
    auto* commandHelp = new QAction(this);
    commandHelp->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    connect(commandHelp, &QAction::triggered, this, [this] {
        if (CSPFormView* view = GetSPView()) view->OnCommandHelp(0);
    });
    addAction(commandHelp);
    connect(m_idleUpdate, &QTimer::timeout, this, [this] {
        if (isVisible()) UpdateCommandUI();
    });
    m_idleUpdate->start(kIdleUpdateMs);
}

// The base class deletes the menus once the members are gone. An action still connected would then
// run the handler from MakeAction, which searches m_actions.
CSPFrameWnd::~CSPFrameWnd() {
    // The menu's actions go after the frame's members: they tell nobody.
    for (auto& [id, action] : m_actions) disconnect(action, nullptr, this, nullptr);
    m_actions.clear();
    DestroyBars();
    Detach();
}

void CSPFrameWnd::AddToMainFrame(CMDIFrameWnd& main) {
    // A window of its own, owned by the main window: it stays above it and goes with it.
    setParent(&main, Qt::Window);
    setGeometry(kPlacement);
}

void CSPFrameWnd::ActivateFrame() {
    // A window whose opening was cancelled is not shown.
    if (m_destroying) return;
    show();
    raise();
    activateWindow();
}

// Takes the window apart once; m_destroying is set first so that calls coming back in from the
// view or a closing dialog do nothing. The view is told before Detach, as GetSPView can't find it
// afterwards.
void CSPFrameWnd::DestroyFrame() {
    PVN_CHECK_UI_THREAD();
    if (m_destroying) return;
    m_destroying = true;
    if (CSPFormView* view = GetSPView()) view->DestroyWindow();
    m_idleUpdate->stop();
    DestroyBars();
    // A dialog opened on the window (the sheet, a settings or print dialog) ends
    // with it; its modal loop returns once control is back in it.
    for (QDialog* dialog : findChildren<QDialog*>())
        if (dialog->isVisible()) dialog->reject();
    hide();
    Detach();
    // With a command still on the stack the deletion is left to Busy. Example: Edit runs through
    // RouteCommand (1) and ShowStatePage (2) when the drive goes; the sheet is rejected, the two
    // return, and the count reaching 0 deletes the window.
    if (m_busy == 0) deleteLater();
}

// Held on the stack for as long as a step may run a modal loop. A null frame is allowed and counts
// nothing.
CSPFrameWnd::Busy::Busy(CSPFrameWnd* frame) : m_frame(frame) {
    if (m_frame) ++m_frame->m_busy;
}

CSPFrameWnd::Busy::~Busy() {
    if (!m_frame) return;
    // The last step to return deletes a window that was destroyed meanwhile.
    if (--m_frame->m_busy == 0 && m_frame->m_destroying) m_frame->deleteLater();
}

// Everything that holds the drive gives it up, and the frame's own pointers are cleared, before
// DestroyFrame runs. Code that runs while the dialogs close therefore finds no target here.
void CSPFrameWnd::LetDriveGo() {
    PVN_CHECK_UI_THREAD();
    if (m_statusWidget) m_statusWidget->Bar().DestroyWindow();
    m_runControl.LetGo();
    // Nothing is stored as an open dialog closes (DestroyFrame closes it).
    m_dialogs.Abandon();
    if (m_sheet) m_sheet->Abandon();
    m_statusParameter = nullptr;
    m_target = nullptr;
    DestroyFrame();
}

void CSPFrameWnd::ResumeStatusUpdates() {
    if (m_statusWidget && m_target && !m_destroying) m_statusWidget->Bar().ResumeUpdates();
}

void CSPFrameWnd::ShowStateUnknown() {
    if (m_statusWidget && !m_destroying) m_statusWidget->Bar().ShowStateUnknown();
}

// Without a status bar the answer is false.
bool CSPFrameWnd::IsStateUnknown() const { return m_statusWidget && m_statusWidget->Bar().ShowsStateUnknown(); }

void CSPFrameWnd::BuildMenu() {
    for (const MenuPopup& popup : ToolMenu()) {
        QMenu* menu = menuBar()->addMenu(FrameText(popup.title));
        for (const MenuItem& item : popup.items) {
            if (item.command == 0) {
                menu->addSeparator();
                continue;
            }
            menu->addAction(MakeAction(item.command, FrameText(item.text), menu, false));
        }
        // Refreshed as the menu opens, so it doesn't show states left from the last timer tick.
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
    }
}

// A command can have a menu action and a toolbar action under the same id, which is why m_actions
// is a multimap and pvnToolbar tells the two apart.
QAction* CSPFrameWnd::MakeAction(UINT id, const QString& text, QObject* parent, bool toolbar) {
    auto* action = new QAction(text, parent);
    action->setProperty("pvnCommand", id);
    action->setProperty("pvnToolbar", toolbar);
    action->setStatusTip(PromptPart(id, 0));
    if (toolbar) action->setToolTip(PromptPart(id, 1));
    m_actions.emplace(id, action);
    connect(action, &QAction::triggered, this, [this, id] {
        // The state is asked for again at the click, because what the action shows may be up to
        // one timer period old. A command nobody has a rule for counts as enabled.
        if (QueryCommand(id).Enabled().value_or(true)) RouteCommand(id);
        // Qt flips the mark of a checkable action on the click itself; this sets it back to the
        // real state, for instance when a pause was not carried out.
        UpdateCommandUI();
    });
    // Rebuilding the bars deletes their actions. Each is taken out here by its address, or
    // UpdateCommandUI would go on to use a deleted action.
    connect(action, &QObject::destroyed, this, [this](QObject* gone) {
        for (auto it = m_actions.begin(); it != m_actions.end(); ++it)
            if (it->second == gone) {
                m_actions.erase(it);
                return;
            }
    });
    return action;
}

// A command mapped here without a MapUpdate, such as the transfers or Edit state, gets no state
// from the frame and so stays enabled unless the view answers for it.
void CSPFrameWnd::MapCommands() {
    MapCommand(Cmd::SPToolbar, [this] {
        // Hides or shows both the toolbar and the Force State bar; the status bar is rebuilt in
        // either case.
        m_toolbarVisible = !m_toolbarVisible;
        CreateBars();
    });
    MapUpdate(Cmd::SPToolbar, [this](CCmdUI& ui) { ui.SetCheck(m_toolbarVisible ? 1 : 0); });
    MapCommand(Cmd::SPStart, [this] { m_runCommands.OnStart(); });
    MapCommand(Cmd::SPPause, [this] { m_runCommands.OnPause(); });
    MapCommand(Cmd::SPStop, [this] { m_runCommands.OnStop(); });
    MapCommand(Cmd::SPReset, [this] { m_runCommands.OnReset(); });
    MapCommand(Cmd::SPForceState, [this] { OnForceState(); });
    MapUpdate(Cmd::SPStart, [this](CCmdUI& ui) { ui.Enable(m_runCommands.States().startEnabled); });
    MapUpdate(Cmd::SPStop, [this](CCmdUI& ui) { ui.Enable(m_runCommands.States().stopEnabled); });
    MapUpdate(Cmd::SPPause, [this](CCmdUI& ui) {
        const SPRunCommandStates states = m_runCommands.States();
        ui.Enable(states.pauseEnabled);
        ui.SetCheck(states.pauseChecked ? 1 : 0);
    });
    MapUpdate(Cmd::SPReset, [this](CCmdUI& ui) { ui.Enable(m_runCommands.States().resetEnabled); });
    MapUpdate(Cmd::SPForceState, [this](CCmdUI& ui) { ui.Enable(m_runCommands.States().forceStateEnabled); });
    MapCommand(Cmd::SPEditState, [this] { OnEditState(); });
    // The id is captured by value, since the handler runs long after the loop's entry is out of
    // scope.
    for (const CSPCommonSettingsDialogs::Entry& entry : CSPCommonSettingsDialogs::Entries())
        MapCommand(entry.command, [this, command = entry.command] { m_dialogs.OnCommand(command, this); });
    MapUpdate(CSPCommonSettingsDialogs::kPositionCountersCommand, [this](CCmdUI& ui) {
        ui.Enable(m_dialogs.IsCommandEnabled(CSPCommonSettingsDialogs::kPositionCountersCommand));
    });
    MapCommand(Cmd::SPUploadAll, [this] { CSPTransferAll(*this, Prompt()).UploadAll(m_target); });
    MapCommand(Cmd::SPDownloadAll, [this] { CSPTransferAll(*this, Prompt()).DownloadAll(m_target); });
    MapCommand(Cmd::SPCopyDiagram, [this] {
        if (CSPFormView* view = GetSPView()) view->CopyDiagram();
    });
    MapCommand(Cmd::SPPrintCommonSettings, [this] { m_dialogs.OnPrintCommonSettings(this); });
    MapCommand(Cmd::SPClose, [this] { close(); });
    MapCommand(Cmd::Help, [] {});   // the frame's own help command does nothing
}

// Returns false when neither view nor frame handles the id, or when the window is being destroyed.
// A null second argument to OnCmdMsg runs the command; QueryCommand passes a CCmdUI to ask for its
// state instead.
bool CSPFrameWnd::RouteCommand(UINT id) {
    PVN_CHECK_UI_THREAD();
    if (m_destroying) return false;
    const Busy busy(this);
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(id, nullptr)) return true;
    return OnCmdMsg(id, nullptr);
}

// The view's answer is final where it gives one. If neither answers, Enabled and Checked stay
// empty, which callers must tell apart from false.
CCmdUI CSPFrameWnd::QueryCommand(UINT id) {
    CCmdUI state(id);
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(id, &state)) return state;
    OnCmdMsg(id, &state);
    return state;
}

void CSPFrameWnd::UpdateCommandUI() {
    if (m_destroying) return;
    // The loop runs over a copy, so an entry added to or taken from m_actions meanwhile doesn't
    // upset the iteration.
    const std::multimap<UINT, QAction*> actions = m_actions;
    for (const auto& [id, action] : actions) {
        const CCmdUI state = QueryCommand(id);
        if (state.Enabled()) action->setEnabled(*state.Enabled());
        if (state.Checked()) {
            // An action shows a mark only if it is checkable, so commands become so when a check
            // state is first reported; the others stay plain.
            action->setCheckable(true);
            action->setChecked(*state.Checked());
        }
    }
    // The Force State button is a push button, not an action in m_actions, so it needs its own
    // update.
    if (m_forceButton) m_forceButton->setEnabled(QueryCommand(Cmd::SPForceState).Enabled().value_or(true));
}

// Null when there is no such action, as for toolbar actions while the toolbar is hidden.
QAction* CSPFrameWnd::CommandAction(UINT id, bool toolbar) const {
    for (auto [it, end] = m_actions.equal_range(id); it != end; ++it)
        if (it->second->property("pvnToolbar").toBool() == toolbar) return it->second;
    return nullptr;
}

CSPFormView* CSPFrameWnd::GetSPView() const { return dynamic_cast<CSPFormView*>(GetActiveView()); }

bool CSPFrameWnd::InitCommonSettingsDialogs() {
    m_dialogs.SetTarget(m_target);
    return true;
}

// The sheet is made even without a drive, but then has no pages. Detect must come before the last
// state, the count and the layout are read, as all three come from the shape. With a last state of
// 7, pages 0 to 7 are added; SP_MAX_STATES caps the index.
void CSPFrameWnd::CreateStateSheet() {
    m_sheet = std::make_unique<CSPSheet>(m_tool, Prompt());
    if (!m_target || !m_target->GetDriveInfo()) return;
    m_sheet->SetTarget(m_target);
    SPProgrammeShape& shape = m_tool.Shape();
    shape.Detect(m_target);
    const int lastState = shape.LastState();
    m_sheet->SetStateCount(shape.StateCount());
    for (int i = 0; i <= lastState && i < SP_MAX_STATES; ++i) {
        m_pages[i].SetParameters(SPStateParameterNumbers(i, lastState, shape.Layout()));
        m_sheet->AddPage(&m_pages[i]);
        m_pages[i].SetSheet(m_sheet.get());
    }
}

// Returns only when the modal sheet is closed. It counts itself busy too, as the caller need not
// have come through RouteCommand.
void CSPFrameWnd::ShowStatePage(int index) {
    if (m_destroying) return;
    const Busy busy(this);
    if (m_sheet && m_sheet->SetActivePage(index)) CSPSheetWindow::DoModal(*m_sheet, this);
}

// The parameter is looked up before the bars are made because MakeStatusBar hands it to the status
// bar. If it isn't found the bars are still built and the warnings follow; without a root group
// there are no bars at all.
void CSPFrameWnd::InitBars() {
    CParameterGroup* root = SPGetRootGroup(m_target);
    if (!root) return;
    const bool found = SPFindParameterAlone(root, m_statusParameter, L"0167");
    CreateBars();
    if (!found) SPShowWarningsReported(Prompt());
}

// Binding is tried only once the numbers are accepted; a failure of either step shows the warnings
// once and returns false.
bool CSPFrameWnd::InitRunControl(const CString& reset, const CString& start, const CString& pause,
                                 const CString& force) {
    m_runControl.SetTarget(m_target);
    bool bound = m_runControl.SetParameterNumbers(reset, start, pause, force);
    if (bound) bound = m_runControl.BindParameters();
    if (!bound) SPShowWarningsReported(Prompt());
    return bound;
}

void CSPFrameWnd::DestroyBars() {
    // The bars' own widgets and actions go with them.
    for (QToolBar* bar : {m_toolbar.data(), m_forceBar.data(), m_statusBar.data()}) {
        if (!bar) continue;
        removeToolBar(bar);
        delete bar;
    }
}

// The order matters: the status bar starts a new row only if the toolbar already exists, and the
// Force State rule looks at the button just made.
void CSPFrameWnd::CreateBars() {
    DestroyBars();
    if (m_toolbarVisible) {
        MakeToolBar();
        MakeForceStateBar();
    }
    MakeStatusBar();
    if (m_toolbarVisible && m_stateList) m_stateList->setCurrentIndex(0);
    UpdateForceStateAvailability();
    UpdateCommandUI();
}

void CSPFrameWnd::MakeToolBar() {
    m_toolbar = new QToolBar(FrameText(sptext::kToolbarName), this);
    m_toolbar->setObjectName(QStringLiteral("SPToolbar"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const ToolButton& button : kToolButtons) {
        // The button's label is the tool tip part of the prompt. With the toolbar as parent, the
        // action dies with the bar and drops out of m_actions.
        QAction* action = MakeAction(button.command, PromptPart(button.command, 1), m_toolbar, true);
        action->setIcon(Picture(button.image));
        m_toolbar->addAction(action);
    }
    addToolBar(Qt::TopToolBarArea, m_toolbar);
}

void CSPFrameWnd::MakeForceStateBar() {
    m_forceBar = new QToolBar(FrameText(sptext::kForceStateBarName), this);
    m_forceBar->setObjectName(QStringLiteral("SPForceStateBar"));
    auto* bar = new QWidget(m_forceBar);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 0, 4, 0);
    m_stateList = new QComboBox(bar);
    // Entries read 1 to StateCount while their index starts at 0, so the entry for 3 is index 2
    // and opens page 2. The shape must have been detected before this for the count to fit the
    // drive.
    for (int state = 1; state <= m_tool.Shape().StateCount(); ++state)
        m_stateList->addItem(ToQString(CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(sptext::kForceStateEntry),
                                                                 L"REPLACE", CString::FormatC(L"%d", state))));
    m_forceButton = new QPushButton(FrameText(sptext::kForceStateButton), bar);
    auto* edit = new QPushButton(FrameText(sptext::kEditButton), bar);
    connect(m_forceButton, &QPushButton::clicked, this, [this] {
        if (QueryCommand(Cmd::SPForceState).Enabled().value_or(true)) RouteCommand(Cmd::SPForceState);
        UpdateCommandUI();
    });
    connect(edit, &QPushButton::clicked, this, [this] { RouteCommand(Cmd::SPEditState); });
    layout->addWidget(m_stateList);
    layout->addWidget(m_forceButton);
    layout->addWidget(edit);
    m_forceBar->addWidget(bar);
    addToolBar(Qt::TopToolBarArea, m_forceBar);
}

void CSPFrameWnd::MakeStatusBar() {
    m_statusBar = new QToolBar(FrameText(sptext::kStatusBarName), this);
    m_statusBar->setObjectName(QStringLiteral("SPStatusBar"));
    m_statusWidget = new CSPStatusBarWidget(m_tool, Prompt(), m_statusBar);
    m_statusBar->addWidget(m_statusWidget);
    // Below the toolbar and the Force State bar, which need the width of the window.
    if (m_toolbar) addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_statusBar);
    CSPStatusBar& status = m_statusWidget->Bar();
    status.SetStatusParameter(m_statusParameter);
    status.UpdateStatus();
    // Without settings no rate is passed, and StartUpdates is left to choose.
    CAppSettings* settings = IRunningProgram::Get().GetSettings();
    status.StartUpdates(settings ? std::optional<WORD>(settings->GetSPToolStatusUpdateRate()) : std::nullopt);
}

// The command counts the bar as shown only when the toolbar is on and the button exists, so hiding
// the toolbar also changes whether a state can be forced.
void CSPFrameWnd::UpdateForceStateAvailability() {
    m_runCommands.SetForceStateBarShown(m_toolbarVisible && m_forceButton);
    m_runCommands.UpdateForceStateAvailability();
}

void CSPFrameWnd::OnEditState() {
    // An index of -1 means nothing is selected, and no sheet opens.
    if (m_stateList && m_stateList->currentIndex() != -1) ShowStatePage(m_stateList->currentIndex());
}

void CSPFrameWnd::OnForceState() {
    m_runCommands.OnForceState(m_stateList != nullptr, m_stateList ? m_stateList->currentIndex() : -1);
}

void CSPFrameWnd::OnSetFocus() {
    if (m_destroying) return;
    if (CSPFormView* view = GetSPView()) view->UpdateDiagram();
    UpdateForceStateAvailability();
    UpdateCommandUI();
}

// Marks the document's flags while the user is in another window; without a drive document there
// is nothing to mark.
void CSPFrameWnd::OnKillFocus() {
    if (SPBrowserFlags* flags = DocumentBrowserFlags()) flags->refreshPending = 1;
}

// Qt sends the same event for gaining and losing activation, so isActiveWindow tells which it was.
// A sheet opened on the window takes activation and gives it back, so the diagram is also rebuilt
// after an edit.
void CSPFrameWnd::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || m_destroying) return;
    if (isActiveWindow()) OnSetFocus();
    else OnKillFocus();
}

void CSPFrameWnd::closeEvent(QCloseEvent* event) {
    CDocument* document = GetActiveDocument();
    if (m_destroying || !document) {
        QMainWindow::closeEvent(event);
        return;
    }
    // With a document attached the close is refused here and handed to CloseByUser, so Qt doesn't
    // hide the window on its own.
    event->ignore();
    CloseByUser(*document);
}

bool CSPFrameWnd::IsDocumentOnline() const {
    const auto* document = dynamic_cast<const CDriveDoc*>(GetActiveDocument());
    return document && document->IsOnline();
}

// Points into the document, so it is fetched anew for each use and may be null.
SPBrowserFlags* CSPFrameWnd::DocumentBrowserFlags() const {
    auto* document = dynamic_cast<CDriveDoc*>(GetActiveDocument());
    return document ? &document->BrowserFlags() : nullptr;
}

bool CSPFrameWnd::CheckConnection() { return CDriveDoc::CheckConnection(); }

// A box not owned by the frame has no parent window. A box from an earlier call is replaced.
void CSPFrameWnd::ShowPleaseWait(const CString& text, bool ownedByFrame) {
    m_pleaseWait = std::make_unique<CPleaseWaitDlg>(ownedByFrame ? this : nullptr);
    m_pleaseWait->Show(text);
}

// May be called with no box showing.
void CSPFrameWnd::ClosePleaseWait() {
    if (m_pleaseWait) m_pleaseWait->Close();
    m_pleaseWait.reset();
}

void CSPFrameWnd::CollectParameters(SPCommonDialog dialog, CSPParameterList& list) {
    m_dialogs.CollectParameters(dialog, list);
}

void CSPFrameWnd::TakeFocus() {
    activateWindow();
    setFocus();
}
