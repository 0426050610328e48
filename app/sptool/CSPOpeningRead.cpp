#include "CSPOpeningRead.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterTreeLock.h"
#include "SPParameterTransfer.h"

namespace {
constexpr bool kForced = true;   // the plan was already told whether the tool is online
// The group of the status parameters 01.67 and 01.68, which the status bar and
// the view read on their own timers.
constexpr const wchar_t* kStatusGroup = L"1";
constexpr WORD kStatusParameters[] = {167, 168};

// The status parameters already read alone from a group not read whole.
bool HoldsStatusAlone(const CParameterGroup& group) {
    for (const WORD reg : kStatusParameters) {
        const CParameterSetList& alone = group.ChildrenReadAlone();
        if (std::none_of(alone.begin(), alone.end(), [reg](const auto& held) {
                const auto* parameter = dynamic_cast<const CParameter*>(held.get());
                return parameter && parameter->GetRegister() == reg;
            }))
            return false;
    }
    return true;
}
} // namespace

CSPOpeningRead::CSPOpeningRead(CTarget* target, bool online) {
    CParameterGroup* status = SPFindGroup(target, kStatusGroup);
    const CParameterTreeLock::Guard lock;
    for (CParameterGroup* group : {status, SPFindGroup84(target), SPFindGroup85(target)}) {
        if (!group) continue;
        // Reading a group's structure reads its values too; a group read before
        // has its values read again, in one block call.
        const CString text = group->GetIndex() + L"  " + group->GetName();
        if (group->IsChildrenInitialized()) {
            if (online && group != status) m_steps.push_back({group, StepKind::Values, text});
        } else if (group != status) {
            m_steps.push_back({group, StepKind::Structure, text});
        } else if (!HoldsStatusAlone(*group)) {
            m_steps.push_back({group, StepKind::StatusAlone, text});
        }
    }
}

bool CSPOpeningRead::Run(std::stop_token stop) {
    for (const Step& step : m_steps) {
        const auto tree = CParameterTreeLock::TryWhile([&stop] { return !stop.stop_requested(); });
        if (!tree.owns_lock() || stop.stop_requested()) return false;
        RunStep(step);
        ++m_done;
    }
    return true;
}

void CSPOpeningRead::RunStep(const Step& step) {
    // A failure is in the error list for the first timer tick of the view to show.
    switch (step.kind) {
    case StepKind::Structure: step.group->GetChildren(); break;
    case StepKind::Values: SPUploadGroup(nullptr, step.group, kForced); break;
    case StepKind::StatusAlone:
        // Read before, each is found without the bus.
        for (const WORD reg : kStatusParameters) step.group->ReadChildAlone(reg);
        break;
    }
}
