// The program online against the simulated drive for a while under random bus
// faults: no answer, corrupted answers, exception answers, answers 100-1000 ms
// slow against a 300 ms time-out, and the drive gone for 2-10 s now and then.
// Meanwhile the status is read every 100 ms and values are written to drive
// parameters and read back as the browser does (download, upload) on the
// user-interface thread. At the end:
// - no read reported done gave another value than the drive held;
// - no write reported done left the drive without the value;
// - every outage was recovered (the document online again);
// - every outage longer than the program needs to see the drive lost opened the
//   reconnection.
// PVN_SOAK_SECONDS sets the length (60 by default), PVN_SOAK_SEED the faults'
// seed; the figures, resident memory among them, go to the output.
#include <gtest/gtest.h>

#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

#include "CDriveReconnection.h"
#include "CParameter.h"
#include "CTarget.h"
#include "OnlineFixture.h"

using namespace online;
using namespace std::chrono_literals;

namespace {
using Clock = std::chrono::steady_clock;
using Kind = CFaultInjector::Kind;

constexpr int kTimeOutMs = 300;
constexpr int kRetries = 2;
constexpr int kStatusRateMs = 100;
constexpr auto kOperationEvery = 100ms;
constexpr std::size_t kParameters = 8;
constexpr WORD kExtendedSetRegister = 1611;
constexpr WORD kReadOnlyRegister = 2200;
// The program sees the drive lost when a read of the status fails; before that
// read goes out, the request in flight when the drive went may fail first. Each
// failing request takes its attempts, each an answer time-out and the line's
// resynchronisation after it (half an answer time).
constexpr auto kFailingRequest = kRetries * 3 * std::chrono::milliseconds(kTimeOutMs + 10) / 2;
constexpr auto kNoticeAfter = 2 * kFailingRequest + std::chrono::milliseconds(kStatusRateMs);
// How long after an outage's end the reconnection may still open: the
// user-interface thread may be in a download that waits for the bus.
constexpr auto kNoticeSlack = 3s;
constexpr auto kRecoveryLimit = 20s;

long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

struct Outage {
    Clock::time_point start, end;
    bool recovered = false;   // the document online again, no reconnection running
};

struct Counts {
    int writesDone = 0, writesFailed = 0, writesNotTaken = 0;
    int readsDone = 0, readsFailed = 0, readsWrong = 0;
};

class Soak : public OnlineFixture {
protected:
    // Leaf parameters of the tree, no signals or value lists, whose registers
    // the drive takes any value for.
    void PickParameters(CParameterSet* set) {
        if (!set || m_parameters.size() >= kParameters) return;
        if (auto* parameter = dynamic_cast<CParameter*>(set)) {
            const WORD reg = parameter->GetRegister();
            // Settings, not the identification, status or control registers.
            if (parameter->GetType() == CParameter::kSignal || parameter->IsValueList() || reg < 1000 ||
                reg >= 3000 || reg == kExtendedSetRegister || reg == kReadOnlyRegister)
                return;
            for (CParameter* taken : m_parameters)
                if (taken->GetRegister() == reg) return;
            m_simulator.Drive(kRegisterAC)->Define(reg, {0, 0, 0xFFFF, true});
            m_parameters.push_back(parameter);
            return;
        }
        if (const CParameterSetList* children = set->GetChildren())
            for (const auto& child : *children) PickParameters(child.get());
    }

    WORD DriveValue(WORD reg) { return m_simulator.Drive(kRegisterAC)->Value(reg).value_or(0); }

    // The parameters of the document's tree; picked again when the document
    // took another drive (a reconnection that found the drive changed).
    void FollowTree(CParameterSet* root) {
        if (root == m_root) return;
        if (m_root) ++m_treesReplaced;
        m_root = root;
        m_parameters.clear();
        PickParameters(root);
    }

