#include "CSAPConnection.h"

#include "CServiceCodec.h"
#include "CServiceLink.h"
#include "CServiceStatus.h"
#include "CStopCommand.h"
#include "SapMessages.h"

std::mutex CSAPConnection::s_mutex;
std::condition_variable CSAPConnection::s_stopDone;
std::atomic<int> CSAPConnection::s_stopsWaiting{0};
std::map<WORD, BYTE> CSAPConnection::s_sessions;

using pvn::comm::WriteKind;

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

bool CSAPConnection::Find(WORD node, BYTE& session) {
    const auto found = s_sessions.find(node);
    if (found == s_sessions.end()) return false;
    session = found->second;
    return true;
}

void CSAPConnection::Keep(WORD node, BYTE session) { s_sessions[node] = session; }

void CSAPConnection::Forget(WORD node) { s_sessions.erase(node); }

WORD CSAPConnection::OpenLocked(WORD node, BYTE& session) {
    if (Find(node, session)) return 0;
    std::vector<BYTE> request;
    CServiceCodec::EncodeSapRequest<pvn::sap::Connect>({}, 0, request);
    std::vector<BYTE> answer;
    // A connect taken twice numbers a second connection: harmless, the last one counts.
    const WORD sent = CServiceLink::Exchange(node, pvn::wire::kSapFunction, request, answer, WriteKind::kValue);
    if (sent != 0) return MapTransportStatus(sent);
    pvn::sap::ConnectAnswer opened;
    const WORD status = CServiceCodec::DecodeSapAnswer<pvn::sap::Connect>(answer, opened);
    if (status != 0) return status;
    if (opened.session == 0) return CServiceStatus::kBadAnswer;
    Keep(node, opened.session);
    session = opened.session;
    return 0;
}

WORD CSAPConnection::Transact(WORD node, std::vector<BYTE> request, std::vector<BYTE>& answer, WriteKind kind) {
    answer.clear();
    if (request.size() <= kSessionByte) return CServiceStatus::kInvalidArgument;
    const WORD target = CServiceLink::ResolveNode(node);
    if (CStopCommand::OnThisThread()) return TransactOnOwnConnection(target, request, answer, kind);
    const std::unique_lock lock = TakeTurn();
    return TransactLocked(target, std::move(request), answer, kind);
}

std::unique_lock<std::mutex> CSAPConnection::TakeTurn() {
    std::unique_lock lock(s_mutex);
    s_stopDone.wait(lock, [] { return s_stopsWaiting.load() == 0; });
    return lock;
}

WORD CSAPConnection::TransactLocked(WORD target, std::vector<BYTE> request, std::vector<BYTE>& answer, WriteKind kind) {
    for (int attempt = 1;; ++attempt) {
        BYTE session = 0;
        if (const WORD status = OpenLocked(target, session); status != 0) return status;
        request[kSessionByte] = session;
        const WORD sent = CServiceLink::Exchange(target, pvn::wire::kSapFunction, request, answer, kind);
        if (sent != 0) {
            if (sent == CServiceStatus::kNoAnswer) Forget(target);
            return MapTransportStatus(sent);
        }
        if (!CServiceStatus::IsReconnect(AnswerStatus(answer))) return 0;
        // The drive no longer knows this connection (it lapsed after a quiet
        // minute, or the drive restarted) and has not carried the request out:
        // it is asked once more on a connection opened anew. A second refusal
        // goes to the caller.
        Forget(target);
        if (attempt == 2) return 0;
        answer.clear();
    }
}

WORD CSAPConnection::TransactOnOwnConnection(WORD target, const std::vector<BYTE>& request, std::vector<BYTE>& answer,
                                             WriteKind kind) {
    std::vector<BYTE> wrapped;
    if (!pvn::sap::WrapOnOwnConnection(request, wrapped)) return CServiceStatus::kInvalidArgument;
    // Next in turn: after the request under way, before every other one waiting.
    ++s_stopsWaiting;
    std::unique_lock lock(s_mutex);
    --s_stopsWaiting;
    const WORD status = TransactOnOwnConnectionLocked(target, request, wrapped, answer, kind);
    lock.unlock();
    s_stopDone.notify_all();
    return status;
}

WORD CSAPConnection::TransactOnOwnConnectionLocked(WORD target, const std::vector<BYTE>& request,
                                                   const std::vector<BYTE>& wrapped, std::vector<BYTE>& answer,
                                                   WriteKind kind) {
    const WORD sent = CServiceLink::Exchange(target, pvn::wire::kSapFunction, wrapped, answer, kind);
    if (sent != 0) {
        // The drive may have taken the frame (only its answer was lost or
        // spoilt): the connection it served before is gone then.
        Forget(target);
        return MapTransportStatus(sent);
    }
    const WORD status = AnswerStatus(answer);
    if (status == CServiceStatus::kUnknownService || CServiceStatus::IsReconnect(status)) {
        // A drive without connections of a request's own refused the frame
        // without carrying it out (and may have dropped the connection it
        // served): the request goes the ordinary way, once, on a new connection.
        Forget(target);
        answer.clear();
        return TransactLocked(target, request, answer, kind);
    }
    BYTE session = 0;
    if (!pvn::sap::UnwrapOwnConnectionAnswer(answer, session)) {
        Forget(target);
        answer.clear();
        return CServiceStatus::kBadAnswer;
    }
    // The drive serves the new connection now (none after a refused request).
    if (session != 0) Keep(target, session);
    else Forget(target);
    return 0;
}

WORD CSAPConnection::Disconnect(WORD node) {
    const std::unique_lock lock = TakeTurn();
    const WORD target = CServiceLink::ResolveNode(node);
    BYTE session = 0;
    if (!Find(target, session)) return 0;
    std::vector<BYTE> request;
    CServiceCodec::EncodeSapRequest<pvn::sap::Disconnect>({}, session, request);
    Forget(target);
    std::vector<BYTE> answer;
    // Whatever the drive says, this side has let the connection go.
    CServiceLink::Exchange(target, pvn::wire::kSapFunction, request, answer, WriteKind::kValue);
    return 0;
}

void CSAPConnection::ForgetAll() {
    std::lock_guard lock(s_mutex);
    s_sessions.clear();
}
