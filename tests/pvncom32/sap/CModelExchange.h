#pragma once
// Test stand-in for the bus: routes each request payload straight to a drive
// model and hands back its answer, counting requests. A test may silence the
// drive or change answers on their way back.
#include <functional>
#include <vector>

#include "CPanelLinkDriveModel.h"
#include "CSAPConnection.h"
#include "CSAPDriveModel.h"
#include "CServiceExchange.h"
#include "CServiceLink.h"
#include "CServiceStatus.h"
#include "ServiceWire.h"

class CModelExchange : public CServiceExchange {
public:
    CModelExchange(CSAPDriveModel* sap, CPanelLinkDriveModel* panelLink) : m_sap(sap), m_panelLink(panelLink) {
        CServiceLink::SetExchange(this);
    }
    ~CModelExchange() override {
        CServiceLink::SetExchange(nullptr);
        CSAPConnection::ForgetAll();
    }

    WORD Exchange(WORD node, BYTE function, const std::vector<BYTE>& request, std::vector<BYTE>& answer) override {
        ++requests;
        lastNode = node;
        if (silent) return CServiceStatus::kNoAnswer;
        if (function == pvn::wire::kSapFunction && m_sap) answer = m_sap->Handle(request);
        else if (function == pvn::wire::kPanelLinkFunction && m_panelLink) answer = m_panelLink->Handle(request);
        else return CServiceStatus::kNoAnswer;
        if (mangle) mangle(request, answer);
        return 0;
    }
    WORD ResolveNode(WORD node) const override { return node == 0 || node == 0xFFFF ? WORD{5} : node; }

    int requests = 0;
    WORD lastNode = 0;
    bool silent = false;
    std::function<void(const std::vector<BYTE>& request, std::vector<BYTE>& answer)> mangle;

private:
    CSAPDriveModel* m_sap;
    CPanelLinkDriveModel* m_panelLink;
};
