#pragma once
// A marked-up text for GPrintUnit::PrintTextBlock and where it goes. The bottom
// of each line follows from the line height (0: the report's cell height).
#include <string>

struct GPrintTextBlock {
    static constexpr unsigned kCheckPageBreak = 0x1;   // break the page first when the lines do not fit
    static constexpr unsigned kEndRow = 0x2;           // end the row afterwards

    std::wstring text;
    unsigned format = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int lineHeight = 0;
    unsigned flags = 0;
};
