#pragma once
// Where the panel-link and SAP services send their frames: the library's serial
// bus, unless another exchange was set (tests wire the services to drive models).
#include <vector>

#include "CServiceExchange.h"
#include "WinTypes.h"

class CServiceLink {
public:
    // Not owned; must outlive every request. Null goes back to the serial bus.
    static void SetExchange(CServiceExchange* exchange);
    static CServiceExchange* GetExchange();

    static WORD Exchange(WORD node, BYTE function, const std::vector<BYTE>& request, std::vector<BYTE>& answer);
    static WORD ResolveNode(WORD node);
};
