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

#include <malloc.h>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CBrowserListView.h"
#include "CBrowserModel.h"
#include "CBrowserValueCombo.h"
#include "CCommunicationFacade.h"
#include "CDriveMonitor.h"
#include "CParameterGroup.h"
#include "CRegisterDriveControl.h"
#include "CSoakDriveWrites.h"
#include "CSoakFaultRecord.h"
#include "CSoakFrameRing.h"
#include "CTarget.h"
#include "SoakSupport.h"

using namespace online;
using namespace soak;
using namespace std::chrono_literals;

namespace {
using Outage = CSoakFaultRecord::Outage;
using OutageFigures = CSoakFaultRecord::OutageFigures;

class Soak : public OnlineFixture {
protected:
    // The drive's count goes before the simulator stops: it must not count into it afterwards.
    ~Soak() override {
        if (CSimulatedDrive* drive = m_simulator.Drive(kRegisterAC)) drive->SetWriteObserver({});
    }

    // The user's actions and the bus faults for the length, then the last
    // outage's recovery awaited; the program is online again at the end.
    // Returns when the run began.
    Clock::time_point RunUnderFaults(ProgramWatch& watch, QTimer& operate, unsigned seed, Clock::duration length) {
        const Clock::time_point start = Clock::now();
        const Clock::time_point end = start + length;
        // Room for every fault up front (one each 200 ms at most), for the
        // searches (one each 20 s at most) and the monitors' run ends: the
        // records do not grow in the memory the soak measures.
        m_record.Reserve(static_cast<std::size_t>(length / 200ms) + 1);
        TouchedRoom(m_searchTimes, static_cast<std::size_t>(length / 20s) + 1);
        m_monitorCounter.Reserve(length);
        CCommunicationFacade::SetFrameTrace(m_frames);
        watch.start();
        operate.start();
        std::jthread faults([&](std::stop_token stop) { InjectFaults(stop, seed, end); });
        guitest::PollUntil([&] { return m_faultsDone.load(); },
                           std::chrono::duration_cast<std::chrono::milliseconds>(length) + kRecoveryLimit + 2 * kNoticeSlack);
        faults.request_stop();
        faults.join();
        operate.stop();
        m_simulator.Faults().ClearAll();
        EXPECT_TRUE(guitest::PollUntil([&] { return m_onlineAndIdle.load(); }, kRecoveryLimit)) << "online at the end";
        watch.stop();
        CCommunicationFacade::SetFrameTrace(nullptr);
        return start;
    }

    // Leaf parameters of the tree whose whole numbers the user types, whose
    // registers the drive takes any value for.
    void PickParameters(CParameterSet* set) {
        if (!set || m_parameters.size() >= kParameters) return;
        if (auto* parameter = dynamic_cast<CParameter*>(set)) {
            if (!TypedByTheUser(*parameter)) return;
            const WORD reg = parameter->GetRegister();
            for (CParameter* taken : m_parameters)
                if (taken->GetRegister() == reg) return;
            m_simulator.Drive(kRegisterAC)->Define(reg, {0, 0, 0xFFFF, true});
            m_parameters.push_back(parameter);
            return;
        }
        if (const CParameterSetList* children = set->GetChildren())
            for (const auto& child : *children) PickParameters(child.get());
    }

    WORD DriveValue(WORD reg) { return m_simulator.Drive(kRegisterAC)->Value(reg).value_or(0); }

    // The parameters of the document's tree; picked again when the document
    // took another drive (a reconnection that found the drive changed).
    void FollowTree(CParameterSet* root) {
        if (root == m_root) return;
        if (m_root) ++m_treesReplaced;
        m_root = root;
        m_parameters.clear();
        PickParameters(root);
    }

    // One write or read of a random parameter, checked against the drive. The
    // write is the end of an in-place edit as the browser commits it (the
    // value confirmed, written, read back after a failure), without a window.
    void Operate(CDriveDoc& document, std::mt19937& random) {
        if (m_parameters.empty()) return;
        CParameter* parameter = m_parameters[random() % m_parameters.size()];
        const WORD reg = parameter->GetRegister();
        if (random() % 2 == 0) {
            const long typed = RandomWholeNumber(*parameter, random);
            const auto value = static_cast<WORD>(typed * parameter->GetResolution());
            CommitHost host(document, *m_prompt);
            ValueEditorState editor;
            editor.text = CString::FormatC(L"%ld", typed);
            editor.begunOnline = true;
            const std::uint64_t mark = m_driveWrites.Mark(reg);
            const bool committed = CommitValueEdit(*parameter, editor, host) == CommitOutcome::Committed;
            CountWrite(document, *parameter, value, committed && !host.told, mark);
        } else if (parameter->DoUpload() != 1) {
            ++m_counts.readsFailed;
            Note(reg, "read failed: " + parameter->GetLastError(0).ToUtf8());
        } else if (++m_counts.readsDone; parameter->GetValue() != DriveValue(reg)) {
            ++m_counts.readsWrong;
            ADD_FAILURE() << "read of " << reg << " gave " << parameter->GetValue() << ", the drive holds "
                          << DriveValue(reg) << "; before it:\n"
                          << History(reg) << "the bus's last frames:\n"
                          << m_frames->Text();
        } else {
            Note(reg, "read " + std::to_string(parameter->GetValue()));
        }
    }

