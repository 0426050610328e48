// What a long outage leaves behind: every request of it stays outstanding (a
// drive answers in turn, however late), and a read of as many registers as one
// of them cannot tell its answer from theirs. The first read after the drive
// came back costs a request or two more than one (a probe shows the drive past
// them all), not a round for each request the outage left; a drive that
// ignores the probe's function is asked it a few times while the port stays
// open, and one probe lost on the line does not stop the probes.
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>
#include <vector>

#include "CRegisterFunctions.h"
#include "CSimBusFixture.h"
#include "CommStatus.h"
#include "SimulatedBusDrive.h"

using namespace pvn::comm;

namespace {
constexpr WORD kFirst = 1000;   // registers 1000-1999 read as 0, 1, 2 ...
constexpr DWORD kOutageTimeOutMs = 20;
}   // namespace

class LongOutageTest : public CSimBusFixture {
protected:
    // Probes (function 4) the drive was sent; the first `unanswered` of them
    // get no answer, not even a refusal (as from a drive that ignores them,
    // or a line that lost them).
    void CountProbes(int unanswered = 0) {
        const CFunctionTable::Function probe = *m_simulator.Functions().Find(CRegisterFunctions::kReadInput);
        m_simulator.Functions().Register(
            CRegisterFunctions::kReadInput, probe.length,
            [this, probe, unanswered](CSimulatedDrive& drive, const CFunctionTable::Bytes& request) {
                return ++m_probes <= unanswered ? CFunctionTable::Bytes{} : probe.handler(drive, request);
            });
    }

    // The drive away while reads of every size from 1 to 125 registers failed.
    void Outage(DWORD timeOutAfter = simbus::kAnswerTimeOutMs) {
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(kNode, 1, kOutageTimeOutMs)));
        m_simulator.Faults().Gone(kNode);
        const std::uint64_t before = Requests();
        for (WORD count = 1; count <= CRegisterFunctions::kMaxRead; ++count) {
            std::vector<WORD> registers(count), values(count), statuses(count);
            for (WORD i = 0; i < count; ++i) registers[i] = static_cast<WORD>(kFirst + i);
            ASSERT_EQ(kNoAnswer, CCommunicationFacade::ReadRegisters(registers, values, statuses, count));
        }
        // The drive comes back only once it has met every request of the
        // outage: on a busy machine the simulator may take them in late.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Requests() - before < CRegisterFunctions::kMaxRead && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(CRegisterFunctions::kMaxRead, Requests() - before);
        m_simulator.Faults().Clear(kNode);
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(kNode, 2, timeOutAfter)));
    }

    std::uint64_t Requests() const { return m_simulator.Stats().requests; }
    std::atomic<int> m_probes{0};
};

TEST_F(LongOutageTest, TheFirstReadAfterALongOutageCostsAFewRequests) {
    StartBus({kNode});
    CountProbes();
    Outage();
    WORD value = 0;
    std::uint64_t before = Requests();
    ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kFirst + 7, &value));
    EXPECT_EQ(7, value);
    EXPECT_LE(Requests() - before, 3u) << "the read, a probe and the read again";
    before = Requests();
    ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kFirst + 8, &value));
    EXPECT_EQ(8, value);
    EXPECT_EQ(1u, Requests() - before) << "the drive is settled";
}

// A drive that ignores the probe's function (no answer, not even a refusal)
// while it answers the reads around the probes: the probe costs its answer
// time three times; reads after the outage then get as many rounds as
// attempts, and may fail, but never give another's value.
TEST_F(LongOutageTest, ADriveThatIgnoresTheProbeIsProbedAFewTimes) {
    StartBus({kNode});
    CountProbes(std::numeric_limits<int>::max());
    Outage(kFaultTimeOutMs);
    WORD value = 0;
    for (WORD reg = kFirst; reg < kFirst + 8; ++reg) {
        if (CCommunicationFacade::ReadRegister(reg, &value) == kOk) {
            EXPECT_EQ(reg - kFirst, value);
        }
    }
    EXPECT_EQ(3, m_probes.load());
}

// A probe lost on the line, the drive answering the reads around it, is no
// sign that the drive ignores probes: the reads after it still send probes.
TEST_F(LongOutageTest, AProbeLostOnceDoesNotStopTheProbes) {
    StartBus({kNode});
    CountProbes(1);
    Outage();
    WORD value = 0;
    if (CCommunicationFacade::ReadRegister(kFirst + 7, &value) == kOk) {
        EXPECT_EQ(7, value);
    }
    const int probes = m_probes.load();
    Outage();
    if (CCommunicationFacade::ReadRegister(kFirst + 8, &value) == kOk) {
        EXPECT_EQ(8, value);
    }
    EXPECT_GT(m_probes.load(), probes);
}
