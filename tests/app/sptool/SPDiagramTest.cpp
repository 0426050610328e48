// The state diagram without a window: which boxes show which states, where the
// next-state links and branches run (lanes by target row, the last state's
// return to state 1), in every programme shape; the geometry the links are drawn
// on; and the state box's frames and texts.
#include <gmock/gmock.h>

#include <map>
#include <set>

#include "CSPDiagram.h"
#include "CSPDiagramGeometry.h"
#include "CSPDiagramLinks.h"
#include "CSPStateBox.h"
#include "SPProgrammeDrive.h"

using namespace sptest;
using ::testing::ElementsAreArray;

namespace {
using Row = int;
using Link = std::pair<Row, Row>;

// Rows count from 0 and states from 1. States in use fill the rows from the top without gaps, so
// with states 1, 2 and 6 shown, state 6 is in row 2 and a branch from 2 to 6 is the link {1, 2}.
struct DiagramCase {
    const char* name;
    // Counts from 0, so 7 stands for a programme of eight states and 15 for one of sixteen.
    int lastState;
    int layout;
    std::function<void(ProgrammeDrive&)> programme;
    std::vector<int> shownStates;   // by box, from the top (state numbers from 1)
    std::set<Row> nextRows;
    // Rows whose next-state link runs back to state 1. Such a row is listed in nextRows as well:
    // with eight states in a chain, row 7 is in both sets.
    std::set<Row> wrappedRows;
    std::set<Link> branches;        // source row, target row
};

// Hidden boxes are skipped, and the box's state index, which counts from 0, is turned into a state
// number. The position in the result matches the row, provided the visible boxes have no gap
// between them.
std::vector<int> ShownStates(const CSPDiagram& diagram) {
    std::vector<int> states;
    for (int box = 0; box < CSPDiagramGeometry::kRows; ++box)
        if (diagram.Box(box).IsVisible()) states.push_back(diagram.Box(box).GetStateIndex() + 1);
    return states;
}
} // namespace

class SPDiagram : public SPToolTest {};

