#include "CTickMark.h"

namespace {
// The innermost mark of this thread; each mark links the one it encloses.
thread_local const CTickMark* t_innermost = nullptr;
}   // namespace

CTickMark::CTickMark(const void* owner) : m_owner(owner), m_previous(t_innermost) { t_innermost = this; }

CTickMark::~CTickMark() { t_innermost = m_previous; }

bool CTickMark::IsTicking(const void* owner) {
    for (const CTickMark* mark = t_innermost; mark; mark = mark->m_previous)
        if (mark->m_owner == owner) return true;
    return false;
}
