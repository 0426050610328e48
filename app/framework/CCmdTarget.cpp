#include "CCmdTarget.h"

#include "CDeferredRelease.h"

bool CCmdTarget::OnCmdMsg(UINT id, CCmdUI* update) {
    if (update) {
        const auto it = m_updates.find(id);
        if (it == m_updates.end()) return false;
        it->second(*update);
        return true;
    }
    const auto it = m_commands.find(id);
    if (it == m_commands.end()) return false;
    // A copy: the handler may replace the map entry while it runs. Nothing
    // retired while it runs is freed before it has returned.
    const Handler handler = it->second;
    const CDeferredRelease::Hold hold;
    handler();
    return true;
}

bool CCmdTarget::HasCommandHandler(UINT id) const { return m_commands.count(id) != 0; }

void CCmdTarget::MapCommand(UINT id, Handler handler) { m_commands[id] = std::move(handler); }

void CCmdTarget::MapUpdate(UINT id, UpdateHandler handler) { m_updates[id] = std::move(handler); }