TEST_F(SPDiagram, TheStatesInUseFillTheBoxesAndTheirTransitionsRunAlongTheTargetRowsLanes) {
    // The cases cover chains with and without a return, branches up and down, two branches sharing
    // a target, and a target that does not exist. Branch takes the source state, the branch number
    // and the target state, so Branch(3, 1, 1) is expected as the link {2, 0}.
    const DiagramCase cases[] = {
        {"the sample: 1 to 2 to 3, back to 1 by a branch", 7, SP_LAYOUT_BASIC,
         [](ProgrammeDrive& d) { d.Next(1), d.Next(2), d.Branch(3, 1, 1); }, {1, 2, 3}, {0, 1}, {}, {{2, 0}}},
        {"8 states: the last returns to state 1", 7, SP_LAYOUT_BASIC,
         [](ProgrammeDrive& d) { for (int s = 1; s <= 8; ++s) d.Next(s); }, {1, 2, 3, 4, 5, 6, 7, 8},
         {0, 1, 2, 3, 4, 5, 6, 7}, {7}, {}},
        {"16 states, basic layout: state 8 leads on to 9, the last returns", 15, SP_LAYOUT_BASIC,
         [](ProgrammeDrive& d) { for (int s = 1; s <= 16; ++s) d.Next(s); },
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {15}, {}},
        {"16 states, extended layout: state 8's third branch leads to 1, state 9's branches 2 to 4", 15,
         SP_LAYOUT_EXTENDED,
         [](ProgrammeDrive& d) {
             // The chain puts states 1 to 10 into rows 0 to 9. State 12 is reached by a branch
             // alone and takes row 10, so state 9's branch to 12 is the link {8, 10}, while state
             // 11 is not shown.
             for (int s = 1; s <= 9; ++s) d.Next(s);
             // The target value 0 is expected to lead to state 1, which gives the link {7, 0}.
             d.Branch(8, 3, 0);
             d.Branch(9, 2, 2), d.Branch(9, 3, 12), d.Branch(9, 4, 4);
         },
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {}, {{7, 0}, {8, 1}, {8, 10}, {8, 3}}},
        {"only state 1: its link shows, without returning", 7, SP_LAYOUT_BASIC, [](ProgrammeDrive&) {}, {1}, {0}, {}, {}},
        {"two branches into one row, and one into another", 15, SP_LAYOUT_BASIC,
         [](ProgrammeDrive& d) { d.Next(1), d.Next(2), d.Next(3), d.Branch(2, 1, 4), d.Branch(3, 1, 4), d.Branch(4, 1, 1); },
         {1, 2, 3, 4}, {0, 1, 2}, {}, {{1, 3}, {2, 3}, {3, 0}}},
        {"rows, not state numbers, give the lanes", 7, SP_LAYOUT_BASIC,
         [](ProgrammeDrive& d) { d.Next(1), d.Branch(2, 1, 6), d.Branch(6, 1, 2); }, {1, 2, 6}, {0}, {}, {{1, 2}, {2, 1}}},
        {"a branch into a state the programme lacks leads nowhere", 7, SP_LAYOUT_BASIC,
         [](ProgrammeDrive& d) { d.Next(1), d.Branch(2, 1, 12); }, {1, 2}, {0}, {}, {}},
    };
    for (const DiagramCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new drive and a new diagram for each case keep links and boxes of one programme from
        // showing up in the next.
        ProgrammeDrive drive(c.lastState, c.layout);
        SPProgrammeShape& shape = m_tool.Shape();
        // Detection reads the last state and the layout from the drive. The assertions stop the
        // test if either differs from the case, since the binding below takes both from the shape.
        ASSERT_TRUE(shape.Detect(&drive));
        ASSERT_EQ(c.lastState, shape.LastState());
        ASSERT_EQ(c.layout, shape.Layout());
        c.programme(drive);
        CSPDiagram diagram;
        // The programme is already written at this point. The states are bound first, then the
        // connectors registered, and the update comes last, as it decides which boxes and links
        // show.
        diagram.BindStates(&drive, shape.LastState(), shape.Layout());
        diagram.RegisterConnectors();
        ASSERT_TRUE(diagram.UpdateDiagram(m_tool.IsOnline()));

        EXPECT_THAT(ShownStates(diagram), ElementsAreArray(c.shownStates));
        std::set<Row> next, wrapped;
        std::set<Link> branches;
        // Asks about each possible source and target row, not just the expected ones, so a link
        // too many fails the comparison as surely as a missing one.
        for (Row row = 0; row < CSPDiagramGeometry::kRows; ++row) {
            if (diagram.Links().IsNextLinkShown(row)) next.insert(row);
            if (diagram.Links().IsNextLinkWrapped(row)) wrapped.insert(row);
            for (Row target = 0; target < CSPDiagramGeometry::kRows; ++target)
                if (diagram.Links().IsBranchLinkShown(row, target)) branches.insert({row, target});
        }
        EXPECT_EQ(c.nextRows, next);
        EXPECT_EQ(c.wrappedRows, wrapped);
        EXPECT_EQ(c.branches, branches);
        // Holds for the branch to state 12 of an eight-state programme as well: the link is left
        // out without an error being stored.
        EXPECT_TRUE(CErrorStorage::GetErrorsCopy().empty());
    }
}

