#pragma once
// How each node of the bus has answered lately, and when its drive counts as
// lost: the line's health, with the rule's number and its body in one place.
// The bus tells it the outcome of every operation on a node and the late
// frames the operation met (answers of earlier requests, each with the moment
// the request it answers was sent). Per node it keeps the run of operations in
// a row that got nothing usable and what came in their place.
//
// The rule:
// - an operation that got a value, an acknowledgement or a refusal ends its
//   node's run; one that got nothing usable (every attempt unanswered, garbled,
//   answered too late, the port failing) adds to it. Another node's silence
//   never counts: a scan of empty addresses loses no drive.
// - a late frame of the node counts for the run when it answers a request sent
//   within the run, however late it comes; an answer to a request from before
//   the run began says nothing about it.
// - the drive is lost once kLostAfterOperations operations in a row got
//   nothing usable and
//   - none of them met anything of the drive, or the last
//     kLostAfterOperations met nothing at all (a silent drive, also one gone
//     after a few garbled or late answers); or
//   - it garbles, or fell silent after garbling or answering late: the run has
//     lasted as long as that many unanswered operations take (LostTime: each
//     every attempt's time-out); or
//   - it answers late and is not catching up: the run has lasted three times
//     LostTime and each of its last kLateTrend late frames came no less late
//     than the one before. A drive left behind by a burst of late answers
//     works them off and then answers the requests that waited behind them at
//     once, each less late than the one before: a burst, or a few in a row,
//     is no outage. One late for good stays as late, or falls further behind.
// - why (Fault): nothing came, when nothing of the drive came in the run, or
//   the last two operations met nothing for longer than the drive has shown
//   itself behind (gone after a garbled or late answer); else garbled or late
//   answers, whichever came more often (the later kind when as often).
// While a scan is under way (SetScanning) an operation that got nothing usable
// adds no operation to any run: what it met says nothing about whether the
// drive is there. What it met still tells why a node that was failing fails:
// the reconnection's probes of a lost drive add to its reason.
//
// A drive declared lost (DeclareLost) keeps what made it lost as its fault
// until an answer of the node, a scan or new settings (ClearDeclared). The lost
// handler is called, on the thread of the operation, when the node's drive
// comes to count as lost. Thread-safe.
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "CommStatus.h"
#include "WinTypes.h"

class CLineHealth {
public:
    using Clock = std::chrono::steady_clock;
    // Operations in a row without a usable answer that may make a drive lost.
    static constexpr unsigned kLostAfterOperations = 3;
    // Late frames in a row, each no less late than the one before, that show
    // a drive not catching up: more than a burst of late answers leaves (a
    // few of them, and the one before them).
    static constexpr unsigned kLateTrend = 5;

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
    // settings in use: each every attempt's time-out.
    void SetLostTime(Clock::duration lostTime);
    Clock::duration LostTime() const;
    void SetScanning(bool scanning) { m_scanning = scanning; }

    // An operation on the node began at `began`, ended at `ended` with the
    // status and met the late frames (of any node). Calls the lost handler
    // when the node's drive comes to count as lost.
    void NoteOperation(std::size_t node, WORD status, Clock::time_point began, Clock::time_point ended,
                       const std::vector<LateFrame>& late);

    // At the moment given.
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
    // The run of operations of one node that got nothing usable.
    struct Run {
        unsigned failed = 0;
        Clock::time_point since{};                                   // the first of them began
        unsigned garbled = 0;                                        // of them met a garbled answer
        unsigned late = 0;                                           // of them met a late frame of the run
        pvn::comm::LineFault latest = pvn::comm::LineFault::kNone;   // of the garbled and late ones
        unsigned silentInARow = 0;       // the last operations, scans' too, that met nothing of the drive
        Clock::time_point lastHeard{};   // the last garbled answer or late frame of the run
        Clock::duration lateness{};      // the most a late frame of the run came after its request
        // How late the last late frames of the run came, the latest last.
        std::array<Clock::duration, kLateTrend> recentLateness{};
        unsigned lateFrames = 0;
        bool lostTold = false;   // the handler was called for this run, or it was lost before
    };

    static std::size_t Slot(std::size_t node) { return node < kNodes ? node : 0; }
    // The caller holds m_lock.
    static void NoteLateFrame(Run& run, const LateFrame& frame);
    static bool FallsBehind(const Run& run);
    bool Lost(const Run& run, Clock::time_point now) const;
    pvn::comm::LineFault FaultOf(const Run& run, Clock::time_point now) const;

    const std::function<std::size_t(WORD)> m_resolve;
    std::atomic<bool> m_scanning{false};
    std::array<std::atomic<bool>, kNodes> m_declared{};
    // Held while the handler is set, cleared or called; a handler may clear it.
    std::recursive_mutex m_handlerLock;
    // The runs, the declared faults, the lost time and the handler; taken
    // inside m_handlerLock.
    mutable std::mutex m_lock;
    std::array<Run, kNodes> m_runs{};
    std::array<pvn::comm::LineFault, kNodes> m_declaredFault{};
    Clock::duration m_lostTime{};
    const void* m_handlerOwner = nullptr;
    WORD m_handlerNode = 0;
    std::function<void()> m_handler;
};
