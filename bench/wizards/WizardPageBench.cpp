// Wizard page steps as the user meets them at the run command's bus speed
// (9600 baud, 8N1, the simulated drive paced at it), each timed from the press
// until the page that follows is on show with its values, against the floor of
// that step counted by the wire formula (bench/support/WireFloor.h) from what it
// must put on the wire:
// - the writes the press made (each its own single write: the drive's answer
//   to each value is told for that value);
// - where a write changed the drive's structure (a parameter that changes
//   others took another value than the drive held before): every group and
//   parameter the page shows read again, and the drive's group list where a
//   group was read whole (parameters read alone are found again alone);
// - each parameter the press wrote that the tree did not hold (a value the
//   page sets itself, shown nowhere): described alone, its walk's answer and
//   its status word (its value the write gives);
// - each parameter the page shows that was not read before (of a drive fresh
//   from the bus, or after such a change), described alone as the drive allows
//   it: its walk's answer and its status word (a group read whole only where
//   something read it so);
// - the values the page shows, of parameters read before or described now: a
//   frame for each run of neighbouring registers;
// - the permitted values of each list the page shows as a list control
//   whose values were not read before (a list read on an earlier page stays
//   read; a choice of buttons shows no entries), upwards from below its
//   lowest value, as many an answer as its room holds
//   (bench/support/PermittedValuesFloor.h).
// Which groups and parameters were read is the benchmark's own account of the
// run, from the tree as the wizard found it, never the program's marks (a
// group of which the wizard read parameters alone is not read whole); whether
// a write changed the structure it asks the drive's values before the step.
//
// Two steps are measured:
// - the guided run of the first-generation wizards MVK876Wizard (node 4) and
//   MVR275Wizard (node 8) on a drive fresh from the bus, the default answers
//   and Yes to the PID question, every page from Proceed on the start page to
//   the last (each Next a pair: its time and its floor); pressed at once, and
//   as a user who reads each page for up to 8 s before Next
//   (BM_FirstGenerationGuidedRunAfterReading: the wizard reads the next pages
//   meanwhile on the bus's spare time, against the same floor; its requests
//   meanwhile, moved_<kind> and moved_page<n>, and the time it read, read_s_page<n>,
//   and a Stop given while it reads, stop_ms_reading, and Apply's first write,
//   apply_write_ms_reading, against the same while nothing else is on the bus,
//   stop_ms_idle and apply_write_ms_idle);
// - the second-generation MVR297Wizard (node 6) from its language page to its
//   motor page after browsing (every group read), as before.
// Each reports the ratio of the steps' times to their floors (median, min,
// max), the medians of both, and the transactions of the floor and of the
// steps by kind (floor_<kind>, step_<kind>: register_write, group_list, walk,
// status_word, value_read, register_read, permitted_values, ...; of the last
// run); the guided runs also each page's ratio (ratio_page<n>, the median of
// the steps to page n) and a run's seconds and floor (run_s, run_wire_s). With
// PVN_BENCH_STEPS set every step is printed with its time, its floor, the wire
// time of the frames it did send (the same formula over what the simulator
// answered) and both by kind. The bus runs at the simulator's pace, 9600
// baud, so that the frame gaps it waits are the line's. The load is the
// caller's to note.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QWidget>

#include "CControlPanel.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CSAPDriveModel.h"
#include "CSheetDriver.h"
#include "CTarget.h"
#include "CWizardHost.h"
#include "PairedTimes.h"
#include "PermittedValuesFloor.h"
#include "RequestTally.h"
#include "ResidentWatch.h"
#include "WireFloor.h"
#include "WireRecorder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned long kRunBaud = 9600;
constexpr int kLanguagePage = 1;
constexpr int kMotorPage = 2;
constexpr int kConstantSpeedsPage = 8;   // first generation: Next asks for the PID controller

CParameterGroup* Root(CTarget& drive) {
    CParameterSet* root = nullptr;
    if (!drive.GetParameterSet(root)) return nullptr;
    return dynamic_cast<CParameterGroup*>(root);
}

// The groups of the tree, as they are (nothing read).
std::vector<CParameterGroup*> Groups(CTarget& drive) {
    std::vector<CParameterGroup*> groups;
    if (CParameterGroup* root = Root(drive))
        for (const auto& child : root->Children())
            if (auto* group = dynamic_cast<CParameterGroup*>(child.get())) groups.push_back(group);
    return groups;
}

