#pragma once
// One state of the sequence programme as the tool holds it: its drive, its
// diagram row, its index, the parameter number texts of its fields and the
// parameters found for them (in slot order, see SPStateLayout.h), and its kind.
// The parameters belong to the drive's parameter tree; a record never frees them.
#include <array>
#include <initializer_list>

#include "CString.h"
#include "SPProgrammeShape.h"
#include "SPStateLayout.h"

class CParameter;
class CTarget;

class CSPStateData {
public:
    // Target, state index and number texts in setter order; the overload sets the
    // kind: 8 texts SP_STATE_KIND_1, 10 SP_STATE_KIND_2, 11 SP_STATE_KIND_3, 14 SP_STATE_KIND_4.
    void SetParameters(CTarget* target, int stateIndex, const CString& refSel, const CString& command,
                       const CString& ramp, const CString& outControl, const CString& changeDelay,
                       const CString& nextTrigger, const CString& branch1Trigger, const CString& branch1Target);
    void SetParameters(CTarget* target, int stateIndex, const CString& refSel, const CString& command,
                       const CString& ramp, const CString& outControl, const CString& changeDelay,
                       const CString& nextTrigger, const CString& branch1Trigger, const CString& branch1Target,
                       const CString& branch2Trigger, const CString& branch2Target);
    void SetParameters(CTarget* target, int stateIndex, const CString& refSel, const CString& command,
                       const CString& ramp, const CString& outControl, const CString& changeDelay,
                       const CString& nextTrigger, const CString& branch1Trigger, const CString& branch1Target,
                       const CString& branch2Trigger, const CString& branch2Target, const CString& branch3Trigger);
    void SetParameters(CTarget* target, int stateIndex, const CString& refSel, const CString& command,
                       const CString& ramp, const CString& outControl, const CString& changeDelay,
                       const CString& nextTrigger, const CString& branch1Trigger, const CString& branch1Target,
                       const CString& branch2Trigger, const CString& branch2Target, const CString& branch3Trigger,
                       const CString& branch3Target, const CString& branch4Trigger, const CString& branch4Target);
    // The numbers and kind of the state in the programme's shape (SPStateLayout.h).
    void SetParametersFromLayout(CTarget* target, int stateIndex, int lastState, int layout);

    // Looks up every non-empty number in the drive's tree; a missing one leaves its
    // slot null, puts text 415 into the error list and makes the result false.
    bool FindParameters();
    // The parameters of fields 1 to 8 were all found.
    bool HasBaseParameters() const;
    // Reads (online) the texts of the state's value lists that are not read yet,
    // those of the further branches in the extended layout only; true when nothing
    // had to be read or the base parameters are missing.
    bool LoadValueLists(bool online, bool extendedLayout);

    void SetRow(int row) { m_row = row; }
    int GetRow() const { return m_row; }
    int GetStateIndex() const { return m_stateIndex; }
    int GetKind() const { return m_kind; }
    CTarget* GetTarget() const { return m_target; }
    const CString& GetNumber(SPStateSlot slot) const { return m_numbers[slot]; }
    CParameter* GetParameter(SPStateSlot slot) const { return m_parameters[slot]; }

private:
    void Store(CTarget* target, int stateIndex, int kind, std::initializer_list<const CString*> setterOrder);

    CTarget* m_target = nullptr;
    int m_row = SP_NO_STATE;
    int m_stateIndex = 0;
    std::array<CString, SP_SLOT_COUNT> m_numbers;
    std::array<CParameter*, SP_SLOT_COUNT> m_parameters{};
    int m_kind = SP_STATE_KIND_UNSET;
};
