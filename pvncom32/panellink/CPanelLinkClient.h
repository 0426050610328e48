#pragma once
// The panel-link protocol of large drives: parameters by group and index, their
// descriptions, the group lists, the tool's control mode with its watchdog, and
// the fault text. Requests go to the bus's current node. Every answer counts the
// events the drive holds; they are fetched after the call and handed to the
// event listener.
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

    static WORD ReadParameterValue(WORD group, WORD index, DWORD& value);
    // The drive reports back the value it stored.
    static WORD StoreParameterValue(WORD group, WORD index, DWORD value, DWORD& stored);
    // Sets the value for operation without storing it in the drive's memory.
    static WORD WriteOperationalParameterValue(WORD group, WORD index, DWORD value);
    // 17: no parameter at this index.
    static WORD ReadParameterInfo1(WORD group, WORD index, WORD& dataType, WORD& format, DWORD& value,
                                   CString& name, CString& text, int& hasNextIndex, WORD& word, WORD& nextIndex);
    static WORD ReadParameterInfo2(WORD group, WORD index, DWORD& minimum, DWORD& maximum, CString& unit);
    static WORD ReadParameterInfo3(WORD group, WORD index, WORD value, CString& text);
    // list 1: parameter groups, 2: signal groups.
    static WORD InitListGroups(WORD list);
    // Segments count from 1; more is 0 after the last one.
    static WORD ReadGroupListSegment(WORD segment, int& more, std::vector<BYTE>& groups);
    static WORD ReadGroupInfo(WORD group, WORD& lastIndex, WORD& firstIndex, CString& name);
    // requested: 0 ask, 1 take or keep tool control, 2 give it back; mode 1 = under tool control.
    static WORD ChangeControlMode(WORD requested, WORD& mode);
    // Keeps the tool's control mode alive; the drive drops it without a request in time.
    static void RequestWatchDog();
    static WORD ReadFaultText(WORD node, CString& text, WORD& code);
    // The name and version texts (and two further texts) a bus scan reports.
    static WORD ReadIdentity(WORD node, CString& name, CString& version, CString& text3, CString& text4);

private:
    template <class Op>
    static WORD Call(WORD node, const typename Op::Request& request, typename Op::Answer& answer);
    static void DeliverEvents(WORD node, BYTE pending);
};