// Every group of the tree read, as the browser has read it.
void ReadEveryGroup(CTarget& drive) {
    for (CParameterGroup* group : Groups(drive)) group->GetChildren();
}

// A parameter the page on show shows, and whether it shows it as a list (a
// list control with its entries; a choice of buttons needs no entries).
struct Shown {
    WORD number;
    bool asList;
};

// The parameters the page on show shows: its visible controls named
// "value<number>".
std::vector<Shown> NumbersOnPage(const CSheetDriver& sheet) {
    std::vector<Shown> numbers;
    QWidget* page = sheet.Page();
    if (!page) return numbers;
    static const QRegularExpression valueName("^value(\\d+)$");
    for (const QWidget* widget : page->findChildren<QWidget*>()) {
        const QRegularExpressionMatch match = valueName.match(widget->objectName());
        if (match.hasMatch() && widget->isVisible())
            numbers.push_back({static_cast<WORD>(match.captured(1).toInt()), widget->inherits("QComboBox")});
    }
    return numbers;
}

// The drive's values (of the simulated SAP drive's model, not over the bus).
std::map<WORD, WORD> DriveValues(CSAPDriveModel& sap) {
    std::map<WORD, WORD> values;
    for (int number = 100; number < 10000; ++number) {
        WORD value = 0;
        if (sap.ReadParameter(static_cast<BYTE>(number / 100), static_cast<BYTE>(number % 100), value))
            values[static_cast<WORD>(number)] = value;
    }
    return values;
}

// The benchmark's own account of what of the tree was read, and the floor of a
// step from it.
class FloorAccount {
public:
    // The tree as the wizard finds it: the groups read and the lists whose
    // permitted values were read.
    void Begin(CTarget& drive) {
        m_readGroups.clear();
        m_readAlone.clear();
        for (CParameterGroup* group : Groups(drive)) {
            if (group->IsChildrenInitialized()) m_readGroups.insert(Number(*group));
            for (const auto& child : group->ChildrenReadAlone())
                if (auto* parameter = dynamic_cast<CParameter*>(child.get()))
                    m_readAlone.insert(parameter->GetRegister());
        }
        m_readLists.clear();
        for (CParameterGroup* group : Groups(drive)) {
            if (!m_readGroups.count(Number(*group))) continue;
            for (const auto& child : group->Children())
                if (auto* parameter = dynamic_cast<CParameter*>(child.get());
                    parameter && parameter->GetPermittedValuesKind() != CParameter::PermittedValues::None &&
                    !parameter->ArePermittedValuesPending())
                    m_readLists.insert(parameter->GetRegister());
        }
    }

    // The groups of the tree read so far, by the program's tree.
    static std::set<int> InitializedGroups(CTarget& drive) {
        std::set<int> groups;
        for (CParameterGroup* group : Groups(drive))
            if (group->IsChildrenInitialized()) groups.insert(Number(*group));
        return groups;
    }

    // The floor of a step that made the writes and then showed the numbers,
    // on a drive that held driveBefore when it began; the account follows. A
    // group the step read for a rule of its page, not for a row shown, counts
    // as read afterwards but is not in the floor.
    bench::WireFloor Step(CTarget& drive, const std::vector<CRecordedWrite>& writes,
                          const std::map<WORD, WORD>& driveBefore, const std::vector<Shown>& shown,
                          const std::set<int>& initializedBefore) {
        bench::WireFloor floor(kRunBaud);
        floor.AddSingleWrites(static_cast<int>(writes.size()));
        bool structureChanged = false;
        for (const CRecordedWrite& write : writes) {
            CParameter* parameter = FindHeld(drive, write.parameter);
            auto* group = parameter ? dynamic_cast<CParameterGroup*>(parameter->GetParent()) : nullptr;
            if (group && !m_readGroups.count(Number(*group)) && m_readAlone.insert(write.parameter).second)
                floor.AddDescriptionsAlone(1);
            const auto before = driveBefore.find(write.parameter);
            if (write.refused == 0 && parameter && parameter->IsChangingAffectsToOtherParameters() &&
                (before == driveBefore.end() || before->second != write.value))
                structureChanged = true;
        }
        if (structureChanged) {
            // The group list only where a group was read whole: a parameter read
            // alone is found again alone, its walk's answer saying the drive has it.
            if (!m_readGroups.empty()) floor.AddGroupRing(static_cast<int>(Groups(drive).size()));
            m_readGroups.clear();
            m_readAlone.clear();
            m_readLists.clear();
        }
        std::vector<WORD> values;
        for (const auto& [number, asList] : shown) {
            CParameter* parameter = FindHeld(drive, number);
            auto* group = parameter ? dynamic_cast<CParameterGroup*>(parameter->GetParent()) : nullptr;
            if (!group) continue;
            if (!m_readGroups.count(Number(*group)) && m_readAlone.insert(number).second) floor.AddDescriptionsAlone(1);
            values.push_back(number);
            if (!asList || parameter->GetPermittedValuesKind() == CParameter::PermittedValues::None ||
                !m_readLists.insert(number).second)
                continue;
            bench::AddPermittedValuesOf(floor, *parameter);
        }
        floor.AddRegisterReads(values);
        for (const int group : InitializedGroups(drive))
            if (!initializedBefore.count(group)) m_readGroups.insert(group);
        return floor;
    }

private:
    static int Number(CParameterGroup& group) { return std::atoi(group.GetIndex().ToUtf8().c_str()); }

