#pragma once
// The printer's device context as the print job and the report layout use it:
// the page size in dots, the document and page calls, fonts, text extents and
// text drawing. Everything is in device units (printer dots). Two canvases
// exist: one that prints through Qt and one that records what would be drawn.
//
// A failed device call is remembered (HasFailed) so that the job can abort the
// document instead of reporting a half-printed one as printed.
#include <QImage>
#include <QSize>
#include <string>
#include <string_view>
#include "GPrintFont.h"
#include "GRect.h"


// Text formats of DrawText (the values of the platform's drawing calls).
namespace printformat {
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_SINGLELINE = 0x20;
} // namespace printformat

// What a print document is opened with.
struct GDocInfo {
    int cbSize = 0;
    std::wstring docName;
    std::wstring output;   // empty: to the printer
};

class IPrintCanvas {
public:
    virtual ~IPrintCanvas() = default;

    // The printable area's width and height, and the vertical resolution.
    virtual int HorzRes() const = 0;
    virtual int VertRes() const = 0;
    virtual int LogPixelsY() const = 0;

    virtual bool StartDoc(const GDocInfo& info) = 0;
    virtual bool EndDoc() = 0;
    virtual void AbortDoc() = 0;
    virtual bool StartPage() = 0;
    virtual bool EndPage() = 0;

    // Selects the font and returns the one it replaced.
    virtual GPrintFont SelectFont(const GPrintFont& font) = 0;
    // The selected font's line height (ascent plus descent).
    virtual int TextHeight() = 0;
    // Width and height of the text in the selected font.
    virtual QSize TextExtent(std::wstring_view text) = 0;
    // Draws the text in the rectangle with the format. Lines break only at line
    // feeds; characters that would cross the rectangle's left or right edge are
    // left out, so a text never runs into its neighbour. Returns false when the
    // device failed.
    virtual bool DrawText(std::wstring_view text, const GRect& rect, unsigned format) = 0;
    // Draws the image scaled into the rectangle.
    virtual bool DrawImage(const GRect& target, const QImage& image) = 0;

    // True once any device call failed.
    virtual bool HasFailed() const = 0;
};
