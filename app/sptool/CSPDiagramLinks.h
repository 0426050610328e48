#pragma once
// The connectors of the state diagram: which are shown, and their lines. A
// next-state link runs down from a box into the box of the next row; the last
// state's link instead returns to state 1: down, across to lane 0, up to row 0
// and in along row 0's entry line. A branch link leaves its source box along the
// exit line, runs along the lane of its target row and enters the target box
// along its entry line. What is shown changes only through the calls below
// (UpdateDiagram); the lines follow from the diagram's geometry.
#include <QPoint>
#include <array>
#include <set>
#include <utility>
#include <vector>

class CSPDiagramGeometry;

// One connector as drawn: a line through the points, with an arrow head at the
// last point when it enters a box.
struct SPDiagramPath {
    std::vector<QPoint> points;
    bool arrow = true;
    friend bool operator==(const SPDiagramPath&, const SPDiagramPath&) = default;
};

class CSPDiagramLinks {
public:
    static constexpr int kRows = 16;

    // Row 0 to 15; wrap: the row holds the last state, whose next state is state 1.
    void ShowNextLink(int row, bool show, bool wrap);
    // From the box of one row into the box of another (or the same) row.
    void ShowBranchLink(int sourceRow, int targetRow, bool show);
    void HideAll();

    bool IsNextLinkShown(int row) const;
    bool IsNextLinkWrapped(int row) const;
    bool IsBranchLinkShown(int sourceRow, int targetRow) const;

    // Every shown connector: next-state links by row, then branch links by source and target.
    std::vector<SPDiagramPath> Paths(const CSPDiagramGeometry& geometry) const;
    static SPDiagramPath NextPath(const CSPDiagramGeometry& geometry, int row);
    static SPDiagramPath WrapPath(const CSPDiagramGeometry& geometry, int row);
    static SPDiagramPath BranchPath(const CSPDiagramGeometry& geometry, int sourceRow, int targetRow);

private:
    struct NextLink {
        bool shown = false;
        bool wrap = false;
    };
    static bool IsRow(int row) { return row >= 0 && row < kRows; }

    std::array<NextLink, kRows> m_next{};
    std::set<std::pair<int, int>> m_branches;   // source row, target row
};
