#pragma once
// The requests sent to each node whose answer may still come, in the order
// they were sent, and what a frame that comes from a node can be the answer of.
//
// An RTU answer names no request. What ties it to one is how a drive answers:
// each request at most once, in the order the requests reached it (a drive that
// has fallen behind answers them in turn, however late). So a frame is the
// answer to one of the node's outstanding requests whose shape it fits (an
// exception answer fits every request of its function; a read's answer only
// reads of its byte count; a write's answer only writes of its echo; a
// service's answer every request of its function), and every request sent
// before that one has been answered or never will be. A frame is judged its
// request's own only when every outstanding request it fits is that attempt;
// otherwise it is an earlier request's, or may be, and is not taken. Either
// way the earliest request it fits, and every one before, are forgotten: the
// drive has passed them. Nothing is forgotten by time alone.
//
// A node keeps its last kListed requests in order; older ones fold into a
// summary of their shapes, which keeps every frame that fits one of them from
// being taken until frames show the drive past them all: one that fits none of
// them, or as many as were folded. A node's list takes its room for
// kListed + 1 requests at its first, and the summary at most 64 of the
// writes' echoes: a few KiB a node asked, however long the program runs.
// Not thread-safe: the transport's caller serialises the calls.
#include <array>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <set>
#include <vector>

#include "WinTypes.h"

class COutstandingRequests {
public:
    using Clock = std::chrono::steady_clock;
    using Frame = std::vector<BYTE>;
    // Node, function and the four bytes after them: what tells two attempts apart.
    using Head = std::array<BYTE, 6>;
    static constexpr std::size_t kListed = 64;

    struct Attempt {
        std::uint64_t request = 0;   // attempts of one request share it
        Head head{};
        Clock::time_point sent{};
    };
    enum class Verdict {
        kOwn,       // the attempt's answer, or that of an earlier attempt of the same request alike
        kEarlier,   // an earlier request's; it may be the attempt's own as well
        kNotOurs,   // fits none of the node's outstanding requests
    };
    struct Judgement {
        Verdict verdict = Verdict::kNotOurs;
        bool fitsAttempt = false;   // the attempt is among the requests it fits
        // When the earliest request it fits went out; time_point::min() where
        // that cannot be told (one folded away, or none).
        Clock::time_point answered = Clock::time_point::min();
    };

    static Head HeadOf(const Frame& request);

    // A request (without CRC) went out at the moment; until a frame shows the
    // drive past it, its answer may come. Where the request as on the line is
    // given, a whole copy of it can be told later (IsCopyOfAnother).
    void Sent(const Attempt& attempt, const Frame& onTheLine = {});
    // A whole frame with a good CRC, not the line's echo, that began to arrive
    // at `began`: which of the node's outstanding requests it may answer, as
    // the answer to `attempt` (request 0: none is waited for). Attempts sent
    // after the frame began are none of its requests.
    Judgement Judge(const Frame& frame, Clock::time_point began, const Attempt& attempt);
    // Whether the frame (its CRC not checked) fits an outstanding request of
    // its node sent by `began` other than the attempt's request: it may be
    // that one's answer, garbled.
    bool MayAnswerAnother(const Frame& frame, Clock::time_point began, const Attempt& attempt) const;
    // Whether bytes that formed no frame are a copy, a byte or two spoiled, of
    // an outstanding single write of their node sent by `began` other than the
    // attempt's request: that write's answer (or echo), garbled.
    bool MaySpoilAnother(const Frame& bytes, Clock::time_point began, const Attempt& attempt) const;
    // Whether the frame (CRC included) is a copy of an outstanding request of
    // its node of eight bytes (a read, a single write) other than the
    // attempt's request: on a line that echoes, that request's echo, late.
    bool IsRequestOfAnother(const Frame& frame, const Attempt& attempt) const;
    // Whether the frame (CRC included) is a copy of an outstanding request of
    // its node other than the attempt's request that shows the drive past
    // nothing: of a single write where the line may echo (that write's echo,
    // come late, or its answer); of a service request whatever the line does
    // (its echo, or an answer in its copy, which is never taken for one, and
    // a line taken not to echo may have begun to).
    bool IsCopyOfAnother(const Frame& frame, const Attempt& attempt, bool lineMayEcho = true) const;
    // The drive answered one of the sends of the attempt's request, the
    // first of them sent by `first`, not known which: it is past that first
    // send, and every request sent before it, where that send is still
    // outstanding. The later sends stay outstanding.
    void PastFirstSend(const Attempt& attempt, Clock::time_point first);
    // A whole frame of the node came with a bad CRC at `began`, neither the
    // line's echo nor noise: the drive answered one of its requests sent before
    // then, so it is past the earliest of them at least (a frame that fits one
    // folded away counts as one of those).
    void Corrupted(BYTE node, Clock::time_point began);
    // Whether an answer to a read of `count` holding registers could belong to
    // an outstanding read of them of the node other than the attempt with this
    // head of this request (a probe's answer, of another function, cannot).
    bool ReadCountOutstanding(BYTE node, WORD count, std::uint64_t request, const Head& head) const;
    // Whether any request of the node may still be answered.
    bool HasOutstanding(BYTE node) const;
    // Whether a request of the attempt's node sent before it (an earlier
    // attempt of the same request among them) may still be answered.
    bool HasOutstandingBefore(const Attempt& attempt) const;
    // Requests forgotten since the start: each one the drive was shown past.
    std::uint64_t Passed() const { return m_passed; }
    void Clear();

    // Whether a whole frame of the request's node could be the answer to it.
    static bool Fits(const Frame& frame, const Head& request);

private:
    struct Entry {
        Attempt attempt;
        // The request as on the line: its length (0: not known) and CRC.
        std::size_t size = 0;
        WORD crc = 0;
    };
    // The shapes of requests folded out of the list: a frame that fits one
    // of them may answer any of them.
    struct Folded {
        bool any = false;
        std::size_t count = 0;         // requests folded: each frame that fits one shows the drive past one
        std::bitset<256> functions;    // exception answers of these fit, and services' answers
        std::bitset<126> readCounts;   // read answers of these counts fit
        std::set<Head> echoes;         // echoes of writes that fit
        std::bitset<256> anyEcho;      // writes of these functions too many to keep: every echo fits
    };
    struct Node {
        std::vector<Entry> listed;
        Folded folded;
    };

    static bool FitsFolded(const Frame& frame, const Folded& folded);
    static void Fold(const Entry& entry, Folded& folded);

    std::array<Node, 256> m_nodes{};
    std::uint64_t m_passed = 0;
};
