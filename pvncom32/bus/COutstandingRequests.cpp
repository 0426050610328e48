/*
 * Keeps, per node, the requests that may still be answered, and works out from the shape of an
 * arriving frame which of them it can belong to. Sent appends each request in send order, and once
 * the list is full its oldest entry is folded into a summary of shapes. Judge, PastFirstSend and
 * Corrupted take requests out again as frames show the drive past them, while the other queries
 * change nothing. The list must stay in send order, since forgetting an entry forgets every one
 * before it, and the summary stands for requests older than all those listed.
 */
#include "COutstandingRequests.h"

#include <algorithm>

#include "CRtuFrames.h"

namespace {
constexpr BYTE kReadHolding = 3;
constexpr BYTE kReadInput = 4;
constexpr std::size_t kKeptEchoes = 64;

bool AnsweredByEcho(BYTE function) { return function == 5 || function == 6 || function == 15 || function == 16; }
bool AnswersWithItsCopy(BYTE function) { return function == 5 || function == 6; }
bool IsRead(BYTE function) { return function == kReadHolding || function == kReadInput; }
// The count is sent high byte first: head bytes 0x00 and 0x0A give 10. It has this meaning for
// reads.
WORD CountOf(const COutstandingRequests::Head& head) { return static_cast<WORD>(head[4] << 8 | head[5]); }

// A frame shorter than a head leaves the remaining bytes zero, and a longer one is cut to its
// first six.
COutstandingRequests::Head HeadOfFrame(const COutstandingRequests::Frame& frame) {
    COutstandingRequests::Head head{};
    std::copy_n(frame.begin(), std::min(frame.size(), head.size()), head.begin());
    return head;
}
// The last two bytes of a frame as on the line; 0 for one too short to have them.
WORD CrcOf(const COutstandingRequests::Frame& frame) {
    if (frame.size() < CRtuFrames::kCrcBytes) return 0;
    return static_cast<WORD>(frame[frame.size() - 2] << 8 | frame.back());
}
}   // namespace

COutstandingRequests::Head COutstandingRequests::HeadOf(const Frame& request) { return HeadOfFrame(request); }

bool COutstandingRequests::Fits(const Frame& frame, const Head& request) {
    if (frame.size() < CRtuFrames::kHeadBytes + 1 + CRtuFrames::kCrcBytes || frame[0] != request[0]) return false;
    const BYTE function = request[1];
    // An exception answer names no address or count, so the function alone ties it to a request.
    if (frame[1] == (function | CRtuFrames::kExceptionFlag)) return true;
    if (frame[1] != function) return false;
    if (IsRead(function)) {
        const unsigned count = CountOf(request);
        // The byte count and the whole length must both agree: a read of 10 registers takes a byte
        // count of 20 and 20 data bytes. A count above 127 fits no data answer, as its double
        // exceeds one byte.
        return frame[CRtuFrames::kHeadBytes] == 2 * count &&
               frame.size() == CRtuFrames::kHeadBytes + 1 + 2 * count + CRtuFrames::kCrcBytes;
    }
    // The size here is the head's six bytes, not the whole request's: a block write's answer
    // repeats those six without the data.
    if (AnsweredByEcho(function))
        return frame.size() == request.size() + CRtuFrames::kCrcBytes && HeadOfFrame(frame) == request;
    return true;   // a service: its answer carries data of its own
}