    // A command word that acts on each write, sent now and then as the control
    // panels send a reset: each with a value of its own, so that the drive's
    // count tells how often it carried each out.
    void SendCommandWord(std::mt19937& random) {
        if (random() % 4 != 0) return;
        m_commandValue = static_cast<WORD>(m_commandValue == 0xFFFF ? 1 : m_commandValue + 1);
        const CCommunicationFacade::CommandWord once;
        m_driveWrites.CommandSent(kCommandRegister, m_commandValue,
                                  CCommunicationFacade::WriteRegister(kRegisterAC, kCommandRegister, m_commandValue));
    }

    // The drive's register for the command words, and its count of what it carried out.
    void CountTheDrivesWrites() {
        m_simulator.Drive(kRegisterAC)->Define(kCommandRegister, {0, 0, 0xFFFF, true});
        m_driveWrites.Observe(*m_simulator.Drive(kRegisterAC), kCommandRegister);
    }

    // What the program's boxes said so far, for a failure's message.
    std::string ToldText() const {
        std::string text;
        for (const CString& message : m_prompt->Messages()) text += "\"" + message.ToUtf8() + "\" ";
        return text;
    }

    // What the soak did to a register lately, for the message of a wrong value.
    void Note(WORD reg, std::string what) {
        std::deque<std::string>& events = m_history[reg];
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_started).count();
        events.push_back(std::to_string(ms) + " ms: " + std::move(what));
        if (events.size() > 8) events.pop_front();
    }
    std::string History(WORD reg) const {
        std::string text;
        if (auto found = m_history.find(reg); found != m_history.end())
            for (const std::string& event : found->second) text += "  " + event + "\n";
        return text;
    }

    // Faults at random, and now and then the drive gone; each outage only once
    // the document is back online from the one before.
    void InjectFaults(std::stop_token stop, unsigned seed, Clock::time_point end) {
        std::mt19937 random(seed);
        const auto pause = [&](Clock::duration length) {
            const Clock::time_point until = std::min<Clock::time_point>(Clock::now() + length, end);
            while (!stop.stop_requested() && Clock::now() < until) std::this_thread::sleep_for(10ms);
        };
        struct Done {
            std::atomic<bool>& flag;
            ~Done() { flag = true; }
        } done{m_faultsDone};
        Clock::time_point nextOutage = Clock::now() + std::chrono::seconds(5 + random() % 10);
        // An outage begins on a quiet line: single faults wait while one is
        // due, and it begins only once none is left queued for longer than the
        // program needs to count the drive lost, after the latest answer a slow
        // one delayed. A reconnection opened by a fault before it would come
        // inside the outage and tell that fault, not the outage's.
        const auto faultsQueued = [&] {
            for (const Kind kind : {Kind::NoAnswer, Kind::BadCrc, Kind::Exception, Kind::Slow})
                if (m_simulator.Faults().Holds(kRegisterAC, kind)) return true;
            return false;
        };
        std::optional<Clock::time_point> quietSince;
        while (!stop.stop_requested() && Clock::now() < end) {
            pause(std::chrono::milliseconds(200 + random() % 800));
            if (RequestSearch(random, end)) continue;
            const bool outageDue = Clock::now() >= nextOutage && Clock::now() + 10s + kNoticeSlack < end;
            if (!outageDue || faultsQueued()) quietSince.reset();
            else if (!quietSince) quietSince = Clock::now();
            if (quietSince && Clock::now() - *quietSince >= kNoticeAfter + kSlowestSingleAnswer && m_onlineAndIdle &&
                !m_searchWanted) {
                const auto length = std::chrono::milliseconds(2000 + random() % 8001);
                Outage outage{Clock::now(), {}};
                outage.kind = BeginOutage(random);
                pause(length);
                m_simulator.Faults().Clear(kRegisterAC);
                outage.end = Clock::now();
                pause(kNoticeSlack);
                const Clock::time_point limit = Clock::now() + kRecoveryLimit;
                while (!stop.stop_requested() && !m_onlineAndIdle && Clock::now() < limit) std::this_thread::sleep_for(10ms);
                outage.recovered = m_onlineAndIdle;
                m_record.AddOutage(outage);
                nextOutage = Clock::now() + std::chrono::seconds(8 + random() % 10);
                quietSince.reset();
                continue;
            }
            if (Clock::now() >= end) break;
            if (outageDue) continue;
            const unsigned kind = random() % 4;
            const auto delay = 100ms + std::chrono::milliseconds(random() % (kSlowestSingleAnswer - 99ms).count());
            // A slow answer, or run of them, comes only once the drive has
            // worked off the last one: runs queued back to back would leave
            // every answer late for as long as they add up to (for seconds
            // on end, each later than the one before as the requests of that
            // time wait behind each other), which on the line is the outage
            // of late answers, no burst.
            if (kind == 3 && m_simulator.Faults().Holds(kRegisterAC, Kind::Slow)) continue;
            // No answer in time: lost, garbled or later than the time-out.
            const bool unanswered = kind == 0 || kind == 1 || (kind == 3 && delay.count() > kTimeOutMs);
            m_record.AddFault({Clock::now(), kind, unanswered});
            switch (kind) {
            case 0: m_simulator.Faults().Add(kRegisterAC, {.kind = Kind::NoAnswer, .count = 1}); break;
            case 1: m_simulator.Faults().Add(kRegisterAC, {.kind = Kind::BadCrc, .count = 1}); break;
            case 2: {
                const std::uint8_t codes[] = {4, 6};   // drive failure, busy
                m_simulator.Faults().Add(kRegisterAC,
                                         {.kind = Kind::Exception, .count = 1, .exceptionCode = codes[random() % 2]});
                break;
            }
            default: AddSlowAnswers(random, delay); break;
            }
        }
    }

