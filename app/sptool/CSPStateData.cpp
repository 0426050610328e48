/*
 * Holds the parameter numbers of one state and turns them into parameters of the drive. A setter
 * stores the number texts by slot and drops parameters found earlier; FindParameters then looks
 * the numbers up in the tree of m_target, and LoadValueLists reads missing value-list texts
 * through those pointers. So the order is setter, lookup, load, and a new setter call needs a new
 * lookup. Until the lookup has run, HasBaseParameters is false and LoadValueLists reads nothing.
 */
#include "CSPStateData.h"

#include "CParameter.h"
#include "SPParameterBinding.h"
#include "SPParameterTransfer.h"

namespace {
// The slots of fields 1 to 8, which every kind has.
constexpr SPStateSlot kBaseSlots[] = {SP_SLOT_REF_SEL,      SP_SLOT_COMMAND,      SP_SLOT_RAMP,
                                      SP_SLOT_OUT_CONTROL,  SP_SLOT_CHANGE_DELAY, SP_SLOT_NEXT_TRIGGER,
                                      SP_SLOT_BRANCH1_TRIGGER, SP_SLOT_BRANCH1_TARGET};
// Slots that a state's kind may leave empty, so their parameters can be null and are tested before
// use, unlike the base slots once HasBaseParameters has passed.
constexpr SPStateSlot kFurtherSlots[] = {SP_SLOT_BRANCH2_TRIGGER, SP_SLOT_BRANCH2_TARGET, SP_SLOT_BRANCH3_TRIGGER,
                                         SP_SLOT_BRANCH3_TARGET,  SP_SLOT_BRANCH4_TRIGGER, SP_SLOT_BRANCH4_TARGET};

// A list still waiting for its permitted values shows its value's text already:
// they are read when something needs more.
bool NeedsTexts(CParameter* parameter) {
    return parameter->IsValueList() && !parameter->IsAllInitialized() && !parameter->ArePermittedValuesPending();
}
} // namespace

// Pairs the texts with SPStateFields() by position: the third text goes to the slot named by the
// third entry, whatever that slot's own index. Callers must therefore keep the table's order.
// Slots beyond the list keep the empty text set here, and m_row is not touched. The texts must not
// be references into this record's own numbers, since those are cleared before the copying.
void CSPStateData::Store(CTarget* target, int stateIndex, int kind, std::initializer_list<const CString*> setterOrder) {
    m_target = target;
    m_stateIndex = stateIndex;
    m_kind = kind;
    m_numbers = {};
    m_parameters = {};
    std::size_t field = 0;
    for (const CString* number : setterOrder) m_numbers[SPStateFields()[field++].slot] = *number;
}

void CSPStateData::SetParameters(CTarget* target, int stateIndex, const CString& refSel, const CString& command,
                                 const CString& ramp, const CString& outControl, const CString& changeDelay,
                                 const CString& nextTrigger, const CString& branch1Trigger,
                                 const CString& branch1Target) {
    Store(target, stateIndex, SP_STATE_KIND_1,
          {&refSel, &command, &ramp, &outControl, &changeDelay, &nextTrigger, &branch1Trigger, &branch1Target});
}

void CSPStateData::SetParameters(CTarget* target, int stateIndex, const CString& refSel, const CString& command,
                                 const CString& ramp, const CString& outControl, const CString& changeDelay,
                                 const CString& nextTrigger, const CString& branch1Trigger,
                                 const CString& branch1Target, const CString& branch2Trigger,
                                 const CString& branch2Target) {
    Store(target, stateIndex, SP_STATE_KIND_2,
          {&refSel, &command, &ramp, &outControl, &changeDelay, &nextTrigger, &branch1Trigger, &branch1Target,
           &branch2Trigger, &branch2Target});
}

void CSPStateData::SetParameters(CTarget* target, int stateIndex, const CString& refSel, const CString& command,
                                 const CString& ramp, const CString& outControl, const CString& changeDelay,
                                 const CString& nextTrigger, const CString& branch1Trigger,
                                 const CString& branch1Target, const CString& branch2Trigger,
                                 const CString& branch2Target, const CString& branch3Trigger) {
    // Eleven texts: branch 3 gets a trigger but no target, so the target's slot stays empty.
    Store(target, stateIndex, SP_STATE_KIND_3,
          {&refSel, &command, &ramp, &outControl, &changeDelay, &nextTrigger, &branch1Trigger, &branch1Target,
           &branch2Trigger, &branch2Target, &branch3Trigger});
}

void CSPStateData::SetParameters(CTarget* target, int stateIndex, const CString& refSel, const CString& command,
                                 const CString& ramp, const CString& outControl, const CString& changeDelay,
                                 const CString& nextTrigger, const CString& branch1Trigger,
                                 const CString& branch1Target, const CString& branch2Trigger,
                                 const CString& branch2Target, const CString& branch3Trigger,
                                 const CString& branch3Target, const CString& branch4Trigger,
                                 const CString& branch4Target) {
    Store(target, stateIndex, SP_STATE_KIND_4,
          {&refSel, &command, &ramp, &outControl, &changeDelay, &nextTrigger, &branch1Trigger, &branch1Target,
           &branch2Trigger, &branch2Target, &branch3Trigger, &branch3Target, &branch4Trigger, &branch4Target});
}

void CSPStateData::SetParametersFromLayout(CTarget* target, int stateIndex, int lastState, int layout) {
    const SPStateParameters state = SPStateParameterNumbers(stateIndex, lastState, layout);
    m_target = target;
    m_stateIndex = stateIndex;
    m_kind = state.kind;
    // These numbers come already indexed by slot, so they are taken whole, without the position
    // mapping that Store does.
    m_numbers = state.numbers;
    m_parameters = {};
}

bool CSPStateData::FindParameters() {
    CParameterGroup* root = SPGetRootGroup(m_target);
    bool all = true;
    for (int slot = 0; slot < SP_SLOT_COUNT; ++slot) {
        // Cleared first so that an empty number or a failed lookup cannot leave a pointer from an
        // earlier run. The loop goes on after a miss, so one call tries them all.
        m_parameters[slot] = nullptr;
        if (!SPFindParameter(root, m_parameters[slot], m_numbers[slot])) all = false;
    }
    return all;
}

bool CSPStateData::HasBaseParameters() const {
    for (SPStateSlot slot : kBaseSlots)
        if (!m_parameters[slot]) return false;
    return true;
}

bool CSPStateData::LoadValueLists(bool online, bool extendedLayout) {
    // Returning here also guards the loop below, which uses the base parameters without a null
    // test.
    if (!HasBaseParameters()) return true;
    CSPParameterList unread;
    for (SPStateSlot slot : kBaseSlots)
        if (NeedsTexts(m_parameters[slot])) unread.push_back(m_parameters[slot]);
    if (extendedLayout)
        for (SPStateSlot slot : kFurtherSlots)
            if (m_parameters[slot] && NeedsTexts(m_parameters[slot])) unread.push_back(m_parameters[slot]);
    // The texts go as one request; with nothing unread the transfer is not called and the result
    // is true.
    return unread.empty() || SPUploadParameters(unread, online);
}
