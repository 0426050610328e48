#include "CSPDiagramGeometry.h"

#include <algorithm>

namespace {
// Widths in average characters: a setting's "<number> <name>" and its value, and
// a branch's label and value.
constexpr int kNameChars = 24;
constexpr int kValueChars = 18;
constexpr int kBranchLabelChars = 22;
constexpr int kBranchValueChars = 16;
// Gaps between the branch lines: after a trigger and target pair, and round the exit line.
constexpr int kBranchGap = 3;
constexpr int kLineGap = 4;
} // namespace

CSPDiagramGeometry::CSPDiagramGeometry(const SPDiagramMetrics& metrics) : m_metrics(metrics) {
    const int lh = std::max(1, metrics.lineHeight);
    const int cw = std::max(1, metrics.charWidth);
    m_metrics.lineHeight = lh;
    m_metrics.charWidth = cw;
    m_pad = std::max(3, cw / 2);
    m_boxLeft = 2 * cw;
    m_nameWidth = kNameChars * cw;
    m_valueWidth = kValueChars * cw;
    m_boxWidth = 3 * m_pad + m_nameWidth + m_valueWidth;
    m_titleBand = lh + 6 + 2 * m_pad;   // the Edit button and its margin
    m_settingPitch = lh + 2;
    m_boxHeight = m_titleBand + 2 * m_pad + kSettings * m_settingPitch;
    m_nextGap = 3 * lh + 10;   // two lines of next-state text and the turn of a return line
    m_branchLeft = BoxRight() + 3 * cw;
    m_branchLabelWidth = kBranchLabelChars * cw;
    m_branchValueWidth = kBranchValueChars * cw;
    m_lanesLeft = m_branchLeft + m_branchLabelWidth + cw + m_branchValueWidth + 2 * cw;
    m_laneWidth = std::max(8, 2 * cw);
    m_topMargin = 2 * lh;
    m_pitch = 0;
    // A row holds its box and next-state gap, and its branch labels down to the last.
    const int branchBottom = BranchLineTop(0, 2 * kBranches - 1) + lh - RowTop(0);
    m_pitch = std::max(m_boxHeight + m_nextGap, branchBottom + lh);
}

QSize CSPDiagramGeometry::DiagramSize() const {
    return {LaneX(kLanes - 1) + 2 * m_metrics.charWidth, RowTop(kRows)};
}

QRect CSPDiagramGeometry::BoxRect(int row) const { return {m_boxLeft, RowTop(row), m_boxWidth, m_boxHeight}; }

QRect CSPDiagramGeometry::EditButtonRect(int row) const {
    const int width = m_metrics.editTextWidth + 2 * m_metrics.charWidth;
    return {BoxRight() - m_pad - width, RowTop(row) + m_pad, width, m_titleBand - 2 * m_pad};
}

QRect CSPDiagramGeometry::TitleRect(int row) const {
    const QRect edit = EditButtonRect(row);
    return {m_boxLeft + m_pad, RowTop(row) + m_pad, edit.left() - m_pad - (m_boxLeft + m_pad), edit.height()};
}

QRect CSPDiagramGeometry::SettingNameRect(int row, int setting) const {
    return {m_boxLeft + m_pad, RowTop(row) + m_titleBand + m_pad + setting * m_settingPitch, m_nameWidth,
            m_metrics.lineHeight};
}

QRect CSPDiagramGeometry::SettingValueRect(int row, int setting) const {
    QRect name = SettingNameRect(row, setting);
    return {name.right() + 1 + m_pad, name.top(), m_valueWidth, name.height()};
}

QLine CSPDiagramGeometry::NextLine(int row) const {
    const int x = m_boxLeft + m_boxWidth / 4;
    return {x, BoxRect(row).bottom() + 1, x, RowTop(row + 1)};
}

QRect CSPDiagramGeometry::NextTextRect(int row) const {
    const int left = NextLine(row).x1() + m_metrics.charWidth;
    return {left, BoxRect(row).bottom() + 4, BoxRight() - left, 2 * m_metrics.lineHeight + 2};
}

int CSPDiagramGeometry::WrapTurnY(int row) const { return RowTop(row + 1) - m_metrics.lineHeight / 2; }

int CSPDiagramGeometry::EntryY(int row) const { return RowTop(row) + m_titleBand / 2; }

int CSPDiagramGeometry::ExitY(int row) const { return BranchLineTop(row, 1) + m_metrics.lineHeight + kLineGap; }

int CSPDiagramGeometry::BranchLineTop(int row, int line) const {
    const int lh = m_metrics.lineHeight;
    const int branch = line / 2;
    int top = EntryY(row) + kLineGap;   // branch 1 lies between the entry and the exit line
    if (branch >= 1) top += 2 * lh + 2 * kLineGap;   // the exit line
    if (branch >= 2) top += (branch - 1) * (2 * lh + kBranchGap);
    return top + (line % 2) * lh;
}

QRect CSPDiagramGeometry::BranchRect(int row, int branch, SPBranchCell cell) const {
    const bool target = cell == SPBranchCell::TargetLabel || cell == SPBranchCell::TargetValue;
    const bool value = cell == SPBranchCell::TriggerValue || cell == SPBranchCell::TargetValue;
    const int top = BranchLineTop(row, 2 * branch + (target ? 1 : 0));
    if (!value) return {m_branchLeft, top, m_branchLabelWidth, m_metrics.lineHeight};
    return {m_branchLeft + m_branchLabelWidth + m_metrics.charWidth, top, m_branchValueWidth, m_metrics.lineHeight};
}
