#pragma once
// The one door of the panel-link and SAP services to the bus: one request out,
// one answer back, in an RTU frame under the given function code. The bus layer
// implements it (framing, CRC, time-out, retries, one transaction at a time).
#include <vector>

#include "CommStatus.h"
#include "WinTypes.h"

class CServiceExchange {
public:
    virtual ~CServiceExchange() = default;

    // Sends the request payload to the node and waits for the answer payload.
    // Node 0 and 0xFFFF stand for the bus's current node. The kind says whether
    // the request may go out again (the bus's write rule): a value is sent
    // again within the attempts; a command goes out once and is not confirmed
    // (kNotConfirmed) where its answer cannot be told; a Stop's goes out with
    // every attempt. Returns 0 when an answer arrived (its payload in answer),
    // otherwise the transport's status.
    virtual WORD Exchange(WORD node, BYTE function, const std::vector<BYTE>& request, std::vector<BYTE>& answer,
                          pvn::comm::WriteKind kind) = 0;

    // The node a request to the given node goes to (0 and 0xFFFF: the current one).
    virtual WORD ResolveNode(WORD node) const { return node; }
};
