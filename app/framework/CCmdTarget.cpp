#include "CCmdTarget.h"

bool CCmdTarget::OnCmdMsg(UINT id, CCmdUI* update) {
    if (update) {
        if (const auto it = m_updates.find(id); it != m_updates.end()) {
            it->second(*update);
            return true;
        }
        if (const Range* range = FindRange(m_updateRanges, id)) {
            range->update(*update);
            return true;
        }
        return false;
    }
    if (const auto it = m_commands.find(id); it != m_commands.end()) {
        // A copy: the handler may replace the map entry while it runs.
        const Handler handler = it->second;
        handler();
        return true;
    }
    if (const Range* range = FindRange(m_commandRanges, id)) {
        const RangeHandler handler = range->command;
        handler(id);
        return true;
    }
    return false;
}

bool CCmdTarget::HasCommandHandler(UINT id) const {
    return m_commands.count(id) != 0 || FindRange(m_commandRanges, id) != nullptr;
}

void CCmdTarget::MapCommand(UINT id, Handler handler) { m_commands[id] = std::move(handler); }

void CCmdTarget::MapCommandRange(UINT first, UINT last, RangeHandler handler) {
    m_commandRanges[first] = Range{last, std::move(handler), {}};
}

void CCmdTarget::MapUpdate(UINT id, UpdateHandler handler) { m_updates[id] = std::move(handler); }

void CCmdTarget::MapUpdateRange(UINT first, UINT last, UpdateHandler handler) {
    m_updateRanges[first] = Range{last, {}, std::move(handler)};
}

const CCmdTarget::Range* CCmdTarget::FindRange(const std::map<UINT, Range>& ranges, UINT id) const {
    auto it = ranges.upper_bound(id);
    if (it == ranges.begin()) return nullptr;
    --it;
    return id <= it->second.last ? &it->second : nullptr;
}
