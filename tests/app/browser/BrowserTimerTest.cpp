// The refresh thread: what a pass reads (the groups of shown signals once, shown
// subset parameters singly and not while the document monitors, nothing
// offline), that it ends cooperatively at the next group or parameter without
// telling the view, that a pause (an open editor) stops the reads, that the
// interval is never shorter than 50 ms, and that stopping never waits for the
// tree lock the user-interface thread holds.
#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "BrowserTestSupport.h"
#include "BrowserValueCommit.h"
#include "CBrowserModel.h"
#include "CBrowserRows.h"
#include "CBrowserTimer.h"
#include "CParameterTreeLock.h"
#include "SilentCommitHost.h"

using namespace browsertest;
using ::testing::ElementsAre;

namespace {

// A group that runs a hook on the refresh thread while it is read.
class HookedGroup : public TestGroup {
public:
    using TestGroup::TestGroup;
    int DoUpload() override {
        const int result = TestGroup::DoUpload();
        if (onRead) onRead();
        return result;
    }
    std::function<void()> onRead;
};

class RefreshClient : public IBrowserRefreshClient {
public:
    explicit RefreshClient(CParameterSet* root) : m_root(root) {}
    CParameterSet* RefreshRoot() override {
        ++passes;
        return m_root;
    }
    bool RefreshOnline() override { return online; }
    bool RefreshMonitoring() override { return monitoring; }
    void PostRefresh() override {
        std::lock_guard lock(m_mutex);
        if (onPost) onPost();
        ++m_posts;
    }
    int Posts() {
        std::lock_guard lock(m_mutex);
        return m_posts;
    }

    std::atomic<bool> online{true};
    std::atomic<bool> monitoring{false};
    std::atomic<int> passes{0};
    std::function<void()> onPost;   // runs on the refresh thread

private:
    CParameterSet* m_root;
    std::mutex m_mutex;
    int m_posts = 0;
};

class BrowserTimer : public ::testing::Test {
protected:
    BrowserTimer() {
        m_signals = AddGroup(L"1");
        m_speed = m_signals->Add({L"02", L"SPEED", 102, CParameter::kSignal});
        m_current = m_signals->Add({L"04", L"CURRENT", 104, CParameter::kSignal});
        m_hidden = AddGroup(L"3");
        m_hidden->Add({L"01", L"FB SIGNAL", 301, CParameter::kSignal});
        m_constants = AddGroup(L"12");
        m_constant = m_constants->Add({L"02", L"CONST SPEED 1", 1202, 1});
        m_subset = m_constants->Add({L"03", L"CONST SPEED 2", 1203, 1});
        m_subset->SetIsSubsetSelectionPar(true);
        m_lazy = AddGroup(L"99");
        m_lazy->lazy = true;
        m_lazy->Add({L"04", L"SIGNAL", 9904, CParameter::kSignal});
        // On screen: both signals of group 1, the constants and the lazy group's signal.
        for (CParameterSet* shown : {static_cast<CParameterSet*>(m_speed), static_cast<CParameterSet*>(m_current),
                                     static_cast<CParameterSet*>(m_constant), static_cast<CParameterSet*>(m_subset),
                                     m_lazy->Children().front().get()})
            shown->SetUpdated(false);
    }
    HookedGroup* AddGroup(const wchar_t* index) {
        auto group = std::make_unique<HookedGroup>(&m_drive.root, CString(L"GROUP ") + index, index);
        HookedGroup* raw = group.get();
        m_drive.root.AddChild(std::move(group));
        return raw;
    }
    // The reads made when the first pass told the view.
    struct Reads {
        int signalGroup, hidden, constants, subset, constant, lazy;
        friend bool operator==(const Reads&, const Reads&) = default;
    };
    Reads Now() const {
        return {m_signals->reads.load(),  m_hidden->reads.load(),  m_constants->reads.load(),
                m_subset->uploads.load(), m_constant->uploads.load(), m_lazy->reads.load()};
    }
    Reads FirstPass() {
        std::mutex mutex;
        std::optional<Reads> first;
        m_client.onPost = [&] {
            std::lock_guard lock(mutex);
            if (!first) first = Now();
        };
        CBrowserTimer timer(0, &m_client);
        timer.Start();
        EXPECT_TRUE(guitest::PollUntil([&] { return m_client.Posts() > 0; }));
        timer.Stop();
        std::lock_guard lock(mutex);
        return first.value_or(Reads{-1, -1, -1, -1, -1, -1});
    }

    TestDrive m_drive;
    RefreshClient m_client{&m_drive.root};
    HookedGroup *m_signals, *m_hidden, *m_constants, *m_lazy;
    TestParameter *m_speed, *m_current, *m_constant, *m_subset;
};

} // namespace

TEST_F(BrowserTimer, APassReadsTheGroupsOfShownSignalsOnceAndShownSubsetParametersSingly) {
    EXPECT_EQ((Reads{1, 0, 0, 1, 0, 0}), FirstPass());
}

TEST_F(BrowserTimer, WhileTheDocumentMonitorsTheSubsetIsLeftToTheMonitor) {
    m_client.monitoring = true;
    EXPECT_EQ((Reads{1, 0, 0, 0, 0, 0}), FirstPass());
}

TEST_F(BrowserTimer, OfflineNothingIsReadButTheViewIsStillTold) {
    m_client.online = false;
    EXPECT_EQ((Reads{0, 0, 0, 0, 0, 0}), FirstPass());
}

