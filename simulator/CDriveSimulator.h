#pragma once
// A bus of simulated register drives behind a pseudo-terminal linked as COMn.
// A thread reads the requests, lets the addressed drive answer through the
// function table, applies injected faults and, when pacing is on, holds each
// answer back until it would have arrived over a line of that baud rate:
// request, 3.5-character gap and answer on the wire. Without pacing an answer
// that is a copy of its request (a single write's) is still held back so, at
// the baud rate the program set on the line: a drive cannot answer sooner,
// and only the line's echo comes sooner.
// Drives and functions are set up before Start; faults, pacing and register
// values may change while it runs.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CEchoAdapter.h"
#include "CFaultInjector.h"
#include "CFunctionTable.h"
#include "CLateHandBack.h"
#include "CPseudoTerminal.h"
#include "CRegisterMap.h"
#include "CSimulatedDrive.h"

class CDriveSimulator {
public:
    struct Statistics {
        std::uint64_t requests = 0;    // frames with a good CRC
        std::uint64_t answers = 0;
        std::uint64_t badFrames = 0;   // frames with a bad CRC or too short
        // Of the last answer sent in pieces (an injected trickle or gap): the
        // longest pause the line saw between two of them, what the simulator's
        // thread was held off included; the largest duration while one is under way.
        std::chrono::steady_clock::duration longestPause{};
    };

    // Understands the register functions 3, 6 and 16.
    CDriveSimulator();
    ~CDriveSimulator() { Stop(); }
    CDriveSimulator(const CDriveSimulator&) = delete;
    CDriveSimulator& operator=(const CDriveSimulator&) = delete;

    CSimulatedDrive& AddDrive(std::uint16_t node, std::uint16_t driveType, CRegisterMap registers);
    // A drive with the built-in map of its type.
    CSimulatedDrive& AddDrive(std::uint16_t node, std::uint16_t driveType);
    CSimulatedDrive* Drive(std::uint16_t node);
    // Tells the observer of every request frame with a good CRC as it comes off
    // the wire (node, function and data, the CRC left off), faults or not, on
    // the simulator's thread; an empty one stops telling.
    using RequestObserver = std::function<void(const std::vector<std::uint8_t>& request)>;
    void SetRequestObserver(RequestObserver observer);
    CFunctionTable& Functions() { return m_functions; }
    CFaultInjector& Faults() { return m_faults; }
    // Answers paced at this baud rate (8 data bits, no parity, one stop bit); 0 = at once, but for copies.
    void SetPacing(unsigned long baudRate) { m_pacingBaud = baudRate; }
    unsigned long Pacing() const { return m_pacingBaud; }
    // A drive switched its link to this baud rate, once its answer to the
    // switch went out at the old one: paced answers go at the new rate from
    // then on, as the line runs at it. Unpaced answers stay unpaced.
    void FollowLinkSpeed(unsigned long baudRate);
    // Echo mode: every request from the master comes straight back to it,
    // before any answer, as on a two-wire adapter that hears its own
    // transmitter. The adapter may also echo every other request only, and
    // the echoes of the next requests may be lost or garbled (EchoLine).
    void SetEcho(bool echo) { m_echoLine.SetMode(echo ? CEchoAdapter::Mode::On : CEchoAdapter::Mode::Off); }
    bool Echoes() const { return m_echoLine.GetMode() != CEchoAdapter::Mode::Off; }
    CEchoAdapter& EchoLine() { return m_echoLine; }
    // An adapter with a latency timer: everything the line brings the master
    // (the echo, the drive's answers) is handed to it this much later. 0: at once.
    void SetHandBackLatency(std::chrono::microseconds latency) { m_handBack.SetLatency(latency); }

    // Opens the pseudo-terminal, links it as COM<comNumber> in the ports folder
    // and starts answering.
    bool Start(int comNumber, const std::string& portsFolder, std::string& error);
    // Stops answering and removes the pseudo-terminal: the port is gone.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }
    const std::string& LinkPath() const { return m_terminal.LinkPath(); }
    const std::string& SlavePath() const { return m_terminal.SlavePath(); }
    Statistics Stats() const;

private:
    using Clock = std::chrono::steady_clock;

    void Loop(std::stop_token stop);
    void Handle(const std::vector<std::uint8_t>& frame, Clock::time_point received);
    CFunctionTable::Bytes AnswerOf(CSimulatedDrive& drive, const CFunctionTable::Bytes& request);
    void Broadcast(const CFunctionTable::Bytes& request);
    // Waits until the moment; false when Stop came first.
    bool WaitUntil(Clock::time_point moment);
    void Send(std::vector<std::uint8_t> frame);
    // Writes all bytes to the master, as late as the adapter hands them on;
    // false when the terminal failed.
    bool WriteAll(const std::uint8_t* data, std::size_t length);
    bool WriteNow(const std::uint8_t* data, std::size_t length);
    // Bytes from the master as the line's echo hands them back.
    void EchoOf(const std::uint8_t* data, std::size_t length);

    CFunctionTable m_functions;
    CEchoAdapter m_echoLine{m_functions};
    CLateHandBack m_handBack{[this](const std::uint8_t* data, std::size_t length) { return WriteNow(data, length); }};
    CFaultInjector m_faults;
    std::mutex m_drivesLock;
    std::map<std::uint16_t, std::unique_ptr<CSimulatedDrive>> m_drives;
    std::atomic<unsigned long> m_pacingBaud{0};
    CPseudoTerminal m_terminal;
    int m_wake[2] = {-1, -1};
    std::jthread m_thread;
    std::atomic<std::uint64_t> m_requests{0}, m_answers{0}, m_badFrames{0};
    std::atomic<Clock::duration::rep> m_longestPause{0};
    std::mutex m_observerLock;
    RequestObserver m_requestObserver;
    // The loop's thread only: when the last answer went out; bytes the echo
    // took in while an answer was held back, and when the first of them came.
    Clock::time_point m_lastAnswer{};
    std::vector<std::uint8_t> m_readAhead;
    Clock::time_point m_readAheadAt{};
};
