#pragma once
// The parameter browser's columns, in their order, each in one row of a table:
// its heading (a text number), its width and alignment keys in the settings
// section ParameterBrowserColumns with their defaults, and how a parameter
// row's cell text is made. The browser's model, rows and view, the settings,
// the download differences dialog and the printed parameter list take the
// columns from here, so a column is added here (and its heading in the texts).
//
// Constants and plain functions. The text functions read the parameter: on the
// user-interface thread under the parameter tree lock, as the browser's rows do.
#include <Qt>
#include <array>

#include "CString.h"
#include "WinTypes.h"

class CParameter;
class CParameterSet;

namespace browsercolumns {

enum Column : int { kName, kValue, kUnit, kMin, kMax, kCount };

// A number for each column, in the columns' order (widths, alignments).
using Values = std::array<int, kCount>;

// What a parameter row's texts depend on besides the parameter.
struct CellContext {
    bool online = false;
    bool fullIndex = false;   // the Name shows the group's index with its own
    int precision = 2;        // decimals of the limits (ParameterBrowser/ValuePrecision)
};

// What a parameter row keeps when it is made, for the texts made when the row is
// first read: the limits as they were then, and the context.
struct RowCapture {
    bool fullIndex = false;
    int limitType = 0;
    int precision = 2;
    double minimum = 0.0;
    double maximum = 0.0;
};

struct ColumnSpec {
    UINT heading;                  // text number
    const wchar_t* widthKey;       // in kSection
    int defaultWidth;              // pixels
    const wchar_t* alignmentKey;   // in kSection
    int defaultAlignment;          // 0 left, 1 right, 2 centre
    // The cell's text of a parameter row.
    CString (*text)(CParameter& parameter, const CellContext& context);
    // When set, a parameter row's text is made when the row is first read (drawn,
    // or asked for), from its node and what the row kept: a group of thousands of
    // rows costs no texts for the rows off screen. It gives what text gives.
    CString (*later)(CParameterSet& node, const RowCapture& kept);
};

inline constexpr const wchar_t* kSection = L"ParameterBrowserColumns";

CString NameText(CParameter& parameter, const CellContext& context);
CString ValueText(CParameter& parameter, const CellContext& context);
CString UnitText(CParameter& parameter, const CellContext& context);
CString MinText(CParameter& parameter, const CellContext& context);
CString MaxText(CParameter& parameter, const CellContext& context);
CString NameLater(CParameterSet& node, const RowCapture& kept);
CString MinLater(CParameterSet& node, const RowCapture& kept);
CString MaxLater(CParameterSet& node, const RowCapture& kept);

inline constexpr std::array<ColumnSpec, kCount> kColumns = {{
    {151, L"NameColumnWidth", 190, L"NameColumnAlignment", 0, &NameText, &NameLater},
    {152, L"ValueColumnWidth", 100, L"ValueColumnAlignment", 1, &ValueText, nullptr},
    {153, L"UnitColumnWidth", 40, L"UnitColumnAlignment", 2, &UnitText, nullptr},
    {154, L"MinColumnWidth", 70, L"MinColumnAlignment", 1, &MinText, &MinLater},
    {155, L"MaxColumnWidth", 70, L"MaxColumnAlignment", 1, &MaxText, &MaxLater},
}};

// The heading's text number of a column.
constexpr UINT Heading(Column column) { return kColumns[column].heading; }
// The default widths and alignments, in the columns' order.
Values DefaultWidths();
Values DefaultAlignments();
// A stored alignment as Qt's (vertically centred); anything else than 1 or 2 is left.
Qt::Alignment CellAlignment(int setting);
// What a parameter row keeps for its later texts.
RowCapture Keep(CParameter& parameter, const CellContext& context);
// Every cell text of a parameter row, as the columns make them.
std::array<CString, kCount> CellTexts(CParameter& parameter, const CellContext& context);

} // namespace browsercolumns
