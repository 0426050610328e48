/*
 * Keeps a queue of faults per node, from which Take serves the front one. A front fault meant for
 * another function blocks those behind it until a matching request comes.
 */
#include "CFaultInjector.h"

#include <algorithm>

void CFaultInjector::Add(std::uint16_t node, const Fault& fault) {
    // A count of 0 must stay out: Take would decrement it to -1, which equals kForever.
    if (fault.count == 0) return;
    std::lock_guard lock(m_lock);
    m_faults[node].push_back(fault);
}

void CFaultInjector::Clear(std::uint16_t node) {
    std::lock_guard lock(m_lock);
    m_faults.erase(node);
}

bool CFaultInjector::Holds(std::uint16_t node, Kind kind) {
    std::lock_guard lock(m_lock);
    const auto it = m_faults.find(node);
    return it != m_faults.end() &&
           std::any_of(it->second.begin(), it->second.end(), [kind](const Fault& fault) { return fault.kind == kind; });
}

void CFaultInjector::ClearAll() {
    std::lock_guard lock(m_lock);
    m_faults.clear();
}

std::optional<CFaultInjector::Fault> CFaultInjector::Take(std::uint16_t node, std::uint8_t function) {
    std::lock_guard lock(m_lock);
    const auto it = m_faults.find(node);
    if (it == m_faults.end() || it->second.empty()) return std::nullopt;
    Fault& next = it->second.front();
    if (next.function != 0 && next.function != function) return std::nullopt;
    // Copied before the pop, since next refers into the deque. With count 2 the first Take leaves
    // 1 and the second removes the fault.
    const Fault taken = next;
    if (next.count != kForever && --next.count == 0) it->second.pop_front();
    return taken;
}
