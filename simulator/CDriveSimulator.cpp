#include "CDriveSimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "CModbusCrc.h"
#include "CRegisterFunctions.h"
#include "CRegisterMapLoader.h"
#include "CRequestFramer.h"
#include "CWireTime.h"

namespace {
// Bytes that stay incomplete this long are taken as all there is.
constexpr int kSilenceMs = 20;
constexpr std::uint8_t kBroadcast = 0;
constexpr std::uint8_t kIllegalFunction = 1;
constexpr std::size_t kMinFrame = 4;   // node, function, CRC
} // namespace

CDriveSimulator::CDriveSimulator() { CRegisterFunctions::AddTo(m_functions); }

CSimulatedDrive& CDriveSimulator::AddDrive(std::uint16_t node, std::uint16_t driveType, CRegisterMap registers) {
    std::lock_guard lock(m_drivesLock);
    auto& slot = m_drives[node];
    slot = std::make_unique<CSimulatedDrive>(node, driveType, std::move(registers));
    return *slot;
}

CSimulatedDrive& CDriveSimulator::AddDrive(std::uint16_t node, std::uint16_t driveType) {
    return AddDrive(node, driveType, CRegisterMapLoader::BuiltIn(driveType, CRegisterMapLoader::DefaultModel(driveType)));
}

CSimulatedDrive* CDriveSimulator::Drive(std::uint16_t node) {
    std::lock_guard lock(m_drivesLock);
    const auto it = m_drives.find(node);
    return it == m_drives.end() ? nullptr : it->second.get();
}

CDriveSimulator::Statistics CDriveSimulator::Stats() const {
    return {m_requests, m_answers, m_badFrames, Clock::duration(m_longestPause.load())};
}

bool CDriveSimulator::Start(int comNumber, const std::string& portsFolder, std::string& error) {
    Stop();
    if (!m_terminal.Open(error) || !m_terminal.Link(portsFolder + "/COM" + std::to_string(comNumber), error)) {
        m_terminal.Close();
        return false;
    }
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        m_terminal.Close();
        return false;
    }
    m_thread = std::jthread([this](std::stop_token stop) { Loop(stop); });
    return true;
}

void CDriveSimulator::Stop() {
    if (m_thread.joinable()) {
        m_thread.request_stop();
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = write(m_wake[1], &wake, 1);
        m_thread.join();
    }
    m_handBack.Stop();   // after the loop, which may still hand it bytes
    for (int& fd : m_wake) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    m_terminal.Close();
}