    // --- lasting faults and searches beside the document ---

    // The fault of an outage, from its first request on: the drive gone; with
    // lasting faults on, also every answer garbled, or every answer later than
    // both attempts of a request wait.
    unsigned BeginOutage(std::mt19937& random) {
        const unsigned kind = m_lastingFaults ? random() % 3 : 0;
        // The outage begins now: single faults still queued would come first
        // (a run of slow answers leaves the drive answering late for seconds),
        // and the drive would not do what the record says.
        m_simulator.Faults().Clear(kRegisterAC);
        switch (kind) {
        case 1: m_simulator.Faults().Add(kRegisterAC, {.kind = Kind::BadCrc, .count = CFaultInjector::kForever}); break;
        case 2: {
            const auto delay = std::chrono::milliseconds(800 + random() % 401);
            m_simulator.Faults().Add(kRegisterAC,
                                     {.kind = Kind::Slow, .count = CFaultInjector::kForever, .delay = delay});
            break;
        }
        default: m_simulator.Faults().Gone(kRegisterAC); break;
        }
        return kind;
    }

    // Now and then, with searches on and the document online, the user searches
    // for a second drive: the fault thread asks, the user-interface thread
    // searches (SearchIfWanted); outages wait meanwhile, single faults go on.
    bool RequestSearch(std::mt19937& random, Clock::time_point end) {
        const Clock::time_point now = Clock::now();
        if (!m_searches || m_searchWanted || !m_onlineAndIdle || now < m_nextSearch || now + 20s + kNoticeSlack >= end)
            return false;
        m_nextSearch = now + std::chrono::seconds(20 + random() % 16);
        m_searchWanted = true;
        return true;
    }

    // New Online Drive over thirty empty addresses, the manual choice after
    // "No drive detected." cancelled; the node range is the drive's again after it.
    bool SearchIfWanted() {
        if (!m_searchWanted) return false;
        const Clock::time_point began = Clock::now();
        ScanNodes(kFirstEmptyNode, kFirstEmptyNode + kEmptyNodes - 1);
        Frame().RouteCommand(Cmd::FileNew);
        guitest::ProcessEvents();
        ScanNodes(kRegisterAC, kRegisterAC);
        m_searchTimes.push_back({began, Clock::now()});
        m_searchWanted = false;
        return true;
    }

