/*
 * Hands back the kind and name given at construction.
 */
#include "CTimerEvent.h"

CTimerEvent::CTimerEvent(int kind, const CString& name) : m_name(name), m_kind(kind) {}

int CTimerEvent::GetKind() const { return m_kind; }

CString CTimerEvent::GetName() const { return m_name; }
