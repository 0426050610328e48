#include "CRtuTransport.h"

#include <modbus.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "CBusSettingsCheck.h"
#include "CRtuFrames.h"
#include "CUserFrame.h"
#include "CommStatus.h"

using namespace pvn::comm;

namespace {
constexpr BYTE kParityOdd = 1;
constexpr BYTE kParityEven = 2;
constexpr BYTE kStopBitsTwo = 2;
constexpr std::size_t kReadRequestBytes = 8;
constexpr std::size_t kWriteSingleRequestBytes = 8;
constexpr std::size_t kCrcBytes = 2;
// Silence inside an answer that still counts as the same answer, at least: USB
// serial adapters deliver in bursts some milliseconds apart, and some drives
// pause longer. Up to the answer time-out is tolerated; the frame's length is
// known, so a complete answer never waits for it.
constexpr auto kMinByteTimeOut = std::chrono::milliseconds(50);
constexpr auto kAwakeGap = std::chrono::microseconds(100);
// How long the line must stay quiet after an answer from an unsettled node, at
// least: the real answer behind a late one taken in its place comes at once
// from a drive that works its requests in turn.
constexpr auto kQuietCheck = std::chrono::milliseconds(20);
constexpr WORD kRegisterSpace = 0xFFFF;
// Two good answers of one read that differ: a value that changes, not a late
// answer. Retried like a failure, but it leaves nothing on the line and opens
// no unsettled window. Never returned.
constexpr WORD kValueMoved = 0xFFFF;

bool IsRetryable(WORD status) {
    return status == kNoAnswer || status == kBadCrc || status == kBadAnswer || status == kValueMoved;
}

// Exception answers that refuse a read for its registers or its size.
bool RefusesRegisters(WORD status) {
    return status == kIllegalFunction || status == kIllegalAddress || status == kIllegalValue;
}

void SetTimeOut(int (*setter)(modbus_t*, uint32_t, uint32_t), modbus_t* context, std::chrono::nanoseconds time) {
    const auto micros = std::max<long long>(1000, std::chrono::duration_cast<std::chrono::microseconds>(time).count());
    setter(context, static_cast<uint32_t>(micros / 1000000), static_cast<uint32_t>(micros % 1000000));
}
} // namespace

void CRtuTransport::ContextDeleter::operator()(_modbus* context) const {
    modbus_close(context);
    modbus_free(context);
}

CRtuTransport::CRtuTransport() = default;
CRtuTransport::~CRtuTransport() = default;

WORD CRtuTransport::Open(const std::string& devicePath, const CBusSettings& settings) {
    Close();
    const char parity = settings.GetParity() == kParityOdd ? 'O' : settings.GetParity() == kParityEven ? 'E' : 'N';
    const int stopBits = settings.GetStopBits() == kStopBitsTwo ? 2 : 1;
    std::unique_ptr<_modbus, ContextDeleter> context(
        modbus_new_rtu(devicePath.c_str(), static_cast<int>(settings.GetBaudRate()), parity, settings.GetByteSize(), stopBits));
    if (!context) return kPortOpenFailed;
    modbus_set_error_recovery(context.get(), MODBUS_ERROR_RECOVERY_NONE);
    if (modbus_connect(context.get()) == -1) return kPortOpenFailed;
    if (settings.GetFlowControl() == CBusSettingsCheck::kFlowRtsCts) {
        termios line{};
        const int fd = modbus_get_socket(context.get());
        if (tcgetattr(fd, &line) == 0) {
            line.c_cflag |= CRTSCTS;
            tcsetattr(fd, TCSANOW, &line);
        }
    }
    m_wire = CWireTime(settings.GetBaudRate(), settings.GetByteSize(), settings.GetParity(), static_cast<unsigned>(stopBits));
    SetTimeOut(modbus_set_byte_timeout, context.get(), ByteTimeOut());
    m_context = std::move(context);
    m_lastTraffic = Clock::now();
    // A line opened afresh starts settled; whatever it still brings in is
    // dropped before the first request and resynchronises it. Whether it
    // echoes is learnt anew.
    m_unsettledUntil.fill({});
    m_openReads.clear();
    m_reader.Reset();
    m_echoAsked = false;
    m_resyncDue = false;
    m_resyncQuiet = {};
    return kOk;
}

void CRtuTransport::Close() { m_context.reset(); }

