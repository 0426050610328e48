/*
 * Builds the frame's toolbars and status bar in the constructor, and the left status dock only
 * when it is first asked for. Each button is a command action made by the frame, with its texts
 * cut from the command's string resource. Button finds an action again by its command number, and
 * ApplyVisibility uses that lookup to show or hide the drive buttons. The toolbars and the dock
 * get the frame as their Qt parent, so the raw pointers kept here own nothing and the frame has to
 * outlive this object.
 */
#include "CMainFrameBars.h"

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QIcon>
#include <QToolBar>

#include "AppTexts.h"
#include "CDriveControlBar.h"
#include "CFontConfigReader.h"
#include "CDriveStatusPanel.h"
#include "CIconStatusBar.h"
#include "CMDIFrameWnd.h"
#include "CommandIds.h"
#include "ShellIcons.h"
#include "ShellTexts.h"

namespace {

// A command's text holds the status tip before the line break and the tooltip after it: "Starts
// the drive\nStart" gives "Start" for part 1. A text without a line break gives an empty part 1.
QString PromptPart(UINT command, int part) { return AppTexts::LoadQ(command).section(QLatin1Char('\n'), part, part); }

} // namespace

// The order of the addToolBar calls is the order on the screen. The toolbar pointers have no
// initial value in the class, so each has to be set here before Button may run.
CMainFrameBars::CMainFrameBars(CMDIFrameWnd& frame, std::function<void(CDriveStatusPanel&)> panelMade)
    : m_frame(frame), m_panelMade(std::move(panelMade)) {
    using namespace ShellText;
    // Application toolbar: Online and Offline form a group, Refresh shows pressed while it runs.
    m_appToolbar = MakeToolbar(kAppToolbarTitle, "ApplicationToolbar");
    m_appToolbar->addSeparator();
    auto* onlineGroup = new QActionGroup(m_appToolbar);
    // At most one of the two is pressed, and both may be released, which a plain exclusive group
    // would not allow.
    onlineGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    onlineGroup->addAction(AddButton(m_appToolbar, Cmd::OnlineButton, "online", true));
    onlineGroup->addAction(AddButton(m_appToolbar, Cmd::OfflineButton, "offline", true));
    m_appToolbar->addSeparator();
    AddButton(m_appToolbar, Cmd::Refresh, "refresh", true);
    frame.addToolBar(Qt::TopToolBarArea, m_appToolbar);
    // Without this break the drive control toolbar would join the application toolbar's row.
    frame.addToolBarBreak(Qt::TopToolBarArea);

    m_driveToolbar = MakeToolbar(kDriveToolbarTitle, "DriveControlToolbar");
    m_driveToolbar->addSeparator();
    AddButton(m_driveToolbar, Cmd::LocalMode, "local-mode", true);
    AddButton(m_driveToolbar, Cmd::Auto, "auto", true);
    m_driveToolbar->addSeparator();
    AddButton(m_driveToolbar, Cmd::Reset, "reset");
    m_driveToolbar->addSeparator();
    AddButton(m_driveToolbar, Cmd::Start, "start");
    AddButton(m_driveToolbar, Cmd::Stop, "stop");
    m_driveToolbar->addSeparator();
    AddButton(m_driveToolbar, Cmd::Forward, "forward");
    AddButton(m_driveToolbar, Cmd::Reverse, "reverse");
    AddButton(m_driveToolbar, Cmd::ContactorOn, "contactor-on");
    AddButton(m_driveToolbar, Cmd::ContactorOff, "contactor-off");
    frame.addToolBar(Qt::TopToolBarArea, m_driveToolbar);

    m_controlBarHolder = MakeToolbar(kDriveControlBarTitle, "DriveControlBar");
    frame.addToolBar(Qt::TopToolBarArea, m_controlBarHolder);

    m_referenceToolbar = MakeToolbar(kReferenceToolbarTitle, "ReferenceToolbar");
    AddButton(m_referenceToolbar, Cmd::SetReference, "set-reference");
    m_referenceToolbar->addSeparator();
    AddButton(m_referenceToolbar, Cmd::RunStepFunction, "step-function");
    frame.addToolBar(Qt::TopToolBarArea, m_referenceToolbar);

    // The status bar and the control bar measure their texts: the first fonts of the start-up.
    CFontConfigReader::WaitUntilRead();
    m_statusBar = new CIconStatusBar(&frame);
    frame.setStatusBar(m_statusBar);
    m_controlBar = new CDriveControlBar(m_controlBarHolder);
    m_controlBarHolder->addWidget(m_controlBar);
}

