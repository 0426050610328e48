#pragma once
// Reads the answer to one request off the serial line, frame by frame, and has
// the outstanding requests (COutstandingRequests) judge each whole frame with a
// good CRC: only a frame judged the request's own is taken.
//
// Framing. A frame's length follows from its function code and byte count, so
// a whole frame never waits for silence, and a frame whose bytes keep coming
// within the byte time-out is one frame, however long it takes. Bytes that form no frame are dropped: when a
// frame read that way has a bad CRC (or cannot be one), the reader looks for a
// whole frame with a good CRC further on in what it holds, reading on while
// bytes keep coming within the frame silence; when a frame waits for bytes
// that do not come, a whole frame further on ends it after the frame silence.
// So a stray byte, or a few, before an answer (a transceiver switching on)
// cost the answer nothing. Bytes read past the answer are kept for the next
// request: they came before it was sent, so they answer none of its attempts.
//
// Copies of the request. An adapter that hears its own transmitter hands every
// request back (the line's echo) before the drive's answer. A copy of a request
// whose answer differs from it is that echo, and is skipped. Where the answer is
// itself a copy (single writes; a service may answer with its request), the
// first copy may be the echo or the answer: on a line that echoes, or may, it
// is never taken and a second copy is the answer; on a line known not to echo
// the first copy is the answer. On a line known to echo, bytes that form no
// frame and come before any copy are the echo, garbled: a copy all the same.
//
// Whether the line echoes is a property of the adapter, learnt only from frames
// that show it: a copy of a request whose answer differs from it (a read, a
// block write) shows that it does; an answer that came with nothing before it
// shows that it does not. A line not known yet is taken to be what the first
// such frame shows; one known to echo is taken to have stopped only after
// kEchoLessAnswers answers in a row came with nothing before them, so that an
// echo lost once (or an adapter that echoes every other request) keeps it
// echoing. The absence of a copy where nothing came at all, or only garbage,
// shows nothing.
// Not thread-safe: one reader per port.
#include <chrono>
#include <cstddef>
#include <utility>
#include <vector>

#include "CLineHealth.h"
#include "COutstandingRequests.h"
#include "ISerialInput.h"
#include "WinTypes.h"

class CAnswerReader {
public:
    using Clock = ISerialInput::Clock;
    using Frame = std::vector<BYTE>;
    enum class Echo { kUnknown, kYes, kNo };
    // How copies of the request count: the line's echo, the answer differing
    // from the request (Echo), or the answer itself, at this copy of the
    // reception (AnswerAt), the copies before it perhaps the line's echo.
    struct Copies {
        int answerAt = 0;   // 0: every copy is the echo
        static Copies Echo() { return {0}; }
        static Copies AnswerAt(int copy) { return {copy}; }
    };
    // Answers in a row with nothing before them that show a line known to echo stopped.
    static constexpr unsigned kEchoLessAnswers = 3;

    struct Timing {
        // How long the first byte of the answer may take, from the moment the
        // request was handed to the line.
        Clock::duration answerTime{};
        // Silence between two bytes of one frame that still counts as the same frame.
        Clock::duration byteTimeOut{};
        // Silence that ends a burst of bytes: what follows is another frame.
        Clock::duration frameSilence{};
        // The longest a frame may take on the wire.
        Clock::duration longestFrame{};
    };
    // What came besides the answer, for the last reception.
    struct Heard {
        bool echoed = false;    // a copy of the request came (before the answer taken, if one was)
        int copies = 0;         // copies of the request that came, the one taken and a garbled echo among them
        int watchedCopies = 0;   // copies of the watched frame that came (WatchForCopy)
        // An answer in the request's shape came that an earlier request may
        // have been answered with: the drive is past that one.
        bool earlierInItsShape = false;
    };

    // Reads the answer to `request` (the whole frame as sent, CRC included),
    // handed to the line at `sent` as `attempt` (noted outstanding already):
    // 0 with the frame (its CRC checked, judged the attempt's own), or 1 (nothing
    // usable came), 8 (a corrupted frame), 14 (only answers of earlier requests,
    // frames that broke off or fit no request), 9 (the line failed).
    WORD Receive(ISerialInput& line, const Frame& request, const COutstandingRequests::Attempt& attempt,
                 Clock::time_point sent, const Timing& timing, Copies copies, COutstandingRequests& outstanding,
                 Frame& answer);
    const Heard& LastHeard() const { return m_heard; }
    // Takes what waits on the line now into the bytes held, without waiting:
    // how many bytes. -1 when the line failed.
    long TakePending(ISerialInput& line);

    Echo LineEcho() const { return m_echo; }
    // The next receptions also count the copies of this frame (CRC included)
    // that come (Heard::watchedCopies); an empty frame ends it.
    void WatchForCopy(Frame frame) { m_watched = std::move(frame); }
    // Bytes read and not taken since the start: echoes, other nodes' frames,
    // answers of earlier requests, bytes that formed no frame.
    std::size_t SkippedBytes() const { return m_skipped; }
    // The frames that answered earlier requests (of any node, and those of
    // the request's node that fit none), since last taken.
    std::vector<CLineHealth::LateFrame> TakeLateFrames() { return std::exchange(m_late, {}); }
    // A port opened afresh: nothing is known about its line, nothing is held.
    void Reset();

    // Length of the answer frame that starts with these bytes, by its function
    // code and byte count; 0 while too few bytes are there to tell.
    static std::size_t AnswerLength(const BYTE* frame, std::size_t available);
    // The status of a whole, CRC-checked frame as the answer to the request:
    // 0, the exception answer's status, or 14 for another node or function.
    static WORD Check(const Frame& request, const Frame& answer);
    static WORD StatusOfException(BYTE code);

private:
    enum class Shape { kNeedMore, kWhole, kWholeOrCopy, kBad };
    struct Parse {
        Shape shape = Shape::kNeedMore;
        std::size_t length = 0;
    };

    // Reads what comes by `until` into the bytes held: 1 something came, 0 silence, -1 the line failed.
    int ReadMore(ISerialInput& line, Clock::time_point until);
    Parse ParseAt(std::size_t offset, const Frame& request) const;
    // Length of a whole frame with a good CRC (or a copy of the request) at the offset; 0 when none.
    std::size_t WholeAt(std::size_t offset, const Frame& request) const;
    // The first offset from `from` on where a whole frame lies (of the
    // request's node only, when asked); 0 when none.
    std::size_t FindWhole(std::size_t from, const Frame& request, bool requestsNodeOnly = false) const;
    void Drop(std::size_t count);
    // An answer taken with nothing before it: the line does not echo, or has stopped.
    void NoteEchoLessAnswer();
    Clock::time_point LastByte() const { return m_at.back(); }

    std::vector<BYTE> m_held;
    std::vector<Clock::time_point> m_at;   // when each held byte came
    Heard m_heard;
    Echo m_echo = Echo::kUnknown;
    unsigned m_echoLessAnswers = 0;   // in a row, while the line is known to echo
    Frame m_watched;
    std::size_t m_skipped = 0;
    std::vector<CLineHealth::LateFrame> m_late;
};