    // Every outage's reconnection said why, as the outage's fault gives it; a
    // table by kind to the output.
    void CheckOutageReasons(const ProgramWatch& watch, Clock::time_point start) {
        const pvn::comm::LineFault faults[] = {pvn::comm::LineFault::kSilent, pvn::comm::LineFault::kGarbled,
                                               pvn::comm::LineFault::kLate};
        const char* names[] = {"the drive gone", "every answer garbled", "every answer late"};
        int count[3] = {}, noticed[3] = {}, told[3] = {};
        for (const Outage& outage : m_record.Outages()) {
            const unsigned kind = outage.kind < 3 ? outage.kind : 0;
            ++count[kind];
            for (std::size_t i = 0; i < watch.reconnections.size(); ++i) {
                const Clock::time_point at = watch.reconnections[i];
                if (at < outage.start || at > outage.end + kNoticeSlack) continue;
                ++noticed[kind];
                // What came right before the outage (a late or garbled answer, late
                // answers of before still coming) answers requests from before it
                // and tells nothing about it.
                if (watch.reasons[i] == faults[kind]) {
                    ++told[kind];
                } else {
                    const std::string said = CDriveReconnection::ReasonText(watch.reasons[i]).ToUtf8();
                    ADD_FAILURE() << names[kind] << " at " << Seconds(outage.start - start) << " s: the window said \""
                                  << said << "\"";
                    std::printf("soak heavy: outage with %s at %.1f s told \"%s\"; faults before it:", names[kind],
                                Seconds(outage.start - start), said.c_str());
                    m_record.PrintFaultsBefore(outage.start, start);
                }
                break;
            }
        }
        for (unsigned kind = 0; kind < 3; ++kind)
            std::printf(
                "soak heavy: outages with %s: %d, reconnection opened for %d, its window telling why "
                "(\"%s\") for %d\n",
                names[kind], count[kind], noticed[kind], CDriveReconnection::ReasonText(faults[kind]).ToUtf8().c_str(),
                told[kind]);
    }

    // No reconnection opened during a search (or just after it) without an outage.
    void CheckSearches(const ProgramWatch& watch, Clock::time_point start) {
        int openedBySearch = 0;
        Clock::duration searching{};
        for (const auto& [began, ended] : m_searchTimes) searching += ended - began;
        for (Clock::time_point at : watch.reconnections) {
            // Single faults close together find the drive lost whether a search runs or not.
            if (m_record.InAnOutage(at) || m_record.AfterAFaultBurst(at)) continue;
            for (const auto& [began, ended] : m_searchTimes)
                if (at >= began && at <= ended + kNoticeSlack) {
                    ++openedBySearch;
                    std::printf("soak heavy: a reconnection opened at %.1f s during a search\n", Seconds(at - start));
                    break;
                }
        }
        EXPECT_EQ(openedBySearch, 0) << "reconnections opened by a search";
        std::printf(
            "soak heavy: searches of %d empty nodes beside the online document %zu (%.1f s each on "
            "average); reconnections opened by a search %d\n",
            kEmptyNodes, m_searchTimes.size(),
            m_searchTimes.empty() ? 0.0 : Seconds(searching) / static_cast<double>(m_searchTimes.size()),
            openedBySearch);
    }

