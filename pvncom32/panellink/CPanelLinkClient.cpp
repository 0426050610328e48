#include "CPanelLinkClient.h"

#include <algorithm>
#include <atomic>

#include "CServiceLink.h"

using namespace pvn::pl;

namespace {
std::atomic<CCommunicationEventListener*> g_listener{nullptr};
// Events fetched after one call at most, so that a chatty drive cannot hold it up.
constexpr BYTE kEventsPerCall = 8;
constexpr WORD kCurrentNode = 0;
} // namespace

void CPanelLinkClient::SetEventListener(CCommunicationEventListener* listener) { g_listener.store(listener); }

template <class Op>
WORD CPanelLinkClient::Call(WORD node, const typename Op::Request& request, typename Op::Answer& answer) {
    std::vector<BYTE> payload;
    if (!CServiceCodec::EncodePanelLinkRequest<Op>(request, payload)) return CServiceStatus::kInvalidArgument;
    std::vector<BYTE> reply;
    if (const WORD sent = CServiceLink::Exchange(node, pvn::wire::kPanelLinkFunction, payload, reply); sent != 0)
        return sent;
    BYTE pending = 0;
    const WORD status = CServiceCodec::DecodePanelLinkAnswer<Op>(reply, answer, pending);
    if (pending != 0 && status != CServiceStatus::kBadAnswer) DeliverEvents(node, pending);
    return status;
}

void CPanelLinkClient::DeliverEvents(WORD node, BYTE pending) {
    if (!g_listener.load()) return;
    for (BYTE i = 0; i < std::min(pending, kEventsPerCall); ++i) {
        std::vector<BYTE> payload;
        CServiceCodec::EncodePanelLinkRequest<ReadEvent>({}, payload);
        std::vector<BYTE> reply;
        if (CServiceLink::Exchange(node, pvn::wire::kPanelLinkFunction, payload, reply) != 0) return;
        ReadEvent::Answer event;
        BYTE left = 0;
        if (CServiceCodec::DecodePanelLinkAnswer<ReadEvent>(reply, event, left) != 0) return;
        if (CCommunicationEventListener* listener = g_listener.load()) listener->EventReceived(event.kind, event.text);
        if (left == 0) return;
    }
}

WORD CPanelLinkClient::ReadParameterValue(WORD group, WORD index, DWORD& value) {
    pvn::pl::ReadParameterValue::Answer answer;
    const WORD status = Call<pvn::pl::ReadParameterValue>(kCurrentNode, {group, index}, answer);
    if (status == 0) value = answer.value;
    return status;
}

WORD CPanelLinkClient::StoreParameterValue(WORD group, WORD index, DWORD value, DWORD& stored) {
    pvn::pl::StoreParameterValue::Answer answer;
    const WORD status = Call<pvn::pl::StoreParameterValue>(kCurrentNode, {group, index, value}, answer);
    if (status == 0) stored = answer.stored;
    return status;
}

WORD CPanelLinkClient::WriteOperationalParameterValue(WORD group, WORD index, DWORD value) {
    NoFields answer;
    return Call<WriteOperationalValue>(kCurrentNode, {group, index, value}, answer);
}

WORD CPanelLinkClient::ReadParameterInfo1(WORD group, WORD index, WORD& dataType, WORD& format, DWORD& value,
                                          CString& name, CString& text, int& hasNextIndex, WORD& word,
                                          WORD& nextIndex) {
    pvn::pl::ReadParameterInfo1::Answer answer;
    const WORD status = Call<pvn::pl::ReadParameterInfo1>(kCurrentNode, {group, index}, answer);
    if (status == 0) {
        dataType = answer.dataType;
        format = answer.format;
        value = answer.value;
        name = answer.name;
        text = answer.text;
        hasNextIndex = answer.hasNextIndex ? 1 : 0;
        word = answer.word;
        nextIndex = answer.nextIndex;
    }
    return status;
}

WORD CPanelLinkClient::ReadParameterInfo2(WORD group, WORD index, DWORD& minimum, DWORD& maximum, CString& unit) {
    pvn::pl::ReadParameterInfo2::Answer answer;
    const WORD status = Call<pvn::pl::ReadParameterInfo2>(kCurrentNode, {group, index}, answer);
    if (status == 0) {
        minimum = answer.minimum;
        maximum = answer.maximum;
        unit = answer.unit;
    }
    return status;
}

WORD CPanelLinkClient::ReadParameterInfo3(WORD group, WORD index, WORD value, CString& text) {
    pvn::pl::ReadParameterInfo3::Answer answer;
    const WORD status = Call<pvn::pl::ReadParameterInfo3>(kCurrentNode, {group, index, value}, answer);
    if (status == 0) text = answer.text;
    return status;
}

WORD CPanelLinkClient::InitListGroups(WORD list) {
    NoFields answer;
    return Call<pvn::pl::InitListGroups>(kCurrentNode, {list}, answer);
}

WORD CPanelLinkClient::ReadGroupListSegment(WORD segment, int& more, std::vector<BYTE>& groups) {
    pvn::pl::ReadGroupListSegment::Answer answer;
    const WORD status = Call<pvn::pl::ReadGroupListSegment>(kCurrentNode, {segment}, answer);
    if (status == 0) {
        more = answer.more ? 1 : 0;
        groups = std::move(answer.groups);
    }
    return status;
}

WORD CPanelLinkClient::ReadGroupInfo(WORD group, WORD& lastIndex, WORD& firstIndex, CString& name) {
    pvn::pl::ReadGroupInfo::Answer answer;
    const WORD status = Call<pvn::pl::ReadGroupInfo>(kCurrentNode, {group}, answer);
    if (status == 0) {
        lastIndex = answer.lastIndex;
        firstIndex = answer.firstIndex;
        name = answer.name;
    }
    return status;
}

WORD CPanelLinkClient::ChangeControlMode(WORD requested, WORD& mode) {
    pvn::pl::ChangeControlMode::Answer answer;
    const WORD status = Call<pvn::pl::ChangeControlMode>(kCurrentNode, {requested}, answer);
    if (status == 0) mode = answer.mode;
    return status;
}

void CPanelLinkClient::RequestWatchDog() {
    NoFields answer;
    Call<pvn::pl::RequestWatchDog>(kCurrentNode, {}, answer);
}

WORD CPanelLinkClient::ReadFaultText(WORD node, CString& text, WORD& code) {
    pvn::pl::ReadFaultText::Answer answer;
    const WORD status = Call<pvn::pl::ReadFaultText>(node, {}, answer);
    if (status == 0) {
        text = answer.text;
        code = answer.code;
    }
    return status;
}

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
