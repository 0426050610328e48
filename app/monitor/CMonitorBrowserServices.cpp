#include "CMonitorBrowserServices.h"

#include <utility>

#include "CParameterGroup.h"

namespace {
IMonitorSignalChooser* s_chooser = nullptr;
CMonitorBrowserServices::GroupInitializer& Initializer() {
    static CMonitorBrowserServices::GroupInitializer initializer;
    return initializer;
}
} // namespace

void CMonitorBrowserServices::SetSignalChooser(IMonitorSignalChooser* chooser) { s_chooser = chooser; }
IMonitorSignalChooser* CMonitorBrowserServices::GetSignalChooser() { return s_chooser; }

void CMonitorBrowserServices::SetGroupInitializer(GroupInitializer initializer) {
    Initializer() = std::move(initializer);
}

void CMonitorBrowserServices::EnsureGroupInitialized(CParameterGroup* group) {
    if (!group) return;
    if (Initializer())
        Initializer()(group);
    else
        group->InitializeChildren();
}
