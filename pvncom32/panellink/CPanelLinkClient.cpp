/*
 * Sends panel-link requests through the service link and fetches the events a drive has announced.
 * Call, in the header, encodes a request, passes it to Send, decodes the reply and then runs
 * DeliverEvents if the answer counted pending events. The listener pointer is the only state,
 * shared by all threads and therefore atomic.
 */
#include "CPanelLinkClient.h"

#include <algorithm>
#include <atomic>

#include "CServiceLink.h"

using namespace pvn::pl;

namespace {
std::atomic<CCommunicationEventListener*> g_listener{nullptr};
// Events fetched after one call at most, so that a chatty drive cannot hold it up.
constexpr BYTE kEventsPerCall = 8;
} // namespace

void CPanelLinkClient::SetEventListener(CCommunicationEventListener* listener) { g_listener.store(listener); }

WORD CPanelLinkClient::Send(WORD node, const std::vector<BYTE>& request, std::vector<BYTE>& reply,
                            pvn::wire::Twice twice) {
    return CServiceLink::Exchange(node, pvn::wire::kPanelLinkFunction, request, reply, CServiceLink::KindOf(twice));
}

// Uses Send directly instead of Call, because Call would start another round of event delivery for
// each event answer. Without a listener nothing is fetched. With 20 events pending, 8 are fetched
// and the rest wait for a later call. A failure ends the round silently and leaves the status of
// the original call as it was.
void CPanelLinkClient::DeliverEvents(WORD node, BYTE pending) {
    if (!g_listener.load()) return;
    for (BYTE i = 0; i < std::min(pending, kEventsPerCall); ++i) {
        std::vector<BYTE> payload;
        CServiceCodec::EncodePanelLinkRequest<ReadEvent>({}, payload);
        std::vector<BYTE> reply;
        if (Send(node, payload, reply, pvn::wire::TwiceOf<ReadEvent>()) != 0) return;
        ReadEvent::Answer event;
        BYTE left = 0;
        if (CServiceCodec::DecodePanelLinkAnswer<ReadEvent>(reply, event, left) != 0) return;
        // Loaded again because the listener may have been removed or replaced during the exchange.
        if (CCommunicationEventListener* listener = g_listener.load()) listener->EventReceived(event.kind, event.text);
        if (left == 0) return;
    }
}

// The message type needs its full name here, since the method's own name hides it.
WORD CPanelLinkClient::ReadIdentity(WORD node, CString& name, CString& version, CString& text3, CString& text4) {
    pvn::pl::ReadIdentity::Answer answer;
    const WORD status = Call<pvn::pl::ReadIdentity>(node, {}, answer);
    if (status == 0) {
        name = answer.name;
        version = answer.version;
        text3 = answer.text3;
        text4 = answer.text4;
    }
    return status;
}
