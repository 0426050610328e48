#include "CSPOpeningRead.h"

#include <chrono>
#include <mutex>

#include "CParameterGroup.h"
#include "CParameterTreeLock.h"
#include "SPParameterTransfer.h"

namespace {
constexpr bool kForced = true;   // the plan was already told whether the tool is online
// The group of the status parameters 01.67 and 01.68, which the status bar and
// the view read on their own timers.
constexpr const wchar_t* kStatusGroup = L"1";
} // namespace

CSPOpeningRead::CSPOpeningRead(CTarget* target, bool online) {
    CParameterGroup* status = SPFindGroup(target, kStatusGroup);
    const CParameterTreeLock::Guard lock;
    for (CParameterGroup* group : {status, SPFindGroup84(target), SPFindGroup85(target)}) {
        if (!group) continue;
        // Reading a group's structure reads its values too; a group read before
        // has its values read again, in one block call.
        const CString text = group->GetIndex() + L"  " + group->GetName();
        if (!group->IsChildrenInitialized())
            m_steps.push_back({group, StepKind::Structure, text});
        else if (online && group != status)
            m_steps.push_back({group, StepKind::Values, text});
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
    if (step.kind == StepKind::Structure)
        step.group->GetChildren();
    else
        SPUploadGroup(nullptr, step.group, kForced);
}
