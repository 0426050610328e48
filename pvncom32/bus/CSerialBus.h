#pragma once
// The bus of the library: the settings in use and the one serial port they
// open, and how each node has answered lately (the line's health). Calls come
// from several threads at once; the port lock lets one transaction at a time
// onto the wire. A closed port opens again with the settings in use at the
// next transaction.
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "BusyThread.h"
#include "CBusSettings.h"
#include "CLineHealth.h"
#include "CPortTurns.h"
#include "CRtuTransport.h"
#include "CStopCommand.h"
#include "CommStatus.h"
#include "IFrameTrace.h"
#include "WinTypes.h"

class CSerialBus {
public:
    CSerialBus();

    // Takes the settings as the ones in use and opens the port with them (an
    // open port with the same line format stays open): 0 or why not.
    WORD Apply(const CBusSettings& settings);
    CBusSettings Settings() const;
    WORD CurrentNode() const;
    void SetCurrentNode(WORD node);
    bool IsOpen() const { return m_open; }
    void Close();
    // The bus runs over the given line in place of the device its settings
    // name, and its moments (the line's health's among them) are the line's
    // clock: a line in a time of its own carries the whole library. Not
    // owned; nullptr: the devices again. The port opens anew at the next
    // transaction. A request of the line before whose answer is still to
    // come is not looked for on it.
    void UseLine(ILinePort* line);

    // Runs work(CRtuTransport&) -> status for the node under the port lock,
    // opening the port first when needed. Work that must not be split by
    // other callers (a service of several frames) runs as one piece. What the
    // node answered, and the late answers any node gave meanwhile, go to the
    // line's health (CLineHealth): another node's silence, a scan's probes of
    // empty addresses among them, never counts against a node.
    //
    // The operations of a Stop (CStopCommand) are the exception to what the
    // bus believes: they go to a drive declared lost too, and take the port
    // before the operations waiting for it, so a Stop waits for at most the
    // transaction on the wire. The other operations take it in the order they
    // came (CPortTurns): a thread that runs one after another waits behind
    // the threads that came meanwhile.
    //
    // Before any other operation, holding no port yet, a thread whose user
    // waits for it may look at what the user does (pvn::BusyThread): the
    // program's user-interface thread behind a wait box sees the Stop there.
    template <class Work>
    WORD Run(WORD node, Work work) {
        const std::size_t slot = Slot(node);
        const bool stop = CStopCommand::OnThisThread();
        if (!stop) pvn::BusyThread::Pause();
        // A drive declared lost is not waited for: the reconnection's scan asks again.
        if (!stop && m_health.IsDeclaredLost(slot)) return pvn::comm::kNoAnswer;
        std::unique_lock lock = TakePort(stop);
        if (!stop && m_health.IsDeclaredLost(slot)) return pvn::comm::kNoAnswer;   // declared while this one waited
        const std::shared_ptr<IFrameTrace> trace = FrameTrace();                   // held for the operation
        m_transport.SetTrace(trace.get());
        const auto began = LineNow();
        WORD status = EnsureOpen();
        if (status == pvn::comm::kOk) status = work(m_transport);
        m_open = m_transport.IsOpen();
        m_health.NoteOperation(slot, m_transport.HealthStatus(status), began, LineNow(), m_transport.TakeLateFrames());
        return status;
    }

    // The line's health of a node (node 0 or 0xFFFF: the addressed node):
    // how it has fared since it last gave a usable answer, whether its drive
    // counts as lost (and for how long nothing usable came), and why.
    CLineHealth::Silence NodeSilence(WORD node) const;
    bool HasLostTheDrive(WORD node, std::chrono::steady_clock::duration* length = nullptr) const;
    pvn::comm::LineFault DriveLostFault(WORD node) const;
    // How long kLostAfterOperations unanswered operations take with the settings in use.
    std::chrono::steady_clock::duration LostDriveTime() const { return m_health.LostTime(); }
    // The node's drive was declared lost: until a scan, new settings or an
    // answer of the node, every operation on it fails at once with no answer
    // instead of waiting for one. Operations on other nodes go on.
    void DeclareDriveLost(WORD node);
    bool IsDriveLostDeclared(WORD node) const { return m_health.IsDeclaredLost(ResolveSlot(node)); }
    void ClearDriveLost() { m_health.ClearDeclared(); }
    // Called, on the thread of the operation, when the node's drive comes to
    // count as lost; the handler must only post and return. Node 0 or 0xFFFF:
    // the node addressed at the time.
    void SetLostHandler(const void* owner, WORD node, std::function<void()> handler);
    void ClearLostHandler(const void* owner) { m_health.ClearLostHandler(owner); }
    // While a scan is under way (its settings applied: one attempt, its own
    // time-out, perhaps another line format) an operation that gets nothing
    // usable counts against no node (CLineHealth::SetScanning).
    void SetScanning(bool scanning) { m_health.SetScanning(scanning); }
    // Every frame the operations send and receive goes to the trace, with what
    // was made of it (IFrameTrace); none by default.
    void SetFrameTrace(std::shared_ptr<IFrameTrace> trace);

private:
    static constexpr std::size_t kNodes = 256;

    // Nodes beyond the wire's address byte share slot 0, which no drive uses.
    static std::size_t Slot(WORD node) { return node < kNodes ? node : 0; }
    std::size_t ResolveSlot(WORD node) const;
    // The port for one transaction: a Stop before the operations waiting, the
    // others in the order they came.
    std::unique_lock<std::mutex> TakePort(bool stop);
    WORD EnsureOpen();
    static bool SameLine(const CBusSettings& a, const CBusSettings& b);
    std::shared_ptr<IFrameTrace> FrameTrace() const;
    // Now, on the clock of the line the bus runs over.
    std::chrono::steady_clock::time_point LineNow() const;

    std::mutex m_port;                      // one transaction at a time
    CPortTurns m_turns;                     // who takes the port next
    mutable std::mutex m_settingsLock;      // the settings and the trace, readable during a transaction
    CBusSettings m_settings;
    std::shared_ptr<IFrameTrace> m_trace;
    bool m_configured = false;              // settings were applied once
    CRtuTransport m_transport;
    CBusSettings m_openWith;                // line format of the open port
    std::atomic<bool> m_open{false};
    std::atomic<const ILinePort*> m_line{nullptr};
    CLineHealth m_health;
};
