/*
 * Hands out the monitor's signal chooser and group initialization, each with a default that a
 * caller can replace. The replacements are process-wide and unlocked.
 */
#include "CMonitorBrowserServices.h"

#include <utility>

#include "BrowserLazyTree.h"
#include "CParameterGroup.h"
#include "CSubsetSignalChooser.h"

namespace {
// Must outlive its use here, or be reset with null first.
IMonitorSignalChooser* s_chooser = nullptr;
CMonitorBrowserServices::GroupInitializer& Initializer() {
    // Made on first use, so it is ready whatever the order of static construction.
    static CMonitorBrowserServices::GroupInitializer initializer;
    return initializer;
}
} // namespace

void CMonitorBrowserServices::SetSignalChooser(IMonitorSignalChooser* chooser) { s_chooser = chooser; }
IMonitorSignalChooser* CMonitorBrowserServices::GetSignalChooser() {
    static CSubsetSignalChooser subsetDialog;
    return s_chooser ? s_chooser : &subsetDialog;
}

void CMonitorBrowserServices::SetGroupInitializer(GroupInitializer initializer) {
    Initializer() = std::move(initializer);
}

void CMonitorBrowserServices::EnsureGroupInitialized(CParameterGroup* group) {
    if (!group) return;
    if (Initializer())
        Initializer()(group);
    else
        browser::EnsureGroupInitialized(group, true);
}