void CRtuTransport::SetTiming(DWORD timeOutMs, WORD attempts) {
    m_timeOutMs = std::max<DWORD>(1, timeOutMs);
    m_attempts = std::max<WORD>(1, attempts);
}

CRtuTransport::Clock::duration CRtuTransport::AnswerTime(std::size_t requestBytes) const {
    return std::chrono::milliseconds(m_timeOutMs) + m_wire.Frame(requestBytes);
}

CRtuTransport::Clock::duration CRtuTransport::ByteTimeOut() const {
    return std::max<Clock::duration>({kMinByteTimeOut, m_wire.Characters(4), std::chrono::milliseconds(m_timeOutMs)});
}

// The quiet that resynchronises the line: long enough for an answer that is a
// little late to come in and be dropped, short enough that a lost drive is
// still seen within a few time-outs.
CRtuTransport::Clock::duration CRtuTransport::ResyncQuiet(std::size_t requestBytes) const {
    return AnswerTime(requestBytes) / 2;
}

// Before a request: after a failure or stray bytes the line is resynchronised;
// otherwise the frame gap after the last traffic is kept, and whatever arrived
// meanwhile makes the line resynchronise all the same.
void CRtuTransport::PrepareAttempt(BYTE node, std::size_t requestBytes) {
    if (!m_resyncDue) {
        WaitForFrameGap();
        if (m_context && DropPending() > 0) {
            // A late answer to an earlier request came in: this one is confirmed too.
            m_confirming = true;
            m_resyncDue = true;
            m_resyncQuiet = std::max(m_resyncQuiet, ResyncQuiet(requestBytes));
            m_unsettledUntil[node] = std::max(m_unsettledUntil[node], Clock::now() + kUnsettledAnswerTimes * AnswerTime(requestBytes));
        }
    }
    if (m_resyncDue && m_context) Resynchronise(m_resyncQuiet);
}

// Reads and drops input until the line has been quiet for `quiet`; a line that
// never falls silent is left after several such windows.
void CRtuTransport::Resynchronise(Clock::duration quiet) {
    DropUntilQuiet(Clock::now(), quiet, kUnsettledAnswerTimes * quiet);
    m_resyncDue = false;
    m_resyncQuiet = {};
}

void CRtuTransport::WaitForFrameGap() {
    // The caller's thread may wake from a sleep some 100 us late (timer slack);
    // the last stretch of the gap is waited out awake.
    const auto due = m_lastTraffic + m_wire.FrameGap();
    std::this_thread::sleep_until(due - kAwakeGap);
    while (Clock::now() < due) {}
}

// Reads and drops input until the moment has passed and the line has been quiet
// for `quiet` since the last byte (or since the last traffic); a line that never
// falls silent is left after `longest` more. Gives the bytes dropped.
std::size_t CRtuTransport::DropUntilQuiet(Clock::time_point notBefore, Clock::duration quiet, Clock::duration longest) {
    const int fd = modbus_get_socket(m_context.get());
    const Clock::time_point giveUp = std::max(notBefore, Clock::now()) + longest;
    Clock::time_point lastByte = m_lastTraffic;
    std::size_t dropped = 0;
    for (;;) {
        const Clock::time_point now = Clock::now();
        const Clock::time_point due = std::max(notBefore, lastByte + quiet);
        if (now >= due || now >= giveUp) break;
        const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(std::min(due, giveUp) - now);
        const timespec timeout{static_cast<time_t>(wait.count() / 1000000000), static_cast<long>(wait.count() % 1000000000)};
        pollfd entry{fd, POLLIN, 0};
        const int ready = ppoll(&entry, 1, &timeout, nullptr);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;   // quiet so far, or a signal: look at the time again
        BYTE chunk[256];
        const ssize_t got = read(fd, chunk, sizeof(chunk));
        if (got > 0) {
            lastByte = Clock::now();
            dropped += static_cast<std::size_t>(got);
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            Close();   // the port went away; the attempt reports it
            break;
        }
    }
    m_lastTraffic = std::max(m_lastTraffic, lastByte);
    m_strayBytes += dropped;
    return dropped;
}

// Drops what is waiting in the input now, without waiting for more.
std::size_t CRtuTransport::DropPending() {
    const int fd = modbus_get_socket(m_context.get());
    std::size_t dropped = 0;
    for (;;) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, 0) <= 0) break;
        BYTE chunk[256];
        const ssize_t got = read(fd, chunk, sizeof(chunk));
        if (got <= 0) break;
        dropped += static_cast<std::size_t>(got);
    }
    if (dropped > 0) m_lastTraffic = Clock::now();
    m_strayBytes += dropped;
    return dropped;
}

