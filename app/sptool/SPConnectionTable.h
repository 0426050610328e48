#pragma once
// Which states of the programme are in use and where their transitions lead: the
// table the state diagram is drawn from. An entry describes one used state: its
// next-state transition, its four branch transitions (state indexes, SP_NO_STATE
// for none) and its kind. Used entries come first in state order, then unused
// (default) entries, sixteen in all.
#include <array>
#include <vector>

#include "CSPStateData.h"
#include "SPProgrammeShape.h"
#include "WinTypes.h"

struct SPStateConnection {
    int state = SP_NO_STATE;
    int next = SP_NO_STATE;
    int branch1 = SP_NO_STATE;
    int branch2 = SP_NO_STATE;
    int branch3 = SP_NO_STATE;
    int branch4 = SP_NO_STATE;
    int kind = SP_STATE_KIND_UNSET;
    friend bool operator==(const SPStateConnection&, const SPStateConnection&) = default;
};

using CSPConnectionTable = std::vector<SPStateConnection>;
using CSPStateList = std::array<CSPStateData, SP_MAX_STATES>;

// State number 1 to 16 as index 0 to 15; any other number SP_NO_STATE.
int SPStateIndex(WORD state);

// Fills the table from the states 0 to the shape's last state, after reading (online) the texts
// of their value lists; every examined state's row becomes SP_NO_STATE. False, with
// sixteen default entries, when a read failed. A state whose base parameters were
// not all found counts as a state without transitions, and a transition into a
// state the programme does not have leads nowhere.
bool SPBuildConnectionTable(CSPStateList& states, CSPConnectionTable& table, const SPProgrammeShape& shape,
                            bool online);