TEST_F(BrowserTimer, AStopDuringAPassEndsItAtTheNextGroupWithoutTellingTheView) {
    CBrowserTimer timer(0, &m_client);
    std::atomic<bool> reading{false};
    m_signals->onRead = [&] {
        reading = true;
        while (timer.IsRunning()) std::this_thread::yield();
    };
    timer.Start();
    ASSERT_TRUE(guitest::PollUntil([&] { return reading.load(); }));
    timer.Stop();
    EXPECT_TRUE(timer.IsStopped());
    EXPECT_EQ(0, m_client.Posts());
    EXPECT_EQ(0, m_subset->uploads.load());
    // A second stop does nothing; a start runs a new thread on the same object.
    timer.Stop();
    m_signals->onRead = nullptr;
    timer.Start();
    EXPECT_TRUE(guitest::PollUntil([&] { return m_client.Posts() > 0; }));
    timer.Stop();
}

TEST_F(BrowserTimer, APauseEndsThePassAndReadsNothingUntilItIsLifted) {
    CBrowserTimer timer(0, &m_client);
    m_signals->onRead = [&] { timer.SetPaused(true); };
    timer.Start();
    ASSERT_TRUE(guitest::PollUntil([&] { return m_signals->reads.load() > 0; }));
    // Passes go on while paused, and read nothing.
    const int passes = m_client.passes.load();
    ASSERT_TRUE(guitest::PollUntil([&] { return m_client.passes.load() > passes + 1; }));
    EXPECT_EQ(1, m_signals->reads.load());
    EXPECT_EQ(0, m_subset->uploads.load());
    EXPECT_EQ(0, m_client.Posts());
    m_signals->onRead = nullptr;
    timer.SetPaused(false);
    EXPECT_TRUE(guitest::PollUntil([&] { return m_client.Posts() > 0; }));
    timer.Stop();
}

TEST_F(BrowserTimer, StoppingNeverWaitsForTheTreeLockTheUserInterfaceHolds) {
    CBrowserTimer timer(0, &m_client);
    {
        CParameterTreeLock::Guard lock;
        timer.Start();
        ASSERT_TRUE(guitest::PollUntil([&] { return m_client.passes.load() > 0; }));
        timer.Stop();
    }
    EXPECT_EQ(0, m_signals->reads.load());
    EXPECT_EQ(0, m_client.Posts());
}

TEST(BrowserTimerInterval, IsNeverShorterThanFiftyMilliseconds) {
    EXPECT_EQ(50u, CBrowserTimer(0, nullptr).GetInterval());
    EXPECT_EQ(50u, CBrowserTimer(20, nullptr).GetInterval());
    EXPECT_EQ(2500u, CBrowserTimer(2500, nullptr).GetInterval());
    CBrowserTimer unstarted(100, nullptr);
    unstarted.Stop();
    EXPECT_FALSE(unstarted.IsStopped());
}

namespace {

// The user-interface side done on the test's own thread, outside any event
// loop, while the refresh thread reads the same parameters: the sanitizer sees
// every access to the tree of both threads.
class RefreshBesideTheRows : public BrowserFixture {
protected:
    RefreshBesideTheRows() {
        m_signals = m_drive->Group(L"1", L"OPERATING DATA");
        for (int i = 1; i <= 4; ++i)
            m_signals->Add({CString::FormatC(L"%02d", i).str().c_str(), L"SIGNAL", static_cast<WORD>(100 + i),
                            CParameter::kSignal, 0.0, 1000.0, 10});
        m_constants = m_drive->Group(L"12", L"CONSTANT SPEEDS");
        m_constant = m_constants->Add({L"02", L"CONST SPEED 1", 1202, 1, 0.0, 500.0, 10});
        m_rows.SetDocument(&m_document);
        SetOnline(true);
    }
    CBrowserModel m_model;
    CBrowserRows m_rows{m_model};
    TestGroup* m_signals;
    TestGroup* m_constants;
    TestParameter* m_constant;
};

class CommitHost : public SilentCommitHost {
public:
    ScriptedPrompt prompt;
    bool IsDocumentOnline() override { return true; }
    IUserPrompt& Prompt() override { return prompt; }
};

} // namespace

TEST_F(RefreshBesideTheRows, TheRowsAndTheRefreshThreadNeverTouchAParameterAtOnce) {
    m_rows.AppendGroupRows(m_document.GetParameterSet());
    m_rows.ToggleGroup(0, false);
    m_rows.ToggleGroup(m_model.FindRow(m_constants), false);
    {
        CParameterTreeLock::Guard lock;
        for (const auto& child : m_signals->Children()) child->SetUpdated(false);
        m_constant->SetUpdated(false);
        m_constant->SetIsSubsetSelectionPar(true);
    }
    RefreshClient client(m_document.GetParameterSet());
    CBrowserTimer timer(0, &client);
    timer.Start();
    CommitHost host;
    // Bounded by time, not rounds: an optimised build runs a round in
    // microseconds, and the refresh thread may wait long for a core.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int round = 0; client.Posts() < 4 && std::chrono::steady_clock::now() < deadline; ++round) {
        auto* signal = static_cast<TestParameter*>(m_signals->Children()[round % 4].get());
        signal->driveValue = static_cast<DWORD>(round % 1000);
        m_rows.RefreshValues(false, false);
        m_rows.UpdateItemImages();
        ValueEditorState typed;
        typed.text = CString::FormatC(L"%d", round % 50);
        {
            CParameterTreeLock::Guard lock;
            CommitValueEdit(*m_constant, typed, host);
        }
        // The refresh thread only tries for the lock, every few milliseconds:
        // the lock stays free for a moment between rounds, so that a try can
        // find it free.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    timer.Stop();
    EXPECT_GE(client.Posts(), 4);
    EXPECT_GE(m_signals->reads.load(), 4);
}