void CDriveSimulator::Loop(std::stop_token stop) {
    prctl(PR_SET_TIMERSLACK, 1UL);   // pacing needs sleeps close to the microsecond
    CRequestFramer framer(m_functions);
    // Bytes the echo took in while an answer was held back: requests that came
    // meanwhile, worked in turn after it.
    const auto handleReadAhead = [this, &framer] {
        while (!m_readAhead.empty()) {
            const std::vector<std::uint8_t> ahead = std::exchange(m_readAhead, {});
            framer.Append(ahead.data(), ahead.size());
            for (std::vector<std::uint8_t> frame; framer.Next(frame);) Handle(frame, m_readAheadAt);
        }
    };
    while (!stop.stop_requested()) {
        pollfd fds[2] = {{m_terminal.MasterFd(), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        const int ready = poll(fds, 2, framer.HasPartial() || m_echoLine.HasPartial() ? kSilenceMs : -1);
        if (stop.stop_requested()) break;
        if (ready == 0) {
            if (const std::vector<std::uint8_t> rest = m_echoLine.Flush(); !rest.empty())
                WriteAll(rest.data(), rest.size());
            if (framer.HasPartial()) Handle(framer.TakePartial(), Clock::now());
            handleReadAhead();
            continue;
        }
        if (ready < 0 || !(fds[0].revents & POLLIN)) {
            if (ready < 0 && errno != EINTR) break;
            continue;
        }
        std::uint8_t chunk[512];
        const ssize_t got = read(m_terminal.MasterFd(), chunk, sizeof(chunk));
        if (got <= 0) continue;
        const Clock::time_point received = Clock::now();
        EchoOf(chunk, static_cast<std::size_t>(got));
        framer.Append(chunk, static_cast<std::size_t>(got));
        for (std::vector<std::uint8_t> frame; framer.Next(frame);) Handle(frame, received);
        handleReadAhead();
    }
}

void CDriveSimulator::SetRequestObserver(RequestObserver observer) {
    std::lock_guard lock(m_observerLock);
    m_requestObserver = std::move(observer);
}

void CDriveSimulator::Handle(const std::vector<std::uint8_t>& frame, Clock::time_point received) {
    if (frame.size() < kMinFrame || !CModbusCrc::Check(frame.data(), frame.size())) {
        ++m_badFrames;
        return;
    }
    ++m_requests;
    {
        std::lock_guard lock(m_observerLock);
        if (m_requestObserver) m_requestObserver(std::vector<std::uint8_t>(frame.begin(), frame.end() - 2));
    }
    const CFunctionTable::Bytes request(frame.begin() + 1, frame.end() - 2);
    if (frame[0] == kBroadcast) {
        Broadcast(request);   // writes to every drive, answered by none
        return;
    }
    CSimulatedDrive* drive = Drive(frame[0]);
    if (!drive) return;
    const std::optional<CFaultInjector::Fault> fault = m_faults.Take(frame[0], frame[1]);
    if (fault && fault->kind == CFaultInjector::Kind::NoAnswer) return;
    // Taken before the drive works the request: its answer to a switch of the
    // link's speed goes at the speed the request came at.
    const unsigned long pacing = m_pacingBaud;
    const CFunctionTable::Bytes answer = fault && fault->kind == CFaultInjector::Kind::Exception
                                             ? CFunctionTable::ExceptionAnswer(request[0], fault->exceptionCode)
                                             : AnswerOf(*drive, request);
    if (answer.empty() || (fault && fault->kind == CFaultInjector::Kind::AnswerLost)) return;
    std::vector<std::uint8_t> reply(1 + answer.size());
    reply[0] = frame[0];
    std::copy(answer.begin(), answer.end(), reply.begin() + 1);
    CModbusCrc::Append(reply);
    if (fault && fault->kind == CFaultInjector::Kind::BadCrc) reply.back() ^= 0xFF;

    // A drive works its requests in turn: one that came while it was still
    // busy with an earlier one is begun once that one's answer went out.
    Clock::time_point due = received;
    if (const unsigned long baud = pacing; baud != 0) {
        const CWireTime wire(baud);
        due = std::max(received + wire.Frame(frame.size()), m_lastAnswer) + wire.FrameGap() + wire.Frame(reply.size());
    } else {
        due = std::max(received, m_lastAnswer);
        // An answer of the request's length (a copy: a single write's) comes no
        // sooner than a drive could send it at the line's baud rate, the request
        // and the answer on the wire: the program tells the line's echo from it so.
        if (const unsigned long baud = reply.size() == frame.size() ? m_terminal.BaudRate() : 0; baud != 0) {
            const CWireTime wire(baud);
            due = std::max(due, received + wire.Frame(frame.size()) + wire.FrameGap() + wire.Frame(reply.size()));
        }
    }
    if (fault && fault->kind == CFaultInjector::Kind::Slow) due += fault->delay;
    if (fault && fault->kind == CFaultInjector::Kind::Stray) {
        // The stray bytes go out right after the request (and the line's echo), then a silence.
        if (!WriteAll(fault->stray.data(), fault->stray.size())) return;
        due = std::max(due, Clock::now() + fault->delay);
    }
    if (!WaitUntil(due)) return;
    if (fault && fault->kind == CFaultInjector::Kind::Trickle) {
        // One byte at a time, each due the pause after the one before it was
        // due: a thread held off sends what is overdue at once, and the pauses
        // the line saw are those of the schedule or of the holding off.
        m_longestPause = Clock::duration::max().count();
        const Clock::time_point start = Clock::now();
        Clock::time_point last = start;
        Clock::duration longest{};
        for (std::size_t i = 0; i < reply.size(); ++i) {
            if ((i > 0 && !WaitUntil(start + static_cast<Clock::rep>(i) * fault->delay)) || !WriteAll(&reply[i], 1))
                return;
            const Clock::time_point now = Clock::now();
            if (i > 0) longest = std::max(longest, now - last);
            last = now;
        }
        m_longestPause = longest.count();
        ++m_answers;
        m_lastAnswer = Clock::now();
        return;
    }
    if (fault && fault->kind == CFaultInjector::Kind::Gap) {
        // The first half, a pause, then the rest: one answer in two bursts.
        const std::size_t half = reply.size() / 2;
        m_longestPause = Clock::duration::max().count();
        if (!WriteAll(reply.data(), half)) return;
        const Clock::time_point first = Clock::now();
        if (!WaitUntil(first + fault->delay)) return;
        m_longestPause = (Clock::now() - first).count();
        reply.erase(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(half));
    }
    Send(std::move(reply));
}

CFunctionTable::Bytes CDriveSimulator::AnswerOf(CSimulatedDrive& drive, const CFunctionTable::Bytes& request) {
    const CFunctionTable::Function* function = m_functions.Find(request[0]);
    return function ? function->handler(drive, request) : CFunctionTable::ExceptionAnswer(request[0], kIllegalFunction);
}

void CDriveSimulator::Broadcast(const CFunctionTable::Bytes& request) {
    std::vector<CSimulatedDrive*> drives;
    {
        std::lock_guard lock(m_drivesLock);
        for (auto& [node, drive] : m_drives) drives.push_back(drive.get());
    }
    for (CSimulatedDrive* drive : drives) AnswerOf(*drive, request);
}

bool CDriveSimulator::WaitUntil(Clock::time_point moment) {
    // Long waits sleep on the wake pipe so Stop ends them; the last stretch is
    // a plain sleep, which with the small timer slack lands within microseconds.
    // In echo mode the line's echo goes on meanwhile, as an adapter's does
    // whatever the drive is doing: what the master sends is echoed at once and
    // kept for the drive.
    constexpr auto kPlainSleep = std::chrono::milliseconds(2);
    for (auto left = moment - Clock::now(); left > kPlainSleep; left = moment - Clock::now()) {
        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {m_terminal.MasterFd(), POLLIN, 0}};
        const nfds_t watched = Echoes() ? 2 : 1;
        const int ready = poll(
            fds, watched,
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left - kPlainSleep).count()) + 1);
        if (ready > 0 && (fds[0].revents & POLLIN)) return false;
        if (ready > 0 && watched == 2 && (fds[1].revents & POLLIN)) {
            std::uint8_t chunk[512];
            const ssize_t got = read(m_terminal.MasterFd(), chunk, sizeof(chunk));
            if (got <= 0) continue;
            if (m_readAhead.empty()) m_readAheadAt = Clock::now();
            EchoOf(chunk, static_cast<std::size_t>(got));
            m_readAhead.insert(m_readAhead.end(), chunk, chunk + got);
        }
    }
    constexpr auto kSpin = std::chrono::microseconds(200);   // a sleeping thread wakes this late
    std::this_thread::sleep_until(moment - kSpin);
    while (Clock::now() < moment) {}
    return true;
}

