/*
 * Runs the rules of one state page between the drive's parameters and the page's view. The sheet,
 * the state's numbers and kind, and the view have to be set before OnSetActive, which binds the
 * fields the kind has and works out the title and button captions. From then on each user event
 * comes in by slot and ends in Save, which writes through the parameter found for that slot.
 * m_lastPage, set on activation, is shared by the captions and the two moves, so both wrap at the
 * same page.
 */
#include "CPageSPState.h"

#include <vector>

#include "CLibraryFrame.h"
#include "CParameter.h"
#include "CParameterTreeLock.h"
#include "CSPSheet.h"
#include "SPParameterBinding.h"
#include "SPTextIds.h"

namespace {
// Fields 1 to 8 in the order they are bound.
constexpr SPStateSlot kBaseBindOrder[] = {SP_SLOT_REF_SEL,         SP_SLOT_COMMAND,      SP_SLOT_RAMP,
                                          SP_SLOT_OUT_CONTROL,     SP_SLOT_CHANGE_DELAY, SP_SLOT_BRANCH1_TRIGGER,
                                          SP_SLOT_NEXT_TRIGGER,    SP_SLOT_BRANCH1_TARGET};
constexpr SPStateSlot kTriggers[] = {SP_SLOT_NEXT_TRIGGER, SP_SLOT_BRANCH1_TRIGGER, SP_SLOT_BRANCH2_TRIGGER,
                                     SP_SLOT_BRANCH3_TRIGGER, SP_SLOT_BRANCH4_TRIGGER};

CString Text(UINT id) { return CLibraryFrame::LoadText(id); }

// Tells Save which fields can change the same-condition note.
bool IsTrigger(SPStateSlot slot) {
    for (SPStateSlot trigger : kTriggers)
        if (trigger == slot) return true;
    return false;
}
} // namespace

void CPageSPState::SetParameters(const SPStateParameters& state) {
    m_numbers = state.numbers;
    m_kind = state.kind;
}

// Uses m_sheet and m_view unchecked, so callers must have tested both, as OnSetActive does. The
// change delay is the one edit field; every other slot has a combo box.
bool CPageSPState::Bind(CParameterGroup* root, SPStateSlot slot, CString& errorText) {
    if (slot == SP_SLOT_CHANGE_DELAY)
        return SPBindEdit(root, m_sheet->IsOnline(), m_parameters[slot], m_numbers[slot], m_view->Label(slot),
                          m_view->DelayEdit(), errorText);
    return SPBindCombo(root, m_sheet->IsOnline(), m_parameters[slot], m_numbers[slot], m_view->Label(slot),
                       m_view->Combo(slot), errorText);
}

// Only shown fields are bound. The result is gathered in bound, which can turn false here but
// never back to true.
void CPageSPState::ShowBranch(CParameterGroup* root, std::initializer_list<SPStateSlot> slots, bool show,
                              bool& bound, CString& errorText) {
    for (SPStateSlot slot : slots) {
        if (show) bound = Bind(root, slot, errorText) && bound;
        m_view->ShowField(slot, show);
    }
}

bool CPageSPState::BindBranchControls(CParameterGroup* root, CString& errorText) {
    // The comparisons rely on the kinds rising in value. A state of kind 3 gets all of branch 2
    // and the trigger of branch 3, but neither the target of branch 3 nor anything of branch 4.
    const bool branch2 = m_kind >= SP_STATE_KIND_2;
    const bool branch3Trigger = m_kind >= SP_STATE_KIND_3;
    const bool branch3TargetAndBranch4 = m_kind >= SP_STATE_KIND_4;
    bool bound = true;
    ShowBranch(root, {SP_SLOT_BRANCH2_TRIGGER, SP_SLOT_BRANCH2_TARGET}, branch2, bound, errorText);
    ShowBranch(root, {SP_SLOT_BRANCH3_TRIGGER}, branch3Trigger, bound, errorText);
    ShowBranch(root, {SP_SLOT_BRANCH3_TARGET}, branch3TargetAndBranch4, bound, errorText);
    ShowBranch(root, {SP_SLOT_BRANCH4_TRIGGER, SP_SLOT_BRANCH4_TARGET}, branch3TargetAndBranch4, bound, errorText);
    return bound;
}