    // One write or read of a random parameter, checked against the drive.
    void Operate(std::mt19937& random) {
        if (m_parameters.empty()) return;
        CParameter* parameter = m_parameters[random() % m_parameters.size()];
        const WORD reg = parameter->GetRegister();
        if (random() % 2 == 0) {
            const auto value = static_cast<WORD>(random());
            parameter->SetValue(value, false);
            const bool done = parameter->DoDownload(false) == 1;
            parameter->SetModified(0);
            if (!done) {
                ++m_counts.writesFailed;
            } else if (++m_counts.writesDone; DriveValue(reg) != value) {
                ++m_counts.writesNotTaken;
                ADD_FAILURE() << "write of " << value << " to " << reg << " done, the drive holds " << DriveValue(reg);
            }
        } else if (parameter->DoUpload() != 1) {
            ++m_counts.readsFailed;
        } else if (++m_counts.readsDone; parameter->GetValue() != DriveValue(reg)) {
            ++m_counts.readsWrong;
            ADD_FAILURE() << "read of " << reg << " gave " << parameter->GetValue() << ", the drive holds " << DriveValue(reg);
        }
    }

    // Faults at random, and now and then the drive gone; each outage only once
    // the document is back online from the one before.
    void InjectFaults(std::stop_token stop, unsigned seed, Clock::time_point end) {
        std::mt19937 random(seed);
        const auto pause = [&](Clock::duration length) {
            const Clock::time_point until = std::min<Clock::time_point>(Clock::now() + length, end);
            while (!stop.stop_requested() && Clock::now() < until) std::this_thread::sleep_for(10ms);
        };
        struct Done {
            std::atomic<bool>& flag;
            ~Done() { flag = true; }
        } done{m_faultsDone};
        Clock::time_point nextOutage = Clock::now() + std::chrono::seconds(5 + random() % 10);
        while (!stop.stop_requested() && Clock::now() < end) {
            pause(std::chrono::milliseconds(200 + random() % 800));
            if (Clock::now() >= nextOutage && m_onlineAndIdle && Clock::now() + 10s + kNoticeSlack < end) {
                const auto length = std::chrono::milliseconds(2000 + random() % 8001);
                Outage outage{Clock::now(), {}};
                m_simulator.Faults().Gone(kRegisterAC);
                pause(length);
                m_simulator.Faults().Clear(kRegisterAC);
                outage.end = Clock::now();
                pause(kNoticeSlack);
                const Clock::time_point limit = Clock::now() + kRecoveryLimit;
                while (!stop.stop_requested() && !m_onlineAndIdle && Clock::now() < limit) std::this_thread::sleep_for(10ms);
                outage.recovered = m_onlineAndIdle;
                {
                    std::lock_guard lock(m_outagesLock);
                    m_outages.push_back(outage);
                }
                nextOutage = Clock::now() + std::chrono::seconds(8 + random() % 10);
                continue;
            }
            if (Clock::now() >= end) break;
            switch (random() % 4) {
            case 0: m_simulator.Faults().Add(kRegisterAC, {Kind::NoAnswer, 1, {}, 0}); break;
            case 1: m_simulator.Faults().Add(kRegisterAC, {Kind::BadCrc, 1, {}, 0}); break;
            case 2: {
                const std::uint8_t codes[] = {4, 6};   // drive failure, busy
                m_simulator.Faults().Add(kRegisterAC, {Kind::Exception, 1, {}, codes[random() % 2]});
                break;
            }
            default:
                m_simulator.Faults().Add(kRegisterAC, {Kind::Slow, 1, std::chrono::milliseconds(100 + random() % 901), 0});
                break;
            }
        }
    }

    CParameterSet* m_root = nullptr;
    int m_treesReplaced = 0;
    std::vector<CParameter*> m_parameters;
    Counts m_counts;
    std::atomic<bool> m_faultsDone{false};
    std::atomic<bool> m_onlineAndIdle{false};
    std::mutex m_outagesLock;
    std::vector<Outage> m_outages;
};

} // namespace

