/*
 * Holds the menus as tables of command and text numbers and turns them into Qt menus and actions.
 * Menu picks the table for a menu number, and Build walks it, loads the texts and has the frame
 * make an action for each command. The list of open windows is not in the tables: it is rebuilt
 * each time the Window menu is about to show. The shortcuts are separate actions on the frame,
 * made by AddAccelerators, so they do not depend on which menu is built.
 */
#include "CShellMenus.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <vector>

#include "AppTexts.h"
#include "CFrameWnd.h"
#include "CMDIFrameWnd.h"
#include "CommandIds.h"
#include "MonitorTexts.h"
#include "ShellTexts.h"

namespace {

using Item = CShellMenus::Item;
using Popup = CShellMenus::Popup;
using namespace ShellText;

// Menu item texts (10030-10099).
constexpr UINT kNewOnline = 10030, kNewOffline = 10031, kOpen = 10032, kPrintSetup = 10033, kExit = 10034,
               kAbout = 10035, kAppToolbar = 10036, kDrivePanel = 10037, kStatusPanel = 10038,
               kAdvancedStatus = 10039, kStatusBar = 10040, kCommSettings = 10041, kConfirmation = 10042,
               kRestore = 10043, kBackup = 10044, kIOMapping = 10045, kContents = 10046, kOpenInBrowser = 10047,
               kSave = 10048, kSaveAs = 10049, kPrint = 10050, kSubset = 10051, kUpload = 10052, kDownload = 10053,
               kUploadAll = 10054, kCompare = 10055, kSearch = 10056, kRefresh = 10057, kOnline = 10058,
               kOffline = 10059, kLocalMode = 10060, kAuto = 10061, kReset = 10064,
               kForward = 10065, kReverse = 10066, kContactorOn = 10067, kContactorOff = 10068,
               kSetReference = 10069, kRunStep = 10070, kStepSettings = 10071, kMonitorWindow = 10072,
               kMonitorSettings = 10073, kSPTool = 10074, kWizard = 10075, kExtApp1 = 10076, kExtApp2 = 10077,
               kCascade = 10078, kTile = 10079, kArrange = 10080;

// The browser's own menu texts.
constexpr UINT kOpenAll = 12040, kDownloadAll = 12041;

// Build recognises a separator by command 0 and then never looks at the text number.
constexpr Item kSeparator{0, 0};

Popup ViewMenu() {
    return {kMenuView,
            {{Cmd::ViewAppToolbar, kAppToolbar},
             {Cmd::ViewDriveControlPanel, kDrivePanel},
             {Cmd::ViewStatusPanel, kStatusPanel},
             {Cmd::AdvancedStatus, kAdvancedStatus},
             {Cmd::ViewStatusBar, kStatusBar}}};
}

Popup OptionsMenu() { return {kMenuOptions, {{Cmd::CommSettings, kCommSettings}, {Cmd::ConfirmationOptions, kConfirmation}}}; }

Popup HelpMenu() { return {kMenuHelp, {{Cmd::HelpFinder, kContents}, kSeparator, {Cmd::AppAbout, kAbout}}}; }

Popup DriveMenu() {
    return {kMenuDrive,
            {{Cmd::OnlineMenu, kOnline},
             {Cmd::OfflineMenu, kOffline},
             {Cmd::Refresh, kRefresh},
             kSeparator,
             {Cmd::LocalMode, kLocalMode},
             {Cmd::Auto, kAuto},
             {Cmd::Start, kStartMenuText},
             {Cmd::Stop, kStopMenuText},
             {Cmd::Reset, kReset},
             {Cmd::Forward, kForward},
             {Cmd::Reverse, kReverse},
             {Cmd::ContactorOn, kContactorOn},
             {Cmd::ContactorOff, kContactorOff},
             kSeparator,
             {Cmd::SetReference, kSetReference},
             {Cmd::RunStepFunction, kRunStep},
             {Cmd::StepFunctionSettings, kStepSettings}}};
}

Popup ToolsMenu() {
    return {kMenuTools,
            {{Cmd::MonitorWindow, kMonitorWindow},
             {Cmd::MonitorSettings, kMonitorSettings},
             {Cmd::SPTool, kSPTool},
             {Cmd::LaunchWizard, kWizard},
             kSeparator,
             {Cmd::Backup, kBackup},
             {Cmd::Restore, kRestore},
             {Cmd::ShowIOMappingTable, kIOMapping},
             kSeparator,
             {Cmd::ExtApp1, kExtApp1},
             {Cmd::ExtApp2, kExtApp2}}};
}

// The closing true sets windowList, which makes Build connect the list of open windows behind
// these three items.
Popup WindowMenu() {
    return {kMenuWindow, {{Cmd::WindowCascade, kCascade}, {Cmd::WindowTileHorz, kTile}, {Cmd::WindowArrange, kArrange}},
            true};
}

// A File menu: the two New items, the window's open and save items, its print
// items with Print Setup after them, and Exit.
Popup FileMenu(std::initializer_list<Item> openAndSave, std::initializer_list<Item> print) {
    // The two New items come first in every File menu; the caller's items follow them without a
    // separator.
    std::vector<Item> items{{Cmd::FileNew, kNewOnline}, {Cmd::NewOfflineDrive, kNewOffline}};
    items.insert(items.end(), openAndSave);
    items.push_back(kSeparator);
    items.insert(items.end(), print);
    // Print Setup closes the print group, so the group is not empty even when the caller passes no
    // print items, as MainMenu does.
    items.insert(items.end(), {{Cmd::FilePrintSetup, kPrintSetup}, kSeparator, {Cmd::AppExit, kExit}});
    return {kMenuFile, std::move(items)};
}

// Without a document there is nothing to save or print and no drive to act on, so the bar has
// neither save items nor the Drive, Tools and Window menus.
std::vector<Popup> MainMenu() {
    return {FileMenu({{Cmd::FileOpen, kOpen}}, {}), ViewMenu(), OptionsMenu(), HelpMenu()};
}

// A drive window's menu bar: its File menu and its own, then the menus every
// drive window shares.
std::vector<Popup> DriveWindowMenu(Popup file, Popup own) {
    // The order here is the order on the menu bar. A popup added here appears in the browser's and
    // the monitor's bar alike; one meant for a single window belongs in that window's own popup.
    return {std::move(file), std::move(own), DriveMenu(), ToolsMenu(), ViewMenu(), OptionsMenu(), WindowMenu(), HelpMenu()};
}

// Open is the same command as in the main menu and differs only in its text, so a change to the
// command's handling affects all the menus that carry it.
std::vector<Popup> BrowserMenu() {
    return DriveWindowMenu(FileMenu({{Cmd::FileOpen, kOpenInBrowser}, {Cmd::FileSave, kSave},
                                     {Cmd::FileSaveAs, kSaveAs}},
                                    {{Cmd::Print, kPrint}}),
                           {kMenuParameters,
                            {{Cmd::ParameterSubset, kSubset},
                             {Cmd::OpenAllParameters, kOpenAll},
                             kSeparator,
                             {Cmd::Upload, kUpload},
                             {Cmd::UploadAll, kUploadAll},
                             {Cmd::Download, kDownload},
                             {Cmd::DownloadAll, kDownloadAll},
                             kSeparator,
                             {Cmd::Compare, kCompare},
                             {Cmd::SearchParameters, kSearch}}});
}

// Menu 130, the monitor window's.
std::vector<Popup> DocumentMenu() {
    // Open and the save items use the commands the browser uses, with the monitor's wording, while
    // the two print items have commands of their own.
    return DriveWindowMenu(FileMenu({{Cmd::FileOpen, MonitorText::kMenuOpenInMonitor},
                                     {Cmd::FileSave, MonitorText::kMenuSave},
                                     {Cmd::FileSaveAs, MonitorText::kMenuSaveAs}},
                                    {{Cmd::MonitorPrintGraph, MonitorText::kMenuPrintGraph},
                                     {Cmd::MonitorPrintPreview, MonitorText::kMenuPrintPreview}}),
                           {MonitorText::kMenuMonitor,
                            {{Cmd::MonitorSettings, MonitorText::kMenuSettings},
                             kSeparator,
                             {Cmd::MonitorZoomSelectedArea, MonitorText::kMenuZoomSelected},
                             {Cmd::MonitorResetZoom, MonitorText::kMenuResetZoom},
                             {Cmd::MonitorZoomOut, MonitorText::kMenuZoomOut},
                             {Cmd::MonitorZoomIn, MonitorText::kMenuZoomIn},
                             kSeparator,
                             {Cmd::MonitorClearGraph, MonitorText::kMenuClearGraph},
                             kSeparator,
                             {Cmd::MonitorStart, MonitorText::kMenuStart},
                             {Cmd::MonitorStop, MonitorText::kMenuStop},
                             kSeparator,
                             {Cmd::MonitorNumericalFormat, MonitorText::kMenuNumericalFormat},
                             {Cmd::MonitorAutoScroll, MonitorText::kMenuAutoScroll}}});
}

// The windows of the program's own beside the MDI area that belong to a
// document (the sequence programming tool's), while they are shown.
std::vector<CFrameWnd*> ToolWindows(CMDIFrameWnd& frame) {
    std::vector<CFrameWnd*> tools;
    // Only direct children of the frame are searched; a window nested deeper is not listed.
    for (QWidget* child : frame.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        auto* tool = dynamic_cast<CFrameWnd*>(child);
        // The cast is null for a child that is not a CFrameWnd. isWindow leaves out widgets
        // embedded in the frame, and isVisible leaves out a tool that exists but is hidden.
        if (tool && child->isWindow() && child->isVisible()) tools.push_back(tool);
    }
    return tools;
}

// The open windows at the end of the Window menu: the MDI windows, then the
// tool windows; choosing one brings it forward and activates it.
void ListWindows(CMDIFrameWnd& frame, QMenu* menu, int fixedItems) {
    // A copy of the list, so removing actions below does not shift the indices. Everything from
    // fixedItems on stems from the last opening: with 3 fixed items, index 3 is the old separator
    // and the old window entries follow.
    const QList<QAction*> actions = menu->actions();
    for (int i = fixedItems; i < actions.size(); ++i) {
        menu->removeAction(actions[i]);
        // removeAction only takes the action out of the menu. Without the delete, the old entries
        // would stay alive as the menu's children and grow in number with each opening.
        delete actions[i];
    }
    const QList<QMdiSubWindow*> windows = frame.MdiArea()->subWindowList();
    const std::vector<CFrameWnd*> tools = ToolWindows(frame);
    // Leaves before the separator is added, so the menu does not end in a bare line.
    if (windows.isEmpty() && tools.empty()) return;
    menu->addSeparator();
    // Counts on through both loops: with two MDI windows the first tool window gets number 3.
    int number = 1;
    for (QMdiSubWindow* window : windows) {
        // The ampersand makes the first digit the entry's key. The title is filled in last, so a
        // "%1" inside a title stays as it is.
        QAction* entry = menu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(window->windowTitle()));
        entry->setCheckable(true);
        // The check mark is right without any later update, because the entries are made anew at
        // each opening.
        entry->setChecked(window == frame.MdiArea()->activeSubWindow());
        // The window is the connection's context object: when it is destroyed the connection goes
        // too, and the captured pointer is not used afterwards.
        QObject::connect(entry, &QAction::triggered, window, [&frame, window] {
            frame.MdiArea()->setActiveSubWindow(window);
        });
    }
    // Tool windows lie outside the MDI area, so they are brought forward through their own frame
    // and get no check mark. The window is the context of both the connection and the timer, so a
    // tool destroyed before the timer fires is not activated.
    for (CFrameWnd* tool : tools) {
        QWidget* window = tool->GetFrameWidget();
        QAction* entry = menu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(window->windowTitle()));
        // Once the menu has closed and handed the focus back to the main window.
        QObject::connect(entry, &QAction::triggered, window,
                         [tool, window] { QTimer::singleShot(0, window, [tool] { tool->ActivateFrame(); }); });
    }
}

