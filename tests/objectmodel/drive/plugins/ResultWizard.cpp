// A wizard plug-in for tests: answers with a number no real wizard gives, made
// from the drive it was handed, so a test sees both the drive and the result pass.
#include "CTarget.h"

extern "C" __attribute__((visibility("default"))) int RunWizard(CTarget* drive) {
    if (!drive) return 2;
    return -70000 - drive->GetMaxMonitorCount();
}
