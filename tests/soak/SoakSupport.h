#pragma once
// What the soak's profiles share: its settings, the bus's timing it counts on,
// the program's memory, the parameters the user types into, the browser's part
// in committing an edit, and the counters and watches of a run.
#include <malloc.h>
#include <unistd.h>
#include <QLabel>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CDriveReconnection.h"
#include "CErrorStorage.h"
#include "CLineHealth.h"
#include "CParameter.h"
#include "CProgressDlg.h"
#include "CommStatus.h"
#include "IMonitorUpdateListener.h"
#include "OnlineFixture.h"
#include "QtText.h"
#include "SilentCommitHost.h"

namespace soak {
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Kind = CFaultInjector::Kind;

inline constexpr int kTimeOutMs = 300;
inline constexpr int kRetries = 2;
inline constexpr int kStatusRateMs = 100;
inline constexpr auto kOperationEvery = 100ms;
inline constexpr std::size_t kParameters = 8;
inline constexpr WORD kExtendedSetRegister = 1611;
inline constexpr WORD kReadOnlyRegister = 2200;
// The program sees the drive lost when three operations on its node (of any
// thread) got no usable answer, most of its operations failing, for as long as
// three unanswered ones take (a garbling drive's operations fail sooner, and
// take that long); the request in flight when the drive went may fail first.
// Each failing request takes its attempts, each an answer time-out and its wire
// time, with half as much again for a loaded machine. A shorter silence is a
// passing fault. A drive that answers late, or with a mix of faults, is lost
// once its operations have failed for CLineHealth::kLateLostTimes times as long
// as that: a burst of late answers followed by answers in time is no outage.
// A drive that answered late is silent once nothing of it came for as long as
// three unanswered operations take.
inline constexpr auto kFailingRequest = kRetries * 3 * std::chrono::milliseconds(kTimeOutMs + 10) / 2;
inline constexpr auto kNoticeAfter = 3 * kFailingRequest + std::chrono::milliseconds(kStatusRateMs);
inline constexpr auto kLostDriveTime = 3 * kRetries * std::chrono::milliseconds(kTimeOutMs);
// The most a single slow answer, or each of a run of them, is delayed (the soak
// adds 100-1,000 ms).
inline constexpr auto kSlowestSingleAnswer = 1000ms;
inline constexpr auto kNoticeLateAfter = std::chrono::duration_cast<Clock::duration>(
    CLineHealth::LostBound(kLostDriveTime, kFailingRequest) + std::chrono::milliseconds(kStatusRateMs));
// How long after an outage's end the reconnection may still open: the
// user-interface thread may be in a download that waits for the bus.
inline constexpr auto kNoticeSlack = 3s;
inline constexpr auto kRecoveryLimit = 20s;
inline constexpr const char* kFaultNames[] = {"no answer", "bad CRC", "exception", "slow"};

inline long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// PVN_SOAK_PROFILE names the profile to run, or "all"; unset, both run.
inline bool ProfileChosen(const char* name) {
    const char* chosen = std::getenv("PVN_SOAK_PROFILE");
    if (!chosen || !*chosen || std::strcmp(chosen, "all") == 0) return true;
    return std::strcmp(chosen, name) == 0;
}

// PVN_SOAK_ECHO=on: the line echoes the program's bytes.
inline bool EchoChosen() {
    const char* echo = std::getenv("PVN_SOAK_ECHO");
    return echo && std::strcmp(echo, "on") == 0;
}

// The allocator's figures over all its arenas (the threads' as well as the main
// one): what the program's allocations take, and what the allocator holds from
// the system for them, free parts included. Resident memory that grows with the
// second while the first stays flat is kept by the allocator, not by the program.
struct HeapFigures {
    long inUseKiB, heldKiB;
};
inline HeapFigures Heap() {
    const struct mallinfo2 info = mallinfo2();
    return {static_cast<long>((info.uordblks + info.hblkhd) / 1024), static_cast<long>((info.arena + info.hblkhd) / 1024)};
}

inline long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The part of the resident memory that is the process's own (heap, threads'
// stacks and heaps, mapped blocks), without the pages of files it maps (its
// code and the libraries'), which the system drops and reads in again as it
// needs memory: the figure a growth of the program's memory shows in.
inline long AnonymousKiB() {
    // Line by line: most lines hold no number ("Name:", "State:"), where reading
    // one would stop the stream.
    std::ifstream status("/proc/self/status");
    constexpr std::string_view kKey = "RssAnon:";
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(kKey)) return std::strtol(line.c_str() + kKey.size(), nullptr, 10);
    return 0;
}

