#include "CSAPConnection.h"

#include "CServiceCodec.h"
#include "CServiceLink.h"
#include "CServiceStatus.h"
#include "CStopCommand.h"
#include "SapMessages.h"

std::mutex CSAPConnection::s_mutex;
std::map<WORD, CSAPConnection::Session> CSAPConnection::s_sessions;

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
    if (const auto found = s_sessions.find(node); found != s_sessions.end() && !found->second.doubtful) {
        session = found->second.number;
        return 0;
    }
    std::vector<BYTE> request;
    CServiceCodec::EncodeSapRequest<pvn::sap::Connect>({}, 0, request);
    std::vector<BYTE> answer;
    // A doubtful connection stays known while no new one opened: a Stop still has its number.
    const WORD sent = CServiceLink::Exchange(node, pvn::wire::kSapFunction, request, answer);
    if (sent != 0) return MapTransportStatus(sent);
    pvn::sap::ConnectAnswer opened;
    const WORD status = CServiceCodec::DecodeSapAnswer<pvn::sap::Connect>(answer, opened);
    if (status != 0) return status;
    if (opened.session == 0) return CServiceStatus::kBadAnswer;
    s_sessions[node] = {opened.session, false};
    session = opened.session;
    return 0;
}

WORD CSAPConnection::SendLocked(WORD node, BYTE session, std::vector<BYTE>& request, std::vector<BYTE>& answer) {
    request[kSessionByte] = session;
    const WORD sent = CServiceLink::Exchange(node, pvn::wire::kSapFunction, request, answer);
    if (sent != 0) {
        // Nothing came (or the bus did not ask a drive it counts as lost): the
        // drive may have restarted, or may still know the connection.
        if (sent == CServiceStatus::kNoAnswer)
            if (const auto found = s_sessions.find(node); found != s_sessions.end()) found->second.doubtful = true;
        return MapTransportStatus(sent);
    }
    // The drive no longer knows this connection: the next request opens a new one.
    if (CServiceStatus::IsReconnect(AnswerStatus(answer))) s_sessions.erase(node);
    return 0;
}

WORD CSAPConnection::Transact(WORD node, std::vector<BYTE> request, std::vector<BYTE>& answer) {
    answer.clear();
    if (request.size() <= kSessionByte) return CServiceStatus::kInvalidArgument;
    std::lock_guard lock(s_mutex);
    const WORD target = CServiceLink::ResolveNode(node);
    BYTE session = 0;
    const bool stop = CStopCommand::OnThisThread();
    if (const auto found = s_sessions.find(target); stop && found != s_sessions.end()) {
        session = found->second.number;
    } else if (const WORD status = OpenLocked(target, session); status != 0) {
        return status;
    }
    const WORD status = SendLocked(target, session, request, answer);
    if (!stop || status != 0 || !CServiceStatus::IsReconnect(AnswerStatus(answer))) return status;
    // The drive refused the Stop for its connection, so did not carry it out.
    if (const WORD opened = OpenLocked(target, session); opened != 0) return opened;
    return SendLocked(target, session, request, answer);
}

WORD CSAPConnection::Disconnect(WORD node) {
    std::lock_guard lock(s_mutex);
    const WORD target = CServiceLink::ResolveNode(node);
    const auto found = s_sessions.find(target);
    if (found == s_sessions.end()) return 0;
    const Session session = found->second;
    s_sessions.erase(found);
    // A drive that gave no answer is not waited for again to hear it.
    if (session.doubtful) return 0;
    std::vector<BYTE> request;
    CServiceCodec::EncodeSapRequest<pvn::sap::Disconnect>({}, session.number, request);
    std::vector<BYTE> answer;
    // Whatever the drive says, this side has let the connection go.
    CServiceLink::Exchange(target, pvn::wire::kSapFunction, request, answer);
    return 0;
}

void CSAPConnection::ForgetAll() {
    std::lock_guard lock(s_mutex);
    for (auto& [node, session] : s_sessions) session.doubtful = true;
}