// After an answer from an unsettled node: a late answer taken in its place
// would be followed by the real one, so the line must stay quiet a little.
CRtuTransport::Clock::duration CRtuTransport::QuietWindow() const {
    return std::max<Clock::duration>(kQuietCheck, 2 * m_wire.FrameGap());
}

bool CRtuTransport::LineStaysQuiet() {
    const Clock::duration window = QuietWindow();
    if (DropUntilQuiet(Clock::now(), window, kUnsettledAnswerTimes * window) == 0) return true;
    m_resyncDue = true;
    m_resyncQuiet = std::max(m_resyncQuiet, window);
    return false;
}

bool CRtuTransport::WaitForInput(Clock::time_point until) {
    const int fd = modbus_get_socket(m_context.get());
    for (;;) {
        const auto left = std::max<std::chrono::nanoseconds>(std::chrono::nanoseconds(0), until - Clock::now());
        const timespec timeout{static_cast<time_t>(left.count() / 1000000000), static_cast<long>(left.count() % 1000000000)};
        pollfd entry{fd, POLLIN, 0};
        const int ready = ppoll(&entry, 1, &timeout, nullptr);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return true;   // the read tells the failure
        if (ready == 0 && Clock::now() >= until) return false;
    }
}

long CRtuTransport::Read(BYTE* buffer, std::size_t most) {
    const ssize_t got = read(modbus_get_socket(m_context.get()), buffer, most);
    if (got > 0) return static_cast<long>(got);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    return -1;
}

WORD CRtuTransport::StatusOfLastError(int error) {
    if (error > MODBUS_ENOBASE && error <= EMBXGTAR) return CAnswerReader::StatusOfException(static_cast<BYTE>(error - MODBUS_ENOBASE));
    switch (error) {
    case ETIMEDOUT: return kNoAnswer;
    case EMBBADCRC: return kBadCrc;
    case EMBBADDATA:
    case EMBBADEXC:
    case EMBUNKEXC:
    case EMBBADSLAVE: return kBadAnswer;
    case EMBMDATA:
    case EINVAL: return kInvalidArgument;
    default: return kPortError;
    }
}

template <class Attempt>
WORD CRtuTransport::WithRetries(BYTE node, std::size_t requestBytes, Attempt attempt) {
    if (!m_context) return kPortError;
    // Only a failure before this request can have left an answer that does not
    // belong to it: one of its own attempts answered late serves as well.
    ++m_request;
    m_confirming = IsUnsettled(node);
    WORD status = kNoAnswer;
    for (WORD sent = 0; sent < m_attempts; ++sent) {
        PrepareAttempt(node, requestBytes);
        if (!m_context) return kPortError;
        status = attempt();
        m_lastTraffic = Clock::now();
        if (status == kPortError) Close();
        if (status == kValueMoved) continue;   // both answers came whole: nothing is under way
        if (!IsRetryable(status)) break;
        // The drive may still answer this attempt: later, or after the line's
        // next request. After silence there is nothing to drain; the rest of a
        // corrupted answer comes at once; after an answer that did not fit, the
        // drive's own answer may still be coming.
        if (status == kBadCrc) {
            m_resyncDue = true;
            m_resyncQuiet = std::max(m_resyncQuiet, QuietWindow());
        } else if (status != kNoAnswer) {
            m_resyncDue = true;
            m_resyncQuiet = std::max(m_resyncQuiet, ResyncQuiet(requestBytes));
        }
        m_unsettledUntil[node] = m_lastTraffic + kUnsettledAnswerTimes * AnswerTime(requestBytes);
    }
    return status == kValueMoved ? kBadAnswer : status;
}

WORD CRtuTransport::Exchange(const Frame& request, Frame& answer, QuietCheck quiet) {
    if (modbus_send_raw_request(m_context.get(), request.data(), static_cast<int>(request.size())) == -1)
        return StatusOfLastError(errno);
    const Clock::time_point sent = Clock::now();
    const Frame onTheLine = CRtuFrames::WithCrc(request);
    const WORD received = m_reader.Receive(*this, onTheLine, sent, {AnswerTime(onTheLine.size()), ByteTimeOut()}, answer);
    m_lastTraffic = Clock::now();
    if (received == kPortError) Close();
    if (received != kOk) return received;
    const WORD status = CAnswerReader::Check(request, answer);
    const bool check = quiet == QuietCheck::kAlways || (quiet == QuietCheck::kAfterExceptions && status != kOk);
    if (check && !LineStaysQuiet()) return kBadAnswer;
    return status;
}

