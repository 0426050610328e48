// pvnsim speaks standard Modbus RTU: mbpoll, a third-party master, reads its
// registers; and the pvnsim program obeys its control FIFO.
#include <gmock/gmock.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

#include "CChildProcess.h"
#include "CCommunicationFacade.h"
#include "CDriveSimulator.h"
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
