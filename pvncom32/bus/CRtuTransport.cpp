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
constexpr std::size_t kWriteMultipleBaseBytes = 9;
// Silence inside an answer that still counts as the same answer: USB serial
// adapters deliver in bursts some milliseconds apart.
constexpr auto kMinByteTimeOut = std::chrono::milliseconds(50);
constexpr auto kAwakeGap = std::chrono::microseconds(100);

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

// Before a request: the frame gap after the last traffic, and input dropped. After
// a failed attempt the line is read until it has been quiet for the gap (the rest
// of a garbled frame, a late answer coming in); a node that missed an answer is
// given until its unsettled time to send it, which is read and dropped too.
void CRtuTransport::PrepareAttempt(BYTE node, std::size_t requestBytes, bool afterFailure) {
    const Clock::time_point unsettled = m_unsettledUntil[node];
    if (afterFailure || Clock::now() < unsettled)
        DropUntilQuiet(std::max(unsettled, m_lastTraffic + m_wire.FrameGap()), AnswerTime(requestBytes));
    else
        WaitForFrameGap();
    if (!m_context) return;
    tcflush(modbus_get_socket(m_context.get()), TCIFLUSH);   // a late answer to an earlier request
    SetTimeOut(modbus_set_response_timeout, m_context.get(), AnswerTime(requestBytes));
}

void CRtuTransport::WaitForFrameGap() {
    // The caller's thread may wake from a sleep some 100 us late (timer slack);
    // the last stretch of the gap is waited out awake.
    const auto due = m_lastTraffic + m_wire.FrameGap();
    std::this_thread::sleep_until(due - kAwakeGap);
    while (Clock::now() < due) {}
}

// Reads and drops input until the moment has passed and the line has been quiet
// for the frame gap since the last byte; a line that never falls silent is left
// after `longest` more.
void CRtuTransport::DropUntilQuiet(Clock::time_point notBefore, Clock::duration longest) {
    const int fd = modbus_get_socket(m_context.get());
    const Clock::time_point giveUp = std::max(notBefore, Clock::now()) + longest;
    Clock::time_point lastByte = m_lastTraffic;
    for (;;) {
        const Clock::time_point now = Clock::now();
        const Clock::time_point due = std::max(notBefore, lastByte + m_wire.FrameGap());
        if (now >= due || now >= giveUp) break;
        const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(std::min(due, giveUp) - now);
        const timespec timeout{static_cast<time_t>(wait.count() / 1000000000), static_cast<long>(wait.count() % 1000000000)};
        pollfd entry{fd, POLLIN, 0};
        const int ready = ppoll(&entry, 1, &timeout, nullptr);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;   // quiet so far, or a signal: look at the time again
        BYTE dropped[256];
        const ssize_t got = read(fd, dropped, sizeof(dropped));
        if (got > 0) {
            lastByte = Clock::now();
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            Close();   // the port went away; the attempt reports it
            return;
        }
    }
    m_lastTraffic = std::max(m_lastTraffic, lastByte);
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
    WORD status = kNoAnswer;
    bool anyFailed = false;
    for (WORD sent = 0; sent < m_attempts; ++sent) {
        PrepareAttempt(node, requestBytes, anyFailed);
        if (!m_context) return kPortError;
        modbus_set_slave(m_context.get(), node);
        status = attempt();
        m_lastTraffic = Clock::now();
        if (status == kPortError) Close();
        if (!IsRetryable(status)) break;
        anyFailed = true;
    }
    // An attempt that failed may still be answered, and so may the one sent after
    // it whose answer was taken from the earlier one.
    if (anyFailed) m_unsettledUntil[node] = m_lastTraffic + AnswerTime(requestBytes);
    return status;
}

WORD CRtuTransport::ReadHoldingRegisters(BYTE node, WORD start, WORD count, WORD* values) {
    if (count == 0 || count > kMaxReadRegisters) return kInvalidArgument;
    return WithRetries(node, kReadRequestBytes, [&] {
        const int read = modbus_read_registers(m_context.get(), start, count, values);
        return read == count ? kOk : read == -1 ? StatusOfLastError(errno) : kBadAnswer;
    });
}

WORD CRtuTransport::WriteSingleRegister(BYTE node, WORD reg, WORD value) {
    return WithRetries(node, kWriteSingleRequestBytes, [&] {
        return modbus_write_register(m_context.get(), reg, value) == 1 ? kOk : StatusOfLastError(errno);
    });
}

WORD CRtuTransport::WriteMultipleRegisters(BYTE node, WORD start, WORD count, const WORD* values) {
    if (count == 0 || count > kMaxWriteRegisters) return kInvalidArgument;
    return WithRetries(node, kWriteMultipleBaseBytes + 2u * count, [&] {
        const int written = modbus_write_registers(m_context.get(), start, count, values);
        return written == count ? kOk : written == -1 ? StatusOfLastError(errno) : kBadAnswer;
    });
}

WORD CRtuTransport::Transact(BYTE node, BYTE function, const std::vector<BYTE>& data, std::vector<BYTE>& answer) {
    if (function == 0 || (function & CUserFrame::kExceptionFlag) || data.size() > CUserFrame::kMaxData)
        return kInvalidArgument;
    const std::vector<BYTE> request = CUserFrame::Build(node, function, data);
    return WithRetries(node, request.size() + CUserFrame::kCrcBytes, [&] {
        if (modbus_send_raw_request(m_context.get(), request.data(), static_cast<int>(request.size())) == -1)
            return StatusOfLastError(errno);
        return ReceiveUserAnswer(node, function, request.size() + CUserFrame::kCrcBytes, answer);
    });
}

WORD CRtuTransport::ReceiveUserAnswer(BYTE node, BYTE function, std::size_t requestBytes, std::vector<BYTE>& answer) {
    std::vector<BYTE> frame;
    const auto firstWait = std::chrono::milliseconds(m_timeOutMs) + m_wire.Frame(requestBytes);
    WORD status = ReadUntil(frame, CUserFrame::kHeaderBytes, firstWait) ? kOk : kNoAnswer;
    if (status == kOk) {
        const std::size_t total = CUserFrame::TotalLength(frame.data(), frame.size());
        if (!ReadUntil(frame, total, m_byteTimeOut)) status = kBadAnswer;
    }
    if (status != kOk) return frame.empty() && IsOpen() ? kNoAnswer : IsOpen() ? kBadAnswer : kPortError;
    if (!CModbusCrc::Check(frame.data(), frame.size())) return kBadCrc;
    if (frame[0] != node) return kBadAnswer;
    if (frame[1] == (function | CUserFrame::kExceptionFlag)) return StatusOfException(frame[2]);
    if (frame[1] != function) return kBadAnswer;
    answer.assign(frame.begin() + CUserFrame::kHeaderBytes, frame.end() - CUserFrame::kCrcBytes);
    return kOk;
}

// Reads until the buffer holds `wanted` bytes; the first byte may take
// firstWait, each later one the byte time-out. false on silence or port failure
// (the port is then closed).
bool CRtuTransport::ReadUntil(std::vector<BYTE>& buffer, std::size_t wanted, Clock::duration firstWait) {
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
