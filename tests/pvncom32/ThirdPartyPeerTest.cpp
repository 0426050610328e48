// The library against a Modbus RTU server written by others: the pymodbus
// server on one end of a socat pseudo-terminal pair, the library on the other.
// A pseudo-terminal has no wire time: the server answers sooner than a wire
// could carry the request and the answer, unless told to hold its answers
// back that long.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "CChildProcess.h"
#include "CCommunicationFacade.h"
#include "CTempPortsFolder.h"
#include "CommStatus.h"
#include "IFrameTrace.h"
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

// How the server answers.
struct Peer {
    DWORD baud = 115200;
    bool wireTime = false;   // holds each answer back for a wire's time
    bool log = false;        // prints each request it carries out
};

void PrintTo(const Peer& peer, std::ostream* out) {
    *out << peer.baud << " baud" << (peer.wireTime ? ", after its wire time" : ", at once");
}

class PeerOnAPseudoTerminal {
protected:
    void Start(const Peer& peer) {
        CCommunicationFacade::DeInit();
        const std::string ours = m_ports.Path() + "/COM" + std::to_string(kPort);
        const std::string theirs = m_ports.Path() + "/peer";
        ASSERT_TRUE(m_socat.Start({"socat", "pty,raw,echo=0,link=" + ours, "pty,raw,echo=0,link=" + theirs}))
            << "socat does not run: install the Debian package socat (scripts/setup)";
        ASSERT_TRUE(WaitForPath(ours, 5s) && WaitForPath(theirs, 5s));
        std::vector<std::string> server{"/usr/bin/python3", PVN_PYMODBUS_SERVER,      theirs, std::to_string(kUnit),
                                        "--baud",           std::to_string(peer.baud)};
        if (peer.wireTime) server.emplace_back("--wire-time");
        if (peer.log) server.emplace_back("--log");
        ASSERT_TRUE(m_server.Start(server));
        std::string line;
        ASSERT_TRUE(m_server.ReadLine(line, 20s))
            << "pymodbus server did not start: install the Debian packages python3-pymodbus python3-serial-asyncio "
               "(scripts/setup)";
        ASSERT_EQ("ready", line);

        CBusSettings settings;
        settings.SetCommPort(kPort);
        settings.SetBaudRate(peer.baud);
        settings.SetStopBits(0);
        settings.SetTimeOut(simbus::kAnswerTimeOutMs);   // the server is a script: it may answer late on a busy machine
        settings.SetRetries(2);
        settings.SetSlaveAddress(kUnit);
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
        WaitUntilServing();
    }
    void Stop() {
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

class ThirdPartyPeerTest : public ::testing::Test, protected PeerOnAPseudoTerminal {
protected:
    void SetUp() override { Start({}); }
    void TearDown() override { Stop(); }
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

// Every frame of the line, with what the master made of it: printed where a
// case failed, to show what came when.
class Frames : public IFrameTrace {
public:
    void Traced(const Record& record) override {
        std::lock_guard lock(m_lock);
        m_records.push_back(record);
    }
    std::size_t Count() {
        std::lock_guard lock(m_lock);
        return m_records.size();
    }
    std::vector<Record> Since(std::size_t from) {
        std::lock_guard lock(m_lock);
        return {m_records.begin() + static_cast<std::ptrdiff_t>(std::min(from, m_records.size())), m_records.end()};
    }
    void Print() {
        std::lock_guard lock(m_lock);
        for (const Record& record : m_records) {
            std::printf("%10.3f ms %-8s",
                        std::chrono::duration<double, std::milli>(record.at - m_records[0].at).count(),
                        NameOf(record.verdict));
            for (const BYTE byte : record.bytes) std::printf(" %02x", byte);
            std::printf("\n");
        }
    }

private:
    std::mutex m_lock;
    std::vector<Record> m_records;
};

// At each baud, against a server that answers at once and one that answers
// after its wire time: every operation done, one request each (a write carried
// out once). The server prints each request it carries out; a read of a
// register of its own marks the end of an operation's requests.
class PeerTable : public ::testing::TestWithParam<Peer>, protected PeerOnAPseudoTerminal {
protected:
    void SetUp() override {
        Start(GetParam());
        if (HasFatalFailure()) return;
        CCommunicationFacade::SetFrameTrace(m_frames);
        if (!GetParam().wireTime) ReadUntilTheLinkShowsItself();
        RequestsOf("serving");
    }

    // The master learns a link without wire time from an answer to a request's
    // first send that began to come sooner than the request and the frame gap
    // could be on a wire. A loaded machine may read every answer later than
    // that, or hold the server back until a read went out again, whose answer
    // shows nothing to the master: the reads go on until one, sent once, was
    // answered in time to show it: begun a character sooner than the master
    // allows, the request but its last character and the frame gap, which is
    // 3.5 characters at every baud.
    void ReadUntilTheLinkShowsItself() {
        const double character = 10.0 / GetParam().baud;
        const auto onAWire = std::chrono::duration<double>((7 + 3.5) * character);   // a read's request of 8 bytes
        bool shown = false;
        for (int read = 0; read < 200 && !shown; ++read) {
            const std::size_t from = m_frames->Count();
            WORD value = 0;
            CCommunicationFacade::ReadRegister(kUnit, 5, &value);
            shown = SentOnceAndAnsweredWithin(m_frames->Since(from), onAWire);
        }
        EXPECT_TRUE(shown) << "no answer came sooner than a wire could carry it";
    }
    static bool SentOnceAndAnsweredWithin(const std::vector<IFrameTrace::Record>& frames,
                                          std::chrono::duration<double> within) {
        const auto isSent = [](const IFrameTrace::Record& frame) {
            return frame.verdict == IFrameTrace::Verdict::kSent;
        };
        const auto sent = std::find_if(frames.begin(), frames.end(), isSent);
        if (sent == frames.end() || std::count_if(frames.begin(), frames.end(), isSent) != 1) return false;
        const auto taken = std::find_if(sent, frames.end(), [](const IFrameTrace::Record& frame) {
            return frame.verdict == IFrameTrace::Verdict::kTaken;
        });
        return taken != frames.end() && taken->at - sent->at < within;
    }
    void TearDown() override {
        CCommunicationFacade::SetFrameTrace(nullptr);
        if (HasFailure()) m_frames->Print();
        Stop();
    }

    // The requests the server carried out since the last call, as
    // "FUNCTION ADDRESS", up to an end mark read now.
    std::vector<std::string> RequestsOf(const std::string& operation) {
        const WORD mark = kFirstMark + m_marks++;
        WORD value = 0;
        EXPECT_EQ(kOk, CCommunicationFacade::ReadRegister(kUnit, mark, &value)) << "the end mark after " << operation;
        const std::string endMark = "request 3 " + std::to_string(mark);
        std::vector<std::string> requests;
        std::string line;
        while (m_server.ReadLine(line, 20s) && line != endMark)
            if (line.rfind("request ", 0) == 0 && std::stoi(line.substr(line.rfind(' ') + 1)) < kFirstMark)
                requests.push_back(line.substr(std::string("request ").size()));
        EXPECT_EQ(endMark, line) << operation;
        return requests;
    }

    static constexpr WORD kFirstMark = 200;   // registers read as end marks only
    WORD m_marks = 0;
    const std::shared_ptr<Frames> m_frames = std::make_shared<Frames>();
};

TEST_P(PeerTable, EveryOperationIsDoneWithOneRequest) {
    using Requests = std::vector<std::string>;
    WORD value = 0;
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegister(kUnit, 5, &value));
    EXPECT_EQ(105, value);
    EXPECT_EQ(Requests{"3 5"}, RequestsOf("a read"));

    // A single write's copy that comes as soon as the line has ever handed
    // an answer back may be an echo begun: a loaded machine that held every
    // earlier answer back makes it so, and one read of the register then
    // tells it the server's. Each write goes out once all the same.
    const auto sentOnce = [](const Requests& requests, const std::string& write, const std::string& read) {
        return requests == Requests{write} || requests == Requests{write, read};
    };
    EXPECT_EQ(kOk, CCommunicationFacade::WriteRegister(kUnit, 7, 4321));
    EXPECT_PRED3(sentOnce, RequestsOf("a single write"), "6 7", "3 7");
    {
        const CCommunicationFacade::CommandWord command;
        EXPECT_EQ(kOk, CCommunicationFacade::WriteRegister(kUnit, 8, 1));
    }
    EXPECT_PRED3(sentOnce, RequestsOf("a command word"), "6 8", "3 8");
    {
        const CCommunicationFacade::StopCommand stop;
        EXPECT_EQ(kOk, CCommunicationFacade::WriteRegister(kUnit, 9, 0));
    }
    EXPECT_PRED3(sentOnce, RequestsOf("a Stop"), "6 9", "3 9");

    std::vector<WORD> registers{20, 21, 22, 23}, values{1, 2, 3, 4}, statuses(4);
    EXPECT_EQ(kOk, CCommunicationFacade::WriteRegisters(registers, values, statuses, 4));
    EXPECT_THAT(statuses, Each(kOk));
    EXPECT_EQ(Requests{"16 20"}, RequestsOf("a block write"));

    std::vector<WORD> read(4);
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegisters(registers, read, statuses, 4));
    EXPECT_EQ(values, read);
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegister(kUnit, 7, &value));
    EXPECT_EQ(4321, value);
    EXPECT_EQ((Requests{"3 20", "3 7"}), RequestsOf("the reads back"));
}

INSTANTIATE_TEST_SUITE_P(Links, PeerTable,
                         ::testing::Values(Peer{9600, false, true}, Peer{19200, false, true}, Peer{115200, false, true},
                                           Peer{9600, true, true}, Peer{19200, true, true}, Peer{115200, true, true}),
                         [](const ::testing::TestParamInfo<Peer>& info) {
                             return (info.param.wireTime ? "AfterItsWireTime" : "AtOnce") +
                                    std::to_string(info.param.baud);
                         });
