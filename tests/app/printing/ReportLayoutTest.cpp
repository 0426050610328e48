// The report layout on a recording canvas (fixed pitch at 600 dots per inch: a
// 9-point character is 37 dots wide, its line 93 dots high): column edges,
// cells cut at their edge, page breaks, the header's row height, headings cut
// by whole characters, the markup of text blocks and its dot leaders.
#include "GPrintUnit.h"
#include "GTextLayout.h"
#include "GTextMarkup.h"
#include "PrintTestSupport.h"

namespace {

// With margins of 500 and the bands of LayoutUnit the body runs from 500 to 4310 across and from
// 726 to 5914 down. Column shares are taken of the full 4810, not of the 3810 of the body.
constexpr int kWidth = 4810;
constexpr int kHeight = 6600;
using printtest::kBody;
using printtest::kChar;
constexpr int kCell = 93;
constexpr int kHeaderLine = 113;
constexpr int kFooterLine = 93;

using Record = GRecordingCanvas::Record;

// A job whose canvas records, ready for a unit to lay out on.
class LayoutJob : public GPrintJob {
public:
    // Sets up by hand the info, the canvas and the page rectangle, so that a unit can lay out
    // without a dialog or a started document. The body font is selected last, on the canvas just
    // made, so that each character measures 37 dots.
    LayoutJob() {
        m_pInfo = std::make_unique<GPrintInfo>();
        m_pDC = std::make_unique<GRecordingCanvas>(kWidth, kHeight);
        ComputePageRect();
        m_pDC->SelectFont(kBody);
    }
    // The cast holds because the constructor puts a GRecordingCanvas into m_pDC and nothing here
    // replaces it.
    GRecordingCanvas& Canvas() { return static_cast<GRecordingCanvas&>(*m_pDC); }
    int Y() const { return m_ptPos.y(); }
    void SetY(int y) { m_ptPos.setY(y); }
    int Page() const { return m_pInfo->m_nCurPage; }
    const GRect& Body() const { return m_rectBody; }
};

class LayoutUnit : public GPrintUnit {
public:
    // Sets fixed heights, since these tests call the layout methods directly and do not go through
    // Print(). The bands must be set before SetMargins, because the body of the job is worked out
    // from both.
    explicit LayoutUnit(GPrintJob* job) : GPrintUnit(job) {
        m_nCellHeight = kCell;
        m_nHeadingHeight = kCell;
        m_nHeaderLine = kHeaderLine;
        m_nHeaderBand = 2 * kHeaderLine;
        m_nFooterLine = kFooterLine;
        m_nFooterBand = 2 * kFooterLine;
        SetMargins(500, 500, 500, 500);
    }
    using GPrintUnit::AddColumn;
    using GPrintUnit::CheckPageBreak;
    using GPrintUnit::DefineColumns;
    using GPrintUnit::EndRow;
    using GPrintUnit::kCellHeight;
    using GPrintUnit::kHeadingHeight;
    using GPrintUnit::PrintColumnHeadings;
    using GPrintUnit::PrintColumnText;
    using GPrintUnit::PrintTextBlock;
    using GPrintUnit::PrintTextLine;
    using GPrintUnit::StartPage;
    int RowHeight() const { return m_nRowHeight; }
    void SetHeadingHeight(int height) { m_nHeadingHeight = height; }

    std::wstring headerText;
    int headers = 0;
    int footers = 0;

protected:
    // Draws a line only when a test gave a text, so the records of the other tests hold nothing
    // but what they printed themselves.
    void PrintHeader() override {
        ++headers;
        if (!headerText.empty()) PrintHeaderLine(headerText);
    }
    // Only counts. A page break calls it once, so the tests can tell from the number whether a
    // page was closed.
    void PrintFooter() override { ++footers; }
};

class ReportLayout : public ::testing::Test {
protected:
    // The job must be declared before the unit: members are built in this order, and the unit
    // works on the job from its constructor on.
    LayoutJob m_job;
    LayoutUnit m_unit{&m_job};

