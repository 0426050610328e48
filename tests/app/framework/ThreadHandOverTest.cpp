// Handing work to the user-interface thread: posted calls, mailboxes that stop
// taking posts, the off-thread check, and library messages from other threads.
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "CMessageSinkHandler.h"
#include "CPostTarget.h"
#include "GuiTestSupport.h"
#include "MessageSink.h"
#include "ScriptedPrompt.h"
#include "UiThread.h"

namespace {

TEST(UiThreadHandOver, APostedCallRunsOnTheUiThread) {
    std::atomic<bool> ranOnUi{false};
    std::thread worker([&] {
        EXPECT_FALSE(UiThread::IsCurrent());
        UiThread::Post([&] { ranOnUi = UiThread::IsCurrent(); });
    });
    worker.join();
    EXPECT_TRUE(guitest::PollUntil([&] { return ranOnUi.load(); }));
}

// The poster keeps running while the UI thread runs what it posted, as a timer
// listener does: each call brings its own copy of the data, whole and in order.
TEST(UiThreadHandOver, CallsPostedByARunningThreadBringTheirDataWhole) {
    QObject receiver;
    auto target = CPostTarget::Make(&receiver);
    constexpr int kCalls = 200;
    std::vector<std::string> received;
    std::atomic<bool> stop{false};
    std::thread poster([&] {
        for (int call = 0; call < kCalls; ++call) {
            std::string text = "tick " + std::to_string(call);
            if (call % 2 == 0) target->Post([&received, text] { received.push_back(text); });
            else UiThread::Post([&received, text] { received.push_back(text); });
            std::this_thread::sleep_for(std::chrono::microseconds(200));   // ticks spread out, as a timer's come
        }
        while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));   // alive until all are in
    });
    const bool all = guitest::PollUntil([&] { return received.size() == kCalls; });
    stop = true;
    poster.join();
    ASSERT_TRUE(all) << received.size();
    for (int call = 0; call < kCalls; ++call) EXPECT_EQ(received[call], "tick " + std::to_string(call));
}

TEST(UiThreadHandOver, TheCheckReportsUseOffTheUiThread) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is part of debug builds only";
#endif
    std::vector<std::string> violations;
    UiThread::SetViolationHandler([&](const char* where) { violations.push_back(where); });
    UiThread::Check("on the UI thread");
    std::thread([] { UiThread::Check("from a worker"); }).join();
    ScriptedPrompt prompt;
    std::thread([&] { prompt.Ask(L"asked from a worker", pvn::MB_OK); }).join();
    UiThread::SetViolationHandler({});
    ASSERT_EQ(violations.size(), 2u);
    EXPECT_EQ(violations[0], "from a worker");
    EXPECT_EQ(violations[1], "Ask");
}

TEST(UiThreadHandOver, ADetachedMailboxDropsPostsAlsoThoseQueuedBefore) {
    QObject receiver;
    auto target = CPostTarget::Make(&receiver);
    int delivered = 0;
    std::thread([&] { EXPECT_TRUE(target->Post([&] { ++delivered; })); }).join();
    guitest::ProcessEvents();
    std::thread([&] { EXPECT_TRUE(target->Post([&] { ++delivered; })); }).join();
    target->Detach();
    std::thread([&] { EXPECT_FALSE(target->Post([&] { ++delivered; })); }).join();
    guitest::ProcessEvents();
    EXPECT_EQ(delivered, 1);
}

class LibraryMessages : public ::testing::Test {
protected:
    ScriptedPrompt m_prompt;
};

TEST_F(LibraryMessages, OnTheUiThreadABoxIsShownAtOnceWithItsAnswer) {
    CMessageSinkHandler handler(m_prompt);
    m_prompt.QueueAnswer(pvn::IDNO);
    EXPECT_EQ(pvn::MessageSink::Show(L"Go on?", L"pvnbo32", pvn::MB_YESNO), pvn::IDNO);
    ASSERT_EQ(m_prompt.Messages().size(), 1u);
    EXPECT_EQ(m_prompt.Entries()[0].style, UINT(pvn::MB_YESNO));
}

TEST_F(LibraryMessages, ATextPostedOftenFromAWorkerReachesThePromptOnce) {
    CMessageSinkHandler handler(m_prompt);
    std::thread worker([] {
        for (int tick = 0; tick < 200; ++tick) {
            EXPECT_EQ(pvn::MessageSink::Show(L"Drive does not answer."), pvn::IDOK);
            if (tick == 100) pvn::MessageSink::Show(L"Another text.");
        }
    });
    // The worker never waits for the UI thread: it finishes while nothing is processed.
    worker.join();
    guitest::ProcessEvents();
    EXPECT_EQ(m_prompt.Messages(), (std::vector<CString>{L"Drive does not answer.", L"Another text."}));
    // Posted again after its box closed, within the quiet period: still one box.
    std::thread([] { pvn::MessageSink::Show(L"Drive does not answer."); }).join();
    guitest::ProcessEvents();
    EXPECT_EQ(m_prompt.Messages().size(), 2u);
}

TEST_F(LibraryMessages, AfterTheQuietPeriodARepeatedTextIsShownAgain) {
    CMessageSinkHandler handler(m_prompt, std::chrono::milliseconds(0));
    for (int round = 0; round < 2; ++round) {
        std::thread([] { pvn::MessageSink::Show(L"Lost."); }).join();
        guitest::ProcessEvents();
    }
    EXPECT_EQ(m_prompt.Messages().size(), 2u);
}

TEST_F(LibraryMessages, AQuestionFromAWorkerWaitsForItsAnswer) {
    CMessageSinkHandler handler(m_prompt);
    m_prompt.QueueAnswer(pvn::IDNO);
    std::atomic<int> answer{0};
    std::thread worker([&] { answer = pvn::MessageSink::Show(L"Continue?", L"", pvn::MB_YESNO); });
    EXPECT_TRUE(guitest::PollUntil([&] { return answer.load() != 0; }));
    worker.join();
    EXPECT_EQ(answer.load(), pvn::IDNO);
}

// A report of a fault posted from a worker whose fault cleared before the UI
// thread came to it is not shown, and does not keep the same text, posted
// again once the fault is back, from its box; one whose fault lasts is shown.
TEST_F(LibraryMessages, APostedReportWhoseFaultClearedBeforeItsTurnIsNotShown) {
    bool cleared = true;
    CMessageSinkHandler handler(m_prompt, CMessageSinkHandler::kDefaultQuietPeriod,
                                [&cleared](const CString&) { return cleared; });
    std::thread([] { pvn::MessageSink::Show(L"Drive does not answer."); }).join();
    guitest::ProcessEvents();
    EXPECT_TRUE(m_prompt.Messages().empty());
    cleared = false;
    std::thread([] { pvn::MessageSink::Show(L"Drive does not answer."); }).join();
    guitest::ProcessEvents();
    EXPECT_EQ(m_prompt.Messages(), (std::vector<CString>{L"Drive does not answer."}));
}

TEST_F(LibraryMessages, MessagesQueuedWhenTheHandlerGoesAreDropped) {
    {
        CMessageSinkHandler handler(m_prompt);
        std::thread([] { pvn::MessageSink::Show(L"Late."); }).join();
    }
    guitest::ProcessEvents();
    EXPECT_TRUE(m_prompt.Messages().empty());
}

} // namespace
