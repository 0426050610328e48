#pragma once
// The requests a simulated drive answered while counting, by kind: what the
// transactions of a measured step were spent on, so that a benchmark can tell
// the reads its floor needs from those it does not.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "CFunctionTable.h"

namespace bench {

class RequestTally {
public:
    // Wraps every function of the table; before the simulator answers, or while
    // nothing is asked of it.
    void Wrap(CFunctionTable& table) {
        for (int code = 0; code < 256; ++code) {
            const CFunctionTable::Function* function = table.Find(static_cast<std::uint8_t>(code));
            if (!function) continue;
            table.Register(
                static_cast<std::uint8_t>(code), function->length,
                [this, handler = function->handler](CSimulatedDrive& drive, const CFunctionTable::Bytes& pdu) {
                    CFunctionTable::Bytes answer = handler(drive, pdu);
                    if (!answer.empty()) Count(pdu);
                    return answer;
                });
        }
    }
    void Start() {
        std::lock_guard lock(m_mutex);
        m_counts.clear();
        m_registerReads.clear();
        m_on = true;
    }
    void Stop() {
        std::lock_guard lock(m_mutex);
        m_on = false;
    }
    // Transactions of each kind since Start.
    std::map<std::string, int> Counts() {
        std::lock_guard lock(m_mutex);
        return m_counts;
    }
    // Register reads since Start, by their first register.
    std::map<int, int> RegisterReads() {
        std::lock_guard lock(m_mutex);
        return m_registerReads;
    }

    // The kind of a request: register reads and writes by their function, SAP
    // requests ([function][length][object][operation][connection][fields]) by
    // their object and operation.
    static std::string Kind(const CFunctionTable::Bytes& pdu) {
        if (pdu.empty()) return "other";
        switch (pdu[0]) {
        case 3: return "register_read";
        case 6:
        case 16: return "register_write";
        case 0x42: break;
        default: return "function" + std::to_string(pdu[0]);
        }
        if (pdu.size() < 4) return "other";
        const int object = pdu[2], operation = pdu[3];
        if (object == 3 && operation == 1) return "walk";
        if (object == 3 && operation == 2) return "status_word";
        if (object == 3 && operation == 3) return "value_read";
        if (object == 3 && operation == 4) return "value_write";
        if (object == 3 && (operation == 5 || operation == 8)) return "permitted_values";
        if (object == 4) return "group_list";
        if (object == 2 && operation == 7) return "reference_message";
        return "sap" + std::to_string(object) + "_" + std::to_string(operation);
    }

private:
    void Count(const CFunctionTable::Bytes& pdu) {
        const std::string kind = Kind(pdu);
        std::lock_guard lock(m_mutex);
        if (!m_on) return;
        ++m_counts[kind];
        if (pdu[0] == 3 && pdu.size() >= 3) ++m_registerReads[pdu[1] * 256 + pdu[2]];
    }

    std::mutex m_mutex;
    bool m_on = false;
    std::map<std::string, int> m_counts;
    std::map<int, int> m_registerReads;
};

}   // namespace bench