    // A parameter the step wrote or showed, as the tree holds it, without
    // reading anything: among its group's children, or among the parameters the
    // wizard read alone of a group not read whole.
    static CParameter* FindHeld(CTarget& drive, WORD number) {
        for (CParameterGroup* group : Groups(drive)) {
            if (Number(*group) != number / 100) continue;
            for (const CParameterSetList* list : {&group->Children(), &group->ChildrenReadAlone()})
                for (const auto& child : *list)
                    if (auto* parameter = dynamic_cast<CParameter*>(child.get());
                        parameter && parameter->GetRegister() == number)
                        return parameter;
        }
        return nullptr;
    }

    std::set<int> m_readGroups;
    std::set<WORD> m_readAlone;   // parameters read alone of groups not read whole
    std::set<WORD> m_readLists;
};

// A timed step and its floor.
struct Step {
    int from = -1, to = -1;
    double seconds = 0;
    double floor = 0;
    int floorTransactions = 0;
};

// The host with one plug-in and its drive, paced when a step is timed; the
// drive's values as the library ships them put back before every run.
class Bench {
public:
    Bench(WORD node, const char* plugin) : m_node(node), m_plugin(plugin) {}

    bool Start() {
        m_host.SetBusTimeOut(1000);
        m_host.SetBusBaudRate(kRunBaud);   // the line's frame gaps, as the simulator paces it
        if (!m_host.Start({m_node}, error)) return false;
        if (!m_host.InstallPlugin(m_plugin)) {
            error = std::string(m_plugin) + " is not built";
            return false;
        }
        m_sap = m_host.SapDrive(m_node);
        if (!m_sap) {
            error = "no SAP drive at the node";
            return false;
        }
        m_shipped = DriveValues(*m_sap);
        // Nothing is asked of the simulator yet.
        m_tally.Wrap(m_host.Simulator().Functions());
        m_recorder.Wrap(m_host.Simulator().Functions());
        return true;
    }

    // The drive as the library ships it, scanned and built as going online
    // builds it (unpaced: only what the wizard does is paced), its groups read
    // when asked.
    std::unique_ptr<CTarget> Drive(bool browsed) {
        m_host.Simulator().SetPacing(0);
        for (const auto& [number, value] : m_shipped)
            m_sap->SetParameterValue(static_cast<BYTE>(number / 100), static_cast<BYTE>(number % 100), value);
        std::unique_ptr<CTarget> drive = m_host.BuildDrive(m_node, error);
        if (drive && browsed) ReadEveryGroup(*drive);
        return drive;
    }

    // Presses the button, paced, and times it until the page that follows is
    // on show; the step with its floor, or none (to < 0) when no page followed.
    Step Time(CSheetDriver& sheet, CTarget& drive, const char* button) {
        Step step;
        step.from = sheet.ActivePage();
        const std::map<WORD, WORD> before = DriveValues(*m_sap);
        const std::set<int> initialized = FloorAccount::InitializedGroups(drive);
        m_host.ClearWrites();
        m_host.Simulator().SetPacing(kRunBaud);
        m_tally.Start();
        m_recorder.Start();
        const auto start = Clock::now();
        sheet.Press(button);
        step.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        m_tally.Stop();
        m_recorder.Stop();
        // The line stays paced: what the wizard reads after the page came goes at the wire's pace.
        if (!sheet.IsOpen() || sheet.ActivePage() == step.from) return step;
        step.to = sheet.ActivePage();
        const bench::WireFloor floor =
            m_account.Step(drive, m_host.Writes(), before, NumbersOnPage(sheet), initialized);
        step.floor = floor.Seconds();
        step.floorTransactions = floor.Transactions();
        for (const auto& [kind, count] : m_tally.Counts()) stepKinds[kind] += count;
        for (const auto& [kind, count] : floor.Kinds()) floorKinds[kind] += count;
        if (std::getenv("PVN_BENCH_STEPS")) {
            std::string line = "step " + std::to_string(step.from) + "->" + std::to_string(step.to) + " " +
                               std::to_string(step.seconds) + " s, floor " + std::to_string(step.floor) +
                               " s, recorded " + std::to_string(m_recorder.Seconds()) + " s:";
            for (const auto& [kind, count] : m_tally.Counts()) line += " " + kind + "=" + std::to_string(count);
            line += " | floor:";
            for (const auto& [kind, count] : floor.Kinds()) line += " " + kind + "=" + std::to_string(count);
            fprintf(stderr, "%s\n", line.c_str());
        }
        return step;
    }

