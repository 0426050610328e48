#pragma once
// Where everything of the state diagram lies, in pixels of the diagram: sixteen
// row slots from the top, each with a state box (title band with its Edit button,
// five settings rows), the next-state text and line under the box, the labels of
// up to four branches to the right of the box, and the box's entry line (where
// branches come in, ending in an arrow at the box) and exit line (where they
// leave). Right of the labels lie sixteen lanes, one per row: a connection into
// row b runs along lane b, so connections into one row share a lane and
// connections into different rows never share a vertical line.
//
// The sizes follow the font the diagram is drawn with (its line height and
// average character width), so the texts fit whatever font the system gives.
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>

// What the geometry is derived from: the diagram font's metrics.
struct SPDiagramMetrics {
    int lineHeight = 13;   // one line of text
    int charWidth = 6;     // the average character
    int editTextWidth = 24;   // the Edit button's caption
};

// The texts of one branch: its trigger's name and value, its target's name and value.
enum class SPBranchCell { TriggerLabel, TriggerValue, TargetLabel, TargetValue };

class CSPDiagramGeometry {
public:
    static constexpr int kRows = 16;
    static constexpr int kLanes = 16;
    static constexpr int kSettings = 5;
    static constexpr int kBranches = 4;
    // The picture that is copied and printed, whatever the number of states.
    static constexpr QSize kCaptureSize{1000, 3100};

    explicit CSPDiagramGeometry(const SPDiagramMetrics& metrics = {});

    const SPDiagramMetrics& Metrics() const { return m_metrics; }
    // The extent of all sixteen rows.
    QSize DiagramSize() const;
    int RowTop(int row) const { return m_topMargin + row * m_pitch; }

    // The state box.
    QRect BoxRect(int row) const;
    // Height of the band that holds the title and the Edit button.
    int TitleBandHeight() const { return m_titleBand; }
    QRect TitleRect(int row) const;
    QRect EditButtonRect(int row) const;
    // Settings 0 to 4: reference selection, command, ramp, output control, change delay.
    QRect SettingNameRect(int row, int setting) const;
    QRect SettingValueRect(int row, int setting) const;

    // The next-state line under the box: from the box's bottom to the next row's box.
    QLine NextLine(int row) const;
    // The next-state text beside that line.
    QRect NextTextRect(int row) const;
    // The height at which the last state's line turns towards lane 0 to return to state 1.
    int WrapTurnY(int row) const;

    // Branches 0 to 3.
    QRect BranchRect(int row, int branch, SPBranchCell cell) const;
    // Heights of the box's entry and exit lines; they run from the box's right edge
    // to the lanes.
    int EntryY(int row) const;
    int ExitY(int row) const;
    int BoxRight() const { return m_boxLeft + m_boxWidth; }
    // Where the lanes begin (the end of entry and exit lines).
    int LanesLeft() const { return m_lanesLeft; }
    // The vertical line of lane 0 to 15.
    int LaneX(int lane) const { return m_lanesLeft + (lane + 1) * m_laneWidth; }

private:
    // The top of branch line 0 to 7 (two lines per branch: trigger, target).
    int BranchLineTop(int row, int line) const;

    SPDiagramMetrics m_metrics;
    int m_pad;
    int m_boxLeft;
    int m_boxWidth;
    int m_nameWidth;
    int m_valueWidth;
    int m_titleBand;
    int m_settingPitch;
    int m_boxHeight;
    int m_nextGap;
    int m_branchLeft;
    int m_branchLabelWidth;
    int m_branchValueWidth;
    int m_lanesLeft;
    int m_laneWidth;
    int m_topMargin;
    int m_pitch;
};
