#pragma once
// How a canvas places text in a rectangle, shared by the canvas that prints and
// the one that records, so that both cut the same characters: lines break only
// at line feeds, each line is aligned by the format, and characters that would
// cross the rectangle's left or right edge are left out whole.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "GRect.h"

struct GClippedLine {
    int x = 0;               // left edge of the first character kept
    std::size_t first = 0;   // index of the first character kept
    std::size_t count = 0;   // characters kept
};

class GTextLayout {
public:
    // The lines of the text: split at line feeds (a carriage return before one is
    // dropped); with the single-line format the text is one line without them.
    static std::vector<std::wstring_view> SplitLines(std::wstring_view text, unsigned format);
    // Where the characters with these widths go between left and right.
    static GClippedLine ClipLine(std::span<const int> advances, int left, int right, unsigned format);
    // The same line without line feeds and carriage returns (single-line format).
    static std::wstring WithoutLineBreaks(std::wstring_view text);

    // Calls drawLine(line, top) for each line of the text, without its line
    // breaks, a line height below the one before, while the line starts inside
    // the rectangle (the first line always). A text without line breaks is
    // passed as it stands. Stops, and returns false, when drawLine returns false.
    template <class DrawLine>
    static bool ForEachLine(std::wstring_view text, const GRect& rect, unsigned format, int lineHeight,
                            DrawLine&& drawLine) {
        if (text.find_first_of(L"\r\n") == std::wstring_view::npos) return drawLine(text, rect.top);
        int top = rect.top;
        for (std::wstring_view line : SplitLines(text, format)) {
            if (top != rect.top && top >= rect.bottom) break;   // below the rectangle
            if (!drawLine(std::wstring_view(WithoutLineBreaks(line)), top)) return false;
            top += lineHeight;
        }
        return true;
    }
};