    void PrintCommon(const char* profile, Clock::time_point start, unsigned seed, const OutageFigures& figures,
                     const std::vector<ProgramWatch::Memory>& memory) {
        std::printf("soak %s: %.0f s, seed %u%s\n", profile, Seconds(Clock::now() - start), seed,
                    m_simulator.Echoes() ? ", over a line that echoes" : "");
        std::printf("soak %s: writes %d done (%d not taken by the drive), %d failed (%d of them taken, %d shown stale)\n",
                    profile, m_counts.writesDone, m_counts.writesNotTaken, m_counts.writesFailed,
                    m_counts.writesFailedButTaken, m_counts.takenShownStale);
        std::printf("soak %s: reads %d done (%d with a wrong value), %d failed\n", profile, m_counts.readsDone,
                    m_counts.readsWrong, m_counts.readsFailed);
        const CSoakDriveWrites::CommandFigures commands = m_driveWrites.Commands();
        std::printf(
            "soak %s: as the drive counts: writes reported done that it never carried out %d; command words "
            "%d sent (%d done, %d not confirmed, %d unanswered, %d failed otherwise), %d carried out twice, %d "
            "reported done and not carried out, %d carried out though not reported done\n",
            profile, m_counts.writesDoneNotCarried, commands.sent, commands.done, commands.notConfirmed,
            commands.unanswered, commands.failed, commands.carriedTwice, commands.doneNotCarried,
            commands.notDoneCarried);
        std::printf(
            "soak %s: outages %zu (%d recovered), %d longer than %.1f s; reconnections opened for %d of them, "
            "%d without an outage (%d more after a burst of unanswered requests, %d of them after late "
            "answers alone)\n",
            profile, m_record.OutageCount(), figures.recovered, figures.longEnough, Seconds(kNoticeAfter),
            figures.noticed, figures.spurious, figures.afterBurst, figures.afterLateAnswers);
        std::printf("soak %s: bus requests %llu, answers %llu\n", profile,
                    static_cast<unsigned long long>(m_simulator.Stats().requests),
                    static_cast<unsigned long long>(m_simulator.Stats().answers));
        std::printf("soak %s: the document took another drive %d times\n", profile, m_treesReplaced);
        CountBoxes();
        for (const auto& [text, count] : m_boxes) std::printf("soak %s: box %dx: %s\n", profile, count, text.c_str());
        for (const MemoryMinute& minute : ByMinute(memory, start))
            std::printf(
                "soak %s: memory in minute %3d: resident %ld..%ld KiB, anonymous %ld..%ld KiB, heap in use "
                "%ld..%ld KiB, held %ld..%ld KiB\n",
                profile, minute.index, minute.least.residentKiB, minute.most.residentKiB, minute.least.anonymousKiB,
                minute.most.anonymousKiB, minute.least.heap.inUseKiB, minute.most.heap.inUseKiB,
                minute.least.heap.heldKiB, minute.most.heap.heldKiB);
        // After the first minute: what the program's memory did since.
        const auto minute = std::find_if(memory.begin(), memory.end(),
                                         [&](const ProgramWatch::Memory& sample) { return sample.at - start >= 60s; });
        if (minute != memory.end() && memory.back().at - minute->at >= 60s) {
            const double minutes = Seconds(memory.back().at - minute->at) / 60.0;
            std::printf(
                "soak %s: resident memory %ld KiB at 1 min, %ld KiB at the end: %+.0f KiB/min; anonymous "
                "%+.0f KiB/min; heap in use %+.0f KiB/min, held by the allocator %+.0f KiB/min\n",
                profile, minute->residentKiB, memory.back().residentKiB,
                (memory.back().residentKiB - minute->residentKiB) / minutes,
                (memory.back().anonymousKiB - minute->anonymousKiB) / minutes,
                (memory.back().heap.inUseKiB - minute->heap.inUseKiB) / minutes,
                (memory.back().heap.heldKiB - minute->heap.heldKiB) / minutes);
        }
        // The same from the least of each minute: a window or box open at one
        // sample (a reconnection's, with its drawing buffer) moves single
        // samples by hundreds of KiB, the least of a minute by what stays.
        std::vector<MemoryMinute> minutes = ByMinute(memory, start);
        if (!minutes.empty() && !minutes.back().whole) minutes.pop_back();
        if (minutes.size() >= 3) {
            const MemoryMinute& first = minutes[1];
            const MemoryMinute& last = minutes.back();
            const double span = last.index - first.index;
            std::printf(
                "soak %s: least of minute %d to least of minute %d: resident %+.1f KiB/min; anonymous %+.1f KiB/min; "
                "heap in use %+.1f KiB/min, held by the allocator %+.1f KiB/min\n",
                profile, first.index, last.index, (last.least.residentKiB - first.least.residentKiB) / span,
                (last.least.anonymousKiB - first.least.anonymousKiB) / span,
                (last.least.heap.inUseKiB - first.least.heap.inUseKiB) / span,
                (last.least.heap.heldKiB - first.least.heap.heldKiB) / span);
        }
        // A line through every sample after the first minute (least squares),
        // over the whole run and over each third of it: one sample with a
        // window open moves it little, and a growth that slows from third to
        // third nears a ceiling.
        const auto after = std::find_if(memory.begin(), memory.end(),
                                        [&](const ProgramWatch::Memory& sample) { return sample.at - start >= 60s; });
        const auto samples = static_cast<std::size_t>(memory.end() - after);
        if (samples >= 6) {
            const auto perMinute = [&](std::size_t from, std::size_t to, long ProgramWatch::Memory::*figure,
                                       long HeapFigures::*heapFigure) {
                return MemoryLine(after + static_cast<std::ptrdiff_t>(from), after + static_cast<std::ptrdiff_t>(to),
                                  figure, heapFigure);
            };
            const auto print = [&](const char* span, std::size_t from, std::size_t to) {
                std::printf(
                    "soak %s: line through the samples of %s: resident %+.1f KiB/min; anonymous %+.1f KiB/min; "
                    "heap in use %+.1f KiB/min, held by the allocator %+.1f KiB/min\n",
                    profile, span, perMinute(from, to, &ProgramWatch::Memory::residentKiB, nullptr),
                    perMinute(from, to, &ProgramWatch::Memory::anonymousKiB, nullptr),
                    perMinute(from, to, nullptr, &HeapFigures::inUseKiB),
                    perMinute(from, to, nullptr, &HeapFigures::heldKiB));
            };
            print("the run after its first minute", 0, samples);
            const char* thirds[] = {"its first third", "its second third", "its last third"};
            for (std::size_t third = 0; third < 3; ++third)
                print(thirds[third], samples * third / 3, samples * (third + 1) / 3);
        }
        // Each arena's part (to the error output): which threads' memory is held free.
        std::fflush(stdout);
        malloc_stats();
        std::fflush(stdout);
    }

