#pragma once
// Looks for drives over the node range of the bus settings: a node whose drive
// answers a read of the drive-type register (with its value or with an
// exception answer, or with an answer that may be an earlier request's)
// holds a drive. Each node costs at most the settings' attempts times their
// time-out.
//
// Cancel ends a running scan before its next node. A caller that is about to
// scan opens a scan window first (BeginScans ... EndScans, nested as callers
// nest): a cancel that arrives in the window before the scan's loop has
// started ends that scan at once. A cancel outside every window and outside a
// scan is dropped, so it never ends a later scan. While a window is open the
// bus counts no operation without a usable answer against its node
// (CSerialBus::SetScanning): the scan's settings are on the line.
#include <atomic>
#include <mutex>
#include <vector>

#include "CSerialBus.h"
#include "WinTypes.h"

class CBusScanner {
public:
    static constexpr WORD kProbeRegister = 85;   // the drive-type register of register drives

    explicit CBusScanner(CSerialBus& bus) : m_bus(bus) {}

    // The nodes that answered, in node order; with firstOnly at most one. A
    // scan is a window of its own.
    std::vector<WORD> Scan(bool firstOnly);
    void Cancel();
    void BeginScans();
    void EndScans();

private:
    enum class Probe { Present, Absent, BusFailed };
    Probe ProbeNode(WORD node);

    CSerialBus& m_bus;
    std::mutex m_windowLock;
    int m_openWindows = 0;               // guarded by m_windowLock
    std::atomic<bool> m_cancel{false};   // written under m_windowLock
};
