#pragma once
// A page or dialog layout as data, the way a dialog resource describes one: its
// id, size in dialog units and controls in child order. The order matters: a
// control with the group style starts a group, and enabling runs and radio
// groups end where the next group starts. Texts are not here; they come from
// the plug-in's string table under "<template>/<key>", the key being the
// control's id or, for a control without one, its name. A drop-down list's
// entries are one text with the entries on lines of their own; the title is
// "<template>/title".
#include <string>
#include <vector>

namespace pvn::kolmar {

enum class ControlKind {
    kLabel,           // static text, left-aligned
    kCentredLabel,    // static text, centred
    kFrame,           // group box
    kEdit,
    kReadOnlyEdit,
    kButton,
    kDefaultButton,   // pressed by Enter
    kCheckBox,
    kRadioButton,
    kDropDownList,
    kHorizontalScrollBar,
};

// Control ids the pages and dialogs share.
enum : int {
    kIdStatic = -1,       // a control without an id (named instead)
    kIdOk = 1,            // "Next >", "Finish", "OK"
    kIdCancel = 2,
    kIdApply = 12321,
    kIdBack = 57681,
    kIdHelp = 57670,
};

struct CControlTemplate {
    ControlKind kind;
    int id;               // kIdStatic for a control known by its name only
    const char* name;     // the key of a control without an id; may be null otherwise
    int x, y, width, height;   // dialog units
    bool groupStart = false;

    // The key of its text in the string table, also its object name.
    std::string Key() const;
};

struct CDialogTemplate {
    int id;
    int width, height;    // dialog units
    std::vector<CControlTemplate> controls;

    // The position of the control with the id in child order, -1 without one.
    int PositionOf(int controlId) const;
};

// The window object name of a control: "nextButton", "backButton",
// "cancelButton", "applyButton", "helpButton" for the page buttons, "c<id>" for
// other controls with an id, else its name.
std::string ObjectNameOf(const CControlTemplate& control);

} // namespace pvn::kolmar