// A text may carry further lines after the prompt; only the part before the first line break is
// for the status bar. "Opens a file\nOpen" gives "Opens a file".
QString PromptLine(UINT id) { return AppTexts::LoadQ(id).section(QLatin1Char('\n'), 0, 0); }

// The keys after an item's tab are named as the platform names them ("Ctrl+O",
// in German "Strg+O"), whatever the language library wrote.
QString ItemText(UINT id) {
    const QString text = AppTexts::LoadQ(id);
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    // An item without a tab names no keys and is shown as loaded.
    if (tab < 0) return text;
    const QKeySequence keys(text.mid(tab + 1), QKeySequence::PortableText);
    // What Qt cannot read as keys is left as the text library has it, rather than dropped from the
    // item.
    if (keys.isEmpty()) return text;
    return text.left(tab + 1) + keys.toString(QKeySequence::NativeText);
}

} // namespace

// All three tables are built on the first call, whichever is asked for, and live until the program
// ends, so the returned reference stays valid. A number that is neither the browser's nor the
// document's gives the main menu.
const std::vector<Popup>& CShellMenus::Menu(UINT menuId) {
    static const std::vector<Popup> main = MainMenu();
    static const std::vector<Popup> browser = BrowserMenu();
    static const std::vector<Popup> document = DocumentMenu();
    return menuId == kBrowserMenu ? browser : menuId == kDocumentMenu ? document : main;
}

