#include "CServiceLink.h"

#include <atomic>

#include "CServiceStatus.h"

namespace {
std::atomic<CServiceExchange*> g_exchange{nullptr};
}

void CServiceLink::SetExchange(CServiceExchange* exchange) { g_exchange.store(exchange); }

CServiceExchange* CServiceLink::GetExchange() { return g_exchange.load(); }

WORD CServiceLink::Exchange(WORD node, BYTE function, const std::vector<BYTE>& request, std::vector<BYTE>& answer) {
    answer.clear();
    CServiceExchange* exchange = g_exchange.load();
    if (!exchange) return CServiceStatus::kNoAnswer;
    return exchange->Exchange(node, function, request, answer);
}

WORD CServiceLink::ResolveNode(WORD node) {
    CServiceExchange* exchange = g_exchange.load();
    return exchange ? exchange->ResolveNode(node) : node;
}
