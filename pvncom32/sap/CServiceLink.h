#pragma once
// Where the panel-link and SAP services send their frames: the bus layer binds
// its exchange once; without one every request answers kNoAnswer.
#include <vector>

#include "CServiceExchange.h"
#include "WinTypes.h"

class CServiceLink {
public:
    // Not owned; must outlive every request. Null unbinds.
    static void SetExchange(CServiceExchange* exchange);
    static CServiceExchange* GetExchange();

    static WORD Exchange(WORD node, BYTE function, const std::vector<BYTE>& request, std::vector<BYTE>& answer);
    static WORD ResolveNode(WORD node);
};
