#pragma once
// The colours a page gives one of its controls. A colour is -1 (unchanged), a
// system colour (kSystemColor + its index; the pages use the window background),
// or an RGB value 0x00BBGGRR.
namespace pvn::kolmar {

struct CCtlColor {
    static constexpr long kUnchanged = -1;
    static constexpr long kSystemColor = 0x80000000L;
    static constexpr long kWindowBackground = kSystemColor + 5;
    static constexpr long kRed = 0x000000FF;
    static constexpr long kDarkGreen = 0x00008000;

    long text = kUnchanged;
    long background = kUnchanged;
};

} // namespace pvn::kolmar
