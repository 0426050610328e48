#pragma once
// Something that handles commands by id: the view, the document, the child
// frame, the main frame and the application, asked in that order (see
// CMDIFrameWnd::RouteCommand). Each keeps a map from command id to its handler
// and to its update handler, filled in its constructor.
#include <functional>
#include <map>

#include "CCmdUI.h"
#include "WinTypes.h"

class CCmdTarget {
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CCmdUI&)>;

    virtual ~CCmdTarget() = default;

    // With update null: runs the command's handler. With update: runs the
    // command's update handler. True when this target had the handler.
    virtual bool OnCmdMsg(UINT id, CCmdUI* update);
    // True when this target handles the command itself.
    virtual bool HasCommandHandler(UINT id) const;

protected:
    void MapCommand(UINT id, Handler handler);
    void MapUpdate(UINT id, UpdateHandler handler);

private:
    std::map<UINT, Handler> m_commands;
    std::map<UINT, UpdateHandler> m_updates;
};
