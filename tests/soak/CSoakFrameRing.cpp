/*
 * Keeps the latest traced frames in a bounded queue and formats them on request, oldest first; one
 * lock lets tracing and formatting run on different threads.
 */
#include "CSoakFrameRing.h"

#include <cstdio>

void CSoakFrameRing::Traced(const Record& record) {
    std::lock_guard lock(m_lock);
    m_records.push_back(record);
    // One frame is added per call, so dropping one is enough to hold the limit.
    if (m_records.size() > kKept) m_records.pop_front();
}

std::string CSoakFrameRing::Text() const {
    std::lock_guard lock(m_lock);
    std::string text;
    for (const Record& record : m_records) {
        char head[48];
        std::snprintf(head, sizeof head, "  %8.1f ms %-8s",
                      std::chrono::duration<double, std::milli>(record.at - m_origin).count(),
                      IFrameTrace::NameOf(record.verdict));
        text += head;
        for (BYTE byte : record.bytes) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", byte);
            text += hex;
        }
        text += "\n";
    }
    return text;
}