    // The boxes shown so far counted by text; the prompt's record of them is
    // emptied, so that a long run does not pile up what it showed (the record
    // keeps every box's whole text).
    void CountBoxes() {
        for (const auto& entry : m_prompt->Entries()) ++m_boxes[entry.text.ToUtf8()];
        m_prompt->Clear();
    }

    // --- the heavy profile: the user's hands ---

    CBrowserListView* BrowserOf(CDriveDoc* document) const {
        for (CView* view : document->GetViews())
            if (auto* browser = dynamic_cast<CBrowserListView*>(view)) return browser;
        return nullptr;
    }

    // Parameters whose whole numbers the user types (the raw value is the number
    // times the resolution), picked from the groups that hold them; up to three
    // groups are opened.
    void PickTypedParameters(CDriveDoc* document) {
        m_parameters.clear();
        m_openGroups.clear();
        CBrowserListView* view = BrowserOf(document);
        auto* root = dynamic_cast<CParameterGroup*>(document->GetParameterSet());
        if (!view || !root || !root->GetChildren()) return;
        for (const auto& child : *root->GetChildren()) {
            if (m_openGroups.size() >= 3) break;
            auto* group = dynamic_cast<CParameterGroup*>(child.get());
            const int row = group ? view->Model().FindRow(group) : -1;
            if (row < 0) continue;
            view->ExpandGroup(row);
            std::size_t taken = 0;
            if (const CParameterSetList* members = group->GetChildren())
                for (const auto& member : *members) {
                    auto* parameter = dynamic_cast<CParameter*>(member.get());
                    if (!parameter || taken >= 3 || !TypedByTheUser(*parameter)) continue;
                    const WORD reg = parameter->GetRegister();
                    m_simulator.Drive(kRegisterAC)->Define(reg, {0, 0, 0xFFFF, true});
                    m_parameters.push_back(parameter);
                    ++taken;
                }
            if (taken > 0) m_openGroups.push_back(group);
            else view->CollapseGroup(view->Model().FindRow(group));
        }
    }

    // A value typed into the parameter's row and ended with Enter, as the user does.
    // False when the editor did not open.
    bool TypeInto(CBrowserListView* view, CParameter* parameter, const QString& typed) {
        int row = view->Model().FindRow(parameter);
        if (row < 0) {
            // The rows were built again (a reconnection, a reload of the tree) and
            // the group is closed: the user opens it first.
            const int group = view->Model().FindRow(parameter->GetParent());
            if (group < 0 || !view->ExpandGroup(group)) return false;
            ++m_groupsOpenedAgain;
            row = view->Model().FindRow(parameter);
            if (row < 0) return false;
        }
        view->setFocus();
        view->DeselectAll();
        view->SelectAndFocusRow(row);
        QTest::keyClick(view, Qt::Key_Return);
        CBrowserValueCombo* editor = view->GetEditor();
        if (!editor) return false;
        if (QLineEdit* edit = editor->lineEdit()) {
            edit->selectAll();
            QTest::keyClicks(edit, typed);
        } else {
            editor->setCurrentText(typed);
        }
        // Return where the user typed: the application may have no focus widget
        // for a moment (a box that just closed), and a Return sent elsewhere
        // would leave the typed value in the open editor.
        QWidget* typedInto = editor->lineEdit() ? static_cast<QWidget*>(editor->lineEdit()) : editor;
        QTest::keyClick(typedInto, Qt::Key_Return);
        return true;
    }

    void EditAsTheUserDoes(CDriveDoc* document, std::mt19937& random) {
        CBrowserListView* view = BrowserOf(document);
        if (!view || m_parameters.empty()) return;
        CParameter* parameter = m_parameters[random() % m_parameters.size()];
        const long typed = RandomWholeNumber(*parameter, random);
        const auto value = static_cast<WORD>(typed * parameter->GetResolution());
        const std::size_t boxesBefore = m_prompt->Entries().size();
        const std::uint64_t mark = m_driveWrites.Mark(parameter->GetRegister());
        ++m_editsTyped;
        if (!TypeInto(view, parameter, QString::number(typed))) {
            ++m_editorsNotOpened;
            return;
        }
        CountWrite(*document, *parameter, value, m_prompt->Entries().size() == boxesBefore, mark);
    }