TEST_F(SPDiagram, ConnectorsRunAlongTheLaneOfTheirTargetRowAndTheLastStateReturnsAlongLaneZero) {
    // Fonts from small to large: every row's parts keep apart and all sixteen rows
    // fit the picture that is copied and printed.
    for (const SPDiagramMetrics metrics : {SPDiagramMetrics{11, 5, 20}, SPDiagramMetrics{13, 6, 24},
                                           SPDiagramMetrics{16, 8, 32}}) {
        SCOPED_TRACE(metrics.lineHeight);
        const CSPDiagramGeometry geometry(metrics);
        EXPECT_LE(geometry.DiagramSize().width(), CSPDiagramGeometry::kCaptureSize.width());
        EXPECT_LE(geometry.DiagramSize().height(), CSPDiagramGeometry::kCaptureSize.height());
        // Lanes lie strictly further right as their number grows, so lines into different rows
        // cannot fall on one another.
        for (int lane = 1; lane < CSPDiagramGeometry::kLanes; ++lane)
            EXPECT_GT(geometry.LaneX(lane), geometry.LaneX(lane - 1));
        for (Row row = 0; row < CSPDiagramGeometry::kRows; ++row) {
            const QRect box = geometry.BoxRect(row);
            // For the last row this asks for the top of a row one past the end, so RowTop must
            // give a position for kRows too.
            EXPECT_EQ(geometry.NextLine(row).y2(), geometry.RowTop(row + 1));
            EXPECT_TRUE(box.contains(geometry.EditButtonRect(row)));
            EXPECT_FALSE(geometry.TitleRect(row).intersects(geometry.EditButtonRect(row)));
            EXPECT_TRUE(box.contains(geometry.SettingValueRect(row, 4)));
            // The first branch's trigger label and the last branch's target value are taken as the
            // outer cells of the branch block, which has to fit between the box and the first
            // lane.
            const QRect firstBranch = geometry.BranchRect(row, 0, SPBranchCell::TriggerLabel);
            const QRect lastBranch = geometry.BranchRect(row, 3, SPBranchCell::TargetValue);
            EXPECT_GT(firstBranch.left(), geometry.BoxRight());
            EXPECT_LT(lastBranch.right(), geometry.LanesLeft());
            // Entry line above branch 1, exit line between branches 1 and 2, the return's turn below them all.
            EXPECT_LT(geometry.EntryY(row), firstBranch.top());
            EXPECT_GT(geometry.ExitY(row), geometry.BranchRect(row, 0, SPBranchCell::TargetLabel).bottom());
            EXPECT_LT(geometry.ExitY(row), geometry.BranchRect(row, 1, SPBranchCell::TriggerLabel).top());
            EXPECT_GT(geometry.WrapTurnY(row), lastBranch.bottom());
            EXPECT_GT(geometry.WrapTurnY(row), geometry.NextTextRect(row).bottom());
            EXPECT_LT(geometry.WrapTurnY(row), geometry.RowTop(row + 1));
        }

        // Rows 3 and 9 into row 5 share its lane; row 3 into row 6 takes another.
        const SPDiagramPath intoFive = CSPDiagramLinks::BranchPath(geometry, 3, 5);
        const SPDiagramPath alsoIntoFive = CSPDiagramLinks::BranchPath(geometry, 9, 5);
        const SPDiagramPath intoSix = CSPDiagramLinks::BranchPath(geometry, 3, 6);
        // Four points: out of the box at the source's exit height, across to the target row's
        // lane, along it to the target's entry height, and back to the box edge.
        EXPECT_EQ((std::vector<QPoint>{{geometry.BoxRight(), geometry.ExitY(3)},
                                       {geometry.LaneX(5), geometry.ExitY(3)},
                                       {geometry.LaneX(5), geometry.EntryY(5)},
                                       {geometry.BoxRight(), geometry.EntryY(5)}}),
                  intoFive.points);
        // Point 1 is where the line reaches its lane. Its x depends on the target row and not on
        // the source.
        EXPECT_EQ(intoFive.points[1].x(), alsoIntoFive.points[1].x());
        EXPECT_NE(intoFive.points[1].x(), intoSix.points[1].x());
        EXPECT_TRUE(intoFive.arrow);

        // The last state's line goes down, across to lane 0 and up into state 1's box.
        const SPDiagramPath back = CSPDiagramLinks::WrapPath(geometry, 7);
        const QLine line = geometry.NextLine(7);
        // One point more than a branch, because the line leaves from the bottom of the box and
        // must turn below the row's branches before it crosses to the lane.
        EXPECT_EQ((std::vector<QPoint>{line.p1(),
                                       {line.x1(), geometry.WrapTurnY(7)},
                                       {geometry.LaneX(0), geometry.WrapTurnY(7)},
                                       {geometry.LaneX(0), geometry.EntryY(0)},
                                       {geometry.BoxRight(), geometry.EntryY(0)}}),
                  back.points);
        // The lane is reached at point 2 here and at point 1 in a branch path. Both use lane 0, so
        // the return and a branch into state 1 share it.
        EXPECT_EQ(CSPDiagramLinks::BranchPath(geometry, 7, 0).points[1].x(), back.points[2].x());
        // A next-state link ends in an arrow on the box below; the last row has none below.
        EXPECT_TRUE(CSPDiagramLinks::NextPath(geometry, 14).arrow);
        EXPECT_FALSE(CSPDiagramLinks::NextPath(geometry, 15).arrow);
    }
}

