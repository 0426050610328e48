#pragma once
// The bus of the library: the settings in use and the one serial port they
// open, and how each node has answered lately. Calls come from several threads
// at once; the port lock lets one transaction at a time onto the wire. A
// closed port opens again with the settings in use at the next transaction.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include "CBusSettings.h"
#include "CRtuTransport.h"
#include "CStopCommand.h"
#include "CommStatus.h"
#include "WinTypes.h"

class CSerialBus {
public:
    // Takes the settings as the ones in use and opens the port with them (an
    // open port with the same line format stays open): 0 or why not.
    WORD Apply(const CBusSettings& settings);
    CBusSettings Settings() const;
    WORD CurrentNode() const;
    void SetCurrentNode(WORD node);
    bool IsOpen() const { return m_open; }
    void Close();

    // Runs work(CRtuTransport&) -> status for the node under the port lock,
    // opening the port first when needed. Work that must not be split by
    // other callers (a service of several frames) runs as one piece. What the
    // node answered goes into its own count (NodeSilence): another node's
    // silence, a scan's probes of empty addresses among them, never counts
    // against it.
    //
    // The operations of a Stop (CStopCommand) are the exception to what the
    // bus believes: they go to a drive declared lost too, and take the port
    // before the operations waiting for it, so a Stop waits for at most the
    // transaction on the wire.
    template <class Work>
    WORD Run(WORD node, Work work) {
        const std::size_t slot = Slot(node);
        const bool stop = CStopCommand::OnThisThread();
        // A drive declared lost is not waited for: the reconnection's scan asks again.
        if (!stop && m_declaredLost[slot]) return pvn::comm::kNoAnswer;
        std::unique_lock lock = TakePort(stop);
        if (!stop && m_declaredLost[slot]) return pvn::comm::kNoAnswer;   // declared while this one waited
        const auto began = std::chrono::steady_clock::now();
        const std::uint64_t strayBefore = m_transport.StrayBytes();
        const std::uint64_t lateBefore = m_transport.LateFrames();
        WORD status = EnsureOpen();
        if (status == pvn::comm::kOk) status = work(m_transport);
        m_open = m_transport.IsOpen();
        NoteOutcome(slot, status, began,
                    {m_transport.StrayBytes() != strayBefore, m_transport.LateFrames() != lateBefore});
        return status;
    }

    // How a node has fared since it last gave a usable answer (a value, an
    // acknowledgement or a refusal): the operations since then that got
    // nothing usable (every attempt unanswered, garbled or answered too late,
    // the port failing), and how long ago the first of them began. Node 0 or
    // 0xFFFF: the addressed node.
    struct Silence {
        unsigned failedOperations = 0;
        std::chrono::steady_clock::duration length{};
    };
    Silence NodeSilence(WORD node) const;
    // The node's drive counts as lost: `operations` in a row got nothing
    // usable, and either none of them got any answer at all, or they have
    // lasted as long as that many unanswered operations take (each every
    // attempt's time-out, LostDriveTime). A few garbled or late answers in a
    // row pass; garbage or lateness that lasts is a drive lost.
    bool HasLostTheDrive(WORD node, unsigned operations, std::chrono::steady_clock::duration* length = nullptr) const;
    std::chrono::steady_clock::duration LostDriveTime(unsigned operations) const;
    // The node's drive was declared lost: until a scan, new settings or an
    // answer of the node, every operation on it fails at once with no answer
    // instead of waiting for one. Operations on other nodes go on.
    void DeclareDriveLost(WORD node);
    bool IsDriveLostDeclared(WORD node) const;
    // What made the node's drive lost while it is declared lost, else what
    // has come from the node in place of answers since it last answered
    // (kNone while it answers).
    pvn::comm::LineFault DriveLostFault(WORD node) const;
    void ClearDriveLost();
    // Called, on the thread of the operation, when the node's drive comes to
    // count as lost (HasLostTheDrive with `operations`); the handler must
    // only post and return. Node 0 or 0xFFFF: the node addressed at the time.
    // A drive that counted as lost before the handler was set is not its to tell.
    void SetLostHandler(const void* owner, WORD node, unsigned operations, std::function<void()> handler);
    void ClearLostHandler(const void* owner);
    // While a scan is under way (its settings applied: one attempt, its own
    // time-out, perhaps another line format) an operation that gets nothing
    // usable counts against no node: what it met says nothing about whether
    // the drive is there. An answer still ends its node's count, and garbled
    // or late answers still tell why a node that was failing fails (what the
    // reconnection's scan meets adds to the reason of the drive it looks for).
    void SetScanning(bool scanning) { m_scanning = scanning; }

private:
    static constexpr std::size_t kNodes = 256;
    // The run of operations of one node that got nothing usable.
    struct NodeRun {
        unsigned failedOperations = 0;
        unsigned garbled = 0;   // of them ended with a bad CRC
        unsigned late = 0;      // answered too late (a wrong answer, stray bytes), the first one aside
        pvn::comm::LineFault latest = pvn::comm::LineFault::kNone;   // of the garbled and late ones
        bool unansweredOnly = true;                                  // none got any answer at all
        unsigned silentInARow = 0;                                   // the last operations that met nothing at all
        bool lostTold = false;   // the lost handler was called for this run, or it was lost before
        std::chrono::steady_clock::time_point since{};
    };

