/*
 * Works out the programme's number of states and its layout from which parameters the drive has,
 * looking in group 85 only once group 84 has shown sixteen states.
 */
#include "SPProgrammeShape.h"

#include "CParameterGroup.h"
#include "CParameterTreeLock.h"
#include "CTarget.h"
#include "SPParameterTransfer.h"

namespace {
// These are indexes of the last state, one less than the count.
constexpr int kEightStates = 7;
constexpr int kSixteenStates = 15;

bool GroupHas(CParameterGroup* group, const wchar_t* number) {
    // The lookup may read the group's children from the drive.
    const CParameterTreeLock::Guard lock;
    return group && CParameterGroup::FindChildByRegister(group, number) != nullptr;
}
} // namespace

int SPProgrammeShape::StateCount() const { return m_lastState == SP_MAX_STATES - 1 ? SP_MAX_STATES : kEightStates + 1; }

bool SPProgrammeShape::Detect(CTarget* target) {
    // Without drive information the shape found earlier stays unchanged.
    if (!target || !target->GetDriveInfo()) return false;
    if (!GroupHas(SPFindGroup84(target), L"8498")) {
        m_lastState = kEightStates;
        m_layout = SP_LAYOUT_BASIC;
        return true;
    }
    m_lastState = kSixteenStates;
    m_layout = GroupHas(SPFindGroup85(target), L"8510") ? SP_LAYOUT_EXTENDED : SP_LAYOUT_BASIC;
    return true;
}
