#pragma once
// Garbles a simulated drive's answer to the first request a test picks, and
// counts the SAP frames the drive received by object and operation.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "CDriveSimulator.h"
#include "CFaultInjector.h"
#include "ServiceWire.h"
#include "WinTypes.h"

// A SAP request's frame (without CRC): node, 0x42, length, object, operation,
// connection, fields.
inline bool IsSapRequest(const std::vector<std::uint8_t>& frame, BYTE object, BYTE operation) {
    return frame.size() >= 6 && frame[1] == pvn::wire::kSapFunction && frame[3] == object && frame[4] == operation;
}
inline DWORD BlockOffset(const std::vector<std::uint8_t>& frame) {
    return frame.size() < 10 ? 0xFFFFFFFF
                             : static_cast<DWORD>((frame[6] << 24) | (frame[7] << 16) | (frame[8] << 8) | frame[9]);
}

// Garbles the drive's answer to the first request the match picks, and counts
// the frames of each SAP operation the drive received.
class CGarbleOnce {
public:
    using Frame = std::vector<std::uint8_t>;
    CGarbleOnce(CDriveSimulator& simulator, WORD node, std::function<bool(const Frame&)> match)
        : m_simulator(simulator) {
        simulator.SetRequestObserver([this, node, match](const Frame& frame) {
            std::lock_guard guard(m_lock);
            if (frame.size() >= 5 && frame[1] == pvn::wire::kSapFunction) ++m_frames[{frame[3], frame[4]}];
            const bool picked = frame[0] == node && match(frame);
            if (!m_done && picked) {
                m_done = true;
                m_simulator.Faults().Add(node, {.kind = CFaultInjector::Kind::BadCrc});
            }
        });
    }
    ~CGarbleOnce() { m_simulator.SetRequestObserver({}); }
    int Frames(BYTE object, BYTE operation) {
        std::lock_guard guard(m_lock);
        return m_frames[{object, operation}];
    }
    bool Garbled() {
        std::lock_guard guard(m_lock);
        return m_done;
    }

private:
    CDriveSimulator& m_simulator;
    std::mutex m_lock;
    std::map<std::pair<BYTE, BYTE>, int> m_frames;
    bool m_done = false;
};
