// The program's lost-drive watch against the simulated bus, as the user meets
// it: a drive whose every answer comes garbled or too late, for good, is lost as
// a silent one is (the document goes offline, the reconnection opens and its
// window says why), and searching for a second drive over empty addresses never
// takes the first one offline, also while its line has faults now and then.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "AppTexts.h"
#include "CDriveReconnection.h"
#include "CIconStatusBar.h"
#include "CLineHealth.h"
#include "CommStatus.h"
#include "OnlineFixture.h"
#include "ScriptedPrompt.h"
#include "ShellTexts.h"

using namespace online;
using namespace std::chrono_literals;

namespace {
using Clock = std::chrono::steady_clock;
using Kind = CFaultInjector::Kind;

class DriveLostOnTheBus : public OnlineFixture {
protected:
    // Counts the reconnections opened, from now on.
    void WatchReconnections() {
        m_watch.setInterval(10);
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            const bool running = Frame().Reconnection().IsRunning();
            if (running && !m_wasRunning) ++m_reconnections;
            m_wasRunning = running;
        });
        m_watch.start();
    }
    // The texts of the reconnect window's labels while it shows.
    static std::vector<QString> ReconnectWindowTexts() {
        std::vector<QString> texts;
        if (QWidget* window = ShownWindow("ReconnectProgress"))
            for (QLabel* label : window->findChildren<QLabel*>()) texts.push_back(label->text());
        return texts;
    }
    bool Told(const CString& text) const {
        for (const CString& message : m_prompt->Messages())
            if (message.Find(text) >= 0) return true;
        return false;
    }
    static bool Shows(const std::vector<QString>& texts, const CString& text) {
        return std::find(texts.begin(), texts.end(), QString::fromStdString(text.ToUtf8())) != texts.end();
    }

    QTimer m_watch;
    bool m_wasRunning = false;
    int m_reconnections = 0;
};

struct LastingFault {
    const char* name;
    std::vector<CFaultInjector::Fault> faults;   // in order
    pvn::comm::LineFault reason;
};

// Every answer late, each by 650-1,000 ms at random: far more of them than the
// time the drive takes to be found lost sees.
std::vector<CFaultInjector::Fault> LateAtRandom() {
    std::mt19937 random(2024);
    std::vector<CFaultInjector::Fault> faults;
    for (int i = 0; i < 200; ++i)
        faults.push_back({.kind = Kind::Slow, .count = 1, .delay = std::chrono::milliseconds(650 + random() % 351)});
    return faults;
}
}   // namespace

// The register drive online with a time-out of 500 ms, one attempt; from then
// on it is silent, garbles every answer, or answers every request late (800 ms,
// 1 s, or 650-1,000 ms at random), the drive working its requests in turn.
// Each time the reconnection opens within the time the rule gives the reason
// (three operations of one time-out each; for late answers four times that, as
// a burst of late answers is no outage), the status reads under way and the
// post to the user interface, the document is offline with the connection in
// Fault, and the window names the reason: a drive that answers late "answers
// too late", never "does not answer". Once the drive answers again the
// document is back online.
TEST_F(DriveLostOnTheBus, ADriveThatOnlyGarblesOrOnlyAnswersLateIsLostAndTheUserToldWhy) {
    using pvn::comm::LineFault;
    const LastingFault cases[] = {
        {"silent", {{.kind = Kind::NoAnswer, .count = CFaultInjector::kForever}}, LineFault::kSilent},
        {"garbled", {{.kind = Kind::BadCrc, .count = CFaultInjector::kForever}}, LineFault::kGarbled},
        {"late", {{.kind = Kind::Slow, .count = CFaultInjector::kForever, .delay = 800ms}}, LineFault::kLate},
        {"1 s late", {{.kind = Kind::Slow, .count = CFaultInjector::kForever, .delay = 1000ms}}, LineFault::kLate},
        {"650-1,000 ms late at random", LateAtRandom(), LineFault::kLate},
    };
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC, 500, 1}));
    const auto said = [](LineFault fault) {
        switch (fault) {
        case LineFault::kGarbled: return AppTexts::Load(ShellText::kLostAnswersGarbled);
        case LineFault::kLate: return AppTexts::Load(ShellText::kLostAnswersLate);
        default: return CCommunicationFacade::GetErrorMessage(pvn::comm::kNoAnswer, false);
        }
    };
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline());
    CMainFrame& frame = Frame();
    WatchReconnections();
    constexpr auto kLostDriveTime = 3 * 500ms;
    constexpr auto kOperation = 500ms;
    for (const LastingFault& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(guitest::PollUntil([&] { return Panel().Text(kFrequency) != "-"; })) << "the status runs";
        const int before = m_reconnections;
        const Clock::time_point began = Clock::now();
        for (const CFaultInjector::Fault& fault : c.faults) m_simulator.Faults().Add(kRegisterAC, fault);
        // Far more than the lost-drive time: a loss that is never found fails here.
        ASSERT_TRUE(guitest::PollUntil([&] { return frame.Reconnection().IsRunning(); }, 30s));
        const Clock::duration took = Clock::now() - began;
        std::printf("%s: the reconnection opened after %lld ms\n", c.name,
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
        // The rule's time for the reason and the operation under way, the post
        // to the user interface and room for a busy machine.
        const Clock::duration ruleTime = c.reason == LineFault::kLate
                                             ? CLineHealth::LostBound(kLostDriveTime, kOperation)
                                             : kLostDriveTime + kOperation;
        EXPECT_LT(took, ruleTime + 1s + 3s);
        EXPECT_FALSE(document->IsOnline());
        EXPECT_EQ(frame.GetConnectionState(), 0) << "Fault";
        EXPECT_TRUE(guitest::PollUntil([&] { return Shows(ReconnectWindowTexts(), said(c.reason)); }, 10s))
            << said(c.reason).ToUtf8();
        m_simulator.Faults().Clear(kRegisterAC);
        ASSERT_TRUE(guitest::PollUntil([&] { return !frame.Reconnection().IsRunning(); }, 30s));
        EXPECT_TRUE(document->IsOnline());
        EXPECT_EQ(m_reconnections, before + 1);
    }
}