// Clears the bar first, so it can be called again when another menu is to be shown.
void CShellMenus::Build(CMDIFrameWnd& frame, QMenuBar* bar, UINT menuId) {
    bar->clear();
    for (const Popup& popup : Menu(menuId)) {
        QMenu* menu = bar->addMenu(AppTexts::LoadQ(popup.title));
        frame.WatchMenu(menu);
        for (const Item& item : popup.items) {
            if (!item.command) {
                menu->addSeparator();
                continue;
            }
            QAction* action = frame.MakeCommandAction(item.command, ItemText(item.text), menu);
            // The prompt is loaded under the command's number, not the item's text number. A
            // command therefore shows the same prompt in each menu, even where its item text
            // differs.
            action->setStatusTip(PromptLine(item.command));
            menu->addAction(action);
        }
        if (popup.windowList) {
            // Taken once the table's items are in and before any window is listed; separators
            // count as well. ListWindows treats this number as the border between what stays and
            // what it replaces, so items added to this menu later would be removed at the next
            // opening.
            const int fixed = static_cast<int>(menu->actions().size());
            // The menu is the context object, so the connection ends with it. The frame is
            // captured by reference and must outlive the menu.
            QObject::connect(menu, &QMenu::aboutToShow, menu, [&frame, menu, fixed] { ListWindows(frame, menu, fixed); });
        }
    }
}