bool CPageSPState::OnSetActive() {
    if (!m_sheet || !m_view) return true;
    // Zero-based index of the last page: 7 unless the sheet has the full number of states.
    m_lastPage = m_sheet->GetStateCount() == SP_MAX_STATES ? SP_MAX_STATES - 1 : 7;
    CParameterGroup* root = SPGetRootGroup(m_sheet->GetTarget());
    if (!root) return true;
    bool bound = true;
    CString errorText;
    // Bind stands before && so that a failed field does not keep the later ones from being bound.
    for (SPStateSlot slot : kBaseBindOrder) bound = Bind(root, slot, errorText) && bound;
    bound = BindBranchControls(root, errorText) && bound;

    const int active = m_sheet->GetActiveIndex();
    m_sheet->SetTitle(Text(sptext::kSheetState) + CString::FormatC(L" %d ", active + 1) +
                      Text(sptext::kSheetProperties));
    // Captions count from 1 while page indexes count from 0. With m_lastPage 7, index 3 gives next
    // 5 and previous 3, index 7 wraps to next 1, and index 0 wraps to previous 8.
    const int next = active == m_lastPage ? 1 : active + 2;
    const int previous = active == 0 ? m_lastPage + 1 : active;
    m_view->SetGoToTexts(Text(sptext::kGoToState) + CString::FormatC(L" %d", next),
                         Text(sptext::kGoToState) + CString::FormatC(L" %d", previous));
    UpdateSameConditionNote();
    return bound;
}

void CPageSPState::UpdateSameConditionNote() {
    if (!m_view) return;
    std::vector<WORD> values;
    {
        // The values are copied under the tree lock, which is released before the view is called.
        const CParameterTreeLock::Guard lock;
        for (SPStateSlot trigger : kTriggers)
            if (m_parameters[trigger]) values.push_back(m_parameters[trigger]->GetValue());
    }
    bool same = false;
    // Zero never counts as a match: 0, 0, 5, 3, 5 shows the note because of the two fives, while
    // 0, 0, 3 does not.
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t j = i + 1; j < values.size(); ++j) same = same || (values[i] != 0 && values[i] == values[j]);
    m_view->ShowSameConditionNote(same);
}

// Does nothing once the view has gone or LetGo has cleared the parameters, so late focus events do
// no harm.
void CPageSPState::Save(SPStateSlot slot) {
    if (!m_view || !m_sheet || !m_parameters[slot]) return;
    if (slot == SP_SLOT_CHANGE_DELAY)
        SPSaveEdit(m_sheet->Prompt(), m_sheet->IsOnline(), m_parameters[slot], m_view->DelayEdit());
    else
        SPSaveCombo(m_sheet->Prompt(), m_sheet->IsOnline(), m_parameters[slot], m_view->Combo(slot));
    if (IsTrigger(slot)) UpdateSameConditionNote();
}

void CPageSPState::OnSelectionChanged(SPStateSlot slot) {
    // The change delay is stored only when it loses the focus.
    if (slot != SP_SLOT_CHANGE_DELAY) Save(slot);
}

void CPageSPState::OnFocusLost(SPStateSlot slot) { Save(slot); }

void CPageSPState::OnGoToNext() {
    if (!m_sheet) return;
    const int active = m_sheet->GetActiveIndex();
    // Wraps from the last page to index 0, matching the caption set in OnSetActive.
    m_sheet->SetActivePage(active == m_lastPage ? 0 : active + 1);
}

void CPageSPState::OnGoToPrevious() {
    if (!m_sheet) return;
    const int active = m_sheet->GetActiveIndex();
    m_sheet->SetActivePage(active == 0 ? m_lastPage : active - 1);
}

void CPageSPState::OnClose() {
    if (m_sheet) m_sheet->EndDialog(1);
}
