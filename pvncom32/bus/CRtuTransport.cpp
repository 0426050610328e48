#include "CRtuTransport.h"

#include <modbus.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "CBusSettingsCheck.h"
#include "CModbusCrc.h"
#include "CUserFrame.h"
#include "CommStatus.h"

using namespace pvn::comm;

namespace {
constexpr BYTE kParityOdd = 1;
constexpr BYTE kParityEven = 2;
constexpr BYTE kStopBitsTwo = 2;
constexpr std::size_t kReadRequestBytes = 8;
constexpr std::size_t kWriteSingleRequestBytes = 8;
// Silence inside an answer that still counts as the same answer: USB serial
// adapters deliver in bursts some milliseconds apart.
constexpr auto kMinByteTimeOut = std::chrono::milliseconds(50);
constexpr auto kAwakeGap = std::chrono::microseconds(100);
// How long the line must stay quiet after an answer from an unsettled node, at
// least: the real answer behind a late one taken in its place comes at once
// from a drive that works its requests in turn.
constexpr auto kQuietCheck = std::chrono::milliseconds(20);
constexpr BYTE kReadFunction = 3;
constexpr BYTE kWriteSingleFunction = 6;
constexpr BYTE kWriteMultipleFunction = 16;
constexpr BYTE kExceptionFlag = 0x80;
constexpr std::size_t kHeadBytes = 2;    // node, function
constexpr std::size_t kCrcBytes = 2;
constexpr std::size_t kEchoBytes = 6;    // node, function, register or start, value or count

constexpr BYTE HighByte(WORD word) { return static_cast<BYTE>(word >> 8); }
constexpr BYTE LowByte(WORD word) { return static_cast<BYTE>(word & 0xFF); }

// Length of an answer frame by its function code when the code alone fixes it;
// 0 when a byte count follows the code (reads, services).
std::size_t FixedFrameLength(BYTE function) {
    if (function & kExceptionFlag) return kHeadBytes + 1 + kCrcBytes;
    switch (function) {
    case 5:
    case kWriteSingleFunction:
    case 15:
    case kWriteMultipleFunction: return kEchoBytes + kCrcBytes;
    default: return 0;
    }
}

WORD StatusOfException(int code) {
    switch (code) {
    case MODBUS_EXCEPTION_ILLEGAL_FUNCTION: return kIllegalFunction;
    case MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS: return kIllegalAddress;
    case MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE: return kIllegalValue;
    case MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE:
    case MODBUS_EXCEPTION_NEGATIVE_ACKNOWLEDGE:
    case MODBUS_EXCEPTION_MEMORY_PARITY: return kDeviceFailure;
    case MODBUS_EXCEPTION_ACKNOWLEDGE:
    case MODBUS_EXCEPTION_SLAVE_OR_SERVER_BUSY: return kDriveBusy;
    case MODBUS_EXCEPTION_GATEWAY_PATH:
    case MODBUS_EXCEPTION_GATEWAY_TARGET: return kNoAnswer;
    default: return kBadAnswer;
    }
}

bool IsRetryable(WORD status) { return status == kNoAnswer || status == kBadCrc || status == kBadAnswer; }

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
    m_byteTimeOut = std::max<Clock::duration>(kMinByteTimeOut, m_wire.Characters(4));
    SetTimeOut(modbus_set_byte_timeout, context.get(), m_byteTimeOut);
    m_context = std::move(context);
    m_lastTraffic = Clock::now();
    // A line opened afresh starts settled; whatever it still brings in is
    // dropped before the first request and resynchronises it.
    m_unsettledUntil.fill({});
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
bool CRtuTransport::LineStaysQuiet() {
    const Clock::duration window = std::max<Clock::duration>(kQuietCheck, 2 * m_wire.FrameGap());
    if (DropUntilQuiet(Clock::now(), window, kUnsettledAnswerTimes * window) == 0) return true;
    m_resyncDue = true;
    m_resyncQuiet = std::max(m_resyncQuiet, window);
    return false;
}

WORD CRtuTransport::StatusOfLastError(int error) {
    if (error > MODBUS_ENOBASE && error <= EMBXGTAR) return StatusOfException(error - MODBUS_ENOBASE);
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
    m_confirming = IsUnsettled(node);
    WORD status = kNoAnswer;
    for (WORD sent = 0; sent < m_attempts; ++sent) {
        PrepareAttempt(node, requestBytes);
        if (!m_context) return kPortError;
        status = attempt();
        m_lastTraffic = Clock::now();
        if (status == kPortError) Close();
        if (!IsRetryable(status)) break;
        // The drive may still answer this attempt: later, or after the line's next request.
        m_resyncDue = true;
        m_resyncQuiet = std::max(m_resyncQuiet, ResyncQuiet(requestBytes));
        m_unsettledUntil[node] = m_lastTraffic + kUnsettledAnswerTimes * AnswerTime(requestBytes);
    }
    return status;
}

WORD CRtuTransport::Exchange(const Frame& request, Frame& answer) {
    if (modbus_send_raw_request(m_context.get(), request.data(), static_cast<int>(request.size())) == -1)
        return StatusOfLastError(errno);
    const WORD received = ReceiveFrame(request.size() + kCrcBytes, answer);
    m_lastTraffic = Clock::now();
    if (received != kOk) return received;
    const BYTE node = request[0];
    if (m_confirming && !LineStaysQuiet()) return kBadAnswer;
    if (answer[0] != node) return kBadAnswer;
    if (answer[1] == (request[1] | kExceptionFlag)) return StatusOfException(answer[2]);
    return answer[1] == request[1] ? kOk : kBadAnswer;
}

// Reads one whole answer frame: its length follows from the function code (and
// the byte count after it), so a frame of another request is read whole too.
WORD CRtuTransport::ReceiveFrame(std::size_t requestBytes, Frame& frame) {
    frame.clear();
    const auto failed = [&] { return !IsOpen() ? kPortError : frame.empty() ? kNoAnswer : kBadAnswer; };
    if (!ReadUntil(frame, kHeadBytes, AnswerTime(requestBytes))) return failed();
    std::size_t total = FixedFrameLength(frame[1]);
    if (total == 0) {
        if (!ReadUntil(frame, kHeadBytes + 1, m_byteTimeOut)) return failed();
        total = kHeadBytes + 1 + frame[kHeadBytes] + kCrcBytes;
    }
    if (!ReadUntil(frame, total, m_byteTimeOut)) return failed();
    return CModbusCrc::Check(frame.data(), frame.size()) ? kOk : kBadCrc;
}

// Reads until the buffer holds `wanted` bytes; the first byte may take
// firstWait, each later one the byte time-out. false on silence or port failure
// (the port is then closed).
bool CRtuTransport::ReadUntil(Frame& buffer, std::size_t wanted, Clock::duration firstWait) {
    const int fd = modbus_get_socket(m_context.get());
    while (buffer.size() < wanted) {
        const auto wait = buffer.empty() ? firstWait : m_byteTimeOut;
        pollfd entry{fd, POLLIN, 0};
        const int ready = poll(&entry, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
        if (ready == 0) return false;
        if (ready < 0 && errno == EINTR) continue;
        BYTE chunk[256];
        const ssize_t got = ready < 0 ? -1 : read(fd, chunk, std::min(sizeof(chunk), wanted - buffer.size()));
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (got <= 0) {
            Close();
            return false;
        }
        buffer.insert(buffer.end(), chunk, chunk + got);
    }
    return true;
}

WORD CRtuTransport::ReadOnce(BYTE node, WORD start, WORD count, WORD* values) {
    const Frame request{node, kReadFunction, HighByte(start), LowByte(start), HighByte(count), LowByte(count)};
    Frame answer;
    if (const WORD status = Exchange(request, answer); status != kOk) return status;
    if (answer.size() != kHeadBytes + 1 + 2u * count + kCrcBytes || answer[kHeadBytes] != 2 * count) return kBadAnswer;
    for (WORD i = 0; i < count; ++i)
        values[i] = static_cast<WORD>(answer[kHeadBytes + 1 + 2 * i] << 8 | answer[kHeadBytes + 2 + 2 * i]);
    return kOk;
}

// While the node is unsettled an answer may be a late one of an earlier read:
// the registers are read once more and count only when both answers agree.
WORD CRtuTransport::ReadConfirmed(BYTE node, WORD start, WORD count, WORD* values) {
    if (const WORD status = ReadOnce(node, start, count, values); status != kOk || !m_confirming) return status;
    std::vector<WORD> again(count);
    WaitForFrameGap();
    if (const WORD status = ReadOnce(node, start, count, again.data()); status != kOk) return status;
    return std::equal(again.begin(), again.end(), values) ? kOk : kBadAnswer;
}

// A write counts as done only on the echo of what was sent.
WORD CRtuTransport::SendEchoed(const Frame& request, std::size_t echoBytes) {
    Frame answer;
    if (const WORD status = Exchange(request, answer); status != kOk) return status;
    const bool echoed = answer.size() == echoBytes + kCrcBytes && std::equal(request.begin(), request.begin() + static_cast<std::ptrdiff_t>(echoBytes), answer.begin());
    return echoed ? kOk : kBadAnswer;
}

WORD CRtuTransport::ReadHoldingRegisters(BYTE node, WORD start, WORD count, WORD* values) {
    if (count == 0 || count > kMaxReadRegisters) return kInvalidArgument;
    return WithRetries(node, kReadRequestBytes, [&] { return ReadConfirmed(node, start, count, values); });
}

WORD CRtuTransport::WriteSingleRegister(BYTE node, WORD reg, WORD value) {
    const Frame request{node, kWriteSingleFunction, HighByte(reg), LowByte(reg), HighByte(value), LowByte(value)};
    return WithRetries(node, kWriteSingleRequestBytes, [&] { return SendEchoed(request, kEchoBytes); });
}

// The echo of a multiple write names start and count but not the values, so
// while the node is unsettled the write waits until it has settled.
WORD CRtuTransport::WriteMultipleRegisters(BYTE node, WORD start, WORD count, const WORD* values) {
    if (count == 0 || count > kMaxWriteRegisters) return kInvalidArgument;
    Frame request{node, kWriteMultipleFunction, HighByte(start), LowByte(start), HighByte(count), LowByte(count),
                  static_cast<BYTE>(2 * count)};
    for (WORD i = 0; i < count; ++i) {
        request.push_back(HighByte(values[i]));
        request.push_back(LowByte(values[i]));
    }
    return WithRetries(node, request.size() + kCrcBytes, [&] {
        if (m_confirming && IsUnsettled(node)) {
            if (DropUntilQuiet(m_unsettledUntil[node], m_wire.FrameGap(), kUnsettledAnswerTimes * AnswerTime(request.size())) > 0)
                DropUntilQuiet(Clock::now(), AnswerTime(request.size()), kUnsettledAnswerTimes * AnswerTime(request.size()));
            if (!m_context) return kPortError;
        }
        return SendEchoed(request, kEchoBytes);
    });
}

WORD CRtuTransport::Transact(BYTE node, BYTE function, const std::vector<BYTE>& data, std::vector<BYTE>& answer) {
    if (function == 0 || (function & CUserFrame::kExceptionFlag) || data.size() > CUserFrame::kMaxData)
        return kInvalidArgument;
    const Frame request = CUserFrame::Build(node, function, data);
    return WithRetries(node, request.size() + kCrcBytes, [&] {
        Frame frame;
        if (const WORD status = Exchange(request, frame); status != kOk) return status;
        if (frame.size() < CUserFrame::kHeaderBytes + kCrcBytes) return kBadAnswer;
        answer.assign(frame.begin() + CUserFrame::kHeaderBytes, frame.end() - kCrcBytes);
        return kOk;
    });
}
