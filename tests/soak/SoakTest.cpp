// The program online against the simulated drive for a while under random bus
// faults: no answer, corrupted answers, exception answers, answers 100-1000 ms
// slow against a 300 ms time-out, and the drive gone for 2-10 s now and then.
// Two profiles:
// - light: the status is read every 100 ms; on the user-interface thread
//   values are typed and committed as the browser's in-place editor commits
//   them (without its window), and read back as the browser does (upload);
// - heavy: the user's hands instead: a value typed into the browser's in-place
//   editor every 100 ms and Upload of a group in between, back to back (a group
//   whose rows were built again closed is opened again first, as the user
//   does); the browser refreshing every 50 ms over three open groups; two
//   monitors sampling live signals of the running drive every 100 ms. Before
//   each Upload a value of the group is changed at the drive, as at its
//   keypad, and slow answers come in runs of one to three, each 400-1,000 ms
//   late: the drive works its requests in turn and falls behind by their sum.
//   A slow answer or run comes only once the drive has worked off the last.
//   Its outages are also of every answer garbled or every answer too late, and
//   now and then the user searches for a second drive over 30 empty addresses
//   beside the online document (New Online Drive, the manual choice cancelled).
// At the end:
// - no read reported done gave another value than the drive held (each wrong
//   one printed with what the soak did to its register before);
// - no write reported done left the drive without the value, nor was one
//   reported done that the drive never carried out (as the drive counts it);
// - no command word (a register write that acts on each write, sent as the
//   control panels send a reset now and then) was carried out twice, nor
//   reported done that the drive did not carry out;
// - every outage was recovered (the document online again);
// - every outage longer than the program needs to see the drive lost opened the
//   reconnection, and none opened without an outage;
// - heavy: no monitor run ended without an outage; every outage's reconnection
//   window said why (the drive silent, its answers garbled or too late, or
//   what came right before the outage: a late or garbled answer, which the
//   outage's run meets first); no reconnection opened by a search.
// Single faults now and then come so close that at least three requests go
// unanswered within the time the program needs to see the drive lost: the line
// was silent as in a short outage, and a reconnection or a monitor run ended
// then is counted apart, not as one without an outage.
// PVN_SOAK_PROFILE picks one profile (light, heavy or all; all by default),
// PVN_SOAK_SECONDS the length of each (30 by default), PVN_SOAK_SEED the
// faults' seed; PVN_SOAK_ECHO=on runs it over a line that echoes every byte the
// program sends (a two-wire adapter that hears its own transmitter). The
// figures, resident memory among them, go to the output.
#include <gtest/gtest.h>

#include <QTimer>
#include <chrono>
#include <map>
#include <random>
#include <string>

#include "SoakFixture.h"

using namespace soak;

TEST_F(Soak, WritesAndReadsStayTrueAndEveryOutageIsNoticedAndRecovered) {
    if (!ProfileChosen("light")) GTEST_SKIP() << "PVN_SOAK_PROFILE names another profile";
    const auto length = std::chrono::seconds(EnvNumber("PVN_SOAK_SECONDS", 30));
    const auto seed = static_cast<unsigned>(EnvNumber("PVN_SOAK_SEED", 37));
    CDriveDoc* document = OnlineOnTheSoaksDrive();
    ASSERT_NE(nullptr, document);
    FollowTree(document->GetParameterSet());
    ASSERT_EQ(m_parameters.size(), kParameters);
    CMainFrame& frame = Frame();

    ProgramWatch watch(m_onlineAndIdle, frame, *document, length);
    std::mt19937 operations(seed + 1);
    QTimer operate;
    operate.setInterval(kOperationEvery);
    QObject::connect(&operate, &QTimer::timeout, [&] {
        if (frame.Reconnection().IsRunning() || !document->IsOnline()) return;
        FollowTree(document->GetParameterSet());
        Operate(*document, operations);
        SendCommandWord(operations);
    });

    const Clock::time_point start = RunUnderFaults(watch, operate, seed, length);

    const OutageFigures figures = m_record.CheckOutages(watch.reconnections, start);
    EXPECT_EQ(m_counts.readsWrong, 0);
    EXPECT_EQ(m_counts.writesNotTaken, 0);
    EXPECT_EQ(m_counts.writesDoneNotCarried, 0);
    EXPECT_EQ(m_driveWrites.Commands().carriedTwice, 0);
    EXPECT_EQ(m_driveWrites.Commands().doneNotCarried, 0);
    EXPECT_GT(m_counts.writesDone, 0);
    EXPECT_GT(m_counts.readsDone, 0);
    PrintCommon("light", start, seed, figures, watch.memory);
}

