#pragma once
// Looks for drives over the node range of the bus settings: a node whose drive
// answers a read of the drive-type register (with its value or with an
// exception answer) holds a drive. Each node costs at most the settings'
// attempts times their time-out. Cancel ends a running scan before its next node.
#include <atomic>
#include <vector>

#include "CSerialBus.h"
#include "WinTypes.h"

class CBusScanner {
public:
    static constexpr WORD kProbeRegister = 85;   // the drive-type register of register drives

    explicit CBusScanner(CSerialBus& bus) : m_bus(bus) {}

    // The nodes that answered, in node order; with firstOnly at most one.
    std::vector<WORD> Scan(bool firstOnly);
    void Cancel() { m_cancel = true; }

private:
    enum class Probe { Present, Absent, BusFailed };
    Probe ProbeNode(WORD node);

    CSerialBus& m_bus;
    std::atomic<bool> m_cancel{false};
};
