#pragma once
// Stops a chain of parameter references that leads back to its start. A read
// that follows a reference (a limit, the resolution, the unit, the data type, or
// the upload of a referenced group) enters a guard for its object and kind; when
// the same object and kind is already being read further up the same thread's
// call chain, the chain is a cycle and the read must give its fallback instead
// of following the reference again.
#include <utility>
#include <vector>

#include "CString.h"

class CReferenceGuard {
public:
    enum Kind { MinValue, MaxValue, Resolution, Unit, DataType, GroupUpload };

    CReferenceGuard(const void* object, Kind kind);
    ~CReferenceGuard();
    CReferenceGuard(const CReferenceGuard&) = delete;
    CReferenceGuard& operator=(const CReferenceGuard&) = delete;

    // True when this object and kind was already being read: the caller stops.
    bool IsCycle() const { return m_cycle; }

    // Records the cycle in the error store, once while the same text is stored.
    static void ReportCycle(const CString& reference, int registerNumber);

private:
    using Entry = std::pair<const void*, Kind>;
    static thread_local std::vector<Entry> s_chain;
    bool m_cycle = false;
};
