#pragma once
// Where the panel-link and SAP services send their frames: the library's serial
// bus, unless another exchange was set (tests wire the services to drive models).
#include <vector>

#include "CServiceExchange.h"
#include "ServiceWire.h"
#include "WinTypes.h"

class CServiceLink {
public:
    // Not owned; must outlive every request. Null goes back to the serial bus.
    static void SetExchange(CServiceExchange* exchange);
    static CServiceExchange* GetExchange();

    static WORD Exchange(WORD node, BYTE function, const std::vector<BYTE>& request, std::vector<BYTE>& answer,
                         pvn::comm::WriteKind kind);
    static WORD ResolveNode(WORD node);

    // The kind a request goes to the bus as: a Stop's on the calling thread
    // (CStopCommand) is harmless twice and goes with every attempt; one the
    // drive acts on each time it takes it goes out once, as does every request
    // the calling thread marks a command word (CCommandWord: a reset); any
    // other is a value, sent again within the attempts.
    static pvn::comm::WriteKind KindOf(pvn::wire::Twice twice);
};
