/*
 * Holds the texts and the visibility of one state's box in the diagram as a flat row of cells: the
 * title, a name and value pair per setting, the next-state text, then four cells per branch. Texts
 * are filled from the state's parameters, while the show methods only switch flags for runs of
 * neighbouring cells. The order of the cells is therefore shared by the layout, the texts and the
 * visibility.
 */
#include "CSPStateBox.h"

#include "CLibraryFrame.h"
#include "CParameter.h"
#include "CSPStateData.h"
#include "SPParameterBinding.h"
#include "SPTextIds.h"

namespace {
constexpr int kSettingCells = 2 * CSPDiagramGeometry::kSettings;
constexpr int kBranchCells = 4;
// Indexed by setting number, so the order decides which row shows which parameter, and there must
// be an entry for each of the kSettings rows.
constexpr SPStateSlot kSettingSlots[] = {SP_SLOT_REF_SEL, SP_SLOT_COMMAND, SP_SLOT_RAMP, SP_SLOT_OUT_CONTROL,
                                         SP_SLOT_CHANGE_DELAY};
constexpr SPStateSlot kTriggerSlots[] = {SP_SLOT_BRANCH1_TRIGGER, SP_SLOT_BRANCH2_TRIGGER, SP_SLOT_BRANCH3_TRIGGER,
                                         SP_SLOT_BRANCH4_TRIGGER};
constexpr SPStateSlot kTargetSlots[] = {SP_SLOT_BRANCH1_TARGET, SP_SLOT_BRANCH2_TARGET, SP_SLOT_BRANCH3_TARGET,
                                        SP_SLOT_BRANCH4_TARGET};
} // namespace

QRect CSPStateBox::CellRect(const CSPDiagramGeometry& geometry, int row, int cell) {
    if (cell == kTitleCell) return geometry.TitleRect(row);
    if (cell == kNextTextCell) return geometry.NextTextRect(row);
    if (cell < kNextTextCell) {
        // Names sit on odd cells and values on even ones: cells 3 and 4 both give setting 1, the
        // first its name and the second its value.
        const int setting = (cell - 1) / 2;
        return cell % 2 ? geometry.SettingNameRect(row, setting) : geometry.SettingValueRect(row, setting);
    }
    // Counted from the first branch cell, 6 gives branch 1 (6 / 4) and its third cell (6 % 4 = 2),
    // so SPBranchCell has to number its values in cell order from 0.
    const int branchCell = cell - BranchCell(0, SPBranchCell::TriggerLabel);
    return geometry.BranchRect(row, branchCell / 4, static_cast<SPBranchCell>(branchCell % 4));
}

int CSPStateBox::GetStateIndex() const { return m_data ? m_data->GetStateIndex() : SP_NO_STATE; }

ISPControl* CSPStateBox::Cell(int cell) { return &m_cells.at(cell); }

bool CSPStateBox::UpdateTexts(CString&) {
    // This guard has to cover the next-state trigger too, which is dereferenced below without a
    // check of its own.
    if (!IsComplete() || !m_data || !m_data->HasBaseParameters()) return false;
    Cell(kTitleCell)->SetText(CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(sptext::kStateTitle), L"REPLACE",
                                                        CString::FormatC(L"%d", m_data->GetStateIndex() + 1)));
    for (int setting = 0; setting < CSPDiagramGeometry::kSettings; ++setting)
        SPShowParameterLabel(m_data->GetParameter(kSettingSlots[setting]), Cell(SettingNameCell(setting)),
                             Cell(SettingValueCell(setting)));
    CParameter* next = m_data->GetParameter(SP_SLOT_NEXT_TRIGGER);
    // Register 8410 named "Trigger" with the value "Off" would read "8410 Trigger - Off".
    Cell(kNextTextCell)->SetText(CString::FormatC(L"%d ", next->GetRegister()) + next->GetName() + L" - " +
                                 next->GetStringValue());
    for (int branch = 0; branch < CSPDiagramGeometry::kBranches; ++branch) {
        SPShowParameterLabel(m_data->GetParameter(kTriggerSlots[branch]),
                             Cell(BranchCell(branch, SPBranchCell::TriggerLabel)),
                             Cell(BranchCell(branch, SPBranchCell::TriggerValue)));
        SPShowParameterLabel(m_data->GetParameter(kTargetSlots[branch]),
                             Cell(BranchCell(branch, SPBranchCell::TargetLabel)),
                             Cell(BranchCell(branch, SPBranchCell::TargetValue)));
    }
    return false;
}

void CSPStateBox::ShowCells(int first, int count, bool show) {
    for (int cell = first; cell < first + count; ++cell) m_shown.at(cell) = show;
}

void CSPStateBox::ShowBranch(int branch, bool show) { ShowCells(BranchCell(branch, SPBranchCell::TriggerLabel), kBranchCells, show); }

void CSPStateBox::Show(bool show) {
    m_visible = show;
    m_plainFrameShown = show;
    ShowCells(kTitleCell, 1 + kSettingCells + 1, show);   // title, settings, next-state text
    ShowBranch(0, show);
    // Showing the box turns on the first branch only and leaves the flags of the others as they
    // were, for their own methods to set. Hiding clears every branch, so none stays behind without
    // its box.
    if (!show)
        for (int branch = 1; branch < CSPDiagramGeometry::kBranches; ++branch) ShowBranch(branch, false);
}

void CSPStateBox::SetActive(bool active) {
    // A hidden box shows neither frame, and m_active keeps its earlier value.
    if (!m_visible) {
        m_plainFrameShown = false;
        m_anchorShown = false;
        return;
    }
    m_active = active;
    m_anchorShown = active;
    m_plainFrameShown = !active;
}

void CSPStateBox::ShowNextTrigger(bool show) {
    if (IsComplete()) m_shown[kNextTextCell] = show;
}

void CSPStateBox::ShowBranch1(bool show) {
    if (IsComplete()) ShowBranch(0, show);
}

// The method names count branches from 1 and the cells from 0, so branch 2 is index 1 here.
void CSPStateBox::ShowBranch2(bool show) { ShowBranch(1, show); }

void CSPStateBox::ShowBranch3Trigger(bool show) {
    // The third branch is switched in halves: two cells from the trigger label cover the trigger's
    // label and value, leaving the target pair alone.
    ShowCells(BranchCell(2, SPBranchCell::TriggerLabel), 2, show);
}

void CSPStateBox::ShowBranch3Target(bool show) { ShowCells(BranchCell(2, SPBranchCell::TargetLabel), 2, show); }

void CSPStateBox::ShowBranch4(bool show) { ShowBranch(3, show); }