TEST_F(SPDiagram, ABoxShowsOneFrameAtATimeAndItsStatesTexts) {
    // Follows the two frames through hiding and showing, then binds a state and reads the box's
    // texts.
    CSPStateBox box;
    box.SetActive(true);   // hidden: both frames stay hidden and the flag is kept
    EXPECT_FALSE(box.IsAnchorShown() || box.IsPlainFrameShown() || box.IsActive());
    box.Show(true);
    EXPECT_TRUE(box.IsPlainFrameShown());
    box.SetActive(true);
    EXPECT_TRUE(box.IsAnchorShown());
    EXPECT_FALSE(box.IsPlainFrameShown());
    box.Show(true);   // showing again leaves the highlighted frame as it is
    EXPECT_TRUE(box.IsAnchorShown());
    box.Show(false);
    // Has no effect on a hidden box: the flag set while the box was visible is still true below,
    // although neither frame shows.
    box.SetActive(false);
    EXPECT_FALSE(box.IsAnchorShown() || box.IsPlainFrameShown());
    EXPECT_TRUE(box.IsActive());
    EXPECT_EQ(SP_NO_STATE, box.GetStateIndex());

    ProgrammeDrive drive(7, SP_LAYOUT_BASIC);
    ASSERT_TRUE(m_tool.Shape().Detect(&drive));
    drive.Next(3);
    drive.Branch(3, 1, 5);
    CSPStateData state;
    // The index 2 counts from 0 and means state 3, the state the programme above was written for;
    // 7 is the last state. The parameters are then looked up before the box receives the state.
    state.SetParametersFromLayout(&drive, 2, 7, SP_LAYOUT_BASIC);
    ASSERT_TRUE(state.FindParameters());
    box.SetStateData(&state);
    CString errors;
    // The result is false although nothing went wrong; the empty error text is what shows that.
    EXPECT_FALSE(box.UpdateTexts(errors));
    EXPECT_TRUE(errors.IsEmpty());
    EXPECT_EQ(CString(L"State 3"), box.Text(CSPStateBox::kTitleCell));
    EXPECT_EQ(CString(L"8440 PARAM 8440"), box.Text(CSPStateBox::SettingNameCell(0)));
    EXPECT_EQ(CString(L"NOT SEL"), box.Text(CSPStateBox::SettingValueCell(0)));
    // Setting names follow the registers one by one, so cell 4 belongs to 8440 + 4 = 8444. It is a
    // number and shows 0, where the value list in cell 0 shows a text.
    EXPECT_EQ(CString(L"8444 PARAM 8444"), box.Text(CSPStateBox::SettingNameCell(4)));
    EXPECT_EQ(CString(L"0"), box.Text(CSPStateBox::SettingValueCell(4)));
    // Label and value share one cell here, joined by a dash, unlike the settings with a cell for
    // each.
    EXPECT_EQ(CString(L"8445 PARAM 8445 - DI1"), box.Text(CSPStateBox::kNextTextCell));
    // The box gives the target as a state number, whereas the diagram's links are given in rows.
    EXPECT_EQ(CString(L"5"), box.Text(CSPStateBox::BranchCell(0, SPBranchCell::TargetValue)));
    // Branches the state lacks keep what they showed.
    EXPECT_TRUE(box.Text(CSPStateBox::BranchCell(1, SPBranchCell::TriggerLabel)).IsEmpty());
}
