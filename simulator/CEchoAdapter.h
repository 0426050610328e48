#pragma once
// The master's own transmitter as a two-wire adapter hears it: each request
// the master sends comes straight back to it, before any answer (the line's
// echo). The adapter may echo every request, none, or every other one; and
// the echoes of the next requests it echoes may be lost whole, come garbled
// (one byte spoiled), as on a line whose receiver misses or mishears them, or
// come late: only right before the next request's echo.
// Requests are told apart by their function's length rule, as the drives
// frame them; bytes that form no request come back as they are once the line
// has fallen silent. The settings may change from any thread; the bytes pass
// on the simulator's loop thread.
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "CFunctionTable.h"
#include "CRequestFramer.h"

class CEchoAdapter {
public:
    enum class Mode { Off, On, EveryOther };
    enum class Spoil { Intact, Lost, Garbled, Late };

    explicit CEchoAdapter(const CFunctionTable& functions) : m_framer(functions) {}

    // A mode afresh, the spoils left over dropped; every other request begins
    // with an echoed one, or with one not echoed.
    void SetMode(Mode mode, bool firstEchoed = true);
    Mode GetMode() const;
    // The echoes of the next `count` requests that the mode echoes are spoiled
    // (Intact: come as they are, so that a test can spoil a later one).
    void SpoilNext(Spoil spoil, int count);

    // Bytes from the master: what comes back to it now.
    std::vector<std::uint8_t> Heard(const std::uint8_t* data, std::size_t length);
    bool HasPartial() const { return m_framer.HasPartial(); }
    // The line fell silent: the bytes that formed no request, back as they are.
    std::vector<std::uint8_t> Flush();

private:
    // The echo of one whole request, as the mode and the spoils make it.
    void Echo(std::vector<std::uint8_t>& frame, std::vector<std::uint8_t>& back);

    mutable std::mutex m_lock;
    Mode m_mode = Mode::Off;
    bool m_skipNext = false;   // EveryOther: the next request is not echoed
    std::deque<Spoil> m_spoils;
    std::vector<std::uint8_t> m_late;   // an echo held back until the next one
    CRequestFramer m_framer;            // the loop thread only
};
