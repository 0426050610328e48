#include "CServiceLink.h"

#include <atomic>

#include "CBusServiceExchange.h"

namespace {
std::atomic<CServiceExchange*> g_exchange{nullptr};
}

void CServiceLink::SetExchange(CServiceExchange* exchange) { g_exchange.store(exchange); }

CServiceExchange* CServiceLink::GetExchange() {
    CServiceExchange* exchange = g_exchange.load();
    return exchange ? exchange : &CBusServiceExchange::Instance();
}

WORD CServiceLink::Exchange(WORD node, BYTE function, const std::vector<BYTE>& request, std::vector<BYTE>& answer) {
    answer.clear();
    return GetExchange()->Exchange(node, function, request, answer);
}

WORD CServiceLink::ResolveNode(WORD node) { return GetExchange()->ResolveNode(node); }
