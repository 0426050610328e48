/*
 * Supplies the cell texts, widths and alignments of the parameter list's columns, mostly by
 * walking the kColumns table. A row's texts come about in two ways: CellTexts builds them all at
 * once from the parameter, while Keep copies the limits and display settings from which the Later
 * functions build theirs afterwards. The name is not among the copied values, so NameLater still
 * reads it from the node.
 */
#include "BrowserColumns.h"

#include "BrowserRowTexts.h"
#include "CParameter.h"

namespace browsercolumns {

CString NameText(CParameter& parameter, const CellContext& context) {
    return browser::ParameterRowName(parameter, context.fullIndex);
}

CString ValueText(CParameter& parameter, const CellContext& context) {
    return browser::ValueText(parameter, context.online);
}

CString UnitText(CParameter& parameter, const CellContext&) { return parameter.GetUnit(); }

CString MinText(CParameter& parameter, const CellContext& context) {
    return browser::MinText(parameter, context.precision);
}

CString MaxText(CParameter& parameter, const CellContext& context) {
    return browser::MaxText(parameter, context.precision);
}

// Names and indexes change on the user-interface thread only (a structure
// reload), never on a refresh thread: no tree lock, so drawing never waits for a
// bus read.
CString NameLater(CParameterSet& node, const RowCapture& kept) {
    return browser::ParameterRowName(node, kept.fullIndex);
}

// Leaves the node untouched: a limit that changes after Keep shows only once the row is kept
// again.
CString MinLater(CParameterSet&, const RowCapture& kept) {
    return browser::LimitText(kept.limitType, kept.minimum, kept.precision);
}

CString MaxLater(CParameterSet&, const RowCapture& kept) {
    return browser::LimitText(kept.limitType, kept.maximum, kept.precision);
}

Values DefaultWidths() {
    Values widths{};
    for (int column = 0; column < kCount; ++column) widths[column] = kColumns[column].defaultWidth;
    return widths;
}

Values DefaultAlignments() {
    Values alignments{};
    for (int column = 0; column < kCount; ++column) alignments[column] = kColumns[column].defaultAlignment;
    return alignments;
}

// Settings other than 1 and 2 fall back to left, so an unknown number still gives a usable
// alignment.
Qt::Alignment CellAlignment(int setting) {
    switch (setting) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

RowCapture Keep(CParameter& parameter, const CellContext& context) {
    // The values fill RowCapture by position, so their order must follow that of its members.
    return {context.fullIndex, parameter.GetType(), context.precision, parameter.GetMinValue(),
            parameter.GetMaxValue()};
}

std::array<CString, kCount> CellTexts(CParameter& parameter, const CellContext& context) {
    std::array<CString, kCount> texts;
    // The table and the result share the column index, so texts[kMin] holds the text from
    // kColumns[kMin].
    for (int column = 0; column < kCount; ++column) texts[column] = kColumns[column].text(parameter, context);
    return texts;
}

} // namespace browsercolumns
