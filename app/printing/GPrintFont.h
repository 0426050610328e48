#pragma once
// A font for the printer, described as the reports ask for it: a face and a size
// in tenths of a point, and its weight. The canvas that prints turns it into
// printer dots (size x dots per inch / 720), so a 9-point font is 9 points on
// paper whatever the printer's resolution.
#include <string>

struct GPrintFont {
    std::wstring face;
    int pointTenths = 0;
    int weight = 400;   // 400 regular, 700 bold
    int charSet = 1;    // the default character set

    // A font of the given size in tenths of a point.
    static GPrintFont CreatePointFont(int pointTenths, std::wstring face);
    // The same from a full description (height in tenths of a point).
    static GPrintFont CreatePointFontIndirect(int heightTenths, int weight, int charSet, std::wstring face);

    // The font's em height in dots of a device with that resolution.
    int EmHeight(int dotsPerInch) const { return pointTenths * dotsPerInch / 720; }
    bool IsBold() const { return weight >= 600; }

    friend bool operator==(const GPrintFont&, const GPrintFont&) = default;
    friend auto operator<=>(const GPrintFont&, const GPrintFont&) = default;
};
