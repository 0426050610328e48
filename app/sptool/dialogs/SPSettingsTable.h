#pragma once
// The table a common-settings dialog is made of: one row per drive parameter
// (its number text, whether a value list or an edit shows it, the texts the row
// shows before it is loaded, where it stands), the boxes the rows stand in and the
// pictures beside them. The dialog base binds, collects and saves every dialog
// from its table; the window is laid out from it.
#include <span>

#include "CString.h"
#include "WinTypes.h"

// A text shown in a dialog: a language text by number, or a fixed text that no
// language changes (numbers, unit symbols).
struct SPText {
    constexpr SPText() = default;
    constexpr SPText(UINT textId) : id(textId) {}
    constexpr SPText(const wchar_t* fixed) : literal(fixed) {}
    bool IsEmpty() const { return id == 0 && (!literal || !*literal); }
    CString Get() const;

    UINT id = 0;
    const wchar_t* literal = nullptr;
};

enum class SPRowKind { Edit, Combo };
// The kinds as the dialogs' tables name them.
namespace sprow {
inline constexpr SPRowKind kList = SPRowKind::Combo;
inline constexpr SPRowKind kEdit = SPRowKind::Edit;
}   // namespace sprow

struct SPSettingsRow {
    const wchar_t* number;   // "1301" is parameter 13.01
    SPRowKind kind;
    int block = 0;           // the block of the layout the row stands in
    int side = 0;            // 0: the block's left column of rows, 1: its right one
    bool gapBefore = false;  // a little space above the row
    // Unit, minimum and maximum statics beside the value. An edit row's are filled
    // by the load; a value-list row's keep their texts below for good.
    bool limits = false;
    SPText unit = {};
    SPText minimum = {};
    SPText maximum = {};
    SPText label = {};       // the label before the load; empty: the number text
    int bindRank = 0;        // rows bind in order of rank, then in table order
    bool extendedOnly = false;   // only in the extended parameter layout
};

// Where a block's unit column stands.
enum class SPColumns { UnitMinMax, MinMaxUnit };

struct SPSettingsBlock {
    SPText title = {};     // the group box's title
    bool framed = true;    // false: rows without a box
    int gridRow = 0, gridColumn = 0, rowSpan = 1, columnSpan = 1;
    SPColumns columns = SPColumns::UnitMinMax;
};

// A picture at the dialog's left (a resource path), with an optional note under it.
struct SPIllustration {
    const char* resource;
    SPText note1 = {};
    SPText note2 = {};
};

struct SPSettingsLayout {
    UINT caption;
    std::span<const SPSettingsRow> rows;
    std::span<const SPSettingsBlock> blocks;
    std::span<const SPIllustration> illustrations = {};
};
