/*
 * Runs a worker thread that alternates a sleep with one pass over the parameter tree, so the first
 * pass comes one interval after Start. Stop clears m_running, which ends the sleep, the loop and,
 * through GoesOn, a pass under way. A pause only cuts the passes short, while the thread keeps
 * sleeping and waking.
 */
#include "CBrowserTimer.h"

#include <algorithm>
#include <chrono>

#include "CParameter.h"
#include "CParameterSet.h"
#include "CParameterTreeLock.h"
#include "MessageSink.h"

CBrowserTimer::CBrowserTimer(unsigned interval, IBrowserRefreshClient* client)
    : m_interval(std::max(interval, kMinimumInterval)), m_client(client) {}

CBrowserTimer::~CBrowserTimer() { Stop(); }

void CBrowserTimer::Start() {
    if (m_thread.joinable()) return;
    m_stopped = false;
    m_running = true;
    m_thread = std::thread([this] { Run(); });
}

void CBrowserTimer::Stop() {
    if (!m_thread.joinable()) return;
    {
        // Under the mutex the flag cannot change between the sleeper's test and its wait;
        // otherwise the wake-up could be lost and the join would last the whole interval.
        std::lock_guard lock(m_sleepMutex);
        m_running = false;
    }
    m_wake.notify_all();
    m_thread.join();
    m_stopped = true;
}

void CBrowserTimer::Run() {
    // Library message boxes raised by a read are posted, never waited for.
    pvn::MessageSink::NoWaitThread noWait;
    while (m_running) {
        if (!SleepInterval()) break;
        if (m_client) RefreshParameters();
    }
}

bool CBrowserTimer::SleepInterval() {
    std::unique_lock lock(m_sleepMutex);
    m_wake.wait_for(lock, std::chrono::milliseconds(m_interval), [this] { return !m_running; });
    return m_running;
}

bool CBrowserTimer::RefreshParameters() {
    CParameterSet* root = m_client->RefreshRoot();
    if (!root) return false;
    for (std::size_t position = 0;; ++position) {
        if (!GoesOn()) return false;
        // The wait is given up when GoesOn turns false, so a Stop whose caller holds the tree lock
        // can still join this thread. The list is fetched anew under each lock, as the tree may
        // change between groups.
        const auto lock = CParameterTreeLock::TryWhile([this] { return GoesOn(); });
        if (!lock.owns_lock()) return false;
        const CParameterSetList* groups = root->GetChildren();
        if (!groups) return false;
        if (position >= groups->size()) break;
        CParameterSet* group = (*groups)[position].get();
        if (!group->IsChildrenInitialized()) continue;
        const CParameterSetList* children = group->GetChildren();
        if (!children) continue;
        for (const auto& child : *children) {
            if (!GoesOn()) return false;
            auto* parameter = dynamic_cast<CParameter*>(child.get());
            if (!parameter) continue;
            const bool subset = parameter->GetIsSubsetSelectionPar();
            // Signals change on their own; a value not read (a failed read, or a
            // write whose outcome is not known) is read until a read gives it.
            const bool reads = subset || parameter->GetType() > 1 || parameter->IsDriveDependent();
            if (!reads || parameter->IsUpdated() || !m_client->RefreshOnline()) continue;
            if (subset) {
                if (!m_client->RefreshMonitoring()) parameter->DoUpload();
                continue;
            }
            // One read serves the whole group: if the child at index 3 of 10 needs it, those at 4
            // to 9 are not looked at in this pass.
            group->DoUpload();
            break;
        }
    }
    if (!m_running) return false;
    m_client->PostRefresh();
    return true;
}