// Build sets no shortcut: the keys named in a menu text are for display, and these actions are
// what answers to them. A key changed here needs the same change in the item's text.
void CShellMenus::AddAccelerators(CMDIFrameWnd& frame) {
    static const struct {
        const char* keys;
        UINT command;
    } kTable[] = {
        {"Ctrl+N", Cmd::FileNew},   {"Ctrl+M", Cmd::NewOfflineDrive}, {"Ctrl+O", Cmd::FileOpen},
        {"Ctrl+S", Cmd::FileSave},  {"Ctrl+P", Cmd::Print},           {"Ctrl+F", Cmd::SearchParameters},
        {"F1", Cmd::Help},          {"F6", Cmd::NextPane},            {"Shift+F6", Cmd::PrevPane},
    };
    for (const auto& entry : kTable) {
        // The text is empty because the action appears in no menu; its kind lets the frame tell it
        // from a menu item's action.
        QAction* action = frame.MakeCommandAction(entry.command, QString(), &frame, CMDIFrameWnd::ActionKind::Accelerator);
        action->setShortcut(QKeySequence(QString::fromLatin1(entry.keys)));
        // The keys work while the frame is the active window, whichever widget inside it has the
        // focus.
        action->setShortcutContext(Qt::WindowShortcut);
        // Needed besides naming the frame above: Qt listens for an action's shortcut only once the
        // action has been added to a widget.
        frame.addAction(action);
    }
}
