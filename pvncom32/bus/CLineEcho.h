#pragma once
#include <chrono>
#include <optional>

// Whether the serial line echoes: a property of the adapter (a two-wire
// adapter hears its own transmitter and hands every request back before the
// drive's answer), learnt only from frames that show it. A copy of a request
// whose answer differs from it (a read, a block write), or a copy skipped
// before an answer, shows that it does; an answer that came with nothing
// before it (no copy, no garbled bytes) shows that it does not, one that
// came late too where its request's answer time passed with nothing at all
// (CAnswerReader). A line not known yet is taken to be what the first such
// frame shows; one known to echo
// is taken to have stopped only after kEchoLessAnswers answers in a row came
// with nothing before them, so that an echo lost once, or an adapter that
// echoes every other request, keeps it echoing. Nothing at all, or only
// garbage, shows nothing.
// Whether the link has wire time: a link that answers sooner than a wire could
// carry the request and the answer (a drive's own USB port, a virtual port, a
// peer on a pseudo-terminal) has none, and on it no copy of a request is told
// the echo by how soon it came. An answer that came that soon, or a copy of
// the request sooner than the request itself could be on a wire, shows it
// until the port is opened afresh.
// How late the line hands bytes back: an answer comes whole later than its
// wire time by the drive's turnaround and the adapter's latency (its timer),
// and on a busy machine by the time the reading thread waited for a core.
// Each of those only ever adds, so the least lateness of any answer since the
// port opened bounds the adapter's latency; a busy moment cannot raise it,
// and a port opened afresh (perhaps another adapter) learns it anew. No
// adapter holds bytes back longer than its timer allows. An echo that begins
// on a line taken not to echo comes back no later than that, where a drive's
// copy of a single write comes its own frame later still, unless the drive
// answered it sooner than any answer before.
// Not thread-safe: one per port.
class CLineEcho {
public:
    enum class State { kUnknown, kYes, kNo };
    static constexpr unsigned kEchoLessAnswers = 3;
    // The longest an adapter's latency timer holds bytes back (16 ms on common USB adapters).
    static constexpr std::chrono::milliseconds kLongestLatency{16};

    State Get() const { return m_state; }
    // A frame showed the line's echo.
    void Copied();
    // An answer came with nothing before it.
    void AnsweredWithoutCopy();
    bool WithoutWireTime() const { return m_withoutWireTime; }
    // An answer, or a copy, came sooner than a wire could carry it.
    void AnsweredSoonerThanAWire() { m_withoutWireTime = true; }
    // An answer came whole this much later than its wire time allowed.
    void AnsweredLate(std::chrono::nanoseconds overWireTime);
    // How late the line may hand back bytes: the least lateness of the
    // answers since the port opened, at most kLongestLatency; kLongestLatency
    // while none came: nothing shows the line is any quicker.
    std::chrono::nanoseconds HandsBackAsLateAs() const;
    // A port opened afresh: nothing is known of its line.
    void Forget();

private:
    State m_state = State::kUnknown;
    unsigned m_echoLess = 0;   // answers in a row with nothing before them, while known to echo
    bool m_withoutWireTime = false;
    std::optional<std::chrono::nanoseconds> m_leastLateness;   // of the answers since the port opened
};
