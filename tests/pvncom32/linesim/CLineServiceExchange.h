#pragma once
// The services' exchange over the transport's core on a simulated line: each
// request goes to the master as the bus would hand it over (CRtuMaster::Transact
// with the request's kind), so the real service code runs over the line's
// faults in virtual time. Set as the services' exchange while it lives.
#include "CRtuMaster.h"
#include "CServiceExchange.h"

class CLineServiceExchange : public CServiceExchange {
public:
    CLineServiceExchange(CRtuMaster& master, WORD node);
    ~CLineServiceExchange() override;
    CLineServiceExchange(const CLineServiceExchange&) = delete;
    CLineServiceExchange& operator=(const CLineServiceExchange&) = delete;

    WORD Exchange(WORD node, BYTE function, const std::vector<BYTE>& request, std::vector<BYTE>& answer,
                  pvn::comm::WriteKind kind) override;
    WORD ResolveNode(WORD node) const override { return node == 0 || node == 0xFFFF ? m_node : node; }

private:
    CRtuMaster& m_master;
    WORD m_node;
};
