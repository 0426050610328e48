/*
 * Answers panel-link requests from a table of parameter histories and a queue of events. CarryOut
 * checks the frame's length byte, hands the payload to Answer and wraps the result under the
 * request's own first two bytes. Answer picks the operation by the payload's first byte, and the
 * status or value it returns carries the number of events still waiting. Values are stored with
 * the moment of the request, which HeldWithin later searches.
 */
#include "CModelPanelLinkDrive.h"

#include <algorithm>
#include <string>

#include "CServiceCodec.h"
#include "CServiceStatus.h"
#include "CUserFrame.h"
#include "PanelLinkMessages.h"

using namespace pvn::pl;
using Status = CServiceStatus;

CModelPanelLinkDrive::CModelPanelLinkDrive() {
    for (WORD index = 1; index <= kParameters; ++index) m_parameters.emplace(index, CValueHistory(index));
    m_parameters.emplace(kCommandIndex, CValueHistory(0));
    // After this loop the set of parameters is fixed: an index outside 1 to 4, 10 and 100 to 147
    // is answered with kNoParameter.
    for (WORD index = kDownloadFirst; index < kDownloadFirst + kDownloadParameters; ++index)
        m_parameters.emplace(index, CValueHistory(0));
}

std::optional<CModelPanelLinkDrive::Frame> CModelPanelLinkDrive::CarryOut(const Frame& request, Clock::time_point at,
                                                                          int op) {
    // The third byte must equal the number of bytes after the header. Otherwise nothing is carried
    // out and the refusal is exception 3.
    if (request.size() < CUserFrame::kHeaderBytes || request[2] != request.size() - CUserFrame::kHeaderBytes)
        return Frame{request[0], static_cast<BYTE>(request[1] | CUserFrame::kExceptionFlag), 3};
    const std::vector<BYTE> payload(request.begin() + CUserFrame::kHeaderBytes, request.end());
    return CUserFrame::Build(request[0], request[1], Answer(payload, at, op));
}

void CModelPanelLinkDrive::RaiseEvent() { m_events.push_back(++m_raised); }

// The count travels in one byte, so it stops at 255; without the cap, 300 waiting events would be
// announced as 44.
BYTE CModelPanelLinkDrive::Pending() const { return static_cast<BYTE>(std::min<std::size_t>(m_events.size(), 0xFF)); }

std::vector<BYTE> CModelPanelLinkDrive::Answer(const std::vector<BYTE>& request, Clock::time_point at, int op) {
    if (request.empty()) return CServiceCodec::EncodePanelLinkStatus(Status::kMalformedRequest, Pending());
    const BYTE* fields = request.data() + pvn::wire::kPanelLinkRequestHeader;
    const std::size_t size = request.size() - pvn::wire::kPanelLinkRequestHeader;
    const auto find = [this](WORD group, WORD index) -> CValueHistory* {
        const auto found = m_parameters.find(index);
        return group == kGroup && found != m_parameters.end() ? &found->second : nullptr;
    };
    // A case that finds its fields malformed breaks out to the status after the switch; every
    // other path returns directly.
    switch (request[0]) {
    case ReadParameterValue::kOperation: {
        ReadParameterValue::Request address;
        if (!CServiceCodec::DecodeFields(fields, size, address)) break;
        const CValueHistory* parameter = find(address.group, address.index);
        if (!parameter) return CServiceCodec::EncodePanelLinkStatus(Status::kNoParameter, Pending());
        return CServiceCodec::EncodePanelLinkAnswer(0, Pending(), ReadParameterValue::Answer{parameter->ValueAt(at)});
    }
    case StoreParameterValue::kOperation:
    case WriteOperationalValue::kOperation: {
        StoreParameterValue::Request write;
        if (!CServiceCodec::DecodeFields(fields, size, write)) break;
        CValueHistory* parameter = find(write.group, write.index);
        if (!parameter) return CServiceCodec::EncodePanelLinkStatus(Status::kNoParameter, Pending());
        parameter->Set(at, write.value);
        // Counted whatever the value, even one equal to the last, and by either write operation.
        if (write.index == kCommandIndex) ++m_carried[op];
        if (request[0] == WriteOperationalValue::kOperation) return CServiceCodec::EncodePanelLinkStatus(0, Pending());
        return CServiceCodec::EncodePanelLinkAnswer(0, Pending(), StoreParameterValue::Answer{write.value});
    }
    case ReadEvent::kOperation: {
        if (size != 0) break;
        if (m_events.empty()) return CServiceCodec::EncodePanelLinkStatus(Status::kNoEvent, 0);
        const unsigned event = m_events.front();
        // Taken off before the answer is built, so with events 1 and 2 waiting the answer holds
        // event 1 and announces one more.
        m_events.pop_front();
        return CServiceCodec::EncodePanelLinkAnswer(0, Pending(),
                                                    ReadEvent::Answer{1, CString(std::to_wstring(event))});
    }
    default: return CServiceCodec::EncodePanelLinkStatus(Status::kUnknownOperation, Pending());
    }
    return CServiceCodec::EncodePanelLinkStatus(Status::kMalformedRequest, Pending());
}

bool CModelPanelLinkDrive::HeldWithin(WORD index, DWORD value, Clock::time_point from, Clock::time_point to) const {
    const auto found = m_parameters.find(index);
    return found != m_parameters.end() && found->second.HeldWithin(value, from, to);
}

int CModelPanelLinkDrive::Carried(int op) const {
    const auto found = m_carried.find(op);
    return found == m_carried.end() ? 0 : found->second;
}