TEST_F(Soak, TheUsersEditsUploadsAndMonitorsStayTrueAndEveryOutageIsNoticedAndRecovered) {
    if (!ProfileChosen("heavy")) GTEST_SKIP() << "PVN_SOAK_PROFILE names another profile";
    const auto length = std::chrono::seconds(EnvNumber("PVN_SOAK_SECONDS", 30));
    const auto seed = static_cast<unsigned>(EnvNumber("PVN_SOAK_SEED", 37));
    m_extraSettings = "[ParameterBrowser]\nBrowserRefreshRate=50\n";
    m_lastingFaults = true;
    m_searches = true;
    m_lateRuns = true;
    CDriveDoc* document = OnlineOnTheSoaksDrive();
    ASSERT_NE(nullptr, document);
    PickTypedParameters(document);
    ASSERT_FALSE(m_parameters.empty());
    m_root = document->GetParameterSet();
    KeepTheDriveRunningAndMonitored(document->GetTarget());
    CMainFrame& frame = Frame();
    // Objects of the program's windows, at the start and the end: what piles up.
    const auto objects = [&frame] { return frame.findChildren<QObject*>().size(); };
    const auto objectsAtStart = objects();
    // By class, to tell what piles up.
    const auto objectsByClass = [&frame] {
        std::map<std::string, int> byClass;
        for (QObject* object : frame.findChildren<QObject*>())
            ++byClass[std::string(object->metaObject()->className()) + " " + object->objectName().toStdString()];
        return byClass;
    };
    const std::map<std::string, int> classesAtStart = objectsByClass();

    ProgramWatch watch(m_onlineAndIdle, frame, *document, length);
    // The user's actions back to back: each begins as soon as the one before has
    // ended (it may wait for the bus, and boxes let events through meanwhile); an
    // in-place edit every 100 ms, an Upload in between.
    std::mt19937 operations(seed + 1);
    bool busy = false;
    Clock::time_point nextEdit = Clock::now();
    QTimer operate;
    operate.setInterval(0);
    QObject::connect(&operate, &QTimer::timeout, [&] {
        if (busy || frame.Reconnection().IsRunning() || !document->IsOnline()) return;
        busy = true;
        CountBoxes();
        if (SearchIfWanted()) {
            busy = false;
            return;
        }
        if (document->GetParameterSet() != m_root) {
            // A reconnection gave the document a new tree: the user opens the groups again.
            m_root = document->GetParameterSet();
            ++m_treesReplaced;
            PickTypedParameters(document);
        }
        KeepTheDriveRunningAndMonitored(document->GetTarget());
        const Clock::time_point began = Clock::now();
        if (began >= nextEdit) {
            nextEdit = began + kOperationEvery;
            EditAsTheUserDoes(document, operations);
            SendCommandWord(operations);
            m_editTime += Clock::now() - began;
        } else {
            UploadAsTheUserDoes(document, operations);
            m_uploadTime += Clock::now() - began;
            ++m_uploads;
        }
        busy = false;
    });

    const Clock::time_point start = RunUnderFaults(watch, operate, seed, length);
    const long samples = m_monitorCounter.samples.load();
    const int runsEnded = m_monitorCounter.runsEnded.load();
    if (CTarget* target = document->GetTarget(); target == m_monitoredTarget) {
        ForgetMonitors();
        target->Stop();
        target->SetRemoteMode();
    }

    const OutageFigures figures = m_record.CheckOutages(watch.reconnections, start);
    EXPECT_EQ(m_counts.readsWrong, 0);
    EXPECT_EQ(m_counts.writesNotTaken, 0);
    EXPECT_EQ(m_counts.writesDoneNotCarried, 0);
    EXPECT_EQ(m_driveWrites.Commands().carriedTwice, 0);
    EXPECT_EQ(m_driveWrites.Commands().doneNotCarried, 0);
    EXPECT_GT(m_counts.writesDone, 0);
    EXPECT_GT(samples, 0);
    // A monitor's run ends when the drive is gone, never on a single fault.
    int endedWithoutOutage = 0, endedAfterBurst = 0;
    for (const auto& [at, status] : m_monitorCounter.Ends()) {
        if (m_record.InAnOutage(at)) continue;
        const bool burst = m_record.AfterAFaultBurst(at);
        ++(burst ? endedAfterBurst : endedWithoutOutage);
        std::printf("soak heavy: a monitor run ended %s at %.1f s, status %u; faults before it:",
                    burst ? "after a burst of unanswered requests" : "without an outage", Seconds(at - start),
                    static_cast<unsigned>(status));
        m_record.PrintFaultsBefore(at, start);
    }
    EXPECT_EQ(endedWithoutOutage, 0) << "monitor runs ended by single faults";
    PrintCommon("heavy", start, seed, figures, watch.memory);
    CheckOutageReasons(watch, start);
    CheckSearches(watch, start);
    std::printf("soak heavy: monitor samples %ld, monitor runs ended %d (%d of them without an outage, %d after a "
                "burst of unanswered requests)\n",
                samples, runsEnded, endedWithoutOutage, endedAfterBurst);
    std::printf("soak heavy: in-place edits %d (one every %.0f ms), editor did not open %d; "
                "groups the user opened again %d\n",
                m_editsTyped, m_editsTyped ? 1000.0 * Seconds(Clock::now() - start) / m_editsTyped : 0.0,
                m_editorsNotOpened, m_groupsOpenedAgain);
    std::printf("soak heavy: values changed at the drive before an Upload %d, runs of slow answers %d\n",
                m_changedBehind, m_lateRunsInjected);
    std::printf("soak heavy: an edit took %.0f ms on average, an Upload (%d of them) %.0f ms\n",
                m_editsTyped ? 1000.0 * Seconds(m_editTime) / m_editsTyped : 0.0, m_uploads,
                m_uploads ? 1000.0 * Seconds(m_uploadTime) / m_uploads : 0.0);
    std::printf("soak heavy: objects under the main window: %lld at the start, %lld at the end\n",
                static_cast<long long>(objectsAtStart), static_cast<long long>(objects()));
    for (const auto& [name, count] : objectsByClass()) {
        const auto before = classesAtStart.find(name);
        const int added = count - (before == classesAtStart.end() ? 0 : before->second);
        if (added != 0) std::printf("soak heavy: objects %+d: %s\n", added, name.c_str());
    }
    std::fflush(stdout);
}
