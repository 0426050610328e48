// The facade's panel-link operations.
#include "CCommunicationFacade.h"
#include "CPanelLinkClient.h"

WORD CCommunicationFacade::PLReadParameterValue(WORD group, WORD index, DWORD& value) {
    return CPanelLinkClient::ReadParameterValue(group, index, value);
}

WORD CCommunicationFacade::PLStoreParameterValue(WORD group, WORD index, DWORD value, DWORD& stored) {
    return CPanelLinkClient::StoreParameterValue(group, index, value, stored);
}

WORD CCommunicationFacade::PLWriteOperationalParameterValue(WORD group, WORD index, DWORD value) {
    return CPanelLinkClient::WriteOperationalParameterValue(group, index, value);
}

WORD CCommunicationFacade::PLReadParameterInfo1(WORD group, WORD index, WORD& dataType, WORD& format, DWORD& value,
                                                CString& name, CString& text, int& hasNextIndex, WORD& word,
                                                WORD& nextIndex) {
    return CPanelLinkClient::ReadParameterInfo1(group, index, dataType, format, value, name, text, hasNextIndex, word,
                                                nextIndex);
}

WORD CCommunicationFacade::PLReadParameterInfo2(WORD group, WORD index, DWORD& minimum, DWORD& maximum,
                                                CString& unit) {
    return CPanelLinkClient::ReadParameterInfo2(group, index, minimum, maximum, unit);
}

WORD CCommunicationFacade::PLReadParameterInfo3(WORD group, WORD index, WORD value, CString& text) {
    return CPanelLinkClient::ReadParameterInfo3(group, index, value, text);
}

WORD CCommunicationFacade::PLInitListGroups(WORD list) { return CPanelLinkClient::InitListGroups(list); }

WORD CCommunicationFacade::PLReadGroupListSegment(WORD segment, int& more, std::vector<BYTE>& groups) {
    return CPanelLinkClient::ReadGroupListSegment(segment, more, groups);
}

WORD CCommunicationFacade::PLReadGroupInfo(WORD group, WORD& lastIndex, WORD& firstIndex, CString& name) {
    return CPanelLinkClient::ReadGroupInfo(group, lastIndex, firstIndex, name);
}

WORD CCommunicationFacade::PLChangeControlMode(WORD requested, WORD& mode) {
    return CPanelLinkClient::ChangeControlMode(requested, mode);
}

void CCommunicationFacade::PLRequestWatchDog() { CPanelLinkClient::RequestWatchDog(); }

WORD CCommunicationFacade::PLReadFaultText(WORD node, CString& text, WORD& code) {
    return CPanelLinkClient::ReadFaultText(node, text, code);
}

void CCommunicationFacade::PLSetCommunicationEventListener(CCommunicationEventListener* listener) {
    CPanelLinkClient::SetEventListener(listener);
}
