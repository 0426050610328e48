// pvnsim speaks standard Modbus RTU: mbpoll, a third-party master, reads its
// registers; and the pvnsim program obeys its control FIFO.
#include <gmock/gmock.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

#include "CChildProcess.h"
#include "CCommunicationFacade.h"
#include "CDriveSimulator.h"
#include "CRtuFrames.h"
#include "CTempPortsFolder.h"
#include "CommStatus.h"

using namespace std::chrono_literals;
using ::testing::HasSubstr;

TEST(SimulatorPeerTest, MbpollReadsTheSimulatedRegisters) {
    CTempPortsFolder ports;
    CDriveSimulator simulator;
    simulator.AddDrive(3, 2);
    std::string error;
    ASSERT_TRUE(simulator.Start(11, ports.Path(), error)) << error;
    CChildProcess mbpoll;
    ASSERT_TRUE(mbpoll.Start({"mbpoll", "-m", "rtu", "-a", "3", "-b", "19200", "-P", "none", "-t", "4", "-r", "85", "-c", "2",
                              "-0", "-1", "-o", "1", simulator.LinkPath()}))
        << "mbpoll does not run: install the Debian package mbpoll (scripts/setup)";
    std::string output;
    EXPECT_EQ(0, mbpoll.Wait(output, 10s)) << output;
    EXPECT_THAT(output, HasSubstr("[85]: \t2"));
    EXPECT_THAT(output, HasSubstr("[86]: \t612"));

    CChildProcess writer;   // and writes one
    ASSERT_TRUE(writer.Start({"mbpoll", "-m", "rtu", "-a", "3", "-b", "19200", "-P", "none", "-t", "4", "-r", "1500", "-0",
                              "-1", "-o", "1", simulator.LinkPath(), "1234"}))
        << "mbpoll does not run: install the Debian package mbpoll (scripts/setup)";
    EXPECT_EQ(0, writer.Wait(output, 10s)) << output;
    EXPECT_EQ(1234, *simulator.Drive(3)->Value(1500));
}

