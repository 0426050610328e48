#pragma once
// A drive as the line simulation models it: it carries out each request it
// hears, in the order it heard them, one after the other, and answers each in
// turn. Its registers are of the kinds a drive has: plain values, a value it
// does not let read (write-only), one it moves itself, one it refuses to take
// (read-only), a command it clears once taken, a command word whose bits
// toggle with each write, and the control word a Stop goes to. Every value a
// register held is kept with the moment it took it, so that a read can be
// checked against what the drive held while the read was under way; every
// write carried out is counted by the request that carried it.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "WinTypes.h"

class CModelDrive {
public:
    using Clock = std::chrono::steady_clock;
    using Frame = std::vector<BYTE>;

    enum class Kind { kValue, kWriteOnly, kMoving, kReadOnly, kSelfClearing, kToggling, kControl };
    // What the drive does with the probe (a read of an input register).
    enum class Probes { kAnswers, kRefuses, kIgnores };

    static constexpr BYTE kNode = 2;           // the drive's address where the line has one
    static constexpr WORD kFirstValue = 100;   // kFirstValue .. kFirstValue + 3: plain values
    static constexpr WORD kWriteOnly = 110;
    static constexpr WORD kMoving = 120;
    static constexpr WORD kSelfClearing = 130;
    static constexpr WORD kToggling = 140;
    static constexpr WORD kControl = 150;
    static constexpr WORD kReadOnly = 160;
    // A moving register counts one up every step.
    static constexpr std::chrono::milliseconds kMoveStep{7};
    // A self-clearing command reads 0 this long after it was taken.
    static constexpr std::chrono::milliseconds kClearAfter{1};

    // `stride`: what the moving register adds each step.
    explicit CModelDrive(Probes probes, BYTE node = kNode, WORD stride = 1);

    BYTE Node() const { return m_node; }
    static std::optional<Kind> KindOf(WORD reg);
    // Whether a write to the register acts on each write (a command word, the control word).
    static bool IsCommand(WORD reg);
    // The request (CRC checked, of this node) heard and carried out at the
    // moment, sent while operation `op` was under way: the answer frame
    // without its CRC, or none (a probe ignored). A busy drive refuses a
    // write to a command register (exception 6) and does not carry it out.
    std::optional<Frame> CarryOut(const Frame& request, Clock::time_point at, int op, bool busy = false);

    // Whether the register held the value at some moment within [from, to].
    bool HeldWithin(WORD reg, WORD value, Clock::time_point from, Clock::time_point to) const;
    // How often the drive carried out writes sent while the operation was under way.
    int Carried(int op) const;
    // The value the register holds at the moment.
    WORD ValueAt(WORD reg, Clock::time_point at) const;

private:
    struct Change {
        Clock::time_point at;
        WORD value;   // a moving register: its offset
    };
    WORD MovingValue(WORD offset, Clock::time_point at) const;
    bool Write(WORD reg, WORD value, Clock::time_point at);

    Frame Refusal(BYTE function, BYTE code) const;

    Probes m_probes;
    BYTE m_node;
    WORD m_stride;
    std::map<WORD, std::vector<Change>> m_history;
    std::map<int, int> m_carried;
};
