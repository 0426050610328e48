#pragma once
// A simulated bus on a pseudo-terminal linked as COM7 in a private ports folder,
// and the library's settings pointing at it, at 115200 baud. A drive that is
// there is waited for as long as it needs on a machine busy with other work
// (DriveSettings: the simulator's thread may wait for a core for hundreds of
// milliseconds). Tests that leave requests without an answer on purpose wait
// less: kFaultTimeOutMs where a lost answer is a fault among answered ones,
// kTimeOutMs where the test counts what each lost answer costs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <thread>

#include "BoundedWait.h"
#include "CCommunicationFacade.h"
#include "CDriveSimulator.h"
#include "CommStatus.h"
#include "CTempPortsFolder.h"
#include "SimulatedBusTiming.h"

class CSimBusFixture : public ::testing::Test {
protected:
    static constexpr int kPort = 7;
    static constexpr DWORD kTimeOutMs = 300;
    static constexpr DWORD kFaultTimeOutMs = 600;

    void SetUp() override { CCommunicationFacade::DeInit(); }
    void TearDown() override {
        CCommunicationFacade::DeInit();
        m_simulator.Stop();
    }

    // Starts the simulator with AC drives at the nodes.
    void StartBus(std::initializer_list<WORD> nodes) {
        for (WORD node : nodes) m_simulator.AddDrive(node, 1);
        std::string error;
        ASSERT_TRUE(m_simulator.Start(kPort, m_ports.Path(), error)) << error;
    }

    static CBusSettings Settings(WORD slave, WORD retries = 2, DWORD timeOutMs = kTimeOutMs) {
        CBusSettings settings;
        settings.SetCommPort(kPort);
        settings.SetBaudRate(115200);
        settings.SetStopBits(0);
        settings.SetTimeOut(timeOutMs);
        settings.SetRetries(retries);
        settings.SetFirstNode(1);
        settings.SetLastNode(10);
        settings.SetSlaveAddress(slave);
        return settings;
    }

    // The settings a drive at the node is found and built with, as the user's:
    // the scan tries the node once, and it and the reads after it wait the
    // generous time-out of a drive that is there.
    static CBusSettings DriveSettings(WORD node) {
        CBusSettings settings = Settings(node, 2, simbus::kAnswerTimeOutMs);
        settings.SetFirstNode(node);
        settings.SetLastNode(node);
        settings.SetUserSettings(1);
        return settings;
    }

    // The bus's time-out from now on, the rest of the drive's settings kept.
    static void UseTimeOut(WORD node, DWORD milliseconds) {
        CBusSettings settings = DriveSettings(node);
        settings.SetTimeOut(milliseconds);
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
    }

    // Starts the bus and applies settings addressed to the first node.
    void Connect(std::initializer_list<WORD> nodes, WORD retries = 2, DWORD timeOutMs = kTimeOutMs) {
        StartBus(nodes);
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(*nodes.begin(), retries, timeOutMs)));
    }

    // Runs the operation, which must succeed, and expects the simulator to
    // count `expected` requests for it: more only where it took longer than
    // the time-out (a loaded machine held an answer past it, and the request
    // went again, as it must).
    void ExpectRequestsUnlessHeldPast(std::chrono::milliseconds timeOut, std::uint64_t expected,
                                      const std::function<WORD()>& operation) {
        const std::uint64_t before = m_simulator.Stats().requests;
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(pvn::comm::kOk, operation());
        const auto took = std::chrono::steady_clock::now() - start;
        const std::uint64_t requests = m_simulator.Stats().requests - before;
        if (requests != expected) {
            EXPECT_GE(took, timeOut) << requests << " requests for what was answered in time";
        }
    }

    // Polls the condition until it holds or the limit is over: whether it held.
    template <class Condition>
    static bool WaitFor(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return pvntest::WaitUntil(condition, limit);
    }
    // Waits until the simulated drives sent `more` answers after `before` of them.
    bool AnswersSent(std::uint64_t before, std::uint64_t more) const {
        return WaitFor([&] { return m_simulator.Stats().answers >= before + more; }, std::chrono::seconds(10));
    }

    CTempPortsFolder m_ports;
    CDriveSimulator m_simulator;
};