// Errs towards fitting, because functions and read counts are kept apart: folded reads of 10 by
// function 3 and of 20 by function 4 also let a function 3 answer of 20 registers fit. The price
// is an answer not taken, rather than a wrong one taken.
bool COutstandingRequests::FitsFolded(const Frame& frame, const Folded& folded) {
    if (!folded.any || frame.size() < CRtuFrames::kHeadBytes + 1 + CRtuFrames::kCrcBytes) return false;
    const BYTE function = static_cast<BYTE>(frame[1] & ~CRtuFrames::kExceptionFlag);
    if (frame[1] & CRtuFrames::kExceptionFlag) return folded.functions[function];
    if (IsRead(function)) {
        // A byte count of 20 looks up count 10. An odd one fits no read, and 252 or more lies
        // beyond the bitset, so the size test must come before the lookup.
        const unsigned count = frame[CRtuFrames::kHeadBytes] / 2u;
        return folded.functions[function] && frame[CRtuFrames::kHeadBytes] % 2 == 0 &&
               count < folded.readCounts.size() && folded.readCounts[count];
    }
    if (AnsweredByEcho(function)) return folded.anyEcho[function] || folded.echoes.count(HeadOfFrame(frame)) != 0;
    return folded.functions[function];
}

void COutstandingRequests::Fold(const Entry& entry, Folded& folded) {
    const Head& head = entry.attempt.head;
    const BYTE function = head[1];
    folded.any = true;
    ++folded.count;
    folded.functions.set(function);
    if (IsRead(function)) {
        // Counts above 125 share the last bit, since setting a bit beyond the bitset would throw.
        folded.readCounts.set(std::min<std::size_t>(CountOf(head), folded.readCounts.size() - 1));
    } else if (AnsweredByEcho(function)) {
        // With 64 echoes kept, a further write widens the match to its whole function instead of
        // growing the set.
        if (folded.echoes.size() < kKeptEchoes) folded.echoes.insert(head);
        else folded.anyEcho.set(function);
    }
}

void COutstandingRequests::Sent(const Attempt& attempt, const Frame& onTheLine) {
    Node& node = m_nodes[attempt.head[0]];
    // A node that never answers (an empty address a search asks) keeps its
    // requests until the list is full: room for all of them at its first,
    // so that its list does not double its way up as searches come.
    if (node.listed.capacity() == 0) node.listed.reserve(kListed + 1);
    // Without the bytes on the line, size and CRC are both 0, and such an entry matches no copy by
    // them later.
    node.listed.push_back({attempt, onTheLine.size(), CrcOf(onTheLine)});
    // The 65th request folds the oldest, so the list holds at most 64 between calls and stays
    // within the room reserved.
    if (node.listed.size() > kListed) {
        Fold(node.listed.front(), node.folded);
        node.listed.erase(node.listed.begin());
    }
}

COutstandingRequests::Judgement COutstandingRequests::Judge(const Frame& frame, Clock::time_point began,
                                                            const Attempt& attempt) {
    Judgement judgement;
    if (frame.size() < CRtuFrames::kHeadBytes) return judgement;
    Node& node = m_nodes[frame[0]];
    // Tested first but acted on after the loop, so that fitsAttempt is filled in for a folded
    // match too.
    const bool foldedFit = FitsFolded(frame, node.folded);
    std::size_t earliest = node.listed.size();
    bool onlyTheAttempt = true;
    for (std::size_t i = 0; i < node.listed.size(); ++i) {
        const Attempt& listed = node.listed[i].attempt;
        if (listed.sent > began || !Fits(frame, listed.head)) continue;
        if (earliest == node.listed.size()) earliest = i;
        // The head is compared as well, because one request may send different frames under its
        // number. Request 0 matches no entry, so the verdict cannot be kOwn.
        const bool isAttempt = attempt.request != 0 && listed.request == attempt.request && listed.head == attempt.head;
        judgement.fitsAttempt = judgement.fitsAttempt || isAttempt;
        onlyTheAttempt = onlyTheAttempt && isAttempt;
    }
    // One frame accounts for one folded request: after three were folded, three fitting frames
    // empty the summary. Fold raises the count whenever it sets any, so the count is at least 1
    // here.
    if (foldedFit) {
        // Its request may be one folded away, older than every one listed:
        // the drive is past one of those at least, and no listed one is known past.
        if (--node.folded.count == 0) node.folded = Folded{};
        ++m_passed;
        judgement.verdict = Verdict::kEarlier;
        return judgement;
    }
    if (earliest == node.listed.size()) return judgement;   // no request of ours
    // The moment is read before the erase removes its entry. A fit at index 2 then forgets three
    // requests.
    judgement.answered = node.listed[earliest].attempt.sent;
    node.listed.erase(node.listed.begin(), node.listed.begin() + static_cast<std::ptrdiff_t>(earliest) + 1);
    m_passed += earliest + 1;
    // The frame fits nothing folded, yet answers a listed request sent later, so the drive is past
    // the whole summary.
    node.folded = Folded{};
    // With two requests for 10 registers listed, the first answer fits both and is kEarlier, even
    // with fitsAttempt set. It removes the older one, so the next such answer fits the attempt
    // alone and is kOwn.
    judgement.verdict = onlyTheAttempt ? Verdict::kOwn : Verdict::kEarlier;
    return judgement;
}