WORD CRtuTransport::ReadOnce(BYTE node, WORD start, WORD count, WORD* values, QuietCheck quiet) {
    Frame answer;
    WORD status = Exchange(CRtuFrames::ReadRequest(node, start, count), answer, quiet);
    if (status == kOk) status = CRtuFrames::ReadValues(answer, count, values);
    // The drive may still answer this read: until then its count is not used
    // to tell the node's answers apart. A corrupted answer came whole: the
    // drive's next answer is the next request's (noise costs no count).
    if (status == kNoAnswer || status == kBadAnswer) NoteOpenRead(node, count);
    return status;
}

// A drive that works its requests in turn and has fallen behind answers a read
// only after the requests sent behind it, which meanwhile go unanswered in
// time and keep the node unsettled: the read's answer may come for as long as
// that lasts, however long ago the read itself gave up.
bool CRtuTransport::MayStillCome(const OpenRead& open, Clock::time_point now) const {
    return now < open.until || now < m_unsettledUntil[open.node];
}

void CRtuTransport::NoteOpenRead(BYTE node, WORD count) {
    const Clock::time_point now = Clock::now();
    std::erase_if(m_openReads, [&](const OpenRead& open) { return !MayStillCome(open, now); });
    const Clock::time_point until = now + kUnsettledAnswerTimes * AnswerTime(kReadRequestBytes);
    for (OpenRead& open : m_openReads) {
        if (open.node != node || open.count != count) continue;
        open.until = std::max(open.until, until);
        open.request = m_request;
        return;
    }
    m_openReads.push_back({node, count, until, m_request});
}

// The drive gave the request under way an answer that can only be one of its
// own: working its requests in turn, it has answered every earlier one before.
// Only the request's own attempts may still be answered.
void CRtuTransport::ForgetEarlierReads(BYTE node) {
    std::erase_if(m_openReads, [&](const OpenRead& open) { return open.node == node && open.request != m_request; });
}

bool CRtuTransport::IsOpenRead(BYTE node, WORD count, Clock::time_point now) const {
    return std::any_of(m_openReads.begin(), m_openReads.end(), [&](const OpenRead& open) {
        return open.node == node && open.count == count && MayStillCome(open, now);
    });
}

// The fewest registers beyond `count` that no open read of the node used, with
// the starts that cover the registers asked for: the asked ones first, then
// ending with them. None when every count up to the most is open.
void CRtuTransport::ChooseWideRead(BYTE node, WORD start, WORD count, WideRead& wide) {
    wide.chosen = true;
    const Clock::time_point now = Clock::now();
    std::erase_if(m_openReads, [&](const OpenRead& open) { return !MayStillCome(open, now); });
    for (WORD wider = static_cast<WORD>(count + 1); wider <= kMaxReadRegisters; ++wider) {
        if (IsOpenRead(node, wider, now)) continue;
        wide.count = wider;
        const unsigned extra = wider - count;
        if (start + wider - 1u <= kRegisterSpace) wide.starts.push_back(start);
        if (start >= extra) wide.starts.push_back(static_cast<WORD>(start - extra));
        return;
    }
}

// While the node is unsettled a read is made wider, so that a late answer of an
// earlier read cannot fit it; where that cannot be done, it is confirmed.
WORD CRtuTransport::ReadGuarded(BYTE node, WORD start, WORD count, WORD* values, WideRead& wide) {
    if (!m_confirming) return ReadOnce(node, start, count, values, QuietCheck::kNever);
    if (!wide.chosen) ChooseWideRead(node, start, count, wide);
    while (!wide.starts.empty()) {
        std::array<WORD, kMaxReadRegisters> buffer{};
        const WORD first = wide.starts.front();
        // Values of this count are this read's own; an exception answer has no
        // count, so it must be followed by quiet like any other.
        const WORD status = ReadOnce(node, first, wide.count, buffer.data(), QuietCheck::kAfterExceptions);
        if (status == kOk) {
            ForgetEarlierReads(node);
            std::copy_n(buffer.begin() + (start - first), count, values);
            return kOk;
        }
        if (!RefusesRegisters(status)) return status;
        wide.starts.erase(wide.starts.begin());   // refused: try the other side, then the plain read
    }
    return ReadConfirmed(node, start, count, values);
}

