/*
 * Turns the bytes a master sends into the echo it hears. Heard feeds the framer, and Echo decides
 * for each whole frame whether it goes into the returned bytes; Flush hands back what never became
 * a frame. While the mode is Off, Heard drops the bytes before they reach the framer.
 */
#include "CEchoAdapter.h"

#include <utility>

void CEchoAdapter::SetMode(Mode mode, bool firstEchoed) {
    std::lock_guard lock(m_lock);
    m_mode = mode;
    m_skipNext = !firstEchoed;
    m_spoils.clear();
    m_late.clear();
}

CEchoAdapter::Mode CEchoAdapter::GetMode() const {
    std::lock_guard lock(m_lock);
    return m_mode;
}

void CEchoAdapter::SpoilNext(Spoil spoil, int count) {
    std::lock_guard lock(m_lock);
    for (int i = 0; i < count; ++i) m_spoils.push_back(spoil);
}

std::vector<std::uint8_t> CEchoAdapter::Heard(const std::uint8_t* data, std::size_t length) {
    std::vector<std::uint8_t> back;
    {
        // The lock ends with this block because Echo takes the same non-recursive mutex for each
        // frame.
        std::lock_guard lock(m_lock);
        if (m_mode == Mode::Off) return back;
    }
    m_framer.Append(data, length);
    for (std::vector<std::uint8_t> frame; m_framer.Next(frame);) Echo(frame, back);
    return back;
}

std::vector<std::uint8_t> CEchoAdapter::Flush() {
    std::vector<std::uint8_t> rest = m_framer.TakePartial();
    std::lock_guard lock(m_lock);
    if (m_mode == Mode::Off) rest.clear();
    return rest;
}

void CEchoAdapter::Echo(std::vector<std::uint8_t>& frame, std::vector<std::uint8_t>& back) {
    std::lock_guard lock(m_lock);
    if (m_mode == Mode::Off) return;
    // Tests the old flag and flips it in one step: starting at false, requests 1, 3 and 5 pass. A
    // skipped request returns here, so it uses up no spoil.
    if (m_mode == Mode::EveryOther && std::exchange(m_skipNext, !m_skipNext)) return;
    if (!m_spoils.empty()) {
        const Spoil spoil = m_spoils.front();
        m_spoils.pop_front();
        if (spoil == Spoil::Lost) return;
        if (spoil == Spoil::Garbled) frame[frame.size() / 2] ^= 0x5A;   // a byte misheard: the copy's CRC fails
        if (spoil == Spoil::Late) {
            m_late.insert(m_late.end(), frame.begin(), frame.end());
            return;
        }
    }
    back.insert(back.end(), m_late.begin(), m_late.end());
    m_late.clear();
    back.insert(back.end(), frame.begin(), frame.end());
}
