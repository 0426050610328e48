#pragma once
// The services' exchange over the library's serial bus: one user-function frame
// per request on the bus's port, under its lock, time-out and retries.
#include "CServiceExchange.h"

class CBusServiceExchange : public CServiceExchange {
public:
    static CBusServiceExchange& Instance();

    WORD Exchange(WORD node, BYTE function, const std::vector<BYTE>& request, std::vector<BYTE>& answer,
                  pvn::comm::WriteKind kind) override;
    // 0 and 0xFFFF: the bus's current node.
    WORD ResolveNode(WORD node) const override;
};
