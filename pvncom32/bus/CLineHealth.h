#pragma once
// How each node of the bus has answered lately, and when its drive counts as
// lost: the line's health, with the rule's numbers and its body in one place.
// The bus tells it the outcome of every operation on a node and the late
// frames the operation met (answers of earlier requests, each with the moment
// the request it answers was sent). It reads no clock: every moment is handed
// to it, so a test or a simulation runs it on a clock of its own.
//
// The rule, judged on what the user gets. An operation fails when it got
// nothing usable (every attempt unanswered, garbled, answered too late, the
// port failing; a command sent once whose one send met nothing, told as not
// confirmed); a value, an acknowledgement or a refusal is an answer. The
// drive is lost when its latest operation failed and
// - kLostAfterOperations of its failed operations in a row, not counting
//   commands sent once, failed and nothing of it came in them, or nothing for
//   a while (it is quiet): silent, gone. A command's one lost answer is no
//   more than one request's; or
// - since a failed operation at least T ago, its failures outnumber its
//   answers by kLostAfterOperations, whatever came: T is kLateLostTimes times
//   LostTime (the time kLostAfterOperations unanswered operations take: each
//   every attempt's time-out), or LostTime where garbled answers told most.
//   What came before the node went unasked for kLateLostTimes times LostTime
//   does not count.
// So a drive whose operations all fail is lost within LostBound, one whose
// operations mostly fail soon after; a burst shorter than that followed by
// answers, or failures on every other operation, never. Why (Fault): nothing
// came when the drive is quiet or nothing that tells came; else garbled or late
// answers, whichever more failed operations of the last kLateLostTimes times
// LostTime met (the latest when as many): one that met a garbled answer counts
// as late only where a late answer of a known request came besides, for
// garbled bytes that may be an earlier request's answer are the drive garbling
// as much as late.
//
// In detail:
// - another node's silence never counts: a scan of empty addresses loses no
//   drive.
// - every frame of the node that comes while its operations fail (a garbled
//   answer, a late frame whatever request it answers, an answer that was not
//   the one asked for) shows the drive there
//   at that moment: a drive behind its requests answers them in turn, each as
//   it gets to it. A late frame tells that the drive answers late, however old
//   the request it answers: one far behind is late. One gone after late
//   answers is quiet, and silent.
// - an answer after the drive counted as lost, or during a scan, begins the
//   node afresh: the drive is back.
// - the drive is quiet when its last kQuietOperations operations met nothing
//   of it and, where a frame of an earlier request came since its last
//   answer, nothing of it has come for LostTime: a drive behind its requests
//   may take that long between two answers, one that garbles answers at once.
// While a scan is under way (SetScanning) an operation that got nothing usable
// counts for no node: what it met says nothing about whether the
// drive is there. What it met still tells why a node that was failing fails:
// the reconnection's probes of a lost drive add to its reason. No drive comes
// to count as lost while a scan is under way: the lost time in use is the
// scan's (its settings are on the line), not that of the node's operations;
// the node's next operation after the scan tells.
//
// A drive declared lost (DeclareLost) keeps what made it lost as its fault
// until an answer of the node, a scan or new settings (ClearDeclared). The lost
// handler is called, on the thread of the operation, when the node's drive
// comes to count as lost. Thread-safe.
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "CommStatus.h"
#include "WinTypes.h"

class CLineHealth {
public:
    using Clock = std::chrono::steady_clock;
    // Failed operations in a row that make a silent drive lost, the number of
    // them whose time-outs make LostTime, and how many more failures than
    // answers the rule's time must hold.
    static constexpr unsigned kLostAfterOperations = 3;
    // A drive whose operations mostly fail, whatever came meanwhile, is lost
    // once it has failed for this many times LostTime: longer than a few
    // bursts of late answers back to back leave it behind.
    static constexpr int kLateLostTimes = 4;
    // The last operations that met nothing of the drive, after which it may
    // be quiet.
    static constexpr unsigned kQuietOperations = 2;

    // The longest a drive whose every operation fails takes to count as lost,
    // from the start of the first of them: kLateLostTimes times the lost time,
    // and the operation under way then (`between`: the longest from the end of
    // one operation on the node to the end of the next; back to back, one
    // operation: every attempt's time-out and its time on the wire, and where
    // the write rule reads a value back or probes behind late answers, those
    // requests' time-outs too).
    static constexpr Clock::duration LostBound(Clock::duration lostTime, Clock::duration between) {
        return kLateLostTimes * lostTime + between;
    }

    // A frame of a node that answered a request sent earlier than the one it
    // came in (sent: when that request went out; time_point::min() when that
    // cannot be told), and when it came.
    struct LateFrame {
        BYTE node = 0;
        Clock::time_point sent{};
        Clock::time_point came{};
    };
    // How a node has fared since it last gave a usable answer.
    struct Silence {
        unsigned failedOperations = 0;
        Clock::duration length{};
    };

    // Node 0 and 0xFFFF of a handler stand for the node this names at the
    // time (the node the bus addresses).
    explicit CLineHealth(std::function<std::size_t(WORD)> resolveNode) : m_resolve(std::move(resolveNode)) {}

