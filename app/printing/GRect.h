#pragma once
// A rectangle of printer dots as the layout reckons with it: left and top are
// inside, right and bottom are the first dots outside, so a width is right - left.
#include <QRect>
#include <utility>

struct GRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Swaps the edges that are inverted.
    void Normalize() {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }

    friend bool operator==(const GRect&, const GRect&) = default;
};
