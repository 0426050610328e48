#include "SPProgrammeShape.h"

#include "CParameterGroup.h"
#include "CParameterTreeLock.h"
#include "CTarget.h"
#include "SPParameterTransfer.h"

namespace {
constexpr int kEightStates = 7;
constexpr int kSixteenStates = 15;
int s_lastState = kEightStates;
int s_layout = SP_LAYOUT_BASIC;

bool GroupHas(CParameterGroup* group, const wchar_t* number) {
    // The lookup may read the group's children from the drive.
    const CParameterTreeLock::Guard lock;
    return group && CParameterGroup::FindChildByRegister(group, number) != nullptr;
}
} // namespace

int SPGetLastState() { return s_lastState; }
void SPSetLastState(int lastState) { s_lastState = lastState; }
int SPGetParameterLayout() { return s_layout; }
void SPSetParameterLayout(int layout) { s_layout = layout; }
bool SPIsExtendedLayout() { return s_layout == SP_LAYOUT_EXTENDED; }
int SPGetStateCount() { return s_lastState == SP_MAX_STATES - 1 ? SP_MAX_STATES : kEightStates + 1; }

bool SPDetectProgrammeShape(CTarget* target) {
    if (!target || !target->GetDriveInfo()) return false;
    if (!GroupHas(SPFindGroup84(target), L"8498")) {
        SPSetLastState(kEightStates);
        SPSetParameterLayout(SP_LAYOUT_BASIC);
        return true;
    }
    SPSetLastState(kSixteenStates);
    SPSetParameterLayout(GroupHas(SPFindGroup85(target), L"8510") ? SP_LAYOUT_EXTENDED : SP_LAYOUT_BASIC);
    return true;
}