    // The user reads the page on show, paced, until the wizard has read what
    // it reads meanwhile or the limit is over; the seconds it read and its
    // requests go to the page's account.
    void ReadPage(CSheetDriver& sheet, std::chrono::duration<double> limit) {
        const int page = sheet.ActivePage();
        m_host.Simulator().SetPacing(kRunBaud);
        m_tally.Start();
        const auto start = Clock::now();
        while (Clock::now() - start < limit && Reading(sheet)) QApplication::processEvents(QEventLoop::AllEvents, 10);
        readSeconds[page] += std::chrono::duration<double>(Clock::now() - start).count();
        m_tally.Stop();
        int requests = 0;
        for (const auto& [kind, count] : m_tally.Counts()) {
            movedKinds[kind] += count;
            requests += count;
        }
        movedRequests[page] += requests;
    }
    static bool Reading(CSheetDriver& sheet) {
        return sheet.Sheet() && sheet.Sheet()->property("spareTimeReading").toBool();
    }
    // The drive's Stop given from the user-interface thread, paced: its time
    // until the drive answered, in milliseconds.
    double TimeStop(CTarget& drive) {
        CControlPanel* panel = drive.GetControlPanel();
        if (!panel) return -1;
        m_host.Simulator().SetPacing(kRunBaud);
        const auto start = Clock::now();
        panel->Stop();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        return ms;
    }

    // Apply pressed on the page on show, paced: the time until its first write
    // reached the drive, in milliseconds (the user's values as they are).
    double TimeFirstWrite(CSheetDriver& sheet) {
        std::atomic<long long> firstWrite{-1};
        m_host.Simulator().SetPacing(kRunBaud);
        const auto start = Clock::now();
        m_host.OnWrite([&](const CRecordedWrite&) {
            long long none = -1;
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
            firstWrite.compare_exchange_strong(none, ns);
        });
        sheet.Press("applyButton");
        m_host.OnWrite({});
        return firstWrite < 0 ? -1 : static_cast<double>(firstWrite) / 1e6;
    }

    CWizardHost& Host() { return m_host; }
    FloorAccount& Account() { return m_account; }

    std::string error;
    std::map<std::string, int> stepKinds, floorKinds;   // over the steps of the last run
    std::map<std::string, int> movedKinds;              // read while the user read, last run
    std::map<int, double> readSeconds;                  // by the page read
    std::map<int, int> movedRequests;

private:
    WORD m_node;
    const char* m_plugin;
    CWizardHost m_host;
    CSAPDriveModel* m_sap = nullptr;
    std::map<WORD, WORD> m_shipped;
    bench::RequestTally m_tally;
    bench::WireRecorder m_recorder{kRunBaud};
    FloorAccount m_account;
};

void ReportKinds(benchmark::State& state, const Bench& bench) {
    for (const auto& [kind, count] : bench.stepKinds) state.counters["step_" + kind] = count;
    for (const auto& [kind, count] : bench.floorKinds) state.counters["floor_" + kind] = count;
}

// What a user does while reading a page (ReadPage) in a guided run: nothing,
// or reads each page for up to this long; on the page given a Stop a little
// after the page came and then Apply, each again once the wizard read all it
// reads meanwhile (-1: none timed).
struct Reader {
    std::chrono::duration<double> limit{0};
    int actOnPage = -1;
    double stopMsReading = -1, stopMsIdle = -1;
    double applyMsReading = -1, applyMsIdle = -1;
};

