#pragma once
// The base of the printed reports: lays out pages on the canvas of a running
// print job. A body area between margins and a header and footer band; columns
// whose widths are shares of the printable width; cells printed a row at a
// time, cut at their column's edge; a page break whenever the next row would
// not fit, with the report's header and footer on every page; and short texts
// with a small markup for left, centred and right segments, line breaks and dot
// leaders. A derived report supplies fonts, metrics, margins, columns, header,
// footer and body; its body calls StartPage once before the first row and
// EndPage once after the last.
//
// Markup of PrintTextBlock: U+001F starts a centred segment on the same line,
// U+001E a right-aligned one, a line feed a left-aligned one a line lower;
// U+001C in a segment puts dot leaders before the next one; any of the three
// marks doubled is the character itself.
//
// When the canvas fails, nothing more is drawn and the job aborts the document.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "GPrintColumn.h"
#include "GPrintTextBlock.h"
#include "GRect.h"

class GPrintJob;
class IPrintCanvas;

class GPrintUnit {
public:
    explicit GPrintUnit(GPrintJob* job);
    virtual ~GPrintUnit();
    GPrintUnit(const GPrintUnit&) = delete;
    GPrintUnit& operator=(const GPrintUnit&) = delete;

    // Fonts, metrics and margins, columns; derived reports then print their body.
    virtual bool Print();

protected:
    // Special heights of CheckPageBreak.
    static constexpr int kHeadingHeight = -1;
    static constexpr int kCellHeight = -2;

    virtual void DefineColumns();
    virtual void CreateFonts() {}
    virtual void SetupPage() {}
    virtual void AddColumn(int index, std::wstring title, double fraction, int set);
    virtual void StartPage();
    virtual void EndPage();
    virtual bool CheckPageBreak(int height);
    virtual void EndRow();
    virtual void PrintColumnText(int column, const wchar_t* text, unsigned format);
    virtual int DrawCellText(std::wstring_view text, int length, GRect cell, unsigned format);
    virtual void PrintColumnHeadings(unsigned format);
    virtual void DrawHeading(int column, std::wstring_view title, int length, GRect cell, unsigned format);
    virtual void PrintFooter() {}
    virtual void PrintHeader() {}
    virtual void SetMargins(int left, int right, int top, int bottom);
    virtual void PrintTextBlock(GPrintTextBlock& block);

    void PrintHeaderLine(std::wstring text);
    void PrintFooterLine(std::wstring text);
    void PrintTextLine(std::wstring text, unsigned format, int lineHeight);
    void FillWithLeaders(GRect rect);

    // The job's canvas, page number and rectangles.
    IPrintCanvas* DC() const;
    int CurrentPage() const;
    const GRect& DrawRect() const;
    const GRect& BodyRect() const;
    int PositionY() const;
    // True once the canvas failed: the report stops and the job aborts.
    bool IsAborted() const;

    int m_nRowHeight = 0;
    int m_nHeadingHeight = 0;
    int m_nFooterBand = 0;
    int m_nHeaderBand = 0;
    int m_nFooterLine = 0;
    int m_nHeaderLine = 0;
    int m_nCellHeight = 0;
    GPrintColumnList* m_pColumns = nullptr;
    std::vector<std::unique_ptr<GPrintColumnList>> m_columnSets;
    bool m_bInHeadings = false;
    GPrintJob* m_pJob;

private:
    // A cell of the column in the current row, with the column's right gap.
    GRect CellOf(const GPrintColumn& column, int height) const;
};
