// The second yardstick of the start-up benchmark: a Qt program furnished as a
// desktop tool's main window is, so that it loads and lays out fonts and icons
// as the program does: a main window with an MDI area, eight menus of text items
// with shortcuts and status tips, three toolbars of the style's standard icons
// with tooltips, and a status bar with a message and text panes.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include "StartupProbe.h"

namespace {

// Builds one main window from constant tables and then runs the Qt event loop. The menu and icon
// tables are plain data in static storage; AddMenus and AddToolbars walk them and create an action
// for each entry, while AddStatusBar brings its own texts. The actions have no handlers connected
// here, so they cost loading and layout but do nothing when triggered. main needs the application
// object first, furnishes the window before showing it, and arms the start-up probe last, just
// before the event loop.
struct Item {
    const char* text;
    const char* shortcut;
};

struct Menu {
    const char* title;
    // The list only refers to its items. Initialising the table in place at namespace scope gives
    // them static lifetime; a list assigned later from a temporary would dangle.
    std::initializer_list<Item> items;
};

const Menu kMenus[] = {
    {"&File", {{"&New", "Ctrl+N"}, {"&Open...", "Ctrl+O"}, {"&Save", "Ctrl+S"}, {"Save &As...", ""},
               {"&Print...", "Ctrl+P"}, {"Print Pre&view", ""}, {"E&xit", "Alt+F4"}}},
    {"&Edit", {{"&Undo", "Ctrl+Z"}, {"Cu&t", "Ctrl+X"}, {"&Copy", "Ctrl+C"}, {"&Paste", "Ctrl+V"},
               {"&Find...", "Ctrl+F"}, {"Select &All", "Ctrl+A"}}},
    {"&View", {{"&Toolbar", ""}, {"&Status Bar", ""}, {"&Refresh", "F5"}, {"&Zoom In", "Ctrl++"},
               {"Zoom &Out", "Ctrl+-"}}},
    {"&Device", {{"&Connect", "F9"}, {"&Disconnect", "Shift+F9"}, {"&Scan Bus", "Ctrl+B"}, {"&Identify", ""},
                 {"&Upload Parameters", "Ctrl+U"}, {"Do&wnload Parameters", "Ctrl+D"}}},
    {"&Parameters", {{"&Open All Groups", "Ctrl+Shift+O"}, {"&Close All Groups", "Ctrl+Shift+C"},
                     {"&Compare...", ""}, {"&Restore Defaults", ""}, {"&Backup...", ""}}},
    {"&Tools", {{"&Monitor", "Ctrl+M"}, {"&Sequence Programme", ""}, {"&Wizard...", "Ctrl+W"},
                {"&Options...", ""}}},
    {"&Window", {{"&Cascade", ""}, {"&Tile", ""}, {"&Arrange Icons", ""}, {"&Next", "Ctrl+F6"},
                 {"Close &All", ""}}},
    {"&Help", {{"&Contents", "F1"}, {"&Index", ""}, {"&Search", ""}, {"&About...", ""}}},
};

const QStyle::StandardPixmap kToolbarIcons[3][5] = {
    {QStyle::SP_FileIcon, QStyle::SP_DialogOpenButton, QStyle::SP_DialogSaveButton, QStyle::SP_FileDialogNewFolder,
     QStyle::SP_TrashIcon},
    {QStyle::SP_ArrowBack, QStyle::SP_ArrowForward, QStyle::SP_BrowserReload, QStyle::SP_BrowserStop,
     QStyle::SP_FileDialogDetailedView},
    {QStyle::SP_MediaPlay, QStyle::SP_MediaStop, QStyle::SP_ComputerIcon, QStyle::SP_DriveNetIcon,
     QStyle::SP_DialogHelpButton},
};

void AddMenus(QMainWindow& window) {
    for (const Menu& menu : kMenus) {
        QMenu* added = window.menuBar()->addMenu(QString::fromLatin1(menu.title));
        for (const Item& item : menu.items) {
            QAction* action = added->addAction(QString::fromLatin1(item.text));
            action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
            // text() returns a copy, so removing the ampersand leaves the menu's mnemonic intact:
            // "Save &As..." yields the tip "Carries out the command Save As...".
            action->setStatusTip(QStringLiteral("Carries out the command ") + action->text().remove(QLatin1Char('&')));
        }
    }
}

void AddToolbars(QMainWindow& window) {
    int bar = 0;
    // The reference keeps each row an array of five; a plain auto would decay to a pointer, which
    // the inner loop could not range over.
    for (const auto& icons : kToolbarIcons) {
        QToolBar* toolbar = window.addToolBar(QStringLiteral("Toolbar %1").arg(++bar));
        int button = 0;
        for (QStyle::StandardPixmap icon : icons) {
            // The button number rises here and the tooltip below reuses it: the third icon of the
            // second row becomes "Button 2.3" and "Tool 3 of bar 2".
            QAction* action = toolbar->addAction(window.style()->standardIcon(icon),
                                                 QStringLiteral("Button %1.%2").arg(bar).arg(++button));
            action->setToolTip(QStringLiteral("Tool %1 of bar %2").arg(button).arg(bar));
        }
    }
}

void AddStatusBar(QMainWindow& window) {
    // Without a timeout the message stays until another replaces it, such as a menu item's status
    // tip.
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    // Permanent widgets are not covered by temporary messages, and the status bar takes ownership
    // of the labels.
    for (const char* pane : {"Offline", "Node 1", "9600 Bd", "NUM"})
        window.statusBar()->addPermanentWidget(new QLabel(QString::fromLatin1(pane)));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Furnished MDI program"));
    // The window owns the MDI area and deletes it on leaving main, before the application object
    // goes.
    window.setCentralWidget(new QMdiArea(&window));
    AddMenus(window);
    AddToolbars(window);
    AddStatusBar(window);
    window.showMaximized();
    StartupProbe::ArmIfRequested();
    return QApplication::exec();
}
