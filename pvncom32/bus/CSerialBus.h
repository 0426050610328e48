#pragma once
// The bus of the library: the settings in use and the one serial port they
// open. Calls come from several threads at once; the port lock lets one
// transaction at a time onto the wire. A closed port opens again with the
// settings in use at the next transaction.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>

#include "CBusSettings.h"
#include "CRtuTransport.h"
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

    // Runs work(CRtuTransport&) -> status under the port lock, opening the port
    // first when needed. Work that must not be split by other callers (a
    // service of several frames) runs as one piece.
    template <class Work>
    WORD Run(Work work) {
        // A drive declared lost is not waited for: the reconnection's scan asks again.
        if (m_driveLost) return pvn::comm::kNoAnswer;
        std::lock_guard lock(m_port);
        if (m_driveLost) return pvn::comm::kNoAnswer;   // declared while this one waited
        const auto began = std::chrono::steady_clock::now();
        const std::uint64_t strayBefore = m_transport.StrayBytes();
        WORD status = EnsureOpen();
        if (status == pvn::comm::kOk) status = work(m_transport);
        m_open = m_transport.IsOpen();
        NoteOutcome(status, began, m_transport.StrayBytes() != strayBefore);
        return status;
    }

    // How the line has fared since the drive was last heard: the operations
    // since then that got nothing at all (every attempt unanswered, the port
    // failing), and how long ago the first of them began. Any answer, also a
    // refusal, a garbled or a late one (dropped as stray bytes), is hearing
    // the drive.
    struct Silence {
        unsigned failedOperations = 0;
        std::chrono::steady_clock::duration length{};
    };
    Silence LineSilence() const;
    // The drive was declared lost: until a scan, new settings or an answer,
    // every operation fails at once with no answer instead of waiting for one.
    void DeclareDriveLost() { m_driveLost = true; }
    // Called, on the thread of the operation, when operations in a row without
    // an answer reach `operations`; the handler must only post and return.
    void SetLostHandler(const void* owner, unsigned operations, std::function<void()> handler);
    void ClearLostHandler(const void* owner);
    void ClearDriveLost() { m_driveLost = false; }
    bool IsDriveLostDeclared() const { return m_driveLost; }

private:
    WORD EnsureOpen();
    void NoteOutcome(WORD status, std::chrono::steady_clock::time_point began, bool heardStrayBytes);
    void NoteOutcomeLocked(WORD status, std::chrono::steady_clock::time_point began, bool heardStrayBytes);
    static bool SameLine(const CBusSettings& a, const CBusSettings& b);

    std::mutex m_port;                      // one transaction at a time
    mutable std::mutex m_settingsLock;      // the settings, readable during a transaction
    CBusSettings m_settings;
    bool m_configured = false;              // settings were applied once
    CRtuTransport m_transport;
    CBusSettings m_openWith;                // line format of the open port
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_driveLost{false};
    // Held while the lost handler is set, cleared or called; a handler may clear it.
    std::recursive_mutex m_lostCallLock;
    mutable std::mutex m_silenceLock;
    Silence m_silence;
    const void* m_lostOwner = nullptr;
    unsigned m_lostAfter = 0;
    std::function<void()> m_lostHandler;
    std::chrono::steady_clock::time_point m_silentSince{};
};