    // Canvas() is not const, hence the cast; the records are only read.
    std::vector<Record> Texts() const { return const_cast<LayoutJob&>(m_job).Canvas().Texts(); }
    const GRect& Body() const { return m_job.Body(); }
    GPrintTextBlock Block(std::wstring text, int left, int right, unsigned flags = 0) const {
        return GPrintTextBlock{std::move(text), 0, left, 1000, right, 100, flags};
    }
};

TEST_F(ReportLayout, TheBodyLiesBetweenMarginsAndBands) {
    // The top is 500 + 226 = 726 and the bottom 6600 - 500 - 186 = 5914.
    EXPECT_EQ((GRect{500, 500 + 2 * kHeaderLine, kWidth - 500, kHeight - 500 - 2 * kFooterLine}), Body());
}

TEST_F(ReportLayout, ColumnsStandSideBySideFromTheBodyLeftWithTheirShareOfTheDrawingWidth) {
    m_unit.AddColumn(0, L"A", 0.05, 0);
    m_unit.AddColumn(1, L"C", 0.20, 0);
    // Inserting at 1 again moves C to place 2, so the order of printing is A, B, C.
    m_unit.AddColumn(1, L"B", 0.25, 0);   // goes before C
    m_unit.AddColumn(0, L"Z", 0.50, 1);   // another set starts at the body's left too
    m_unit.DefineColumns();
    m_job.SetY(1000);
    // Five calls give three records: a column number beyond the set and a null text draw nothing.
    for (int column : {0, 1, 2, 3}) m_unit.PrintColumnText(column, L"x", 0);   // 3: no such column
    m_unit.PrintColumnText(0, nullptr, 0);
    m_unit.EndRow();

    // Widths 240, 1202 and 962 dots (shares of 4810, truncated); each cell's
    // right edge keeps a gap of 1.5 % of its width.
    const std::vector<Record> texts = Texts();
    ASSERT_EQ(3u, texts.size());
    // B starts at 500 + 240 = 740. Its gap is 18 of 1202 dots, so its text may reach 740 + 1184 =
    // 1924, while C starts after the full width, at 1942.
    const GRect expected[] = {{500, 1000, 737, 1000 + kCell}, {740, 1000, 1924, 1000 + kCell},
                              {1942, 1000, 2890, 1000 + kCell}};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(expected[i], texts[i].rect) << i;
        EXPECT_EQ(expected[i].left, texts[i].x) << i;
    }
    EXPECT_EQ(1000 + kCell, m_job.Y());
}

TEST_F(ReportLayout, ACellTextIsCutAtItsEdgeAndTheNextCellKeepsItsOwn) {
    m_unit.AddColumn(0, L"Name", 0.25, 0);   // 1202 wide, 1184 to draw in: 32 characters
    m_unit.AddColumn(1, L"Value", 0.20, 0);
    m_unit.DefineColumns();
    m_job.SetY(1000);
    m_unit.PrintColumnText(0, L"Motor nominal current of the second motor", 0);
    m_unit.PrintColumnText(1, L"12.5", 0);

    const std::vector<Record> texts = Texts();
    ASSERT_EQ(2u, texts.size());
    // 32 characters of 37 dots are exactly 1184, so the last one ends on the edge of the cell and
    // is still kept.
    EXPECT_EQ(L"Motor nominal current of the sec", texts[0].text);
    EXPECT_LE(texts[0].x + static_cast<int>(texts[0].text.size()) * kChar, texts[0].rect.right);
    EXPECT_EQ(L"12.5", texts[1].text);
    EXPECT_EQ(500 + 1202, texts[1].x);
}