QDockWidget* CMainFrameBars::StatusDock() {
    MakeStatusDock();
    return m_statusDock;
}

CDriveStatusPanel* CMainFrameBars::StatusPanel() {
    MakeStatusDock();
    return m_statusPanel;
}

// Also false while the frame itself is hidden, because Qt counts a widget as visible only when its
// parents are.
bool CMainFrameBars::IsStatusPanelShown() const { return m_statusDock && m_statusDock->isVisible(); }

void CMainFrameBars::MakeStatusDock() {
    // Repeated calls end here, so the dock is built and m_panelMade called once.
    if (m_statusDock) return;
    m_statusDock = new QDockWidget(AppTexts::LoadQ(ShellText::kStatusPanelTitle), &m_frame);
    m_statusDock->setObjectName("StatusPanelDock");
    m_statusDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    // An empty widget in place of the title bar leaves the dock without a caption.
    m_statusDock->setTitleBarWidget(new QWidget(m_statusDock));
    m_statusPanel = new CDriveStatusPanel(m_statusDock);
    m_statusDock->setWidget(m_statusPanel);
    // Hidden until shown on purpose, also when the frame is on the screen already.
    m_statusDock->hide();
    m_frame.addDockWidget(Qt::LeftDockWidgetArea, m_statusDock);
    // Comes last, when both pointers are set: a callback that asks for StatusPanel gets the
    // finished panel instead of starting a second build.
    if (m_panelMade) m_panelMade(*m_statusPanel);
}

QToolBar* CMainFrameBars::MakeToolbar(UINT title, const char* name) {
    auto* bar = new QToolBar(AppTexts::LoadQ(title), &m_frame);
    bar->setObjectName(name);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(20, 20));
    return bar;
}

QAction* CMainFrameBars::AddButton(QToolBar* bar, UINT command, const char* icon, bool checkable) {
    QAction* action =
        m_frame.MakeCommandAction(command, PromptPart(command, 1), bar, CMDIFrameWnd::ActionKind::Toolbar);
    action->setIcon(ShellIcons::Icon(icon));
    action->setToolTip(PromptPart(command, 1));
    action->setStatusTip(PromptPart(command, 0));
    action->setCheckable(checkable);
    // The name carries the command number, so command 120 gives "button120".
    action->setObjectName(QStringLiteral("button%1").arg(command));
    bar->addAction(action);
    return action;
}

// Searches three toolbars and returns the first match; the control bar's holder is left out, as it
// carries a widget and no command buttons.
QAction* CMainFrameBars::Button(UINT command) const {
    for (QToolBar* bar : {m_appToolbar, m_driveToolbar, m_referenceToolbar})
        for (QAction* action : bar->actions())
            if (CMDIFrameWnd::CommandId(action) == command) return action;
    return nullptr;
}

void CMainFrameBars::ApplyVisibility(const DriveToolbar::State& state) {
    // Walks the enumerators from LocalMode to RunStepFunction inclusive, so a drive button has to
    // lie between these two to be reached. Only visibility changes here, and a command without a
    // button is passed over.
    for (int b = DriveToolbar::LocalMode; b <= DriveToolbar::RunStepFunction; ++b) {
        const auto button = static_cast<DriveToolbar::Button>(b);
        if (QAction* action = Button(DriveToolbar::CommandOf(button))) action->setVisible(state[button].visible);
    }
}