    // A value typed into the parameter, the user told of a failure or not:
    // without a word the drive must hold it; after a failure that the drive
    // took after all, the row shows the value, or that it is not known.
    void CountWrite(CDriveDoc& document, CParameter& parameter, WORD value, bool done, std::uint64_t mark) {
        const WORD reg = parameter.GetRegister();
        const WORD held = DriveValue(reg);
        if (done && !m_driveWrites.TakenSince(reg, value, mark)) {
            ++m_counts.writesDoneNotCarried;
            ADD_FAILURE() << "typed " << value << " into " << reg << ", reported done; the drive never carried it out";
        }
        Note(reg, "typed " + std::to_string(value) + (done ? ", written" : ", failed") + "; the drive holds " +
                      std::to_string(held) + ", the row " + std::to_string(parameter.GetValue()) +
                      (document.IsOnline() ? "" : ", offline"));
        if (done) {
            ++m_counts.writesDone;
            if (held != value) {
                ++m_counts.writesNotTaken;
                ADD_FAILURE() << "typed " << value << " into " << reg << ", no word; the row holds "
                              << parameter.GetValue() << ", the document is "
                              << (document.IsOnline() ? "online" : "offline") << ", the drive holds " << held
                              << "; before it:\n"
                              << History(reg) << "the bus's last frames:\n"
                              << m_frames->Text();
            }
            return;
        }
        ++m_counts.writesFailed;
        if (held == value) {
            ++m_counts.writesFailedButTaken;
            if (parameter.GetValue() != value && !parameter.IsDriveDependent()) ++m_counts.takenShownStale;
        }
    }

    // Upload of one open group, its rows selected as the user selects them; the
    // values it read are checked against the drive's.
    void UploadAsTheUserDoes(CDriveDoc* document, std::mt19937& random) {
        CBrowserListView* view = BrowserOf(document);
        if (!view || m_openGroups.empty()) return;
        CParameterGroup* group = m_openGroups[random() % m_openGroups.size()];
        const int row = view->Model().FindRow(group);
        if (row < 0) return;
        view->setFocus();
        view->DeselectAll();
        view->SelectAndFocusRow(row);
        ChangeBehindTheProgram(group, random);
        const std::size_t boxesBefore = m_prompt->Entries().size();
        Frame().RouteCommand(Cmd::Upload);
        if (m_prompt->Entries().size() != boxesBefore) {
            ++m_counts.readsFailed;
            return;
        }
        for (CParameter* parameter : m_parameters) {
            if (parameter->GetParent() != group) continue;
            ++m_counts.readsDone;
            CheckUploaded(*parameter);
        }
    }

    // --- the heavy profile: values changed behind the program, runs of slow answers ---

    // One value of the group changed at the drive, as at its keypad: the
    // Upload after it gives the drive's value, or a box.
    void ChangeBehindTheProgram(CParameterGroup* group, std::mt19937& random) {
        std::vector<CParameter*> members;
        for (CParameter* parameter : m_parameters)
            if (parameter->GetParent() == group) members.push_back(parameter);
        if (members.empty()) return;
        CParameter& parameter = *members[random() % members.size()];
        const auto value = static_cast<WORD>(RandomWholeNumber(parameter, random) * parameter.GetResolution());
        m_simulator.Drive(kRegisterAC)->SetValue(parameter.GetRegister(), value);
        ++m_changedBehind;
        Note(parameter.GetRegister(),
             "changed at the drive to " + std::to_string(value) + ", then Upload of its group");
    }

    // A value an Upload read, against the drive's: a wrong one is printed with
    // what the soak did to its register before (requests, values, what the drive held).
    void CheckUploaded(CParameter& parameter) {
        const WORD reg = parameter.GetRegister();
        const WORD held = DriveValue(reg);
        if (parameter.GetValue() == held) {
            Note(reg, "Upload read " + std::to_string(held));
            return;
        }
        ++m_counts.readsWrong;
        ADD_FAILURE() << "upload of " << reg << " gave " << parameter.GetValue() << ", the drive holds " << held
                      << "; before it:\n"
                      << History(reg);
        Note(reg, "Upload read " + std::to_string(parameter.GetValue()) + ", the drive held " + std::to_string(held));
    }

    // A slow answer; in the heavy profile a run of one to three, each
    // 400-1,000 ms late. The drive works its requests in turn, so it falls
    // behind by their sum and the requests of that time go unanswered in time:
    // the record counts one for each time-out of it.
    void AddSlowAnswers(std::mt19937& random, std::chrono::milliseconds delay) {
        if (!m_lateRuns) {
            m_simulator.Faults().Add(kRegisterAC, {.kind = Kind::Slow, .count = 1, .delay = delay});
            return;
        }
        const unsigned run = 1 + random() % 3;
        std::chrono::milliseconds behind{0};
        for (unsigned answer = 0; answer < run; ++answer) {
            const auto late = std::chrono::milliseconds(400 + random() % 601);
            m_simulator.Faults().Add(kRegisterAC, {.kind = Kind::Slow, .count = 1, .delay = late});
            behind += late;
        }
        ++m_lateRunsInjected;
        const Clock::time_point now = Clock::now();
        for (auto at = std::chrono::milliseconds(kTimeOutMs); at < behind; at += std::chrono::milliseconds(kTimeOutMs))
            m_record.AddFault({now + at, 3, true});
    }

