// The step from the language page to the motor page of the second-generation
// wizard (the English build on the simulated MVR297 drive, node 6 of the sample
// library), as the user meets it after browsing: Next on the language page
// writes the language, the drive's structure is to be read again, and the motor
// page is read and shown. Timed from the press until the motor page is on show
// with its values, with the simulated drive answering at the wire speed of the
// run command's bus (9600 baud; 8N1, as the simulator paces).
//
// Against the floor: the wire time of what the step must put on the wire, on a
// drive in the same state, recorded: the writes the language page's save made
// (the same registers, the same values), then the structure of the groups that
// hold what the motor page shows (as the drive gives it, which brings the values
// along) and the texts of the lists it shows. Every request and answer frame
// and two 3.5-character gaps per transaction; no fsync: nothing is stored.
// Floor and step are timed in turn, pair by pair; the report gives the median
// ratio with min and max, and the transactions of the floor and of a step, each
// by kind (floor_<kind>, step_<kind>: register_write, group_list, walk,
// status_word, value_read, register_read, ...). The load is the caller's to note.
//
// The floor is what the wire requires for what the step writes and shows: the
// write, then, as the write changed the drive's structure, the group list (the
// group ring) and the structure walk of the group that holds the motor page's
// values (docs/wire-protocol.md, "Structure walk": a description, a status word
// and a value for each of its parameters, and the answer that ends it), whose
// values are the page's. The step reads over it the values it shows once more
// (register_read, one for each value shown): the page's read ahead reads every
// value it binds, and a value the walk could not read is told from one it read
// only by reading it again.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QRegularExpression>
#include <QWidget>

#include "CParameter.h"
#include "CParameterGroup.h"
#include "CSheetDriver.h"
#include "CTarget.h"
#include "CWizardHost.h"
#include "PairedTimes.h"
#include "RequestTally.h"
#include "ResidentWatch.h"
#include "WireRecorder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr WORD kEnglishDrive = 6;   // MVR297: MVR297Wizard
constexpr int kLanguagePage = 1;
constexpr int kMotorPage = 2;
constexpr unsigned long kRunBaud = 9600;

CParameterGroup* Root(CTarget& drive) {
    CParameterSet* root = nullptr;
    if (!drive.GetParameterSet(root)) return nullptr;
    return dynamic_cast<CParameterGroup*>(root);
}

CParameter* Find(CTarget& drive, const CString& number) {
    return dynamic_cast<CParameter*>(CParameterGroup::FindChildByRegister(Root(drive), number));
}

// Every group of the tree read, as the browser has read it when the wizard starts.
void ReadEveryGroup(CTarget& drive) {
    CParameterGroup* root = Root(drive);
    if (!root) return;
    for (const auto& child : *root->GetChildren())
        if (auto* group = dynamic_cast<CParameterGroup*>(child.get())) group->GetChildren();
}

// The numbers of the parameters the page on show shows: its controls named
// "value<number>".
std::vector<CString> NumbersOnPage(const CSheetDriver& sheet) {
    std::vector<CString> numbers;
    QWidget* page = sheet.Page();
    if (!page) return numbers;
    static const QRegularExpression valueName("^value(\\d+)$");
    for (const QWidget* widget : page->findChildren<QWidget*>()) {
        const QRegularExpressionMatch match = valueName.match(widget->objectName());
        if (match.hasMatch() && widget->isVisible()) numbers.push_back(CString::FromUtf8(match.captured(1).toStdString()));
    }
    return numbers;
}

struct Bench {
    CWizardHost host;
    bench::WireRecorder recorder{kRunBaud};
    bench::RequestTally tally;
    std::map<std::string, int> stepKinds, floorKinds;
    std::string error;
    std::vector<CString> shown;         // by the motor page
    std::vector<CRecordedWrite> saved;  // by the language page's save in the last step
    int stepTransactions = 0;

    bool Start() {
        host.SetBusTimeOut(1000);
        if (!host.Start({kEnglishDrive}, error)) return false;
        if (!host.InstallPlugin("MVR297Wizard.so")) {
            error = "MVR297Wizard.so is not built";
            return false;
        }
        // Nothing is asked of the simulator yet.
        recorder.Wrap(host.Simulator().Functions());
        tally.Wrap(host.Simulator().Functions());
        return true;
    }

