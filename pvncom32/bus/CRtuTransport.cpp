#include "CRtuTransport.h"

#include <modbus.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "CBusSettingsCheck.h"
#include "CRtuFrames.h"
#include "CommStatus.h"

using namespace pvn::comm;

namespace {
// The caller's thread may wake from a sleep some 100 us late (timer slack):
// the last stretch of a wait is waited out awake.
constexpr auto kAwakeGap = std::chrono::microseconds(100);
}   // namespace

void CRtuTransport::ContextDeleter::operator()(_modbus* context) const {
    modbus_close(context);
    modbus_free(context);
}

CRtuTransport::CRtuTransport() = default;
CRtuTransport::~CRtuTransport() = default;

WORD CRtuTransport::Open(const std::string& devicePath, const CBusSettings& settings) {
    Close();
    const int stopBits = settings.GetStopBits() == CBusSettingsCheck::kStopBitsTwo ? 2 : 1;
    const CWireTime wire(settings.GetBaudRate(), settings.GetByteSize(), settings.GetParity(),
                         static_cast<unsigned>(stopBits));
    if (m_line) {
        m_lineOpen = true;
        m_master.Opened(wire, devicePath == m_devicePath);
        m_devicePath = devicePath;
        return kOk;
    }
    const char parity = settings.GetParity() == CBusSettingsCheck::kParityOdd    ? 'O'
                        : settings.GetParity() == CBusSettingsCheck::kParityEven ? 'E'
                                                                                 : 'N';
    std::unique_ptr<_modbus, ContextDeleter> context(
        modbus_new_rtu(devicePath.c_str(), static_cast<int>(settings.GetBaudRate()), parity, settings.GetByteSize(), stopBits));
    if (!context) return kPortOpenFailed;
    modbus_set_error_recovery(context.get(), MODBUS_ERROR_RECOVERY_NONE);
    if (modbus_connect(context.get()) == -1) return errno == EBUSY ? kPortInUse : kPortOpenFailed;
    // The port is this program's alone while it is open, as serial tools hold
    // theirs: another program on the same adapter would take the answers meant
    // for this one. A lock tells programs that look for it (a second copy of
    // this one); exclusive mode keeps others from opening it at all.
    const int fd = modbus_get_socket(context.get());
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? kPortInUse : kPortOpenFailed;
    ioctl(fd, TIOCEXCL);
    if (settings.GetFlowControl() == CBusSettingsCheck::kFlowRtsCts) {
        termios line{};
        if (tcgetattr(fd, &line) == 0) {
            line.c_cflag |= CRTSCTS;
            tcsetattr(fd, TCSANOW, &line);
        }
    }
    m_context = std::move(context);
    // Whether the line echoes is learnt anew. The drives on another port are
    // other drives; on the same port a drive may still answer what was asked
    // before it closed.
    m_master.Opened(wire, devicePath == m_devicePath);
    m_devicePath = devicePath;
    return kOk;
}

void CRtuTransport::Close() {
    m_context.reset();
    m_lineOpen = false;
}

void CRtuTransport::UseLine(ILinePort* line) {
    Close();
    m_line = line;
    m_devicePath.clear();
}

bool CRtuTransport::WaitForInput(Clock::time_point until) {
    if (m_line) return m_line->WaitForInput(until);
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
    if (m_line) return m_line->Read(buffer, most);
    const ssize_t got = read(modbus_get_socket(m_context.get()), buffer, most);
    if (got > 0) return static_cast<long>(got);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    return -1;
}

WORD CRtuTransport::StatusOfLastError(int error) {
    if (error > MODBUS_ENOBASE && error <= EMBXGTAR)
        return CRtuFrames::StatusOfException(static_cast<BYTE>(error - MODBUS_ENOBASE));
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

WORD CRtuTransport::Send(const std::vector<BYTE>& request) {
    if (m_line) return m_line->Send(request);
    if (modbus_send_raw_request(m_context.get(), request.data(), static_cast<int>(request.size())) == -1)
        return StatusOfLastError(errno);
    return kOk;
}

// The thread sleeps with the least timer slack, so that it wakes when asked
// rather than up to the default 50 us later (at 115200 baud the frame gap is
// 300 us), and waits the last stretch out awake; its own slack is kept for
// the rest of its work.
void CRtuTransport::SleepUntil(Clock::time_point moment) {
    if (m_line) return m_line->SleepUntil(moment);
    if (moment - kAwakeGap > Clock::now()) {
        const int slack = prctl(PR_GET_TIMERSLACK);
        if (slack > 1) prctl(PR_SET_TIMERSLACK, 1UL);
        std::this_thread::sleep_until(moment - kAwakeGap);
        if (slack > 1) prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack));
    }
    while (Clock::now() < moment) {}
}
