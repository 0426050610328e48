// The library against a Modbus RTU server written by others: the pymodbus
// server on one end of a socat pseudo-terminal pair, the library on the other.
#include <gmock/gmock.h>

#include <filesystem>
#include <thread>

#include "CChildProcess.h"
#include "CCommunicationFacade.h"
#include "CTempPortsFolder.h"
#include "CommStatus.h"
#include "SimulatedBusTiming.h"

using namespace pvn::comm;
using namespace std::chrono_literals;
using ::testing::Each;

namespace {
constexpr int kPort = 9;
constexpr WORD kUnit = 4;

bool WaitForPath(const std::string& path, std::chrono::milliseconds timeOut) {
    const auto end = std::chrono::steady_clock::now() + timeOut;
    while (!std::filesystem::exists(path))
        if (std::chrono::steady_clock::now() > end) return false;
        else std::this_thread::sleep_for(10ms);
    return true;
}
} // namespace

class ThirdPartyPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        CCommunicationFacade::DeInit();
        const std::string ours = m_ports.Path() + "/COM" + std::to_string(kPort);
        const std::string theirs = m_ports.Path() + "/peer";
        ASSERT_TRUE(m_socat.Start({"socat", "pty,raw,echo=0,link=" + ours, "pty,raw,echo=0,link=" + theirs}))
            << "socat does not run: install the Debian package socat (scripts/setup)";
        ASSERT_TRUE(WaitForPath(ours, 5s) && WaitForPath(theirs, 5s));
        ASSERT_TRUE(m_server.Start({"/usr/bin/python3", PVN_PYMODBUS_SERVER, theirs, std::to_string(kUnit)}));
        std::string line;
        ASSERT_TRUE(m_server.ReadLine(line, 20s))
            << "pymodbus server did not start: install the Debian packages python3-pymodbus python3-serial-asyncio "
               "(scripts/setup)";
        ASSERT_EQ("ready", line);

        CBusSettings settings;
        settings.SetCommPort(kPort);
        settings.SetBaudRate(115200);
        settings.SetStopBits(0);
        settings.SetTimeOut(simbus::kAnswerTimeOutMs);   // the server is a script: it may answer late on a busy machine
        settings.SetRetries(2);
        settings.SetSlaveAddress(kUnit);
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
        WaitUntilServing();
    }
    void TearDown() override {
        CCommunicationFacade::DeInit();
        m_server.Stop();
        m_socat.Stop();
    }

    // The server opens its device a moment after it said ready.
    void WaitUntilServing() {
        WORD value = 0;
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (CCommunicationFacade::ReadRegister(0, &value) != kOk && std::chrono::steady_clock::now() < end) {}
    }

    CTempPortsFolder m_ports;
    CChildProcess m_socat;
    CChildProcess m_server;
};

TEST_F(ThirdPartyPeerTest, ReadsAndWritesItsHoldingRegisters) {
    WORD value = 0;
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegister(5, &value));
    EXPECT_EQ(105, value);
    EXPECT_EQ(kOk, CCommunicationFacade::WriteRegister(kUnit, 7, 4321));
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegister(kUnit, 7, &value));
    EXPECT_EQ(4321, value);

    std::vector<WORD> registers(200), values(200), statuses(200);
    for (WORD i = 0; i < 200; ++i) registers[i] = i + 50;
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegisters(registers, values, statuses, 200));
    EXPECT_THAT(statuses, Each(kOk));
    EXPECT_EQ(150, values[0]);
    EXPECT_EQ(349, values[199]);

    for (WORD& v : values) v = static_cast<WORD>(v + 1000);
    EXPECT_EQ(kOk, CCommunicationFacade::WriteRegisters(registers, values, statuses, 200));
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegister(249, &value));
    EXPECT_EQ(1349, value);
}

TEST_F(ThirdPartyPeerTest, ItsRefusalsAndSilenceBecomeStatuses) {
    WORD value = 0;
    EXPECT_EQ(kIllegalAddress, CCommunicationFacade::ReadRegister(400, &value));
    EXPECT_EQ(kNoAnswer, CCommunicationFacade::ReadRegister(kUnit + 1, 5, &value));   // no such unit
}
