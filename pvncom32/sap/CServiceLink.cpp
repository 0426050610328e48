/*
 * Routes service requests to the exchange that was set, or to the serial bus while none is, and
 * chooses how often each may go out.
 */
#include "CServiceLink.h"

#include <atomic>

#include "CBusServiceExchange.h"
#include "CCommandWord.h"
#include "CStopCommand.h"

namespace {
std::atomic<CServiceExchange*> g_exchange{nullptr};
}

void CServiceLink::SetExchange(CServiceExchange* exchange) { g_exchange.store(exchange); }

CServiceExchange* CServiceLink::GetExchange() {
    // Loaded once, so the null test and the returned pointer agree even if another thread sets it
    // in between.
    CServiceExchange* exchange = g_exchange.load();
    return exchange ? exchange : &CBusServiceExchange::Instance();
}

WORD CServiceLink::Exchange(WORD node, BYTE function, const std::vector<BYTE>& request, std::vector<BYTE>& answer,
                            pvn::comm::WriteKind kind) {
    answer.clear();
    return GetExchange()->Exchange(node, function, request, answer, kind);
}

pvn::comm::WriteKind CServiceLink::KindOf(pvn::wire::Twice twice) {
    // Tested first: on a Stop's thread even a kActsAgain request becomes kStop, not kCommand.
    if (CStopCommand::OnThisThread()) return pvn::comm::WriteKind::kStop;
    if (twice == pvn::wire::Twice::kActsAgain) return pvn::comm::WriteKind::kCommand;
    return CCommandWord::KindOnThisThread();
}

WORD CServiceLink::ResolveNode(WORD node) { return GetExchange()->ResolveNode(node); }
