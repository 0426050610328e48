/*
 * Turns canvas calls into a list of records instead of output. Calls that can be made to fail go
 * through Passes first, which counts them by kind; Add then stamps the current page and the
 * selected font on the record and appends it. Text is measured either by fixed-pitch arithmetic or
 * with the font's own advances, then split and clipped by GTextLayout, so one text call leaves a
 * record for each line placed. Records added before the first successful StartPage carry page 0.
 */
#include "GRecordingCanvas.h"

#include <algorithm>
#include <utility>

#include "GTextLayout.h"

namespace {
// Text drawn before any font is selected uses the device's 10-point font.
const GPrintFont kRecordingDeviceFont = GPrintFont::CreatePointFont(100, L"System");
} // namespace

GRecordingCanvas::GRecordingCanvas(int horzRes, int vertRes, int dotsPerInch, Metrics metrics)
    : m_horzRes(horzRes),
      m_vertRes(vertRes),
      m_dotsPerInch(dotsPerInch),
      m_metrics(metrics),
      m_fonts(kRecordingDeviceFont) {}

// The occurrence is counted from the canvas's construction, so calls made before this one count
// too, and a second FailOn replaces the first. A text of several lines counts as one Text call.
void GRecordingCanvas::FailOn(Record::Kind kind, int occurrence) {
    m_failKind = kind;
    m_failOccurrence = occurrence;
}

std::vector<GRecordingCanvas::Record> GRecordingCanvas::Texts(int page) const {
    std::vector<Record> texts;
    for (const Record& record : m_records)
        if (record.kind == Record::Text && (page == 0 || record.page == page)) texts.push_back(record);
    return texts;
}

int GRecordingCanvas::CharWidth(const GPrintFont& font) const { return std::max(1, font.EmHeight(m_dotsPerInch) / 2); }

int GRecordingCanvas::LineHeight(const GPrintFont& font) const {
    // Integer division: an em of 83 dots gives a line of 83 + 20 = 103 dots, and CharWidth gives
    // 41.
    const int em = font.EmHeight(m_dotsPerInch);
    return em + em / 4;
}

bool GRecordingCanvas::Passes(Record::Kind kind) {
    // Counts even when no failure is set. m_calls has one slot for each of the seven kinds, so a
    // new Kind needs a larger array.
    const int call = ++m_calls[kind];
    // Only the exact occurrence fails: after FailOn(Text, 2) the third DrawText is recorded again,
    // while m_failed stays set.
    if (m_failKind == kind && call == m_failOccurrence) {
        m_failed = true;
        return false;
    }
    return true;
}

void GRecordingCanvas::Add(Record record) {
    record.page = m_page;
    record.font = m_fonts.Selected();
    m_records.push_back(std::move(record));
}

bool GRecordingCanvas::StartDoc(const GDocInfo& info) {
    if (!Passes(Record::StartDoc)) return false;
    Record record{Record::StartDoc};
    record.output = info.output;
    record.docName = info.docName;
    Add(std::move(record));
    return true;
}

bool GRecordingCanvas::EndDoc() {
    if (!Passes(Record::EndDoc)) return false;
    Add(Record{Record::EndDoc});
    return true;
}

void GRecordingCanvas::AbortDoc() { Add(Record{Record::AbortDoc}); }

bool GRecordingCanvas::StartPage() {
    if (!Passes(Record::StartPage)) return false;
    // Raised before Add, so the StartPage record already carries its own page's number; a refused
    // call leaves the count as it was.
    ++m_page;
    Add(Record{Record::StartPage});
    return true;
}

bool GRecordingCanvas::EndPage() {
    if (!Passes(Record::EndPage)) return false;
    Add(Record{Record::EndPage});
    return true;
}

GPrintFont GRecordingCanvas::SelectFont(const GPrintFont& font) { return m_fonts.Select(font); }

GPrinterFont& GRecordingCanvas::PrinterFont() { return m_fonts.Current(m_dotsPerInch); }

int GRecordingCanvas::TextHeight() {
    return m_metrics == Metrics::Printer ? PrinterFont().Height() : LineHeight(m_fonts.Selected());
}

QSize GRecordingCanvas::TextExtent(std::wstring_view text) {
    if (m_metrics == Metrics::Printer) return QSize(PrinterFont().Width(text), PrinterFont().Height());
    return QSize(static_cast<int>(text.size()) * CharWidth(m_fonts.Selected()), LineHeight(m_fonts.Selected()));
}

void GRecordingCanvas::Measure(std::wstring_view line) {
    if (m_metrics == Metrics::Printer)
        PrinterFont().LookUp(line, m_glyphs, m_advances);   // a glyph the font lacks counts as no width
    else
        m_advances.assign(line.size(), CharWidth(m_fonts.Selected()));
}

bool GRecordingCanvas::DrawText(std::wstring_view text, const GRect& rect, unsigned format) {
    if (!Passes(Record::Text)) return false;
    GTextLayout::ForEachLine(text, rect, format, TextHeight(), [&](std::wstring_view line, int top) {
        Measure(line);
        // Uses the advances Measure has just stored. A line of which nothing fits still leaves a
        // record, with an empty text.
        const GClippedLine clipped = GTextLayout::ClipLine(m_advances, rect.left, rect.right, format);
        Record record{Record::Text};
        record.rect = rect;
        record.format = format;
        record.x = clipped.x;
        record.y = top;
        // The line can be a view of a temporary string that ForEachLine made, so the record needs
        // its own copy.
        record.text = std::wstring(line.substr(clipped.first, clipped.count));
        Add(std::move(record));
        return true;
    });
    return true;
}

bool GRecordingCanvas::DrawImage(const GRect& target, const QImage&) {
    if (!Passes(Record::Image)) return false;
    Record record{Record::Image};
    record.rect = target;
    Add(std::move(record));
    return true;
}