inline double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// Room for `count` elements up front, its memory written once: the system gives
// a reserve's pages as they are first written, and a record filled over the run
// would add them to the program's resident memory as it goes.
template <class T>
void TouchedRoom(std::vector<T>& record, std::size_t count) {
    record.resize(count);
    record.clear();
}

// A parameter whose whole numbers the user types: a setting (not the
// identification, status or control registers), no signal or value list, its
// range in whole display units.
inline bool TypedByTheUser(CParameter& parameter) {
    const WORD reg = parameter.GetRegister();
    return parameter.GetType() != CParameter::kSignal && !parameter.IsValueList() && reg >= 1000 && reg < 3000 &&
           reg != kExtendedSetRegister && reg != kReadOnlyRegister && parameter.GetResolution() >= 1 &&
           parameter.GetMinValue() >= 0 && parameter.GetMaxValue() >= parameter.GetMinValue() + 2 &&
           parameter.GetMaxValue() * parameter.GetResolution() <= 30000;
}

inline long RandomWholeNumber(CParameter& parameter, std::mt19937& random) {
    const auto low = static_cast<long>(std::ceil(parameter.GetMinValue()));
    const auto high = static_cast<long>(std::floor(parameter.GetMaxValue()));
    return low + static_cast<long>(random() % static_cast<unsigned long>(high - low + 1));
}

// The browser's part in committing an edit, without its window: a failure the
// commit reports is what the user is told.
class CommitHost : public SilentCommitHost {
public:
    CommitHost(CDriveDoc& document, IUserPrompt& prompt) : m_document(document), m_prompt(prompt) {}
    bool IsDocumentOnline() override { return m_document.IsOnline(); }
    IUserPrompt& Prompt() override { return m_prompt; }
    void ShowReportedErrors() override { told = told || !CErrorStorage::TakeErrors().empty(); }
    bool told = false;

private:
    CDriveDoc& m_document;
    IUserPrompt& m_prompt;
};

struct Counts {
    int writesDone = 0, writesFailed = 0, writesNotTaken = 0;
    int writesDoneNotCarried = 0;   // reported done, the drive never carried the value out (as it counted)
    int writesFailedButTaken = 0, takenShownStale = 0;
    int readsDone = 0, readsFailed = 0, readsWrong = 0;
};

// A monitor's listener that counts what it hears; the monitor's threads call it.
class MonitorCounter : public IMonitorUpdateListener {
public:
    // Room for the ends of a run of this length up front: the record does not
    // grow in the memory the soak measures (a run ends with an outage, one
    // each 10 s at most, or with a burst of faults, one each second at most).
    void Reserve(Clock::duration length) {
        std::lock_guard lock(m_lock);
        TouchedRoom(m_ends, static_cast<std::size_t>(length / 1s) + 16);
    }
    void UpdateValue(double, double) override { ++samples; }
    void UpdateRawValue(double, WORD) override { ++samples; }
    void MonitorStopped() override {}
    void MonitorFailed(WORD status) override {
        std::lock_guard lock(m_lock);
        m_ends.emplace_back(Clock::now(), status);
        ++runsEnded;
    }
    // When each run ended, and the status of the reading that ended it.
    std::vector<std::pair<Clock::time_point, WORD>> Ends() {
        std::lock_guard lock(m_lock);
        return m_ends;
    }
    std::atomic<long> samples{0};
    std::atomic<int> runsEnded{0};

private:
    std::mutex m_lock;
    std::vector<std::pair<Clock::time_point, WORD>> m_ends;
};

// What the reconnection's window says about why the drive counts as lost, as
// the fault whose text it shows (kNone: none of them). The fault, not the
// label's text: a text kept would keep the label's string, one for each
// reconnection, in the memory the soak measures.
inline pvn::comm::LineFault ReconnectReason(CMainFrame& frame) {
    pvn::comm::LineFault reason = pvn::comm::LineFault::kNone;
    if (QWidget* window = frame.Reconnection().Window())
        for (QLabel* label : window->findChildren<QLabel*>())
            for (const pvn::comm::LineFault fault :
                 {pvn::comm::LineFault::kSilent, pvn::comm::LineFault::kGarbled, pvn::comm::LineFault::kLate})
                if (label->text() == ToQString(CDriveReconnection::ReasonText(fault))) reason = fault;
    return reason;
}

// The program's state, watched on the UI thread every 10 ms while started:
// reconnections as they open, whether the document is online and idle, and the
// resident memory every 10 s. Its records have room for a run of the length
// given up front, so that they do not grow in the memory they measure.
struct ProgramWatch {
    std::vector<Clock::time_point> reconnections;
    // The fault each reconnection's window told last as why (kNone: none).
    std::vector<pvn::comm::LineFault> reasons;
    struct Memory {
        Clock::time_point at;
        long residentKiB;
        long anonymousKiB;
        HeapFigures heap;
    };
    std::vector<Memory> memory;
    QTimer timer;

