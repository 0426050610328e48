/*
 * Lays out a report row by row on the job's canvas, moving a drawing position down the body
 * rectangle. The page number, position and rectangles live in the GPrintJob, the metrics and
 * columns here. Cells raise m_nRowHeight as they are drawn and EndRow moves down by it;
 * CheckPageBreak closes the page and opens the next when a height does not fit. Text blocks go
 * through the markup parser and are drawn segment by segment. The job must have its info and
 * canvas before these methods run.
 */
#include "GPrintUnit.h"

#include <algorithm>

#include "GPrintJob.h"
#include "GTextMarkup.h"
#include "IPrintCanvas.h"

namespace {
// Where a printed segment lies on its line, for the dot leaders between segments.
struct Span {
    int start;
    int end;
};

// The horizontal extent of the segment's text. On a line from 0 to 1000, a centred text 200 wide
// spans 400 to 600 and a right-aligned one 800 to 1000.
Span SpanOf(const GMarkupSegment& segment, int textWidth, const GRect& line) {
    const int lineWidth = line.Width();
    // A segment without text counts as lying at the right edge, so leaders before it run to the
    // end of the line.
    if (segment.text.empty()) return Span{line.right, line.right};
    switch (segment.align) {
        case GMarkupSegment::Centre: {
            const int start = line.left + std::max((lineWidth - textWidth) / 2, 0);
            return Span{start, start + textWidth};
        }
        case GMarkupSegment::Right: return Span{line.right - std::min(lineWidth, textWidth), line.right};
        case GMarkupSegment::Left: break;
    }
    return Span{line.left, line.left + std::min(lineWidth, textWidth)};
}

unsigned FormatOf(GMarkupSegment::Align align) {
    switch (align) {
        case GMarkupSegment::Centre: return printformat::DT_CENTER;
        case GMarkupSegment::Right: return printformat::DT_RIGHT;
        case GMarkupSegment::Left: break;
    }
    return printformat::DT_LEFT;
}
} // namespace

GPrintUnit::GPrintUnit(GPrintJob* job) : m_pJob(job) {}

GPrintUnit::~GPrintUnit() = default;

IPrintCanvas* GPrintUnit::DC() const { return m_pJob->m_pDC.get(); }
int GPrintUnit::CurrentPage() const { return m_pJob->m_pInfo->m_nCurPage; }
const GRect& GPrintUnit::DrawRect() const { return m_pJob->m_pInfo->m_rectDraw; }
const GRect& GPrintUnit::BodyRect() const { return m_pJob->m_rectBody; }
int GPrintUnit::PositionY() const { return m_pJob->m_ptPos.y(); }
bool GPrintUnit::IsAborted() const { return DC()->HasFailed(); }

bool GPrintUnit::Print() {
    // The order matters: DefineColumns starts at the body's left edge, so margins have to be set
    // by then.
    CreateFonts();
    SetupPage();
    DefineColumns();
    return true;
}

// Widths are shares of the drawing rectangle, not of the body: 0.25 of 4800 dots gives 1200. An
// index beyond the end appends, a negative one inserts in front, and sets missing below the given
// number are made empty.
void GPrintUnit::AddColumn(int index, std::wstring title, double fraction, int set) {
    if (set < 0) return;
    while (m_columnSets.size() <= static_cast<std::size_t>(set)) m_columnSets.push_back(std::make_unique<GPrintColumnList>());
    GPrintColumnList& columns = *m_columnSets[static_cast<std::size_t>(set)];
    auto column = std::make_unique<GPrintColumn>();
    column->title = CString(std::move(title));
    column->fraction = fraction;
    column->width = static_cast<int>(DrawRect().Width() * fraction);
    column->flags = GPrintColumn::kRightGap;
    const auto position = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(columns.size())));
    columns.insert(columns.begin() + static_cast<std::ptrdiff_t>(position), std::move(column));
}