// The guided run of a first-generation wizard on a drive fresh from the bus,
// every page a step: Proceed on the start page, then Next up to the last page
// (whose Finish is not timed). The steps of one run, or none.
std::vector<Step> GuidedRun(Bench& bench, Reader* reader = nullptr) {
    std::vector<Step> steps;
    std::unique_ptr<CTarget> drive = bench.Drive(false);
    if (!drive) return steps;
    bench.stepKinds.clear();
    bench.floorKinds.clear();
    bench.movedKinds.clear();
    bench.readSeconds.clear();
    bench.movedRequests.clear();
    bench.Account().Begin(*drive);
    bench.Host().RunWizard(*drive, [&](CSheetDriver& sheet) {
        if (!sheet.SetChecked("startUpAssistant")) return;
        const char* button = "proceedButton";
        while (sheet.IsOpen() && steps.size() < 30) {
            const bool acts = reader && sheet.ActivePage() == reader->actOnPage;
            if (acts && Bench::Reading(sheet)) {
                // The reading begins a second after the page came.
                bench.ReadPage(sheet, std::chrono::milliseconds(1300));
                if (Bench::Reading(sheet)) reader->stopMsReading = bench.TimeStop(*drive);
                bench.ReadPage(sheet, std::chrono::milliseconds(300));
                if (Bench::Reading(sheet)) reader->applyMsReading = bench.TimeFirstWrite(sheet);
            }
            if (reader) bench.ReadPage(sheet, reader->limit);
            if (acts) {
                reader->stopMsIdle = bench.TimeStop(*drive);
                reader->applyMsIdle = bench.TimeFirstWrite(sheet);
                bench.ReadPage(sheet, reader->limit);
            }
            if (sheet.ActivePage() == kConstantSpeedsPage)
                CSheetDriver::OnDialog("pidActivationDialog", [](CSheetDriver& dialog) { dialog.Press("yesButton"); });
            const Step step = bench.Time(sheet, *drive, button);
            if (step.to < 0) {
                steps.clear();
                return;
            }
            steps.push_back(step);
            if (sheet.Text("nextButton") == "Finish") break;
            button = "nextButton";
        }
        sheet.Press("cancelButton");
    });
    return steps;
}

