#pragma once
// How a canvas places text in a rectangle, shared by the canvas that prints and
// the one that records, so that both cut the same characters: lines break only
// at line feeds, each line is aligned by the format, and characters that would
// cross the rectangle's left or right edge are left out whole.
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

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
};
