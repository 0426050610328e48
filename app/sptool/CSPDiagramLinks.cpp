/*
 * Remembers which connectors are switched on and turns them into point lists when asked. The Show
 * calls edit an array of next-state links and a set of source and target pairs, and Paths walks
 * both with whatever geometry it is given. No coordinates are kept, so a new font or layout
 * changes the lines without any update here.
 */
#include "CSPDiagramLinks.h"

#include "CSPDiagramGeometry.h"

void CSPDiagramLinks::ShowNextLink(int row, bool show, bool wrap) {
    if (!IsRow(row)) return;
    // Hiding clears the wrap flag too, so a link never keeps a wrap from an earlier programme.
    m_next[row] = {show, show && wrap};
}

void CSPDiagramLinks::ShowBranchLink(int sourceRow, int targetRow, bool show) {
    if (!IsRow(sourceRow) || !IsRow(targetRow)) return;
    // A pair is held once: two branches of one state with the same target share one connector, and
    // a single hide removes it for both.
    if (show) m_branches.insert({sourceRow, targetRow});
    else m_branches.erase({sourceRow, targetRow});
}

void CSPDiagramLinks::HideAll() {
    m_next.fill({});
    m_branches.clear();
}

bool CSPDiagramLinks::IsNextLinkShown(int row) const { return IsRow(row) && m_next[row].shown; }

bool CSPDiagramLinks::IsNextLinkWrapped(int row) const { return IsNextLinkShown(row) && m_next[row].wrap; }

bool CSPDiagramLinks::IsBranchLinkShown(int sourceRow, int targetRow) const {
    return m_branches.contains({sourceRow, targetRow});
}

std::vector<SPDiagramPath> CSPDiagramLinks::Paths(const CSPDiagramGeometry& geometry) const {
    std::vector<SPDiagramPath> paths;
    for (int row = 0; row < kRows; ++row) {
        if (!m_next[row].shown) continue;
        paths.push_back(m_next[row].wrap ? WrapPath(geometry, row) : NextPath(geometry, row));
    }
    for (const auto& [source, target] : m_branches) paths.push_back(BranchPath(geometry, source, target));
    return paths;
}

SPDiagramPath CSPDiagramLinks::NextPath(const CSPDiagramGeometry& geometry, int row) {
    const QLine line = geometry.NextLine(row);
    // The last row has no box below it: its line ends without an arrow.
    return {{line.p1(), line.p2()}, row + 1 < kRows};
}

SPDiagramPath CSPDiagramLinks::WrapPath(const CSPDiagramGeometry& geometry, int row) {
    const QLine line = geometry.NextLine(row);
    const int turn = geometry.WrapTurnY(row);
    const int lane = geometry.LaneX(0);
    const int entry = geometry.EntryY(0);
    return {{line.p1(), {line.x1(), turn}, {lane, turn}, {lane, entry}, {geometry.BoxRight(), entry}}, true};
}

// From row 2 to row 5 the line uses lane 5. With source equal to target it still forms a loop,
// because a row's exit line lies below its entry line.
SPDiagramPath CSPDiagramLinks::BranchPath(const CSPDiagramGeometry& geometry, int sourceRow, int targetRow) {
    const int lane = geometry.LaneX(targetRow);
    const int exit = geometry.ExitY(sourceRow);
    const int entry = geometry.EntryY(targetRow);
    return {{{geometry.BoxRight(), exit}, {lane, exit}, {lane, entry}, {geometry.BoxRight(), entry}}, true};
}
