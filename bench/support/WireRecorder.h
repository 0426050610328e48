#pragma once
// The wire time of the frames a simulated drive was asked and answered while
// recording: every request and answer frame and, as the transport waits them,
// two 3.5-character gaps per transaction. What a benchmark's floor is made of.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "CFunctionTable.h"
#include "CWireTime.h"

namespace bench {

class WireRecorder {
public:
    explicit WireRecorder(unsigned long baud) : m_wire(baud) {}

    // Wraps every function of the table so that its frames are counted; before
    // the simulator answers, or while nothing is asked of it.
    void Wrap(CFunctionTable& table) {
        for (int code = 0; code < 256; ++code) {
            const CFunctionTable::Function* function = table.Find(static_cast<std::uint8_t>(code));
            if (!function) continue;
            table.Register(static_cast<std::uint8_t>(code), function->length,
                           [this, handler = function->handler](CSimulatedDrive& drive, const CFunctionTable::Bytes& pdu) {
                               CFunctionTable::Bytes answer = handler(drive, pdu);
                               if (!answer.empty()) Count(pdu.size(), answer.size());
                               return answer;
                           });
        }
    }
    void Start() {
        std::lock_guard lock(m_mutex);
        m_seconds = 0;
        m_transactions = 0;
        m_on = true;
    }
    void Stop() {
        std::lock_guard lock(m_mutex);
        m_on = false;
    }
    double Seconds() {
        std::lock_guard lock(m_mutex);
        return m_seconds;
    }
    int Transactions() {
        std::lock_guard lock(m_mutex);
        return m_transactions;
    }

private:
    // A frame is its protocol data unit between the node and the two CRC bytes.
    void Count(std::size_t request, std::size_t answer) {
        const auto time = m_wire.Frame(request + 3) + m_wire.Frame(answer + 3) + 2 * m_wire.FrameGap();
        std::lock_guard lock(m_mutex);
        if (!m_on) return;
        m_seconds += std::chrono::duration<double>(time).count();
        ++m_transactions;
    }

    CWireTime m_wire;
    std::mutex m_mutex;
    bool m_on = false;
    double m_seconds = 0;
    int m_transactions = 0;
};

} // namespace bench