// The registers are read twice and count only when both answers agree.
WORD CRtuTransport::ReadConfirmed(BYTE node, WORD start, WORD count, WORD* values) {
    if (const WORD status = ReadOnce(node, start, count, values, QuietCheck::kAlways); status != kOk) return status;
    std::array<WORD, kMaxReadRegisters> again{};
    WaitForFrameGap();
    if (const WORD status = ReadOnce(node, start, count, again.data(), QuietCheck::kAlways); status != kOk) return status;
    return std::equal(again.begin(), again.begin() + count, values) ? kOk : kValueMoved;
}

// A write counts as done only on the echo of what was sent.
WORD CRtuTransport::SendEchoed(const Frame& request) {
    Frame answer;
    const WORD status = Exchange(request, answer, QuietWhileUnsettled());
    if (status != kOk) return status;
    return CRtuFrames::IsEchoOf(request, answer) ? kOk : kBadAnswer;
}

WORD CRtuTransport::ReadHoldingRegisters(BYTE node, WORD start, WORD count, WORD* values) {
    if (count == 0 || count > kMaxReadRegisters) return kInvalidArgument;
    WideRead wide;
    return WithRetries(node, kReadRequestBytes, [&] { return ReadGuarded(node, start, count, values, wide); });
}

// The answer to a single write is a copy of the request, like the line's echo
// on adapters that hear their own transmitter, so the line must be known. The
// first single write on a port that has not shown it yet reads the register
// first: its echo or its answer tells. Where only one copy came and the line is
// still not known, the same read tells afterwards whether that copy was the
// line's (no answer) or the drive's.
WORD CRtuTransport::WriteSingleRegister(BYTE node, WORD reg, WORD value) {
    const Frame request = CRtuFrames::WriteSingleRequest(node, reg, value);
    const auto learnEcho = [&] {
        WORD ignored = 0;
        ReadOnce(node, reg, 1, &ignored, QuietCheck::kNever);
        m_lastTraffic = Clock::now();
        WaitForFrameGap();
        return m_context != nullptr;
    };
    return WithRetries(node, kWriteSingleRequestBytes, [&] {
        if (m_reader.LineEcho() == CAnswerReader::Echo::kUnknown && !m_echoAsked) {
            m_echoAsked = true;
            if (!learnEcho()) return kPortError;
        }
        const WORD status = SendEchoed(request);
        if (status != kNoAnswer || !m_reader.OnlyACopyCame() || !m_context) return status;
        if (!learnEcho()) return kPortError;
        return m_reader.LineEcho() == CAnswerReader::Echo::kNo ? kOk : kNoAnswer;
    });
}

// The echo of a multiple write names start and count but not the values, so
// while the node is unsettled the write waits until it has settled.
WORD CRtuTransport::WriteMultipleRegisters(BYTE node, WORD start, WORD count, const WORD* values) {
    if (count == 0 || count > kMaxWriteRegisters) return kInvalidArgument;
    const Frame request = CRtuFrames::WriteMultipleRequest(node, start, count, values);
    return WithRetries(node, request.size() + kCrcBytes, [&] {
        if (m_confirming && IsUnsettled(node)) {
            if (DropUntilQuiet(m_unsettledUntil[node], m_wire.FrameGap(), kUnsettledAnswerTimes * AnswerTime(request.size())) > 0)
                DropUntilQuiet(Clock::now(), AnswerTime(request.size()), kUnsettledAnswerTimes * AnswerTime(request.size()));
            if (!m_context) return kPortError;
        }
        return SendEchoed(request);
    });
}

WORD CRtuTransport::Transact(BYTE node, BYTE function, const std::vector<BYTE>& data, std::vector<BYTE>& answer) {
    if (function == 0 || (function & CUserFrame::kExceptionFlag) || data.size() > CUserFrame::kMaxData)
        return kInvalidArgument;
    const Frame request = CUserFrame::Build(node, function, data);
    return WithRetries(node, request.size() + kCrcBytes, [&] {
        Frame frame;
        if (const WORD status = Exchange(request, frame, QuietWhileUnsettled()); status != kOk) return status;
        if (frame.size() < CUserFrame::kHeaderBytes + kCrcBytes) return kBadAnswer;
        answer.assign(frame.begin() + CUserFrame::kHeaderBytes, frame.end() - kCrcBytes);
        return kOk;
    });
}
