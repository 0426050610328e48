#include "SPStateLayout.h"

#include "SPProgrammeShape.h"
#include "SPTextIds.h"

namespace {
// The fields of one state lie in a block of ten parameters: states 1 to 8 in
// group 84 from 84.20 (state 1) to 84.90 (state 8), states 9 to 16 in group 85
// from 85.20 to 85.90. The extended layout puts branch 2 at indexes 8 and 9 of the
// block, and gives states 8 to 10 their own transition parameters.
constexpr int kLastStateOfEight = 7;
constexpr int kState8 = 7;
constexpr int kState9 = 8;
constexpr int kState10 = 9;

int BlockStart(int stateIndex) {
    return stateIndex <= kState8 ? 8400 + 10 * (stateIndex + 2) : 8500 + 10 * (stateIndex - 6);
}

CString Number(int number) { return CString::FormatC(L"%d", number); }

// Where state 8 finds its next-state trigger: with 8 states 84.95, with 16 states
// in the basic layout 84.98, in the extended layout 85.10.
int State8NextTrigger(int lastState, int layout) {
    if (lastState == kLastStateOfEight) return 8495;
    return layout == SP_LAYOUT_EXTENDED ? 8510 : 8498;
}

// The extended transitions of states 8 to 10: branch 2, branch 3 and branch 4
// (0 where the state has none).
struct ExtendedBranches {
    int kind;
    int branch2Trigger, branch2Target, branch3Trigger, branch3Target, branch4Trigger, branch4Target;
};

ExtendedBranches Extended(int stateIndex, int block) {
    switch (stateIndex) {
    case kState8: return {SP_STATE_KIND_3, 8498, 8499, 8495, 0, 0, 0};
    case kState9: return {SP_STATE_KIND_4, block + 8, block + 9, 8512, 8513, 8514, 8515};
    case kState10: return {SP_STATE_KIND_4, block + 8, block + 9, 8516, 8517, 8518, 8519};
    default: return {SP_STATE_KIND_2, block + 8, block + 9, 0, 0, 0, 0};
    }
}

void Put(SPStateParameters& state, SPStateSlot slot, int number) {
    if (number != 0) state.numbers[slot] = Number(number);
}
} // namespace

const std::array<SPStateField, SP_SLOT_COUNT>& SPStateFields() {
    static const std::array<SPStateField, SP_SLOT_COUNT> fields = {{
        {1, SP_SLOT_REF_SEL, sptext::kFirstFieldLabel + 0, true, SP_STATE_KIND_1},
        {2, SP_SLOT_COMMAND, sptext::kFirstFieldLabel + 1, true, SP_STATE_KIND_1},
        {3, SP_SLOT_RAMP, sptext::kFirstFieldLabel + 2, true, SP_STATE_KIND_1},
        {4, SP_SLOT_OUT_CONTROL, sptext::kFirstFieldLabel + 3, true, SP_STATE_KIND_1},
        {5, SP_SLOT_CHANGE_DELAY, sptext::kFirstFieldLabel + 4, false, SP_STATE_KIND_1},
        {6, SP_SLOT_NEXT_TRIGGER, sptext::kFirstFieldLabel + 5, true, SP_STATE_KIND_1},
        {7, SP_SLOT_BRANCH1_TRIGGER, sptext::kFirstFieldLabel + 6, true, SP_STATE_KIND_1},
        {8, SP_SLOT_BRANCH1_TARGET, sptext::kFirstFieldLabel + 7, true, SP_STATE_KIND_1},
        {9, SP_SLOT_BRANCH2_TRIGGER, sptext::kFirstFieldLabel + 8, true, SP_STATE_KIND_2},
        {10, SP_SLOT_BRANCH2_TARGET, sptext::kFirstFieldLabel + 9, true, SP_STATE_KIND_2},
        {11, SP_SLOT_BRANCH3_TRIGGER, sptext::kFirstFieldLabel + 10, true, SP_STATE_KIND_3},
        {12, SP_SLOT_BRANCH3_TARGET, sptext::kFirstFieldLabel + 11, true, SP_STATE_KIND_4},
        {13, SP_SLOT_BRANCH4_TRIGGER, sptext::kFirstFieldLabel + 12, true, SP_STATE_KIND_4},
        {14, SP_SLOT_BRANCH4_TARGET, sptext::kFirstFieldLabel + 13, true, SP_STATE_KIND_4},
    }};
    return fields;
}

SPStateParameters SPStateParameterNumbers(int stateIndex, int lastState, int layout) {
    SPStateParameters state{SP_STATE_KIND_UNSET, {}};
    if (stateIndex < 0 || stateIndex > lastState || stateIndex >= SP_MAX_STATES) return state;
    const int block = BlockStart(stateIndex);
    // Fields 1 to 8 lie at indexes 0 to 7 of the block, in setter order.
    for (int offset = 0; offset < 8; ++offset) Put(state, SPStateFields()[offset].slot, block + offset);
    if (stateIndex == kState8) Put(state, SP_SLOT_NEXT_TRIGGER, State8NextTrigger(lastState, layout));
    if (layout != SP_LAYOUT_EXTENDED || lastState == kLastStateOfEight) {
        state.kind = SP_STATE_KIND_1;
        return state;
    }
    const ExtendedBranches branches = Extended(stateIndex, block);
    state.kind = branches.kind;
    Put(state, SP_SLOT_BRANCH2_TRIGGER, branches.branch2Trigger);
    Put(state, SP_SLOT_BRANCH2_TARGET, branches.branch2Target);
    Put(state, SP_SLOT_BRANCH3_TRIGGER, branches.branch3Trigger);
    Put(state, SP_SLOT_BRANCH3_TARGET, branches.branch3Target);
    Put(state, SP_SLOT_BRANCH4_TRIGGER, branches.branch4Trigger);
    Put(state, SP_SLOT_BRANCH4_TARGET, branches.branch4Target);
    return state;
}