void CDriveSimulator::Send(std::vector<std::uint8_t> frame) {
    if (WriteAll(frame.data(), frame.size())) ++m_answers;
    m_lastAnswer = Clock::now();
}

void CDriveSimulator::EchoOf(const std::uint8_t* data, std::size_t length) {
    const std::vector<std::uint8_t> back = m_echoLine.Heard(data, length);
    if (!back.empty()) WriteAll(back.data(), back.size());
}

bool CDriveSimulator::WriteAll(const std::uint8_t* data, std::size_t length) {
    return m_handBack.Hold(data, length) || WriteNow(data, length);
}

bool CDriveSimulator::WriteNow(const std::uint8_t* data, std::size_t length) {
    std::size_t sent = 0;
    while (sent < length) {
        const ssize_t written = write(m_terminal.MasterFd(), data + sent, length - sent);
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EAGAIN) {
            pollfd out{m_terminal.MasterFd(), POLLOUT, 0};
            poll(&out, 1, kSilenceMs);
        } else if (written < 0 && errno != EINTR) {
            return false;
        }
    }
    return true;
}

void CDriveSimulator::FollowLinkSpeed(unsigned long baudRate) {
    unsigned long paced = m_pacingBaud;
    while (paced != 0 && !m_pacingBaud.compare_exchange_weak(paced, baudRate)) {}
}
