// The facade's panel-link operations: requests to the addressed node.
#include "CCommunicationFacade.h"
#include "CPanelLinkClient.h"

using namespace pvn::pl;

namespace {
// Node 0 stands for the addressed node. PLReadFaultText is the one request here that passes a node
// of the caller's choice instead.
constexpr WORD kAddressedNode = 0;
} // namespace

// The answer is decoded into a local and copied out on status 0 only, so after a failure value
// still holds what the caller put there. The other reads here keep the same rule.
WORD CCommunicationFacade::PLReadParameterValue(WORD group, WORD index, DWORD& value) {
    ReadParameterValue::Answer answer;
    const WORD status = CPanelLinkClient::Call<ReadParameterValue>(kAddressedNode, {group, index}, answer);
    if (status == 0) value = answer.value;
    return status;
}

// stored is taken from the answer, not copied from value, so a caller that needs to know what the
// drive kept should look at stored.
WORD CCommunicationFacade::PLStoreParameterValue(WORD group, WORD index, DWORD value, DWORD& stored) {
    StoreParameterValue::Answer answer;
    const WORD status = CPanelLinkClient::Call<StoreParameterValue>(kAddressedNode, {group, index, value}, answer);
    if (status == 0) stored = answer.stored;
    return status;
}

// The answer has no fields, so the status is the whole result and no value is read back.
WORD CCommunicationFacade::PLWriteOperationalParameterValue(WORD group, WORD index, DWORD value) {
    NoFields answer;
    return CPanelLinkClient::Call<WriteOperationalValue>(kAddressedNode, {group, index, value}, answer);
}

// The eight outputs change together or not at all, since they are copied only after the whole
// answer has decoded with status 0.
WORD CCommunicationFacade::PLReadParameterInfo1(WORD group, WORD index, WORD& dataType, WORD& format, DWORD& value,
                                                CString& name, CString& text, int& hasNextIndex, WORD& word,
                                                WORD& nextIndex) {
    ReadParameterInfo1::Answer answer;
    const WORD status = CPanelLinkClient::Call<ReadParameterInfo1>(kAddressedNode, {group, index}, answer);
    if (status == 0) {
        dataType = answer.dataType;
        format = answer.format;
        value = answer.value;
        name = answer.name;
        text = answer.text;
        // The wire's bool becomes 1 or 0 for the int of this interface. nextIndex is copied below
        // even when this is 0, so callers look at the flag first.
        hasNextIndex = answer.hasNextIndex ? 1 : 0;
        word = answer.word;
        nextIndex = answer.nextIndex;
    }
    return status;
}

// minimum and maximum are passed on as raw 32-bit values; no sign or scaling is applied here.
WORD CCommunicationFacade::PLReadParameterInfo2(WORD group, WORD index, DWORD& minimum, DWORD& maximum,
                                                CString& unit) {
    ReadParameterInfo2::Answer answer;
    const WORD status = CPanelLinkClient::Call<ReadParameterInfo2>(kAddressedNode, {group, index}, answer);
    if (status == 0) {
        minimum = answer.minimum;
        maximum = answer.maximum;
        unit = answer.unit;
    }
    return status;
}

// value travels as 16 bits, while PLReadParameterValue delivers 32; a caller passing 0x00010002 on
// would ask about 0x0002.
WORD CCommunicationFacade::PLReadParameterInfo3(WORD group, WORD index, WORD value, CString& text) {
    ReadParameterInfo3::Answer answer;
    const WORD status = CPanelLinkClient::Call<ReadParameterInfo3>(kAddressedNode, {group, index, value}, answer);
    if (status == 0) text = answer.text;
    return status;
}

// Only a status comes back. The group numbers arrive through PLReadGroupListSegment.
WORD CCommunicationFacade::PLInitListGroups(WORD list) {
    NoFields answer;
    return CPanelLinkClient::Call<InitListGroups>(kAddressedNode, {list}, answer);
}

// Each call fetches one segment. The caller goes on asking while more is 1.
WORD CCommunicationFacade::PLReadGroupListSegment(WORD segment, int& more, std::vector<BYTE>& groups) {
    ReadGroupListSegment::Answer answer;
    const WORD status = CPanelLinkClient::Call<ReadGroupListSegment>(kAddressedNode, {segment}, answer);
    if (status == 0) {
        more = answer.more ? 1 : 0;
        // This replaces the caller's vector instead of appending, so a caller that wants the whole
        // list has to join the segments itself.
        groups = std::move(answer.groups);
    }
    return status;
}

// lastIndex comes before firstIndex, as on the wire. Both are WORD references, so swapped
// arguments would compile without complaint.
WORD CCommunicationFacade::PLReadGroupInfo(WORD group, WORD& lastIndex, WORD& firstIndex, CString& name) {
    ReadGroupInfo::Answer answer;
    const WORD status = CPanelLinkClient::Call<ReadGroupInfo>(kAddressedNode, {group}, answer);
    if (status == 0) {
        lastIndex = answer.lastIndex;
        firstIndex = answer.firstIndex;
        name = answer.name;
    }
    return status;
}

// Status 0 alone does not tell who has control: after requesting 1, the caller still checks that
// mode is 1.
WORD CCommunicationFacade::PLChangeControlMode(WORD requested, WORD& mode) {
    ChangeControlMode::Answer answer;
    const WORD status = CPanelLinkClient::Call<ChangeControlMode>(kAddressedNode, {requested}, answer);
    if (status == 0) mode = answer.mode;
    return status;
}

// The status is dropped, so the caller learns nothing about the outcome. Events announced by the
// answer are still delivered, because the request goes through Call.
void CCommunicationFacade::PLRequestWatchDog() {
    NoFields answer;
    CPanelLinkClient::Call<RequestWatchDog>(kAddressedNode, {}, answer);
}

// A node of 0 again means the addressed one; the request itself has no fields.
WORD CCommunicationFacade::PLReadFaultText(WORD node, CString& text, WORD& code) {
    ReadFaultText::Answer answer;
    const WORD status = CPanelLinkClient::Call<ReadFaultText>(node, {}, answer);
    if (status == 0) {
        text = answer.text;
        code = answer.code;
    }
    return status;
}

// The client holds a single listener for the whole process, so a second call replaces the first.
// The object stays the caller's and must outlive its registration.
void CCommunicationFacade::PLSetCommunicationEventListener(CCommunicationEventListener* listener) {
    CPanelLinkClient::SetEventListener(listener);
}