    // The time kLostAfterOperations unanswered operations take with the
    // settings in use: each every attempt's time-out. Outside a scan, new
    // settings begin the rule's time afresh for every node.
    void SetLostTime(Clock::duration lostTime);
    Clock::duration LostTime() const;
    void SetScanning(bool scanning) { m_scanning = scanning; }

    // An operation on the node began at `began`, ended at `ended` with the
    // status and met the late frames (of any node). Calls the lost handler
    // when the node's drive comes to count as lost.
    void NoteOperation(std::size_t node, WORD status, Clock::time_point began, Clock::time_point ended,
                       const std::vector<LateFrame>& late);

    // At the moment given. NodeSilence and IsLost's length: the operations
    // in a row since the node's last usable answer, and how long ago the
    // first of them began.
    Silence NodeSilence(std::size_t node, Clock::time_point now) const;
    bool IsLost(std::size_t node, Clock::time_point now, Clock::duration* length = nullptr) const;
    pvn::comm::LineFault Fault(std::size_t node, Clock::time_point now) const;

    void DeclareLost(std::size_t node, Clock::time_point now);
    bool IsDeclaredLost(std::size_t node) const { return m_declared[Slot(node)]; }
    void ClearDeclared();

    // One handler at a time; Clear removes it only for its owner and returns
    // when no call of it runs. A drive that counted as lost before the handler
    // was set is not its to tell.
    void SetLostHandler(const void* owner, WORD node, std::function<void()> handler, Clock::time_point now);
    void ClearLostHandler(const void* owner);

private:
    static constexpr std::size_t kNodes = 256;
    // The most operations a node keeps: far more than the rule's time holds
    // at any rate a line allows.
    static constexpr std::size_t kKeptOperations = 4096;
    // How far back a node's operations are kept, in LostTime: what failed
    // since a failure at least kLateLostTimes times LostTime ago, for a drive
    // whose failures outnumber its answers slowly.
    static constexpr int kKeptTimes = 2 * kLateLostTimes + 1;
    struct Operation {
        Clock::time_point began{}, ended{};
        bool failed = false;
        bool counts = true;     // false: a scan's, which only tells why the node fails
        bool garbled = false;   // failed: it met a garbled answer
        bool late = false;      // failed: it met a late frame of the node
        bool lateAnswer = false;   // of those, one whose request is known (a whole answer, late)
    };
    // The operations in a row since the node's last answer, all failed.
    struct Run {
        unsigned failed = 0;
        unsigned sentOnce = 0;           // of them, commands sent once that met nothing (not confirmed)
        Clock::time_point since{};       // the first of them began
        unsigned silentInARow = 0;       // the last of them, scans' too, that met nothing of the drive
        bool heard = false;              // a frame of the drive came in them
        bool behind = false;             // a frame of an earlier request came in them
        Clock::time_point lastHeard{};   // the last frame of the drive came
    };
    struct Node {
        // Those that ended within the last kKeptTimes times LostTime, the
        // latest last.
        std::deque<Operation> recent;
        Run run;
        bool counted = false;    // the drive came to count as lost, and has not answered since
        bool lostTold = false;   // the handler was called for that, or it was lost before
        // Why it last came to count as lost.
        pvn::comm::LineFault lostWith = pvn::comm::LineFault::kSilent;
    };

    static std::size_t Slot(std::size_t node) { return node < kNodes ? node : 0; }
    // The caller holds m_lock.
    void Keep(Node& node, const Operation& operation) const;
    static void NoteLateFrame(Run& run, const LateFrame& frame);
    bool Quiet(const Run& run, Clock::time_point now) const;
    // How an operation that met a garbled answer and a late frame counts: as
    // both (the rule's time: a late answer that ran into a request comes
    // garbled, and a burst of them loses no drive early), or as what came (the
    // reason told): garbled, and late only where a late answer of a known
    // request came besides, for garbled bytes that may be an earlier
    // request's answer are a late frame of none known.
    enum class Told { kEither, kWhatCame };
    // What most failed operations of the last `time` met: garbled or late
    // answers (the latest when as many), or nothing that tells (kNone).
    static pvn::comm::LineFault KindOf(const Node& node, Clock::time_point now, Clock::duration time, Told told);
    bool Lost(const Node& node, Clock::time_point now) const;
    // Why the node's operations fail, however its latest went.
    pvn::comm::LineFault Reason(const Node& node, Clock::time_point now) const;
    pvn::comm::LineFault FaultOf(const Node& node, Clock::time_point now) const;

    const std::function<std::size_t(WORD)> m_resolve;
    std::atomic<bool> m_scanning{false};
    std::array<std::atomic<bool>, kNodes> m_declared{};
    // Held while the handler is set, cleared or called; a handler may clear it.
    std::recursive_mutex m_handlerLock;
    // The nodes, the declared faults, the lost time and the handler; taken
    // inside m_handlerLock.
    mutable std::mutex m_lock;
    std::array<Node, kNodes> m_nodes{};
    std::array<pvn::comm::LineFault, kNodes> m_declaredFault{};
    Clock::duration m_lostTime{};
    const void* m_handlerOwner = nullptr;
    WORD m_handlerNode = 0;
    std::function<void()> m_handler;
};