void BM_FirstGenerationGuidedRun(benchmark::State& state, WORD node, const char* plugin) {
    Bench bench(node, plugin);
    if (!bench.Start()) {
        state.SkipWithError(bench.error.c_str());
        return;
    }
    bench::PairedTimes steps;
    std::map<int, std::vector<double>> ratios;   // by the page a step led to
    std::map<int, std::vector<double>> seconds, floors;
    double runSeconds = 0, runFloor = 0;
    int floorTransactions = 0;
    bench::ResidentWatch resident(state);
    for (auto _ : state) {
        const std::vector<Step> run = GuidedRun(bench);
        if (run.empty()) {
            state.SkipWithError(bench.error.empty() ? "the guided run stopped on a page" : bench.error.c_str());
            return;
        }
        runSeconds = runFloor = 0;
        floorTransactions = 0;
        for (const Step& step : run) {
            steps.Add(step.floor, step.seconds);
            ratios[step.to].push_back(step.seconds / step.floor);
            seconds[step.to].push_back(step.seconds);
            floors[step.to].push_back(step.floor);
            runSeconds += step.seconds;
            runFloor += step.floor;
            floorTransactions += step.floorTransactions;
        }
        resident.Iterated();
    }
    for (const auto& [page, pageRatios] : ratios) {
        state.counters["ratio_page" + std::to_string(page)] = bench::PairedTimes::Median(pageRatios);
        state.counters["s_page" + std::to_string(page)] = bench::PairedTimes::Median(seconds[page]);
        state.counters["floor_s_page" + std::to_string(page)] = bench::PairedTimes::Median(floors[page]);
    }
    state.counters["run_s"] = runSeconds;
    state.counters["run_wire_s"] = runFloor;
    state.counters["floor_transactions"] = floorTransactions;
    ReportKinds(state, bench);
    steps.Report(state, "wire", "page", "ratio_to_wire");
}
BENCHMARK_CAPTURE(BM_FirstGenerationGuidedRun, MVK876, WORD{4}, "MVK876Wizard.so")
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FirstGenerationGuidedRun, MVR275, WORD{8}, "MVR275Wizard.so")
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The guided run of a user who reads each page for up to 8 s before Next
// (less where the wizard has read all it reads meanwhile sooner: the bus is
// then idle, as it would stay): each step against the same floor as above,
// what the wizard read meanwhile, and on Low Noise, while the wizard reads,
// a Stop and Apply's first write, each against the same once it has read.
void BM_FirstGenerationGuidedRunAfterReading(benchmark::State& state, WORD node, const char* plugin, int actOnPage) {
    Bench bench(node, plugin);
    if (!bench.Start()) {
        state.SkipWithError(bench.error.c_str());
        return;
    }
    bench::PairedTimes steps;
    std::map<int, std::vector<double>> seconds, floors;
    double runSeconds = 0;
    int overASecond = 0;
    Reader reader{.limit = std::chrono::seconds(8), .actOnPage = actOnPage};
    bench::ResidentWatch resident(state);
    for (auto _ : state) {
        const std::vector<Step> run = GuidedRun(bench, &reader);
        if (run.empty()) {
            state.SkipWithError(bench.error.empty() ? "the guided run stopped on a page" : bench.error.c_str());
            return;
        }
        runSeconds = 0;
        overASecond = 0;
        for (std::size_t i = 0; i < run.size(); ++i) {
            const Step& step = run[i];
            steps.Add(step.floor, step.seconds);
            seconds[step.to].push_back(step.seconds);
            floors[step.to].push_back(step.floor);
            runSeconds += step.seconds;
            if (i > 0 && step.seconds > 1.0) ++overASecond;
        }
        resident.Iterated();
    }
    for (const auto& [page, pageSeconds] : seconds) {
        const std::string n = std::to_string(page);
        state.counters["s_page" + n] = bench::PairedTimes::Median(pageSeconds);
        state.counters["floor_s_page" + n] = bench::PairedTimes::Median(floors[page]);
    }
    for (const auto& [page, read] : bench.readSeconds) state.counters["read_s_page" + std::to_string(page)] = read;
    for (const auto& [page, moved] : bench.movedRequests) state.counters["moved_page" + std::to_string(page)] = moved;
    for (const auto& [kind, count] : bench.movedKinds) state.counters["moved_" + kind] = count;
    state.counters["run_s"] = runSeconds;
    state.counters["steps_over_1s"] = overASecond;   // the first step aside
    state.counters["stop_ms_reading"] = reader.stopMsReading;
    state.counters["stop_ms_idle"] = reader.stopMsIdle;
    state.counters["apply_write_ms_reading"] = reader.applyMsReading;
    state.counters["apply_write_ms_idle"] = reader.applyMsIdle;
    ReportKinds(state, bench);
    steps.Report(state, "wire", "page", "ratio_to_wire");
}
BENCHMARK_CAPTURE(BM_FirstGenerationGuidedRunAfterReading, MVK876, WORD{4}, "MVK876Wizard.so", 13)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FirstGenerationGuidedRunAfterReading, MVR275, WORD{8}, "MVR275Wizard.so", 13)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The second-generation step from the language page to the motor page, after
// browsing: Next writes the language the page shows and the motor page reads.
void BM_LanguageToMotorPage(benchmark::State& state) {
    Bench bench(6, "MVR297Wizard.so");
    if (!bench.Start()) {
        state.SkipWithError(bench.error.c_str());
        return;
    }
    bench::PairedTimes steps;
    int floorTransactions = 0;
    bench::ResidentWatch resident(state);
    for (auto _ : state) {
        std::unique_ptr<CTarget> drive = bench.Drive(true);
        Step step;
        if (drive) {
            bench.stepKinds.clear();
            bench.floorKinds.clear();
            bench.Account().Begin(*drive);
            bench.Host().RunWizard(*drive, [&](CSheetDriver& sheet) {
                if (sheet.SetChecked("startUpAssistant") && sheet.Press("proceedButton") &&
                    sheet.ActivePage() == kLanguagePage)
                    step = bench.Time(sheet, *drive, "nextButton");
                if (step.to != kMotorPage || sheet.Text("value9905").isEmpty()) step.to = -1;
                sheet.Press("cancelButton");
            });
        }
        if (step.to < 0) {
            state.SkipWithError(bench.error.empty() ? "the motor page did not show" : bench.error.c_str());
            return;
        }
        steps.Add(step.floor, step.seconds);
        floorTransactions = step.floorTransactions;
        resident.Iterated();
    }
    state.counters["floor_transactions"] = floorTransactions;
    ReportKinds(state, bench);
    steps.Report(state, "wire", "step", "ratio_to_wire");
}
BENCHMARK(BM_LanguageToMotorPage)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    CWizardHost::Application();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
