/*
 * Hands service requests to the master under a resolved node, and calls ForgetAll at both ends of
 * its life.
 */
#include "CLineServiceExchange.h"

#include "CSAPConnection.h"
#include "CServiceLink.h"

CLineServiceExchange::CLineServiceExchange(CRtuMaster& master, WORD node) : m_master(master), m_node(node) {
    CSAPConnection::ForgetAll();
    CServiceLink::SetExchange(this);
}

CLineServiceExchange::~CLineServiceExchange() {
    CServiceLink::SetExchange(nullptr);
    CSAPConnection::ForgetAll();
}

WORD CLineServiceExchange::Exchange(WORD node, BYTE function, const std::vector<BYTE>& request,
                                    std::vector<BYTE>& answer, pvn::comm::WriteKind kind) {
    // Resolved before the cast, as 0xFFFF would otherwise narrow to node 255.
    return m_master.Transact(static_cast<BYTE>(ResolveNode(node)), function, request, answer, kind);
}