// The user's second search: the register drive online at node 1 (one attempt,
// the time-out of a drive that is there on a busy machine: the first drive's
// answers come in time, however late its simulator runs), the node range set
// to 2-8 where nobody answers, New Online Drive again: "No drive detected.",
// the manual choice cancelled. The first document stays online throughout and
// after, its drive read as before.
TEST_F(DriveLostOnTheBus, SearchingEmptyAddressesForASecondDriveLeavesTheFirstOnline) {
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC, static_cast<int>(simbus::kAnswerTimeOutMs), 1}));
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline());
    CMainFrame& frame = Frame();
    ASSERT_TRUE(guitest::PollUntil([&] { return Panel().Text(kFrequency) != "-"; }));
    WatchReconnections();
    ScanNodes(2, 8);
    m_prompt->Clear();
    EXPECT_EQ(NewOnlineDrive(), document) << "no document for a drive not found";
    EXPECT_TRUE(Told(AppTexts::Load(54))) << "No drive detected.";
    EXPECT_TRUE(std::any_of(m_prompt->Entries().begin(), m_prompt->Entries().end(), [](const auto& entry) {
        return entry.kind == ScriptedPrompt::Kind::Dialog;
    })) << "the manual choice was offered (and cancelled)";
    // As long again as the search took: the status reads go on meanwhile.
    const std::uint64_t requests = m_simulator.Stats().requests;
    guitest::PollUntil([&] { return m_reconnections > 0; }, 3s);
    EXPECT_EQ(m_reconnections, 0);
    EXPECT_TRUE(document->IsOnline());
    EXPECT_EQ(frame.GetConnectionState(), 2) << "OK";
    EXPECT_GT(m_simulator.Stats().requests, requests + 10) << "the drive is read as before";
    EXPECT_EQ(CCommunicationFacade::GetSlaveAddress(), kRegisterAC);
}