bool COutstandingRequests::MayAnswerAnother(const Frame& frame, Clock::time_point began, const Attempt& attempt) const {
    if (frame.size() < CRtuFrames::kHeadBytes) return false;
    const Node& node = m_nodes[frame[0]];
    // The summary keeps neither request numbers nor send times, so a fit there is enough.
    if (FitsFolded(frame, node.folded)) return true;
    return std::any_of(node.listed.begin(), node.listed.end(), [&](const Entry& entry) {
        return entry.attempt.request != attempt.request && entry.attempt.sent <= began &&
               Fits(frame, entry.attempt.head);
    });
}

bool COutstandingRequests::MaySpoilAnother(const Frame& bytes, Clock::time_point began, const Attempt& attempt) const {
    constexpr std::size_t kSingleWrite = CRtuFrames::kEchoBytes + CRtuFrames::kCrcBytes;
    constexpr std::size_t kMostSpoiled = 2;
    // The equal length is what lets the loop below compare byte by byte.
    if (bytes.size() != kSingleWrite) return false;
    const Node& node = m_nodes[bytes[0]];
    return std::any_of(node.listed.begin(), node.listed.end(), [&](const Entry& entry) {
        if (entry.attempt.request == attempt.request || entry.attempt.sent > began ||
            !AnswersWithItsCopy(entry.attempt.head[1]))
            return false;
        const Frame copy = CRtuFrames::WithCrc(Frame(entry.attempt.head.begin(), entry.attempt.head.end()));
        std::size_t differing = 0;
        // One spoiled data byte gives 1 and still matches; three differing bytes do not.
        for (std::size_t i = 0; i < copy.size(); ++i) differing += copy[i] != bytes[i] ? 1 : 0;
        return differing <= kMostSpoiled;
    });
}

// The copy is rebuilt from the kept head, so this works for requests sent without their bytes on
// the line. Folded requests are not searched.
bool COutstandingRequests::IsRequestOfAnother(const Frame& frame, const Attempt& attempt) const {
    if (frame.size() != CRtuFrames::kEchoBytes + CRtuFrames::kCrcBytes) return false;
    const Node& node = m_nodes[frame[0]];
    return std::any_of(node.listed.begin(), node.listed.end(), [&](const Entry& entry) {
        return entry.attempt.request != attempt.request &&
               CRtuFrames::WithCrc(Frame(entry.attempt.head.begin(), entry.attempt.head.end())) == frame;
    });
}

