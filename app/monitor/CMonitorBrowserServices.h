#pragma once
// What the signal monitor takes from the parameter browser: the signal chooser
// (the subset dialog in monitor mode) and the creation of a parameter group's
// children on first use (CBrowserListView::EnsureGroupInitialized). Tests put
// scripted ones in their place. User-interface thread.
#include <functional>

class CParameterGroup;
class IMonitorSignalChooser;

class CMonitorBrowserServices {
public:
    using GroupInitializer = std::function<void(CParameterGroup* group)>;

    // Not owned; null brings the subset dialog back.
    static void SetSignalChooser(IMonitorSignalChooser* chooser);
    static IMonitorSignalChooser* GetSignalChooser();
    // Empty: the browser's.
    static void SetGroupInitializer(GroupInitializer initializer);
    static void EnsureGroupInitialized(CParameterGroup* group);
};