    ProgramWatch(std::atomic<bool>& onlineAndIdle, CMainFrame& frame, CDriveDoc& document, Clock::duration length) {
        // A reconnection takes a second at least; a sample each 10 s, and the
        // recovery awaited after the run.
        const auto room = static_cast<std::size_t>((length + kRecoveryLimit) / 1s) + 16;
        TouchedRoom(reconnections, room);
        TouchedRoom(reasons, room);
        TouchedRoom(memory, room / 10 + 2);
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this, &onlineAndIdle, &frame, &document] {
            const bool reconnecting = frame.Reconnection().IsRunning();
            if (reconnecting && !m_wasReconnecting) {
                reconnections.push_back(Clock::now());
                reasons.push_back(pvn::comm::LineFault::kNone);
            }
            if (reconnecting) {
                if (const pvn::comm::LineFault reason = ReconnectReason(frame); reason != pvn::comm::LineFault::kNone)
                    reasons.back() = reason;
            }
            m_wasReconnecting = reconnecting;
            onlineAndIdle = !reconnecting && document.IsOnline();
            if (memory.empty() || Clock::now() - memory.back().at >= std::chrono::seconds(10))
                memory.push_back({Clock::now(), ResidentKiB(), AnonymousKiB(), Heap()});
        });
    }
    void start() { timer.start(); }
    void stop() { timer.stop(); }

private:
    bool m_wasReconnecting = false;
};

// The memory samples of one minute of the run (minute 0 the first): the least
// and most of each figure among them. A window open at one sample moves that
// sample; the least of a minute shows what stays.
struct MemoryMinute {
    int index = 0;
    ProgramWatch::Memory least{}, most{};
    bool whole = false;   // samples reach its last ten seconds
};
inline std::vector<MemoryMinute> ByMinute(const std::vector<ProgramWatch::Memory>& memory, Clock::time_point start) {
    std::vector<MemoryMinute> minutes;
    for (const ProgramWatch::Memory& sample : memory) {
        const auto into = std::chrono::duration_cast<std::chrono::seconds>(sample.at - start);
        const int index = static_cast<int>(std::max<long long>(into.count(), 0) / 60);
        if (minutes.empty() || minutes.back().index != index) minutes.push_back({index, sample, sample, false});
        MemoryMinute& minute = minutes.back();
        const auto keep = [](long& least, long& most, long value) {
            least = std::min(least, value);
            most = std::max(most, value);
        };
        keep(minute.least.residentKiB, minute.most.residentKiB, sample.residentKiB);
        keep(minute.least.anonymousKiB, minute.most.anonymousKiB, sample.anonymousKiB);
        keep(minute.least.heap.inUseKiB, minute.most.heap.inUseKiB, sample.heap.inUseKiB);
        keep(minute.least.heap.heldKiB, minute.most.heap.heldKiB, sample.heap.heldKiB);
        minute.whole = minute.whole || into.count() % 60 >= 50;
    }
    return minutes;
}

// The slope of the least-squares line through the samples of [from, to), in
// KiB a minute, of the figure (a field of the sample, or of its heap figures).
inline double MemoryLine(std::vector<ProgramWatch::Memory>::const_iterator from,
                         std::vector<ProgramWatch::Memory>::const_iterator to, long ProgramWatch::Memory::*figure,
                         long HeapFigures::*heapFigure) {
    const auto count = static_cast<double>(to - from);
    if (count < 2) return 0;
    double sumT = 0, sumV = 0;
    const auto minutes = [&](const ProgramWatch::Memory& sample) {
        return std::chrono::duration<double>(sample.at - from->at).count() / 60.0;
    };
    const auto value = [&](const ProgramWatch::Memory& sample) {
        return static_cast<double>(figure ? sample.*figure : sample.heap.*heapFigure);
    };
    for (auto sample = from; sample != to; ++sample) {
        sumT += minutes(*sample);
        sumV += value(*sample);
    }
    const double meanT = sumT / count, meanV = sumV / count;
    double covariance = 0, variance = 0;
    for (auto sample = from; sample != to; ++sample) {
        covariance += (minutes(*sample) - meanT) * (value(*sample) - meanV);
        variance += (minutes(*sample) - meanT) * (minutes(*sample) - meanT);
    }
    return variance > 0 ? covariance / variance : 0;
}

} // namespace soak
