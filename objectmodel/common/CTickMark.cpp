#include "CTickMark.h"

namespace {
// The innermost mark of this thread; each mark links the one it encloses.
thread_local const CTickMark* t_innermostMark = nullptr;
}   // namespace

CTickMark::CTickMark(const void* owner) : m_owner(owner), m_previous(t_innermostMark) { t_innermostMark = this; }

CTickMark::~CTickMark() { t_innermostMark = m_previous; }

bool CTickMark::IsTicking(const void* owner) {
    for (const CTickMark* mark = t_innermostMark; mark; mark = mark->m_previous)
        if (mark->m_owner == owner) return true;
    return false;
}