    // The drive scanned and built as going online builds it, its groups read;
    // unpaced: only the step is timed.
    std::unique_ptr<CTarget> BrowsedDrive() {
        host.Simulator().SetPacing(0);
        std::unique_ptr<CTarget> drive = host.BuildDrive(kEnglishDrive, error);
        if (drive) ReadEveryGroup(*drive);
        return drive;
    }

    // Next on the language page until the motor page is on show; the seconds,
    // or a negative number when the motor page did not come with its values.
    double Step() {
        std::unique_ptr<CTarget> drive = BrowsedDrive();
        if (!drive) return -1;
        double seconds = -1;
        host.ClearWrites();
        host.RunWizard(*drive, [&](CSheetDriver& sheet) {
            if (!sheet.SetChecked("startUpAssistant") || !sheet.Press("proceedButton") ||
                sheet.ActivePage() != kLanguagePage)
                return;
            host.ClearWrites();
            host.Simulator().SetPacing(kRunBaud);
            recorder.Start();
            tally.Start();
            const auto start = Clock::now();
            sheet.Press("nextButton");
            const double took = std::chrono::duration<double>(Clock::now() - start).count();
            recorder.Stop();
            tally.Stop();
            stepKinds = tally.Counts();
            host.Simulator().SetPacing(0);
            stepTransactions = recorder.Transactions();
            saved = host.Writes();
            if (sheet.ActivePage() == kMotorPage && !sheet.Text("value9905").isEmpty()) {
                seconds = took;
                shown = NumbersOnPage(sheet);
            }
            sheet.Press("cancelButton");
        });
        return seconds;
    }

    // What the step must put on the wire, on a drive in the same state: the
    // wire seconds, or a negative number when a write or read failed.
    double RecordFloor() {
        std::unique_ptr<CTarget> drive = BrowsedDrive();
        if (!drive) return -1;
        recorder.Start();
        tally.Start();
        bool done = true;
        for (const CRecordedWrite& write : saved) {
            CParameter* parameter = Find(*drive, CString::FormatC(L"%d", write.parameter));
            done = done && parameter && parameter->SetValue(write.value, false) && parameter->DoDownload(false);
        }
        drive->ReloadParameterStructureWhenUsed();
        for (const CString& number : shown) {
            CParameter* parameter = Find(*drive, number);
            done = done && parameter;
            if (parameter && parameter->IsValueList()) done = done && parameter->GetValueList() != nullptr;
        }
        recorder.Stop();
        tally.Stop();
        floorKinds = tally.Counts();
        if (!done) error = "the floor's writes or reads failed";
        return done ? recorder.Seconds() : -1;
    }
};

void BM_LanguageToMotorPage(benchmark::State& state) {
    Bench bench;
    // A first step (not counted) finds what the language page writes and what
    // the motor page shows.
    if (!bench.Start() || bench.Step() < 0 || bench.shown.empty()) {
        state.SkipWithError(bench.error.empty() ? "the motor page did not show" : bench.error.c_str());
        return;
    }
    bench::PairedTimes steps;
    int floorTransactions = 0;
    bench::ResidentWatch resident(state);
    for (auto _ : state) {
        const double floor = bench.RecordFloor();
        floorTransactions = bench.recorder.Transactions();
        const double seconds = bench.Step();
        if (floor <= 0 || seconds < 0) {
            state.SkipWithError(floor <= 0 ? bench.error.c_str() : "the motor page did not show");
            return;
        }
        steps.Add(floor, seconds);
        resident.Iterated();
    }
    state.counters["floor_transactions"] = floorTransactions;
    state.counters["step_transactions"] = bench.stepTransactions;
    state.counters["shown_parameters"] = static_cast<double>(bench.shown.size());
    state.counters["written_parameters"] = static_cast<double>(bench.saved.size());
    for (const auto& [kind, count] : bench.stepKinds) state.counters["step_" + kind] = count;
    for (const auto& [kind, count] : bench.floorKinds) state.counters["floor_" + kind] = count;
    steps.Report(state, "wire", "step", "ratio_to_wire");
}
BENCHMARK(BM_LanguageToMotorPage)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    CWizardHost::Application();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
