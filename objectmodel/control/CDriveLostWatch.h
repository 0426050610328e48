#pragma once
// How a drive status's ticks tell a lost drive from one that fails now and
// then or refuses the status reads for good. The drive is lost when the bus
// counts it lost (CCommunicationFacade::HasLostTheDrive: nothing usable from
// its node for some operations in a row, whoever made them, silent, garbling
// or late for longer than a passing fault), and that silence began while the
// watch ran; or when a read fails in a way that says so at once. A busy, late or garbled answer now and then passes;
// status reads the drive refuses tick after tick stop with one message, and the ticks then only probe until the drive
// answers again.
//
// Threads and locks: no lock. The node and the start of the watch are atomic
// (set when the status is built or started, read on any thread); the refusals
// are counted on the status thread; whether the reads stopped is atomic.
#include <atomic>
#include <chrono>
#include <functional>

#include "WinTypes.h"

class CDriveLostWatch {
public:
    // What a tick does after a failed read: go on, or tell that the drive is lost.
    enum class Verdict { goOn, lost };

    // Ticks in a row whose status-word read the drive refused before the reads
    // stop; a refusal now and then is not the drive refusing for good.
    static constexpr int kRefusedTicksBeforeStop = 5;
    static constexpr UINT kTextStatusUpdateFailed = 64;

    // The node whose answers tell whether the drive is there; 0xFFFF or 0: the node the bus addresses.
    void SetNode(WORD node) { m_node = node == 0xFFFF ? kAddressedNode : node; }
    WORD Node() const { return m_node; }
    // A new start of the updates: silences of the bus from before do not count.
    void Restart();
    // The bus says the drive went: operations on its node in a row without a usable answer.
    bool BusLostTheDrive() const;
    // After a failed status read; lost: the failure may mean the drive is gone;
    // libraryTextFirst: reads that stop tell the bus's text before their own.
    Verdict ReadFailed(WORD status, bool lost, bool libraryTextFirst);
    void ReadAnswered() { m_refusedTicks = 0; }
    // After the probe of a tick while the reads are stopped.
    Verdict Probed(WORD status, bool lost);
    bool ReadsStopped() const { return m_readsStopped; }
    // Has the bus call the handler, on whichever thread finds the drive going.
    void Watch(const void* owner, std::function<void()> handler) const;
    static void Unwatch(const void* owner);

private:
    static constexpr WORD kAddressedNode = 0;
    std::atomic<WORD> m_node{kAddressedNode};
    std::atomic<std::chrono::steady_clock::rep> m_watchingSince{0};
    int m_refusedTicks = 0;
    std::atomic<bool> m_readsStopped{false};
};
