/*
 * Turns the programme's states into the table of used states and their transitions.
 * SPBuildConnectionTable first loads the states' value lists, then lets CTableBuilder record
 * transitions while an entry's position still equals its state index, and lastly closes the gaps.
 * Marking a transition's target as used keeps a state in the table that leads nowhere itself.
 */
#include "SPConnectionTable.h"

#include <algorithm>

#include "CParameter.h"

namespace {
// The value of a found parameter; 0 (no transition) for a missing one.
WORD ValueOf(const CSPStateData& state, SPStateSlot slot) {
    const CParameter* parameter = state.GetParameter(slot);
    return parameter ? parameter->GetValue() : 0;
}

class CTableBuilder {
public:
    CTableBuilder(CSPConnectionTable& table, int lastState) : m_table(table), m_lastState(lastState) {}

    void AddState(const CSPStateData& state, int i) {
        // Set before the parameter check, so a state that another one leads to keeps its kind even
        // without base parameters.
        if (state.GetKind() != 0) m_table[i].kind = state.GetKind();
        if (!state.HasBaseParameters()) return;
        if (ValueOf(state, SP_SLOT_NEXT_TRIGGER) != 0) {
            // The last state wraps round to the first: with last state 7, index 3 leads to 4 and
            // index 7 to 0.
            const int next = i == m_lastState ? 0 : i + 1;
            m_table[i].state = i;
            m_table[i].next = next;
            m_table[next].state = next;
        }
        AddBranch(state, i, SP_SLOT_BRANCH1_TRIGGER, SP_SLOT_BRANCH1_TARGET, &SPStateConnection::branch1);
        AddBranch(state, i, SP_SLOT_BRANCH2_TRIGGER, SP_SLOT_BRANCH2_TARGET, &SPStateConnection::branch2);
        AddBranch(state, i, SP_SLOT_BRANCH3_TRIGGER, SP_SLOT_BRANCH3_TARGET, &SPStateConnection::branch3);
        AddBranch(state, i, SP_SLOT_BRANCH4_TRIGGER, SP_SLOT_BRANCH4_TARGET, &SPStateConnection::branch4);
    }

private:
    // A state of kind 3 has no target for branch 3: it leads to state 1.
    int TargetOf(const CSPStateData& state, SPStateSlot target) const {
        if (target == SP_SLOT_BRANCH3_TARGET && state.GetKind() == SP_STATE_KIND_3) return 0;
        const int index = SPStateIndex(ValueOf(state, target));
        // With last state 7, target number 8 gives index 7 and is kept; number 9 gives index 8 and
        // becomes SP_NO_STATE.
        return index <= m_lastState ? index : SP_NO_STATE;
    }

    void AddBranch(const CSPStateData& state, int i, SPStateSlot trigger, SPStateSlot target,
                   int SPStateConnection::*branch) {
        if (ValueOf(state, trigger) == 0) return;
        const int t = TargetOf(state, target);
        m_table[i].state = i;
        m_table[i].*branch = t;
        if (t < SP_NO_STATE) m_table[t].state = t;
    }

    CSPConnectionTable& m_table;
    int m_lastState;
};
} // namespace

int SPStateIndex(WORD state) { return state >= 1 && state <= SP_MAX_STATES ? state - 1 : SP_NO_STATE; }

bool SPBuildConnectionTable(CSPStateList& states, CSPConnectionTable& table, const SPProgrammeShape& shape,
                            bool online) {
    table.assign(SP_MAX_STATES, SPStateConnection{});
    const int lastState = std::min(shape.LastState(), SP_MAX_STATES - 1);
    bool loaded = true;
    for (int i = 0; i <= lastState; ++i) {
        // A failure does not end the loop, so the remaining states still get their row reset.
        if (!states[i].LoadValueLists(online, shape.IsExtendedLayout())) loaded = false;
        states[i].SetRow(SP_NO_STATE);
    }
    if (!loaded) return false;

    table[0].state = 0;   // state 1 is always in use
    CTableBuilder builder(table, lastState);
    for (int i = 0; i <= lastState; ++i) builder.AddState(states[i], i);

    // From here a position is no longer a state index: if only 0 and 3 are used, entry 3 moves to
    // position 1, while its transitions still hold state indexes.
    std::erase_if(table, [](const SPStateConnection& entry) { return entry.state == SP_NO_STATE; });
    table.resize(SP_MAX_STATES);
    return true;
}