    // Nodes beyond the wire's address byte share slot 0, which no drive uses.
    static std::size_t Slot(WORD node) { return node < kNodes ? node : 0; }
    std::size_t ResolveSlot(WORD node) const;
    // The port for one transaction; an operation that is no Stop gives way to
    // the Stops waiting for the port.
    std::unique_lock<std::mutex> TakePort(bool stop);
    WORD EnsureOpen();
    // What an operation heard besides its answer.
    struct Heard {
        bool strayBytes = false;   // bytes outside a transaction: an earlier operation's late answer
        bool lateFrames = false;   // frames of its node that answered earlier requests
    };
    void NoteOutcome(std::size_t slot, WORD status, std::chrono::steady_clock::time_point began, Heard heard);
    void NoteOutcomeLocked(std::size_t slot, WORD status, std::chrono::steady_clock::time_point began, Heard heard);
    // The caller holds m_silenceLock.
    bool RunLost(const NodeRun& run, unsigned operations, std::chrono::steady_clock::time_point now) const;
    static pvn::comm::LineFault FaultOf(const NodeRun& run);
    static bool SameLine(const CBusSettings& a, const CBusSettings& b);

    std::mutex m_port;                      // one transaction at a time
    std::mutex m_stopGateLock;              // the Stops waiting for the port
    std::condition_variable m_stopGate;
    unsigned m_stopsWaiting = 0;            // guarded by m_stopGateLock
    mutable std::mutex m_settingsLock;      // the settings, readable during a transaction
    CBusSettings m_settings;
    bool m_configured = false;              // settings were applied once
    CRtuTransport m_transport;
    CBusSettings m_openWith;                // line format of the open port
    std::atomic<bool> m_open{false};
    std::array<std::atomic<bool>, kNodes> m_declaredLost{};
    std::atomic<bool> m_scanning{false};
    // Held while the lost handler is set, cleared or called; a handler may clear it.
    std::recursive_mutex m_lostCallLock;
    // The nodes' runs, what made each declared node lost, the handler; taken
    // inside m_lostCallLock, and m_settingsLock inside it.
    mutable std::mutex m_silenceLock;
    std::array<NodeRun, kNodes> m_runs{};
    std::array<pvn::comm::LineFault, kNodes> m_declaredFault{};
    std::size_t m_previousSlot = 0;   // the node of the operation before
    const void* m_lostOwner = nullptr;
    WORD m_lostNode = 0;
    unsigned m_lostAfter = 0;
    std::function<void()> m_lostHandler;
};
