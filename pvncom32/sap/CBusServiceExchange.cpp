/*
 * Carries service requests over the library's serial bus. Exchange turns the node into a real
 * address, checks it, and has the bus run one transaction on its port.
 */
#include "CBusServiceExchange.h"

#include "CCommLibrary.h"
#include "CommStatus.h"

CBusServiceExchange& CBusServiceExchange::Instance() {
    static CBusServiceExchange exchange;
    return exchange;
}

WORD CBusServiceExchange::ResolveNode(WORD node) const {
    return node == 0 || node == 0xFFFF ? CCommLibrary::Instance().Bus().CurrentNode() : node;
}

WORD CBusServiceExchange::Exchange(WORD node, BYTE function, const std::vector<BYTE>& request,
                                   std::vector<BYTE>& answer, pvn::comm::WriteKind kind) {
    const WORD target = ResolveNode(node);
    // Checked after resolving, so an unusable current node is caught too. It also makes the cast
    // to BYTE below lossless, as 247 fits in a byte.
    if (target < 1 || target > 247) return pvn::comm::kBadNode;
    return CCommLibrary::Instance().Bus().Run(target, [&](CRtuTransport& port) {
        return port.Transact(static_cast<BYTE>(target), function, request, answer, kind);
    });
}
