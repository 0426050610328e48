/*
 * Swaps a font into the canvas and restores the previous one on destruction.
 */
#include "GFontSelection.h"

#include "IPrintCanvas.h"

GFontSelection::GFontSelection(IPrintCanvas* canvas, const GPrintFont* font) : m_canvas(canvas) {
    if (m_canvas && font) m_previous = m_canvas->SelectFont(*font);
    else m_canvas = nullptr;
}

GFontSelection::~GFontSelection() {
    if (m_canvas) m_canvas->SelectFont(m_previous);
}
