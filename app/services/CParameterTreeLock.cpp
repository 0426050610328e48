/*
 * Holds the one mutex that all callers share, constructed on first use.
 */
#include "CParameterTreeLock.h"

CParameterTreeLock::Mutex& CParameterTreeLock::Get() {
    static Mutex mutex;
    return mutex;
}