// Over a line that echoes, the echo goes on while the drive holds an answer
// back, as an adapter's does whatever the drive is doing; a request that came
// meanwhile is answered in turn, after the held one.
TEST(SimulatorPeerTest, TheEchoGoesOnWhileAnAnswerIsHeldBackAndRequestsAreAnsweredInTurn) {
    CTempPortsFolder ports;
    CDriveSimulator simulator;
    simulator.AddDrive(3, 1);
    simulator.SetEcho(true);
    simulator.Faults().Add(3, {.kind = CFaultInjector::Kind::Slow, .delay = 400ms});
    std::string error;
    ASSERT_TRUE(simulator.Start(13, ports.Path(), error)) << error;
    const int line = open(simulator.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(line, 0);
    termios raw{};
    ASSERT_EQ(0, tcgetattr(line, &raw));
    cfmakeraw(&raw);
    ASSERT_EQ(0, tcsetattr(line, TCSANOW, &raw));
    const auto first = CRtuFrames::WithCrc(CRtuFrames::ReadRequest(3, 1001, 1));
    const auto second = CRtuFrames::WithCrc(CRtuFrames::ReadRequest(3, 1002, 1));
    ASSERT_EQ(static_cast<ssize_t>(first.size()), write(line, first.data(), first.size()));
    // The second request comes once the drive has taken the first and holds its answer back.
    const auto taken = std::chrono::steady_clock::now() + 10s;
    while (simulator.Stats().requests < 1 && std::chrono::steady_clock::now() < taken) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(1u, simulator.Stats().requests);
    ASSERT_EQ(static_cast<ssize_t>(second.size()), write(line, second.data(), second.size()));
    std::vector<BYTE> expected = first;
    for (const auto& part : {second, CRtuFrames::WithCrc({3, 3, 2, 0, 1}), CRtuFrames::WithCrc({3, 3, 2, 0, 2})})
        expected.insert(expected.end(), part.begin(), part.end());
    std::vector<BYTE> heard;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (heard.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
        pollfd entry{line, POLLIN, 0};
        if (poll(&entry, 1, 100) <= 0) continue;
        BYTE chunk[64];
        const ssize_t got = read(line, chunk, sizeof(chunk));
        if (got > 0) heard.insert(heard.end(), chunk, chunk + got);
    }
    close(line);
    EXPECT_EQ(expected, heard);   // both echoes before the held answer, the answers in turn
}

TEST(SimulatorPeerTest, TheProgramAnswersAndObeysItsControlFifo) {
    CTempPortsFolder ports;
    const std::string fifo = ports.Path() + "/control";
    CChildProcess pvnsim;
    ASSERT_TRUE(pvnsim.Start({std::string(PVN_BIN_DIR) + "/pvnsim", "--port", "12", "--ports-dir", ports.Path(), "--drive",
                              "3:ac", "--drive", "4:dc", "--control", fifo}));
    std::string line;
    ASSERT_TRUE(pvnsim.ReadLine(line, 10s));
    EXPECT_THAT(line, HasSubstr("COM12"));
    ASSERT_TRUE(std::filesystem::exists(fifo));
    const int control = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(control, 0);
    auto command = [&](const std::string& text) {
        const std::string sent = text + "\n";
        ASSERT_EQ(static_cast<ssize_t>(sent.size()), write(control, sent.data(), sent.size()));
        std::string reply;
        ASSERT_TRUE(pvnsim.ReadLine(reply, 5s));
        EXPECT_EQ("ok", reply) << text;
    };

    CBusSettings settings;
    settings.SetCommPort(12);
    settings.SetBaudRate(115200);
    settings.SetStopBits(0);
    settings.SetTimeOut(500);   // room for a starved simulator on a busy machine
    settings.SetRetries(2);
    settings.SetSlaveAddress(3);
    ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
    WORD value = 0;
    EXPECT_EQ(pvn::comm::kOk, CCommunicationFacade::ReadRegister(4, 85, &value));
    EXPECT_EQ(2, value);
    command("gone 3");
    EXPECT_EQ(pvn::comm::kNoAnswer, CCommunicationFacade::ReadRegister(85, &value));
    command("back 3");
    command("set 3 1500 4711");
    EXPECT_EQ(pvn::comm::kOk, CCommunicationFacade::ReadRegister(1500, &value));
    EXPECT_EQ(4711, value);
    close(control);
    CCommunicationFacade::DeInit();
    pvnsim.Stop();
    EXPECT_FALSE(std::filesystem::exists(ports.Path() + "/COM12"));   // the link goes with the program
}

// Ctrl+C, kill and a closed terminal all end the program cleanly: a link left
// behind would point a later run at a terminal that is gone.
TEST(SimulatorPeerTest, EveryStopSignalRemovesThePortLink) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        CTempPortsFolder ports;
        CChildProcess pvnsim;
        ASSERT_TRUE(pvnsim.Start({std::string(PVN_BIN_DIR) + "/pvnsim", "--port", "12", "--ports-dir", ports.Path(),
                                  "--drive", "3:ac"}));
        std::string output;
        ASSERT_TRUE(pvnsim.ReadLine(output, 10s));
        const std::string link = ports.Path() + "/COM12";
        ASSERT_TRUE(std::filesystem::is_symlink(link));
        pvnsim.Signal(signal);
        EXPECT_EQ(0, pvnsim.Wait(output, 10s));
        EXPECT_FALSE(std::filesystem::is_symlink(link));
    }
}

TEST(SimulatorPeerTest, HelpGoesToStandardOutputAndSucceeds) {
    CChildProcess pvnsim;
    ASSERT_TRUE(pvnsim.Start({std::string(PVN_BIN_DIR) + "/pvnsim", "--help"}));
    std::string output;
    EXPECT_EQ(0, pvnsim.Wait(output, 10s));
    EXPECT_THAT(output, HasSubstr("--drive SPEC"));
    EXPECT_THAT(output, HasSubstr("--control FIFO"));
}
