#include "CSAPConnection.h"

#include "CServiceCodec.h"
#include "CServiceLink.h"
#include "CServiceStatus.h"
#include "SapMessages.h"

std::mutex CSAPConnection::s_mutex;
std::map<WORD, BYTE> CSAPConnection::s_sessions;

namespace {
constexpr std::size_t kSessionByte = 2;

WORD AnswerStatus(const std::vector<BYTE>& answer) {
    return answer.size() >= 2 ? static_cast<WORD>((answer[0] << 8) | answer[1]) : WORD{0};
}
} // namespace

WORD CSAPConnection::MapTransportStatus(WORD status) {
    // A SAP drive that does not answer has lost its connection.
    return status == CServiceStatus::kNoAnswer ? CServiceStatus::kConnectionLost : status;
}

WORD CSAPConnection::OpenLocked(WORD node, BYTE& session) {
    if (const auto found = s_sessions.find(node); found != s_sessions.end()) {
        session = found->second;
        return 0;
    }
    std::vector<BYTE> request;
    CServiceCodec::EncodeSapRequest<pvn::sap::Connect>({}, 0, request);
    std::vector<BYTE> answer;
    const WORD sent = CServiceLink::Exchange(node, pvn::wire::kSapFunction, request, answer);
    if (sent != 0) return MapTransportStatus(sent);
    pvn::sap::ConnectAnswer opened;
    const WORD status = CServiceCodec::DecodeSapAnswer<pvn::sap::Connect>(answer, opened);
    if (status != 0) return status;
    if (opened.session == 0) return CServiceStatus::kBadAnswer;
    s_sessions[node] = opened.session;
    session = opened.session;
    return 0;
}

WORD CSAPConnection::Transact(WORD node, std::vector<BYTE> request, std::vector<BYTE>& answer) {
    answer.clear();
    if (request.size() <= kSessionByte) return CServiceStatus::kInvalidArgument;
    std::lock_guard lock(s_mutex);
    const WORD target = CServiceLink::ResolveNode(node);
    BYTE session = 0;
    if (const WORD status = OpenLocked(target, session); status != 0) return status;
    request[kSessionByte] = session;
    const WORD sent = CServiceLink::Exchange(target, pvn::wire::kSapFunction, request, answer);
    if (sent != 0) {
        if (sent == CServiceStatus::kNoAnswer) s_sessions.erase(target);
        return MapTransportStatus(sent);
    }
    // The drive no longer knows this connection: the next request opens a new one.
    if (CServiceStatus::IsReconnect(AnswerStatus(answer))) s_sessions.erase(target);
    return 0;
}

WORD CSAPConnection::Disconnect(WORD node) {
    std::lock_guard lock(s_mutex);
    const WORD target = CServiceLink::ResolveNode(node);
    const auto found = s_sessions.find(target);
    if (found == s_sessions.end()) return 0;
    std::vector<BYTE> request;
    CServiceCodec::EncodeSapRequest<pvn::sap::Disconnect>({}, found->second, request);
    s_sessions.erase(found);
    std::vector<BYTE> answer;
    // Whatever the drive says, this side has let the connection go.
    CServiceLink::Exchange(target, pvn::wire::kSapFunction, request, answer);
    return 0;
}

void CSAPConnection::ForgetAll() {
    std::lock_guard lock(s_mutex);
    s_sessions.clear();
}
