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
// - every frame of the node that comes in the run (a garbled answer, a late
//   frame whatever request it answers) shows the drive there at that moment:
//   a drive behind its requests answers them in turn, each as it gets to it.
//   What it shows about why the operations fail is another matter: a late
//   frame tells that the drive answers late only when it answers a request
//   sent within the run, however late it comes; an answer to a request from
//   before the run began says nothing about the run.
// - the drive is quiet when the last kQuietOperations operations met nothing
//   of it and, where it answered late in the run (a frame of an earlier
//   request came), nothing of it has come for LostTime (the time
//   kLostAfterOperations unanswered operations take: each every attempt's
//   time-out): a drive behind its requests may take that long between two
//   answers, one that garbles answers at once.
// - the drive is lost once kLostAfterOperations operations in a row got
//   nothing usable and
//   - nothing of the drive came in them, or it is quiet (a silent drive, also
//     one gone after garbled or late answers); or
//   - it garbles (the last kKindWindow operations that met it met garbled
//     answers): the run has lasted LostTime; or
//   - it answers late and is not catching up: the run has lasted
//     kLateLostTimes times LostTime and each of its last kLateTrend late
//     frames came no less late than the one before. A drive left behind by a
//     burst of late answers works them off and then answers the requests that
//     waited behind them at once, each less late than the one before: a
//     burst, or a few in a row, is no outage. One late for good stays as
//     late, or falls further behind.
// - why (Fault): nothing came, when nothing that tells came in the run or the
//   drive is quiet; else what the latest operations that met the drive tell
//   (the last kKindWindow of them: garbled or late answers, whichever more of
//   them met, the latest when as many): a drive that answered late for a
//   while and then garbles, garbles.
// While a scan is under way (SetScanning) an operation that got nothing usable
// adds no operation to any run: what it met says nothing about whether the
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
    // A drive that answers late and does not catch up is lost once its run has
    // lasted this many times LostTime: longer than a few bursts of late answers
    // back to back leave it behind.
    static constexpr int kLateLostTimes = 4;
    // The last operations that met nothing of the drive, after which it may
    // be quiet.
    static constexpr unsigned kQuietOperations = 2;
    // The latest operations that met the drive which tell why its run fails.
    static constexpr unsigned kKindWindow = 3;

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
        Clock::time_point since{};   // the first of them began
        // What the latest operations that met the drive told, the latest last:
        // garbled or late.
        std::array<pvn::comm::LineFault, kKindWindow> kinds{};
        unsigned kindsTold = 0;
        unsigned silentInARow = 0;       // the last operations, scans' too, that met nothing of the drive
        bool heard = false;              // a frame of the drive came in the run
        bool behind = false;             // a frame of an earlier request came in the run
        Clock::time_point lastHeard{};   // the last frame of the drive came
        // How late the last late frames of the run came, the latest last.
        std::array<Clock::duration, kLateTrend> recentLateness{};
        unsigned lateFrames = 0;
        bool lostTold = false;   // the handler was called for this run, or it was lost before
    };

    static std::size_t Slot(std::size_t node) { return node < kNodes ? node : 0; }
    // The caller holds m_lock.
    static void NoteLateFrame(Run& run, const LateFrame& frame);
    static void NoteKind(Run& run, pvn::comm::LineFault kind);
    static bool FallsBehind(const Run& run);
    static bool Garbles(const Run& run);
    bool Quiet(const Run& run, Clock::time_point now) const;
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
