#pragma once
// The fields of a programme state and the parameter number of every field of
// every state, in both layouts. One table for every window that shows states (the
// diagram view and the state page), so that their numbers cannot drift apart.
//
// A state has up to fourteen fields, each one drive parameter. Setter order is the
// order of the fields below (1 to 14); records that hold the fields by slot keep
// them in slot order: the five settings, the five triggers (next state, branch 1
// to 4), then the four targets (branch 1 to 4).
#include <array>

#include "CString.h"
#include "WinTypes.h"

enum SPStateSlot : int {
    SP_SLOT_REF_SEL,
    SP_SLOT_COMMAND,
    SP_SLOT_RAMP,
    SP_SLOT_OUT_CONTROL,
    SP_SLOT_CHANGE_DELAY,
    SP_SLOT_NEXT_TRIGGER,
    SP_SLOT_BRANCH1_TRIGGER,
    SP_SLOT_BRANCH2_TRIGGER,
    SP_SLOT_BRANCH3_TRIGGER,
    SP_SLOT_BRANCH4_TRIGGER,
    SP_SLOT_BRANCH1_TARGET,
    SP_SLOT_BRANCH2_TARGET,
    SP_SLOT_BRANCH3_TARGET,
    SP_SLOT_BRANCH4_TARGET,
    SP_SLOT_COUNT
};

struct SPStateField {
    int field;            // 1 to 14, setter order
    SPStateSlot slot;
    UINT labelId;         // the field's label on the state page
    bool valueList;       // false only for the change delay, a number
    int fromKind;         // the first state kind that has the field
};

// The fourteen fields in setter order.
const std::array<SPStateField, SP_SLOT_COUNT>& SPStateFields();

// One state's kind and its parameter number texts in slot order (empty where the
// kind has no such field).
struct SPStateParameters {
    int kind;
    std::array<CString, SP_SLOT_COUNT> numbers;
};

// The state with index 0 to 15 in a programme whose last state index is 7 or 15
// and whose layout is SP_LAYOUT_BASIC or SP_LAYOUT_EXTENDED (the extended layout
// only with 16 states). States beyond the last have kind SP_STATE_KIND_UNSET and
// no numbers.
SPStateParameters SPStateParameterNumbers(int stateIndex, int lastState, int layout);