void GPrintUnit::DefineColumns() {
    for (auto& columns : m_columnSets) {
        int x = BodyRect().left;
        for (auto& column : *columns) {
            column->x = x;
            x += column->width;
        }
    }
    if (!m_pColumns && !m_columnSets.empty()) m_pColumns = m_columnSets.front().get();
}

void GPrintUnit::SetMargins(int left, int right, int top, int bottom) {
    // Starting from the drawing rectangle lets a second call replace the margins instead of adding
    // to them; the bands must be set before.
    GRect body = DrawRect();
    body.top += m_nHeaderBand + top;
    body.bottom -= m_nFooterBand + bottom;
    body.left += left;
    body.right -= right;
    body.Normalize();
    m_pJob->m_rectBody = body;
}

void GPrintUnit::StartPage() {
    if (IsAborted()) return;
    m_pJob->m_ptPos = QPoint(BodyRect().left, BodyRect().top);
    DC()->StartPage();
    PrintHeader();
}

void GPrintUnit::EndPage() {
    if (IsAborted()) return;
    PrintFooter();
    DC()->EndPage();
    // Counted up after the footer, which still sees the number of the page being ended.
    ++m_pJob->m_pInfo->m_nCurPage;
}

// From 6500 with the body's bottom at 6560, a height of 60 fits and 61 breaks. After a break, a
// caller that took the position earlier must read it again.
bool GPrintUnit::CheckPageBreak(int height) {
    if (height <= 0) height = height == kHeadingHeight ? m_nHeadingHeight : height == kCellHeight ? m_nCellHeight : 0;
    if (PositionY() + height <= BodyRect().bottom) return false;   // ending on the bottom edge still fits
    EndPage();
    StartPage();
    return true;
}

void GPrintUnit::EndRow() {
    m_pJob->m_ptPos = QPoint(BodyRect().left, PositionY() + m_nRowHeight);
    m_nRowHeight = 0;
}

GRect GPrintUnit::CellOf(const GPrintColumn& column, int height) const {
    GRect cell{column.x, PositionY(), column.x + column.width, PositionY() + height};
    // Leaves 1.5 percent free at the right: a column 1200 dots wide gets a cell 18 dots narrower.
    if (column.flags & GPrintColumn::kRightGap) cell.right -= static_cast<int>(cell.Width() * 0.015);
    return cell;
}

// Draws in the current row without checking for a page break, so that check comes first. An index
// out of range or a null text prints nothing and leaves the position alone.
void GPrintUnit::PrintColumnText(int column, const wchar_t* text, unsigned format) {
    if (!text || !m_pColumns || column < 0 || static_cast<std::size_t>(column) >= m_pColumns->size()) return;
    const GPrintColumn& printColumn = *(*m_pColumns)[static_cast<std::size_t>(column)];
    const std::wstring_view cellText(text);
    const int height = DrawCellText(cellText, static_cast<int>(cellText.size()), CellOf(printColumn, m_nCellHeight), format);
    m_nRowHeight = std::max(m_nRowHeight, height);
    m_pJob->m_ptPos.rx() += printColumn.width;
}

int GPrintUnit::DrawCellText(std::wstring_view text, int length, GRect cell, unsigned format) {
    if (IsAborted()) return 0;
    DC()->DrawText(text.substr(0, static_cast<std::size_t>(std::max(length, 0))), cell, format);
    // The height of a text's extent is the selected font's line height.
    return DC()->TextHeight();
}

void GPrintUnit::PrintColumnHeadings(unsigned format) {
    // The page break below runs StartPage, and a derived one may print the headings itself; the
    // flag stops that inner call, and this one then prints them once.
    if (m_bInHeadings || !m_pColumns) return;
    m_bInHeadings = true;
    CheckPageBreak(kHeadingHeight);
    for (std::size_t i = 0; i < m_pColumns->size(); ++i) {
        const GPrintColumn& column = *(*m_pColumns)[i];
        DrawHeading(static_cast<int>(i), column.title.str(), column.title.GetLength(), CellOf(column, m_nHeadingHeight),
                    format);
    }
    m_nRowHeight = m_nHeadingHeight;
    EndRow();
    m_bInHeadings = false;
}

