#pragma once
// Test stand-in for the bus: routes each request payload straight to a drive
// model and hands back its answer, counting requests. A test may silence the
// drive, change, garble or lose answers on their way back, or play a drive that
// does not know requests on a connection of their own.
#include <functional>
#include <vector>

#include "CPanelLinkDriveModel.h"
#include "CSAPConnection.h"
#include "CSAPDriveModel.h"
#include "CServiceCodec.h"
#include "CServiceExchange.h"
#include "CServiceLink.h"
#include "CServiceStatus.h"
#include "CommStatus.h"
#include "SapMessages.h"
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

    WORD Exchange(WORD node, BYTE function, const std::vector<BYTE>& request, std::vector<BYTE>& answer,
                  pvn::comm::WriteKind kind) override {
        kinds.push_back(kind);
        sent.push_back(request);
        if (loses && loses(request)) {
            ++requests;
            return CServiceStatus::kNoAnswer;
        }
        if (!garbles || !garbles(request)) return Carry(node, function, request, answer);
        // As the bus does with an answer that comes garbled: a value goes out
        // again within its attempts, a command once and is not confirmed.
        std::vector<BYTE> lost;
        if (const WORD status = Carry(node, function, request, lost); status != 0) return status;
        if (kind == pvn::comm::WriteKind::kCommand) return pvn::comm::kNotConfirmed;
        return Carry(node, function, request, answer);
    }
    WORD ResolveNode(WORD node) const override { return node == 0 || node == 0xFFFF ? WORD{5} : node; }

    int requests = 0;
    WORD lastNode = 0;
    bool silent = false;        // the drive hears nothing
    bool answersLost = false;   // the drive carries out every request, its answers are lost
    // The requests whose answer comes garbled, and those that never reach the drive.
    using Match = std::function<bool(const std::vector<BYTE>&)>;
    Match garbles, loses;
    // Answers a request on a connection of its own as a drive that does not know it.
    bool withoutOwnConnections = false;
    std::function<void(const std::vector<BYTE>& request, std::vector<BYTE>& answer)> mangle;
    std::vector<pvn::comm::WriteKind> kinds;   // of every exchange, in order
    std::vector<std::vector<BYTE>> sent;       // the request of every exchange

private:
    // One request carried to the drive and its answer back.
    WORD Carry(WORD node, BYTE function, const std::vector<BYTE>& request, std::vector<BYTE>& answer) {
        ++requests;
        lastNode = node;
        if (silent) return CServiceStatus::kNoAnswer;
        if (function == pvn::wire::kSapFunction && withoutOwnConnections && request.size() >= 2 &&
            request[0] == pvn::sap::kSapObject && request[1] == pvn::sap::kOnOwnConnection) {
            answer = CServiceCodec::EncodeSapStatus(CServiceStatus::kUnknownService);
            return 0;
        }
        if (function == pvn::wire::kSapFunction && m_sap) answer = m_sap->Handle(request);
        else if (function == pvn::wire::kPanelLinkFunction && m_panelLink) answer = m_panelLink->Handle(request);
        else return CServiceStatus::kNoAnswer;
        if (mangle) mangle(request, answer);
        if (answersLost) {
            answer.clear();
            return CServiceStatus::kNoAnswer;
        }
        return 0;
    }

    CSAPDriveModel* m_sap;
    CPanelLinkDriveModel* m_panelLink;
};
