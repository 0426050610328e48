#pragma once
// One column of a report: its title, its share of the printable width, its width
// and left edge in printer dots, and its flags.
#include <memory>
#include <vector>

#include "CString.h"

struct GPrintColumn {
    // The cell's right edge keeps a gap of 1.5 % of the column's width.
    static constexpr unsigned kRightGap = 0x1;

    CString title;
    double fraction = 0.0;
    int width = 0;
    int x = 0;
    unsigned flags = 0;
};

// A column set: the columns of one layout, left to right; the set owns them.
using GPrintColumnList = std::vector<std::unique_ptr<GPrintColumn>>;