TEST_F(Soak, WritesAndReadsStayTrueAndEveryOutageIsNoticedAndRecovered) {
    const auto length = std::chrono::seconds(EnvNumber("PVN_SOAK_SECONDS", 60));
    const auto seed = static_cast<unsigned>(EnvNumber("PVN_SOAK_SEED", 37));
    StartBus({kRegisterAC});
    m_simulator.SetPacing(115200);
    StartApp({kRegisterAC, kRegisterAC, kTimeOutMs, kRetries}, kStatusRateMs);
    CDriveDoc* document = NewOnlineDrive();
    ASSERT_TRUE(document && document->IsOnline());
    FollowTree(document->GetParameterSet());
    ASSERT_EQ(m_parameters.size(), kParameters);
    CMainFrame& frame = Frame();

    // The program's state, watched on its own thread: reconnections as they open.
    std::vector<Clock::time_point> reconnections;
    std::vector<std::pair<Clock::time_point, long>> memory;
    bool wasReconnecting = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const bool reconnecting = frame.Reconnection().IsRunning();
        if (reconnecting && !wasReconnecting) reconnections.push_back(Clock::now());
        wasReconnecting = reconnecting;
        m_onlineAndIdle = !reconnecting && document->IsOnline();
        if (memory.empty() || Clock::now() - memory.back().first >= 10s) memory.emplace_back(Clock::now(), ResidentKiB());
    });
    std::mt19937 operations(seed + 1);
    QTimer operate;
    operate.setInterval(kOperationEvery);
    QObject::connect(&operate, &QTimer::timeout, [&] {
        if (frame.Reconnection().IsRunning() || !document->IsOnline()) return;
        FollowTree(document->GetParameterSet());
        Operate(operations);
    });

    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + length;
    watch.start();
    operate.start();
    std::jthread faults([&](std::stop_token stop) { InjectFaults(stop, seed, end); });
    // The last outage's recovery may be awaited after the end.
    guitest::PollUntil([&] { return m_faultsDone.load(); }, length + kRecoveryLimit + 2 * kNoticeSlack);
    faults.request_stop();
    faults.join();
    operate.stop();
    m_simulator.Faults().ClearAll();
    EXPECT_TRUE(guitest::PollUntil([&] { return m_onlineAndIdle.load(); }, kRecoveryLimit)) << "online at the end";
    watch.stop();

    int noticed = 0, longEnough = 0, recovered = 0;
    for (const Outage& outage : m_outages) {
        const bool opened = std::any_of(reconnections.begin(), reconnections.end(), [&](Clock::time_point at) {
            return at >= outage.start && at <= outage.end + kNoticeSlack;
        });
        noticed += opened ? 1 : 0;
        EXPECT_TRUE(outage.recovered) << "outage at " << Seconds(outage.start - start) << " s";
        recovered += outage.recovered ? 1 : 0;
        if (outage.end - outage.start <= kNoticeAfter) continue;
        ++longEnough;
        EXPECT_TRUE(opened) << "outage of " << Seconds(outage.end - outage.start) << " s at "
                            << Seconds(outage.start - start) << " s opened no reconnection";
    }
    const int spurious = static_cast<int>(std::count_if(reconnections.begin(), reconnections.end(), [&](Clock::time_point at) {
        return std::none_of(m_outages.begin(), m_outages.end(), [&](const Outage& outage) {
            return at >= outage.start && at <= outage.end + kNoticeSlack;
        });
    }));
    EXPECT_EQ(m_counts.readsWrong, 0);
    EXPECT_EQ(m_counts.writesNotTaken, 0);
    EXPECT_GT(m_counts.writesDone, 0);
    EXPECT_GT(m_counts.readsDone, 0);

    std::printf("soak: %.0f s, seed %u\n", Seconds(Clock::now() - start), seed);
    std::printf("soak: writes %d done (%d not taken by the drive), %d failed\n", m_counts.writesDone,
                m_counts.writesNotTaken, m_counts.writesFailed);
    std::printf("soak: reads %d done (%d with a wrong value), %d failed\n", m_counts.readsDone, m_counts.readsWrong,
                m_counts.readsFailed);
    std::printf("soak: outages %zu (%d recovered), %d longer than %.1f s; reconnections for %d of them, %d without an outage\n",
                m_outages.size(), recovered, longEnough, Seconds(kNoticeAfter), noticed, spurious);
    std::printf("soak: bus requests %llu, answers %llu\n", static_cast<unsigned long long>(m_simulator.Stats().requests),
                static_cast<unsigned long long>(m_simulator.Stats().answers));
    std::printf("soak: the document took another drive %d times\n", m_treesReplaced);
    std::map<std::string, int> boxes;
    for (const auto& entry : m_prompt->Entries()) ++boxes[entry.text.ToUtf8()];
    for (const auto& [text, count] : boxes) std::printf("soak: box %dx: %s\n", count, text.c_str());
    for (const auto& [at, kib] : memory)
        std::printf("soak: resident memory at %4.0f s: %ld KiB\n", Seconds(at - start), kib);
    std::fflush(stdout);
}