bool COutstandingRequests::IsCopyOfAnother(const Frame& frame, const Attempt& attempt, bool lineMayEcho) const {
    // A single write's answer is its copy; a block write's is shorter than it.
    constexpr std::size_t kSingleWrite = CRtuFrames::kEchoBytes + CRtuFrames::kCrcBytes;
    if (frame.size() < CRtuFrames::kHeadBytes) return false;
    const Node& node = m_nodes[frame[0]];
    const Head head = HeadOfFrame(frame);
    if (frame.size() == kSingleWrite && AnswersWithItsCopy(frame[1])) {
        // On a line that does not echo, a single write's copy is its answer.
        if (!lineMayEcho) return false;
        // A folded write has lost its request number, so it counts as another's.
        if (node.folded.echoes.count(head) != 0 || node.folded.anyEcho[frame[1]]) return true;
        return std::any_of(node.listed.begin(), node.listed.end(), [&](const Entry& entry) {
            return entry.attempt.request != attempt.request && entry.attempt.head == head;
        });
    }
    // Any other whole copy: a service request's (a read's or a block write's
    // copy forms no whole answer of its function). Its head is told from the
    // request's own bytes: one shorter than a head (an event read) has its
    // CRC there on the line, never in the head kept when it went out.
    if (frame.size() <= CRtuFrames::kCrcBytes) return false;
    const Head requestHead = HeadOfFrame(Frame(frame.begin(), frame.end() - CRtuFrames::kCrcBytes));
    const WORD crc = CrcOf(frame);
    return std::any_of(node.listed.begin(), node.listed.end(), [&](const Entry& entry) {
        // Size, head and CRC stand in for the whole request, whose data is not kept.
        return entry.attempt.request != attempt.request && entry.size == frame.size() &&
               entry.attempt.head == requestHead && entry.crc == crc;
    });
}

void COutstandingRequests::PastFirstSend(const Attempt& attempt, Clock::time_point first) {
    Node& node = m_nodes[attempt.head[0]];
    for (std::size_t i = 0; i < node.listed.size(); ++i) {
        const Attempt& listed = node.listed[i].attempt;
        // Sends at 100 and 300 ms with `first` at 100 lose the one at 100 and keep the other. If
        // the first is already forgotten, the later one is skipped here and nothing changes.
        if (listed.request != attempt.request || listed.head != attempt.head || listed.sent > first) continue;
        node.listed.erase(node.listed.begin(), node.listed.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        m_passed += i + 1;
        node.folded = Folded{};
        return;
    }
}

void COutstandingRequests::Corrupted(BYTE node, Clock::time_point began) {
    Node& state = m_nodes[node];
    // Folded requests are older than listed ones, so they are used up first. A bad CRC makes the
    // shape unreliable, so one request is dropped without matching.
    if (state.folded.any) {
        if (--state.folded.count == 0) state.folded = Folded{};
        ++m_passed;
    } else if (!state.listed.empty() && state.listed.front().attempt.sent <= began) {
        state.listed.erase(state.listed.begin());
        ++m_passed;
    }
}

bool COutstandingRequests::ReadCountOutstanding(BYTE node, WORD count, std::uint64_t request, const Head& head) const {
    const Node& state = m_nodes[node];
    // The bound must be tested before the bitset is indexed. Folded counts are shared by both read
    // functions, so this may answer true for a count that function 4 asked for.
    if (state.folded.any && state.folded.functions[kReadHolding] && count < state.folded.readCounts.size() &&
        state.folded.readCounts[count])
        return true;
    return std::any_of(state.listed.begin(), state.listed.end(), [&](const Entry& entry) {
        const Head& listed = entry.attempt.head;
        // Another read of the same count under the same request number still counts if its head
        // differs, for instance by its address.
        return listed[1] == kReadHolding && CountOf(listed) == count &&
               !(entry.attempt.request == request && listed == head);
    });
}

bool COutstandingRequests::HasOutstanding(BYTE node) const {
    return !m_nodes[node].listed.empty() || m_nodes[node].folded.any;
}

bool COutstandingRequests::HasOutstandingBefore(const Attempt& attempt) const {
    const Node& node = m_nodes[attempt.head[0]];
    // Folded requests count without a time test, having kept no send time. The strict comparison
    // leaves out the attempt itself.
    return node.folded.any || std::any_of(node.listed.begin(), node.listed.end(),
                                          [&](const Entry& entry) { return entry.attempt.sent < attempt.sent; });
}

void COutstandingRequests::Clear() {
    // The total of passed requests is kept, as it runs from the start.
    for (Node& node : m_nodes) node = Node{};
}
