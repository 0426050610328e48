#pragma once
// What the signal monitor takes from the parameter browser, registered by it at
// start-up: the signal chooser (the subset dialog in monitor mode) and the
// creation of a parameter group's children on first use
// (CBrowserListView::EnsureGroupInitialized). Without a registration the dialog
// offers no choice and a group reads its children itself. User-interface thread.
#include <functional>

class CParameterGroup;
class IMonitorSignalChooser;

class CMonitorBrowserServices {
public:
    using GroupInitializer = std::function<void(CParameterGroup* group)>;

    // Not owned; null removes it.
    static void SetSignalChooser(IMonitorSignalChooser* chooser);
    static IMonitorSignalChooser* GetSignalChooser();
    // Empty: the group's own InitializeChildren.
    static void SetGroupInitializer(GroupInitializer initializer);
    static void EnsureGroupInitialized(CParameterGroup* group);
};
