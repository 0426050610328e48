#pragma once
// The soak's fixture: the program online against the simulated drive while
// the user's actions run on the user-interface thread and a thread of its own
// injects the bus faults; what it did, counted and checked against the drive.
// The faults and searches, the heavy profile's hands and the report are
// defined in sources of their own.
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

namespace soak {
using namespace online;
using Outage = CSoakFaultRecord::Outage;
using OutageFigures = CSoakFaultRecord::OutageFigures;

class Soak : public OnlineFixture {
protected:
    // The drive's count goes before the simulator stops: it must not count into it afterwards.
    ~Soak() override {
        if (CSimulatedDrive* drive = m_simulator.Drive(kRegisterAC)) drive->SetWriteObserver({});
    }

    // The bus with the soak's drive at the line's pace (echoing when asked), the
    // drive counting the command words it carries out, and the program online
    // on it; null, the test failed with what the program told, when a step did
    // not come about.
    CDriveDoc* OnlineOnTheSoaksDrive() {
        StartBus({kRegisterAC});
        m_simulator.SetPacing(115200);
        m_simulator.SetEcho(EchoChosen());
        CountTheDrivesWrites();
        if (!StartApp({kRegisterAC, kRegisterAC, kTimeOutMs, kRetries}, kStatusRateMs)) return nullptr;
        CDriveDoc* document = NewOnlineDrive();
        if (document && document->IsOnline()) return document;
        ADD_FAILURE() << "the program told: " << ToldText();
        return nullptr;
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
        guitest::PollUntil(
            [&] { return m_faultsDone.load(); },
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
    void InjectFaults(std::stop_token stop, unsigned seed, Clock::time_point end);

    // --- lasting faults and searches beside the document ---

    // The fault of an outage, from its first request on: the drive gone; with
    // lasting faults on, also every answer garbled, or every answer later than
    // both attempts of a request wait.
    unsigned BeginOutage(std::mt19937& random);

    // Now and then, with searches on and the document online, the user searches
    // for a second drive: the fault thread asks, the user-interface thread
    // searches (SearchIfWanted); outages wait meanwhile, single faults go on.
    bool RequestSearch(std::mt19937& random, Clock::time_point end);

    // New Online Drive over thirty empty addresses, the manual choice after
    // "No drive detected." cancelled; the node range is the drive's again after it.
    bool SearchIfWanted();

    // Every outage's reconnection said why, as the outage's fault gives it; a
    // table by kind to the output.
    void CheckOutageReasons(const ProgramWatch& watch, Clock::time_point start);

    // No reconnection opened during a search (or just after it) without an outage.
    void CheckSearches(const ProgramWatch& watch, Clock::time_point start);

    void PrintCommon(const char* profile, Clock::time_point start, unsigned seed, const OutageFigures& figures,
                     const std::vector<ProgramWatch::Memory>& memory);

    // The boxes shown so far counted by text; the prompt's record of them is
    // emptied, so that a long run does not pile up what it showed (the record
    // keeps every box's whole text).
    void CountBoxes();

    // --- the heavy profile: the user's hands ---

    CBrowserListView* BrowserOf(CDriveDoc* document) const;

    // Parameters whose whole numbers the user types (the raw value is the number
    // times the resolution), picked from the groups that hold them; up to three
    // groups are opened.
    void PickTypedParameters(CDriveDoc* document);

    // A value typed into the parameter's row and ended with Enter, as the user does.
    // False when the editor did not open.
    bool TypeInto(CBrowserListView* view, CParameter* parameter, const QString& typed);

    void EditAsTheUserDoes(CDriveDoc* document, std::mt19937& random);

    // A value typed into the parameter, the user told of a failure or not:
    // without a word the drive must hold it; after a failure that the drive
    // took after all, the row shows the value, or that it is not known.
    void CountWrite(CDriveDoc& document, CParameter& parameter, WORD value, bool done, std::uint64_t mark);

    // Upload of one open group, its rows selected as the user selects them; the
    // values it read are checked against the drive's.
    void UploadAsTheUserDoes(CDriveDoc* document, std::mt19937& random);

    // --- the heavy profile: values changed behind the program, runs of slow answers ---

    // One value of the group changed at the drive, as at its keypad: the
    // Upload after it gives the drive's value, or a box.
    void ChangeBehindTheProgram(CParameterGroup* group, std::mt19937& random);

    // A value an Upload read, against the drive's: a wrong one is printed with
    // what the soak did to its register before (requests, values, what the drive held).
    void CheckUploaded(CParameter& parameter);

    // A slow answer; in the heavy profile a run of one to three, each
    // 400-1,000 ms late. The drive works its requests in turn, so it falls
    // behind by their sum and the requests of that time go unanswered in time:
    // the record counts one for each time-out of it.
    void AddSlowAnswers(std::mt19937& random, std::chrono::milliseconds delay);

    // The drive in Local and running, and two monitors on its live signals; again
    // after the document took a new drive, and a monitor run that ended begins anew.
    void KeepTheDriveRunningAndMonitored(CTarget* target);

    void ForgetMonitors();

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

}   // namespace soak
