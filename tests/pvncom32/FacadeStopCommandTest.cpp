// A Stop on the bus: its write goes to the wire with all its attempts even to
// a drive the bus has declared lost, and it takes the port before operations of
// other threads that wait for it, so that it waits for at most the transaction
// on the wire.
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "CSimBusFixture.h"
#include "CommStatus.h"
#include "SimulatedBusDrive.h"

using namespace pvn::comm;
using namespace std::chrono_literals;
using Kind = CFaultInjector::Kind;

namespace {
constexpr WORD kStopWord = 6;   // a value the register takes
}   // namespace

class FacadeStopCommandTest : public CSimBusFixture {
protected:
    // The requests the simulated drive received, in order: their function codes.
    void RecordRequests() {
        const CFunctionTable::Function* read = m_simulator.Functions().Find(0x03);
        const CFunctionTable::Function* write = m_simulator.Functions().Find(0x06);
        ASSERT_TRUE(read && write);
        Record(0x03, *read);
        Record(0x06, *write);
    }
    std::vector<std::uint8_t> Requests() {
        std::lock_guard lock(m_lock);
        return m_requests;
    }

private:
    void Record(std::uint8_t function, CFunctionTable::Function original) {
        m_simulator.Functions().Register(
            function, original.length, [this, function, handler = original.handler](auto& drive, const auto& request) {
                {
                    std::lock_guard lock(m_lock);
                    m_requests.push_back(function);
                }
                return handler(drive, request);
            });
    }

    std::mutex m_lock;
    std::vector<std::uint8_t> m_requests;
};

// A drive that still takes every request but whose answers are garbled for
// good is declared lost: an ordinary write fails at once with nothing sent, the
// write of a Stop goes out with every attempt, and the drive holds its value.
TEST_F(FacadeStopCommandTest, AStopReachesADriveDeclaredLost) {
    constexpr WORD kAttempts = 2;
    RecordRequests();
    Connect({kNode}, kAttempts, kTimeOutMs);
    m_simulator.Faults().Add(kNode, {.kind = Kind::BadCrc, .count = CFaultInjector::kForever});
    CCommunicationFacade::DeclareDriveLost(kNode);
    ASSERT_TRUE(CCommunicationFacade::IsDriveLostDeclared(kNode));

    EXPECT_EQ(kNoAnswer, CCommunicationFacade::WriteRegister(kNode, kRegister, 1));
    EXPECT_TRUE(Requests().empty()) << "nothing sent for an ordinary write";

    {
        CCommunicationFacade::StopCommand stop;
        EXPECT_NE(kOk, CCommunicationFacade::WriteRegister(kNode, kRegister, kStopWord)) << "no answer came whole";
    }
    const std::vector<std::uint8_t> requests = Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), 0x06), kAttempts) << "every attempt on the wire";
    EXPECT_EQ(kStopWord, m_simulator.Drive(kNode)->Value(kRegister));

    // Outside the Stop the drive is still declared lost.
    EXPECT_EQ(kNoAnswer, CCommunicationFacade::WriteRegister(kNode, kRegister, 1));
    EXPECT_EQ(kStopWord, m_simulator.Drive(kNode)->Value(kRegister));
}

// Three threads read a drive whose answers are garbled, each read costing its
// attempts' time-outs, and keep the port busy. A Stop's write goes out after
// the read on the wire when it was asked for, and perhaps one more that took
// the port before the Stop came to wait for it; not after the reads waiting.
TEST_F(FacadeStopCommandTest, AStopGoesBeforeTheOperationsWaitingForThePort) {
    constexpr WORD kAttempts = 2;
    RecordRequests();
    Connect({kNode}, kAttempts, 200);
    m_simulator.Faults().Add(kNode, {.kind = Kind::BadCrc, .count = CFaultInjector::kForever});
    std::atomic<bool> reading{true};
    std::vector<std::future<void>> readers;
    for (int i = 0; i < 3; ++i)
        readers.push_back(std::async(std::launch::async, [&] {
            WORD value = 0;
            while (reading) CCommunicationFacade::ReadRegister(kNode, kRegister, &value);
        }));
    // Every reader is at the port or on the wire.
    while (Requests().size() < 4) std::this_thread::sleep_for(10ms);

    const std::size_t before = Requests().size();
    {
        CCommunicationFacade::StopCommand stop;
        CCommunicationFacade::WriteRegister(kNode, kRegister, kStopWord);
    }
    reading = false;
    for (auto& reader : readers) reader.get();

    const std::vector<std::uint8_t> requests = Requests();
    const auto firstStop = std::find(requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end(), 0x06);
    ASSERT_NE(firstStop, requests.end());
    EXPECT_LE(firstStop - requests.begin() - static_cast<std::ptrdiff_t>(before), 2 * kAttempts)
        << "the Stop waited for more than the read on the wire";
    EXPECT_EQ(kStopWord, m_simulator.Drive(kNode)->Value(kRegister));
}