    // The drive in Local and running, and two monitors on its live signals; again
    // after the document took a new drive, and a monitor run that ended begins anew.
    void KeepTheDriveRunningAndMonitored(CTarget* target) {
        if (!target) return;
        if (target != m_monitoredTarget) {
            m_monitoredTarget = target;
            m_monitors.clear();
            if (!target->IsLocal()) target->SetLocalMode();
            target->SetReference(250);
            target->Start();
            for (WORD reg : {CRegisterDriveControl::kAcFrequency, CRegisterDriveControl::kAcCurrent}) {
                CDriveMonitor* monitor = target->AddDriveMonitor();
                if (!monitor) continue;
                monitor->SetMonitorRegister(reg);
                monitor->SetMonitorInterval(100);
                monitor->SetUpdateListener(&m_monitorCounter);
                monitor->StartMonitor();
                m_monitors.push_back(monitor);
            }
            return;
        }
        const int ended = m_monitorCounter.runsEnded.load();
        if (ended > m_restartedRuns) {
            m_restartedRuns = ended;
            for (CDriveMonitor* monitor : m_monitors) monitor->StartMonitor();
        }
    }

    void ForgetMonitors() {
        for (CDriveMonitor* monitor : m_monitors) {
            monitor->StopMonitor();
            monitor->SetUpdateListener(nullptr);
        }
        m_monitors.clear();
        m_monitoredTarget = nullptr;
    }

    CSoakFaultRecord m_record;
    static constexpr WORD kCommandRegister = 64000;   // none of the tree's
    static constexpr WORD kFirstEmptyNode = 2;
    static constexpr int kEmptyNodes = 30;
    bool m_lastingFaults = false;   // outages also of garbled and late answers
    bool m_searches = false;        // searches for a second drive beside the document
    std::atomic<bool> m_searchWanted{false};
    Clock::time_point m_nextSearch = Clock::now() + 10s;
    std::vector<std::pair<Clock::time_point, Clock::time_point>> m_searchTimes;
    bool m_lateRuns = false;
    int m_lateRunsInjected = 0;
    int m_changedBehind = 0;
    std::vector<CParameterGroup*> m_openGroups;
    int m_editsTyped = 0;
    int m_uploads = 0;
    Clock::duration m_editTime{}, m_uploadTime{};
    int m_editorsNotOpened = 0;
    int m_groupsOpenedAgain = 0;
    CTarget* m_monitoredTarget = nullptr;
    std::vector<CDriveMonitor*> m_monitors;
    MonitorCounter m_monitorCounter;
    int m_restartedRuns = 0;

    CParameterSet* m_root = nullptr;
    int m_treesReplaced = 0;
    std::map<std::string, int> m_boxes;
    std::vector<CParameter*> m_parameters;
    Counts m_counts;
    CSoakDriveWrites m_driveWrites;
    WORD m_commandValue = 0;
    std::map<WORD, std::deque<std::string>> m_history;
    Clock::time_point m_started = Clock::now();
    // The bus's last frames, told with a value that went wrong.
    std::shared_ptr<CSoakFrameRing> m_frames = std::make_shared<CSoakFrameRing>(m_started);
    std::atomic<bool> m_faultsDone{false};
    std::atomic<bool> m_onlineAndIdle{false};
};

} // namespace

TEST_F(Soak, WritesAndReadsStayTrueAndEveryOutageIsNoticedAndRecovered) {
    if (!ProfileChosen("light")) GTEST_SKIP() << "PVN_SOAK_PROFILE names another profile";
    const auto length = std::chrono::seconds(EnvNumber("PVN_SOAK_SECONDS", 30));
    const auto seed = static_cast<unsigned>(EnvNumber("PVN_SOAK_SEED", 37));
    StartBus({kRegisterAC});
    m_simulator.SetPacing(115200);
    m_simulator.SetEcho(EchoChosen());
    CountTheDrivesWrites();
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC, kTimeOutMs, kRetries}, kStatusRateMs));
    CDriveDoc* document = NewOnlineDrive();
    ASSERT_TRUE(document && document->IsOnline()) << "the program told: " << ToldText();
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
    StartBus({kRegisterAC});
    m_simulator.SetPacing(115200);
    m_simulator.SetEcho(EchoChosen());
    m_extraSettings = "[ParameterBrowser]\nBrowserRefreshRate=50\n";
    m_lastingFaults = true;
    m_searches = true;
    m_lateRuns = true;
    CountTheDrivesWrites();
    ASSERT_TRUE(StartApp({kRegisterAC, kRegisterAC, kTimeOutMs, kRetries}, kStatusRateMs));
    CDriveDoc* document = NewOnlineDrive();
    ASSERT_TRUE(document && document->IsOnline()) << "the program told: " << ToldText();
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
