#pragma once
// The panel-link protocol engine behind the facade's PL operations: one request
// frame, its answer, and the drive events the answer announces, which are
// fetched after the call and handed to the event listener.
#include <vector>

#include "CCommunicationEventListener.h"
#include "CServiceCodec.h"
#include "CString.h"
#include "PanelLinkMessages.h"
#include "Pvncom32Api.h"
#include "WinTypes.h"

class PVNCOM32_API CPanelLinkClient {
public:
    // Not owned; null removes the listener.
    static void SetEventListener(CCommunicationEventListener* listener);

    // One request to the node (0: the addressed one); on status 0 the answer's
    // fields are filled in.
    template <class Op>
    static WORD Call(WORD node, const typename Op::Request& request, typename Op::Answer& answer) {
        std::vector<BYTE> payload;
        if (!CServiceCodec::EncodePanelLinkRequest<Op>(request, payload)) return CServiceStatus::kInvalidArgument;
        std::vector<BYTE> reply;
        if (const WORD sent = Send(node, payload, reply, pvn::wire::TwiceOf<Op>()); sent != 0) return sent;
        BYTE pending = 0;
        const WORD status = CServiceCodec::DecodePanelLinkAnswer<Op>(reply, answer, pending);
        if (pending != 0 && status != CServiceStatus::kBadAnswer) DeliverEvents(node, pending);
        return status;
    }

    // The name and version texts (and two further texts) a bus scan reports.
    static WORD ReadIdentity(WORD node, CString& name, CString& version, CString& text3, CString& text4);

private:
    // Every panel-link request is harmless twice unless its operation says
    // otherwise; the calling thread's marks count (a command word, a Stop).
    static WORD Send(WORD node, const std::vector<BYTE>& request, std::vector<BYTE>& reply, pvn::wire::Twice twice);
    static void DeliverEvents(WORD node, BYTE pending);
};