void GPrintUnit::DrawHeading(int, std::wstring_view title, int length, GRect cell, unsigned format) {
    if (IsAborted()) return;
    auto shown = static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(title.size())));
    while (shown > 0 && DC()->TextExtent(title.substr(0, shown)).width() > cell.Width()) --shown;
    if (shown > 0) DC()->DrawText(title.substr(0, shown), cell, format);
}

void GPrintUnit::PrintTextBlock(GPrintTextBlock& block) {
    if (IsAborted()) return;
    const int lineHeight = block.lineHeight != 0 ? block.lineHeight : m_nCellHeight;
    const int lines = 1 + static_cast<int>(std::count(block.text.begin(), block.text.end(), GTextMarkup::kLineBreak));
    if ((block.flags & GPrintTextBlock::kCheckPageBreak) && CheckPageBreak(lineHeight * lines))
        block.top = PositionY();

    GRect line{block.left, block.top, block.right, block.top + lineHeight};
    const bool withLeaders = block.text.find(GTextMarkup::kLeaders) != std::wstring::npos;
    int lineBreaks = 0;
    int previousEnd = line.left;
    for (const GMarkupSegment& segment : GTextMarkup::Parse(block.text)) {
        if (segment.newLine) {
            line.top += lineHeight;
            line.bottom += lineHeight;
            previousEnd = line.left;
            ++lineBreaks;
        }
        if (segment.text.empty() && !segment.leaders) continue;
        if (withLeaders) {
            const int textWidth = segment.text.empty() ? 0 : DC()->TextExtent(segment.text).width();
            const Span span = SpanOf(segment, textWidth, line);
            // With a left text ending at 300 and a right one starting at 900, the leaders fill 300
            // to 900; touching or overlapping texts get none.
            if (segment.leaders && span.start > previousEnd)
                FillWithLeaders(GRect{previousEnd, line.top, span.start, line.bottom});
            previousEnd = span.end;
        }
        if (!segment.text.empty()) DC()->DrawText(segment.text, line, FormatOf(segment.align) | block.format);
    }
    m_nRowHeight = lineHeight * (1 + lineBreaks);
    if (block.flags & GPrintTextBlock::kEndRow) EndRow();
}

void GPrintUnit::FillWithLeaders(GRect rect) {
    if (IsAborted()) return;
    const int dotWidth = DC()->TextExtent(L".").width();
    if (dotWidth == 0) return;
    // Rounded down: a gap of 610 with a full stop 25 wide takes 24 of them and leaves 10 free at
    // the right.
    const int count = std::max(rect.Width(), 0) / dotWidth;
    if (count > 0) DC()->DrawText(std::wstring(static_cast<std::size_t>(count), L'.'), rect, printformat::DT_SINGLELINE);
}

void GPrintUnit::PrintHeaderLine(std::wstring text) {
    // Neither flag is set: a page break from inside the header would start a page again, and the
    // position has to stay at the body's top.
    GPrintTextBlock block{std::move(text), 0, BodyRect().left, BodyRect().top - m_nHeaderBand, BodyRect().right,
                          m_nHeaderLine, 0};
    PrintTextBlock(block);
}

void GPrintUnit::PrintFooterLine(std::wstring text) {
    GPrintTextBlock block{std::move(text), 0, BodyRect().left, BodyRect().bottom, BodyRect().right, m_nFooterLine, 0};
    PrintTextBlock(block);
}

void GPrintUnit::PrintTextLine(std::wstring text, unsigned format, int lineHeight) {
    GPrintTextBlock block{std::move(text), format, BodyRect().left, PositionY(), BodyRect().right, lineHeight,
                          GPrintTextBlock::kCheckPageBreak | GPrintTextBlock::kEndRow};
    PrintTextBlock(block);
}