// A search over thirty empty addresses beside the online drive, whose line
// meanwhile has the soak's faults (no answer, a garbled answer, a busy or
// failing drive, an answer late by a third of the time-out to more than three
// times it), each a passing one the drive answers again after: the search
// finds nothing, and the document stays online. The soak's figures scaled to a
// time-out of 600 ms, twice the soak's: a busy machine that keeps the
// simulator's thread from running makes faults of its own.
TEST_F(DriveLostOnTheBus, ASearchOfThirtyEmptyAddressesUnderPassingFaultsLeavesTheDriveOnline) {
    constexpr int kTimeOutMs = 600;
    constexpr int kScale = kTimeOutMs / 300;
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC, kTimeOutMs, 2}));
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline());
    ASSERT_TRUE(guitest::PollUntil([&] { return Panel().Text(kFrequency) != "-"; }));
    WatchReconnections();
    ScanNodes(2, 31);
    std::atomic<bool> searching{true};
    std::atomic<int> faults{0};
    std::thread injector([&] {
        std::mt19937 random(37);
        while (searching) {
            // Apart enough that the drive answers between two faults.
            const Clock::time_point next = Clock::now() + kScale * std::chrono::milliseconds(1500 + random() % 1000);
            while (searching && Clock::now() < next) std::this_thread::sleep_for(10ms);
            if (!searching) break;
            const auto delay = kScale * std::chrono::milliseconds(100 + random() % 901);
            const std::uint8_t codes[] = {4, 6};
            switch (random() % 4) {
            case 0: m_simulator.Faults().Add(kRegisterAC, {.kind = Kind::NoAnswer}); break;
            case 1: m_simulator.Faults().Add(kRegisterAC, {.kind = Kind::BadCrc}); break;
            case 2:
                m_simulator.Faults().Add(kRegisterAC, {.kind = Kind::Exception, .exceptionCode = codes[random() % 2]});
                break;
            default: m_simulator.Faults().Add(kRegisterAC, {.kind = Kind::Slow, .delay = delay}); break;
            }
            ++faults;
        }
    });
    const Clock::time_point began = Clock::now();
    EXPECT_EQ(NewOnlineDrive(), document);
    const Clock::duration searched = Clock::now() - began;
    searching = false;
    injector.join();
    std::printf("the search took %lld ms, %d faults meanwhile\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(searched).count()),
                faults.load());
    EXPECT_GE(searched, 30 * std::chrono::milliseconds(kTimeOutMs)) << "every empty address waited for";
    EXPECT_GT(faults.load(), 2);
    m_simulator.Faults().ClearAll();
    guitest::PollUntil([&] { return m_reconnections > 0; }, 2s);
    EXPECT_EQ(m_reconnections, 0);
    EXPECT_TRUE(document->IsOnline());
    EXPECT_EQ(Frame().GetConnectionState(), 2);
}

// A parameter file opened into the online register drive, which goes at its
// tenth value (unplugged). The download runs with the status paused and ends
// once the bus's rule counts the drive lost: after the value the drive went at,
// no more requests than the rule's operations take. The report names what did
// not go as the file asked in a few lines, the values never sent in one, and
// the drive's status, back after the download, opens the reconnection.
TEST_F(DriveLostOnTheBus, AFileDownloadIntoADriveThatGoesEndsSoonAndTellsTheRestInOneLine) {
    constexpr unsigned kAttempts = 2;
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterAC}));
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC, 500, static_cast<int>(kAttempts)}));
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline());
    std::atomic<unsigned> arrived{0}, afterGone{0};
    std::atomic<bool> gone{false};
    m_simulator.SetRequestObserver([&](const std::vector<std::uint8_t>& request) {
        if (gone && !request.empty() && request[0] == kRegisterAC) ++afterGone;
    });
    m_simulator.Drive(kRegisterAC)->SetWriteObserver([&](std::uint16_t, std::uint16_t, std::uint8_t) {
        if (++arrived == 9 && !gone.exchange(true)) m_simulator.Faults().Gone(kRegisterAC);
    });
    m_prompt->Clear();
    m_prompt->QueueFile(CString::FromUtf8(PVN_DRIVES_DIR "/MVR612-231_EUR_400V_Scalar_Industrial_En.par"));
    m_prompt->QueueAnswer(pvn::IDYES);
    Frame().RouteCommand(Cmd::FileOpen);
    ASSERT_TRUE(gone);
    m_simulator.Drive(kRegisterAC)->SetWriteObserver({});
    m_simulator.SetRequestObserver({});
    EXPECT_LE(afterGone.load(), (CCommunicationFacade::kLostDriveOperations + 1) * kAttempts);

    std::vector<CStringArray> reports;
    for (const ScriptedPrompt::Entry& entry : m_prompt->Entries())
        if (entry.kind == ScriptedPrompt::Kind::Warnings) reports.push_back(entry.lines);
    ASSERT_EQ(reports.size(), 1u);
    std::printf("%u requests after the drive went; the report:\n", afterGone.load());
    for (const CString& line : reports[0]) std::printf("  %s\n", line.ToUtf8().c_str());
    const CString rest = AppTexts::Load(921).Left(40);
    const auto restLines =
        std::count_if(reports[0].begin(), reports[0].end(), [&](const CString& line) { return line.Find(rest) == 0; });
    EXPECT_EQ(restLines, 1);
    EXPECT_LT(reports[0].size(), 20u) << "not a line per value";

    EXPECT_TRUE(guitest::PollUntil([&] { return Frame().Reconnection().IsRunning(); }, 30s));
    m_simulator.Faults().Clear(kRegisterAC);
    EXPECT_TRUE(guitest::PollUntil([&] { return !Frame().Reconnection().IsRunning(); }, 30s));
    EXPECT_TRUE(document->IsOnline());
}
