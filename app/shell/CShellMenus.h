#pragma once
// The program's menus and accelerators as data: menu 128 of the main frame
// without a document, 129 of the parameter browser, 130 of the monitor and the
// sequence programming tool; accelerator table 128 for all windows. A window
// that adds commands adds its items here.
#include <vector>

#include "WinTypes.h"

class CMDIFrameWnd;
class QMenuBar;

class CShellMenus {
public:
    static constexpr UINT kMainMenu = 128;
    static constexpr UINT kBrowserMenu = 129;
    static constexpr UINT kDocumentMenu = 130;

    struct Item {
        UINT command;   // 0: a separator
        UINT text;      // text number; the text after a tab names the accelerator in Qt's portable
                        // form ("Ctrl+O"), shown as the platform names it in the program's language
    };
    struct Popup {
        UINT title;
        std::vector<Item> items;
        bool windowList = false;   // the open windows follow the items
    };

    static const std::vector<Popup>& Menu(UINT menuId);
    // Fills the menu bar with the menu's popups and their command actions; each
    // popup's aboutToShow brings its items up to date first.
    static void Build(CMDIFrameWnd& frame, QMenuBar* bar, UINT menuId);
    // Accelerator table 128, as actions of the frame.
    static void AddAccelerators(CMDIFrameWnd& frame);
};
