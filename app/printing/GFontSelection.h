#pragma once
// Selects a font into a canvas for as long as the object lives, then puts back
// the font it replaced. Reports select every font they print with this way.
#include "GPrintFont.h"

class IPrintCanvas;

class GFontSelection {
public:
    GFontSelection(IPrintCanvas* canvas, const GPrintFont* font);
    ~GFontSelection();
    GFontSelection(const GFontSelection&) = delete;
    GFontSelection& operator=(const GFontSelection&) = delete;

private:
    IPrintCanvas* m_canvas;
    GPrintFont m_previous;
};
