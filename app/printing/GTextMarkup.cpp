/*
 * Scans the text once, gathering characters in the current segment until a centre, right or
 * line-break mark closes it and opens the next. The last segment is pushed after the loop, so even
 * an empty text yields one segment.
 */
#include "GTextMarkup.h"

std::vector<GMarkupSegment> GTextMarkup::Parse(std::wstring_view text) {
    std::vector<GMarkupSegment> segments;
    GMarkupSegment current;
    bool leadersNext = false;
    auto startNext = [&](GMarkupSegment::Align align, bool newLine) {
        segments.push_back(std::move(current));
        current = GMarkupSegment{};
        current.align = align;
        current.newLine = newLine;
        current.leaders = leadersNext;
        leadersNext = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        const bool mark = c == kCentre || c == kRight || c == kLeaders;
        // Pairs are taken from the left before single marks: three U+001E in a row give one
        // literal character, then start a right-aligned segment.
        if (mark && i + 1 < text.size() && text[i + 1] == c) {
            current.text.push_back(c);
            ++i;
        } else if (c == kCentre) {
            startNext(GMarkupSegment::Centre, false);
        } else if (c == kRight) {
            startNext(GMarkupSegment::Right, false);
        } else if (c == kLineBreak) {
            startNext(GMarkupSegment::Left, true);
        } else if (c == kLeaders) {
            // Only sets a flag, which startNext hands to the next segment and clears.
            leadersNext = true;
        } else {
            current.text.push_back(c);
        }
    }
    segments.push_back(std::move(current));
    return segments;
}
