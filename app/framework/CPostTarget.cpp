#include "CPostTarget.h"

#include "CQueuedCall.h"

CPostTarget::CPostTarget(QObject* receiver) : m_receiver(receiver) {}

bool CPostTarget::Post(std::function<void()> call) {
    std::lock_guard lock(m_mutex);
    if (!m_receiver || !call) return false;
    // Posting under the lock: Detach waits for a post in flight, so the receiver
    // cannot be destroyed between the test and the post. The call checks the
    // guard again when it runs, on the receiver's thread, where Detach runs too.
    return CQueuedCall::Post(m_receiver, [open = m_open, call = std::move(call)] {
        if (open->load()) call();
    });
}

void CPostTarget::Detach() {
    std::lock_guard lock(m_mutex);
    m_receiver = nullptr;
    m_open->store(false);
}
