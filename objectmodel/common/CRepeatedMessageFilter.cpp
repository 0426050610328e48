/*
 * Compares a round's texts with those of the previous round and shows the new ones, ignoring style
 * and caption in the comparison.
 */
#include "CRepeatedMessageFilter.h"

#include <algorithm>

#include "CLibraryFrame.h"

void CRepeatedMessageFilter::ShowNew(const std::vector<CHeldMessages::Message>& round) {
    std::vector<CHeldMessages::Message> fresh;
    {
        std::lock_guard lock(m_lock);
        std::vector<CString> texts;
        for (const CHeldMessages::Message& message : round) {
            const bool raisedBefore =
                std::find(m_lastRound.begin(), m_lastRound.end(), message.text) != m_lastRound.end();
            const bool raisedNow = std::find(texts.begin(), texts.end(), message.text) != texts.end();
            if (!raisedBefore && !raisedNow) fresh.push_back(message);
            // Suppressed texts are recorded too, so a lasting condition stays quiet: rounds {A,
            // A}, {A}, {}, {A} show A once, not, not, once.
            texts.push_back(message.text);
        }
        m_lastRound = std::move(texts);
    }
    for (const CHeldMessages::Message& message : fresh) CLibraryFrame::ShowMessage(message.text, message.style);
}