TEST(TextLayout, LinesAreAlignedAndCharactersCrossingAnEdgeAreLeftOut) {
    using namespace printformat;
    struct Case {
        unsigned format;
        int characters;
        GClippedLine expected;
    };
    // Characters 10 wide between 100 and 150: five fit.
    const Case cases[] = {
        {DT_LEFT, 3, {100, 0, 3}},   {DT_LEFT, 6, {100, 0, 5}},   {DT_RIGHT, 3, {120, 0, 3}},
        {DT_RIGHT, 6, {100, 1, 5}},  {DT_CENTER, 3, {110, 0, 3}}, {DT_CENTER, 7, {100, 1, 5}},
        {DT_LEFT, 0, {100, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<int> advances(static_cast<std::size_t>(c.characters), 10);
        const GClippedLine line = GTextLayout::ClipLine(advances, 100, 150, c.format);
        EXPECT_EQ(c.expected.x, line.x) << c.format << " " << c.characters;
        EXPECT_EQ(c.expected.first, line.first) << c.format << " " << c.characters;
        EXPECT_EQ(c.expected.count, line.count) << c.format << " " << c.characters;
    }
    // A carriage return with its line feed is one break and belongs to neither line. With
    // DT_SINGLELINE the text stays whole, line feed included.
    EXPECT_EQ((std::vector<std::wstring_view>{L"a", L"b"}), GTextLayout::SplitLines(L"a\r\nb", DT_LEFT));
    EXPECT_EQ((std::vector<std::wstring_view>{L"a\nb"}), GTextLayout::SplitLines(L"a\nb", DT_SINGLELINE));
}

TEST_F(ReportLayout, APageBreaksWhenARowWouldEndOneDotBelowTheBodyNotWhenItEndsOnIt) {
    struct Case {
        int height;        // asked for
        int headingHeight;
        int y;             // relative to the body's bottom
        bool breaks;
    };
    // With the bottom at 5914 a cell of 93 at 5821 ends on it and stays; at 5822 it breaks. The
    // heading rows use 150, unlike the cell height, to show that the heading height is the one
    // asked for.
    const Case cases[] = {
        {LayoutUnit::kCellHeight, kCell, -kCell, false},
        {LayoutUnit::kCellHeight, kCell, -kCell + 1, true},
        {LayoutUnit::kHeadingHeight, 150, -150, false},
        {LayoutUnit::kHeadingHeight, 150, -149, true},
        {40, kCell, -40, false},
        {40, kCell, -39, true},
        {-5, kCell, 0, false},   // other heights below 1 count as 0
        {0, kCell, 1, true},
    };
    for (const Case& c : cases) {
        // A new job for each case, as the page number, the footer count and the records would
        // otherwise add up.
        LayoutJob job;
        LayoutUnit unit(&job);
        unit.SetHeadingHeight(c.headingHeight);
        unit.StartPage();
        job.SetY(job.Body().bottom + c.y);
        EXPECT_EQ(c.breaks, unit.CheckPageBreak(c.height)) << c.height << " at " << c.y;
        EXPECT_EQ(c.breaks ? 2 : 1, job.Page());
        EXPECT_EQ(c.breaks ? 1 : 0, unit.footers);
        EXPECT_EQ(c.breaks ? 2 : 1, job.Canvas().PagesStarted());
        if (c.breaks) {
            // No header text is set here, so the new page starts right at the top of the body.
            EXPECT_EQ(job.Body().top, job.Y());
        }
    }
}

TEST_F(ReportLayout, TheHeaderLeavesItsLineHeightForTheFirstRowOfEveryPage) {
    m_unit.AddColumn(0, L"A", 0.5, 0);
    m_unit.DefineColumns();
    m_unit.headerText = L"Head";
    m_unit.StartPage();
    const std::vector<Record> header = Texts();
    ASSERT_EQ(1u, header.size());
    // The header line stands at the top margin: 726 - 226 = 500.
    EXPECT_EQ(Body().top - 2 * kHeaderLine, header[0].y);

    for (int row = 0; row < 2; ++row) {
        m_unit.PrintColumnText(0, L"a", 0);
        m_unit.EndRow();
    }
    // The first EndRow moves down by the 113 of the header line and the second by the 93 of a
    // cell, which gives 726 + 113 + 93 = 932.
    EXPECT_EQ(Body().top + kHeaderLine + kCell, m_job.Y());
}

TEST(TextMarkup, MarksEndSegmentsAndSayWhereTheNextGoes) {
    using S = GMarkupSegment;
    struct Case {
        const wchar_t* text;
        std::vector<S> segments;
    };
    // A mark ends the segment before it and describes the one after: 1F centres it, 1E sets it
    // right, 1C asks for leaders and a line feed starts a new line. A doubled mark stands for the
    // character itself and ends nothing. The literals are split because a hex escape would
    // otherwise swallow a following B, C or digit. An empty text still gives one empty segment.
    const Case cases[] = {
        {L"A\x1F" L"B\x1E" L"C", {{L"A", S::Left, false, false}, {L"B", S::Centre, false, false}, {L"C", S::Right, false, false}}},
        {L"A\nB", {{L"A", S::Left, false, false}, {L"B", S::Left, true, false}}},
        {L"A\x1F\x1F" L"B\x1E\x1E\x1C\x1C", {{L"A\x1F" L"B\x1E\x1C", S::Left, false, false}}},
        {L"Total\x1C\x1E" L"12", {{L"Total", S::Left, false, false}, {L"12", S::Right, false, true}}},
        {L"", {{L"", S::Left, false, false}}},
    };
    for (const Case& c : cases) {
        const std::vector<S> segments = GTextMarkup::Parse(c.text);
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(c.segments.size(), segments.size()) << CString(c.text).ToUtf8();
        for (std::size_t i = 0; i < segments.size(); ++i) {
            EXPECT_EQ(c.segments[i].text, segments[i].text);
            EXPECT_EQ(c.segments[i].align, segments[i].align);
            EXPECT_EQ(c.segments[i].newLine, segments[i].newLine);
            EXPECT_EQ(c.segments[i].leaders, segments[i].leaders);
        }
    }
}

TEST_F(ReportLayout, ATextBlockPutsItsSegmentsLeftCentredRightAndOnNewLines) {
    GPrintTextBlock block = Block(L"A\x1F" L"B\x1E" L"C\nD", 500, 4300, GPrintTextBlock::kEndRow);
    m_job.SetY(1000);
    m_unit.PrintTextBlock(block);

    struct Expected {
        std::wstring text;
        int x;
        int y;
    };
    // B is centred in the whole block, not in the space A leaves: 500 + (3800 - 37) / 2 = 2381. D
    // follows a new line and is back at the left edge.
    const Expected expected[] = {
        {L"A", 500, 1000}, {L"B", 500 + (3800 - kChar) / 2, 1000}, {L"C", 4300 - kChar, 1000}, {L"D", 500, 1100}};
    const std::vector<Record> texts = Texts();
    ASSERT_EQ(std::size(expected), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(expected[i].text, texts[i].text);
        EXPECT_EQ(expected[i].x, texts[i].x) << i;
        EXPECT_EQ(expected[i].y, texts[i].y) << i;
    }
    // The end-of-row flag moves the position below the whole block and not just by one line.
    EXPECT_EQ(1200, m_job.Y());   // two lines of 100
}

TEST_F(ReportLayout, DotLeadersFillTheGapBeforeASegmentThatStartsRightOfTheOneBefore) {
    struct Case {
        const wchar_t* text;
        int right;
        int leaderStart;   // 0: no leaders
        int leaderEnd;
    };
    // In the first case Total ends at 500 + 185 = 685 and 12 starts at 4300 - 74 = 4226, so the
    // leaders fill the space between. In the last, 1234 is 148 wide and starts at 552, left of
    // 685, which leaves no gap to fill.
    const Case cases[] = {
        {L"Total\x1C\x1E" L"12", 4300, 500 + 5 * kChar, 4300 - 2 * kChar},
        {L"A\x1C\x1F" L"B", 4300, 500 + kChar, 500 + (3800 - kChar) / 2},
        {L"Total\x1C\x1E", 4300, 500 + 5 * kChar, 4300},   // an empty marked segment: up to the right edge
        {L"Total\x1E\x1C" L"12", 4300, 0, 0},              // the mark belongs before the segment after it
        {L"Total\x1C\x1E" L"1234", 700, 0, 0},             // 1234 starts left of the end of Total
    };
    for (const Case& c : cases) {
        LayoutJob job;
        LayoutUnit unit(&job);
        GPrintTextBlock block = Block(c.text, 500, c.right);
        unit.PrintTextBlock(block);
        std::vector<Record> dots;
        // Leaders are recorded as an ordinary text made of dots. Empty texts are left out first,
        // since a search for another character finds nothing in them either.
        for (const Record& record : job.Canvas().Texts())
            if (!record.text.empty() && record.text.find_first_not_of(L'.') == std::wstring::npos) dots.push_back(record);
        SCOPED_TRACE(CString(c.text).ToUtf8());
        if (c.leaderStart == 0) {
            EXPECT_TRUE(dots.empty());
            continue;
        }
        ASSERT_EQ(1u, dots.size());
        EXPECT_EQ((GRect{c.leaderStart, 1000, c.leaderEnd, 1100}), dots[0].rect);
        // Only whole dots are set: 4226 - 685 = 3541, divided by 37, gives 95.
        EXPECT_EQ(static_cast<std::size_t>((c.leaderEnd - c.leaderStart) / kChar), dots[0].text.size());
        EXPECT_EQ(printformat::DT_SINGLELINE, dots[0].format);
    }
}

TEST_F(ReportLayout, ATextLineThatDoesNotFitStartsTheNextPage) {
    m_unit.StartPage();
    // One line of 100 would still fit into the 150 left, but the two together need 200. The text
    // is not split, so both lines go to page 2.
    m_job.SetY(Body().bottom - 150);
    m_unit.PrintTextLine(L"first\nsecond", 0, 100);
    const std::vector<Record> texts = Texts();
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ(2, texts[0].page);
    EXPECT_EQ(Body().top, texts[0].y);
    EXPECT_EQ(Body().top + 100, texts[1].y);
    EXPECT_EQ(Body().top + 200, m_job.Y());
}

TEST_F(ReportLayout, AHeadingIsShortenedByWholeCharactersAndDroppedWhenNoneFits) {
    m_unit.AddColumn(0, L"Parameter", 0.05, 0);   // 240 wide, 237 to draw in: 6 characters
    m_unit.AddColumn(1, L"Unit", 0.005, 0);       // 24 wide: not one character
    m_unit.AddColumn(2, L" ", 0.25, 0);
    m_unit.AddColumn(3, L"Value", 0.20, 0);
    m_unit.DefineColumns();
    m_job.SetY(1000);
    m_unit.PrintColumnHeadings(0);

    // Four columns give three titles. 237 dots hold 6 characters of 37, so Parameter becomes
    // Parame; Unit has no room for one and leaves no record, while the heading that is a single
    // blank is drawn like any other.
    std::vector<std::wstring> titles;
    for (const Record& record : Texts()) titles.push_back(record.text);
    EXPECT_EQ((std::vector<std::wstring>{L"Parame", L" ", L"Value"}), titles);
    // The headings end their row themselves, so the next row can follow without an EndRow.
    EXPECT_EQ(1000 + kCell, m_job.Y());
}

} // namespace
