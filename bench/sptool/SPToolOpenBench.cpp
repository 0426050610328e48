// Opening the sequence programming tool on the drive with the 16-state extended
// programme (node 6 of the sample library), as going online leaves it, until its
// diagram shows every state in use (the view's set-up and the first diagram
// update), against the floor of what the diagram and the status bar show,
// counted by the wire formula (bench/support/WireFloor.h) from the tree the
// opening leaves, never by running the program's transport:
// - on a drive fresh from the bus: the structure of groups 01, 84 and 85 as the
//   drive gives it (docs/wire-protocol.md, "Structure walk": one description, one
//   status word and one value for each parameter and one answer that ends each
//   group; the diagram's and the status bar's values are among them) and the
//   permitted values of the value lists the tool shows (those an opening read,
//   one question a value; their registers are reported as list_registers);
// - on a drive whose groups were read before: the values of groups 84 and 85,
//   a frame for each run of neighbouring registers, the status 01.67, which the
//   status bar shows, and the permitted values of the lists it shows.
//
// The report gives the floor's transactions (floor_transactions), all those on
// the wire while the tool opens (open_transactions) by kind (open_<kind>: walk,
// status_word, value_read, register_read, reference_message, ...), those of the
// main window's status panel among them (open_status_panel) and the ratio of
// the tool's own to the floor's (transactions_ratio). What the tool reads over
// the floor on a fresh drive is the status bar's one read of 01.67 as it starts.
//
// The status panel goes on updating behind the tool's wait box, as it does
// while the document is online: for a SAP drive at least every 2 s, whatever the
// settings ask, with the status word (a reference message) and the values it
// shows. Its registers are recorded before the openings on a document without
// the tool. The tool's own timers and the browser's refresh pass are set to once
// a minute. The scan finds the drive at the run command's bus speed (9600 baud),
// and going online switches the drive's link to the speed the identification
// settings give it (115200 baud): the simulated drive then answers at the speed
// the link runs at, as a drive does (8N1, as the simulator paces), and the
// floor counts at it (link_baud). Each opening's time is paired
// with its floor; the report gives the median ratio with min and max. The load
// is the caller's to note.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BenchScratch.h"
#include "CCommunicationFacade.h"
#include "CDriveBuilder.h"
#include "CDriveDoc.h"
#include "CDriveLibrary.h"
#include "CDriveSimulator.h"
#include "CMainApp.h"
#include "CMainFrame.h"
#include "CMultiDocTemplate.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CSPFormView.h"
#include "CSPFrameWnd.h"
#include "CServiceDriveSet.h"
#include "CTarget.h"
#include "CTargetDirector.h"
#include "CommandIds.h"
#include "PairedTimes.h"
#include "PermittedValuesFloor.h"
#include "RequestTally.h"
#include "SPParameterBinding.h"
#include "SPParameterTransfer.h"
#include "ScriptedPrompt.h"
#include "WireFloor.h"
#include "WireRecorder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned long kRunBaud = 9600;
constexpr int kPort = 23;
constexpr WORD kExtended = 6;

// The program without its start-up steps: no bus scan, no offline document.
class BenchApp : public CMainApp {
public:
    BenchApp(const CString& folder) : CMainApp(std::make_unique<ScriptedPrompt>(), folder) {}
    bool OpenOnlineDocument() override { return false; }
    bool NewOfflineDocument(bool) override { return false; }
    QStringList Arguments() const override { return {}; }
};

struct Bench {
    bench::ScratchFolder folder{"sptool"};
    CDriveSimulator simulator;
    CServiceDriveSet services{simulator};
    bench::WireRecorder recorder{kRunBaud};   // of it only the transactions are reported
    bench::RequestTally tally;
    std::unique_ptr<BenchApp> app;
    std::string error;
    std::vector<WORD> listsRead;   // by the last opening
    bench::WireFloor lastFloor{kRunBaud};   // of the last opening
    unsigned long linkBaud = 0;             // the link's speed at the last opening
    std::set<int> statusPanelRegisters;

    bool Start() {
        setenv("PVN2_PORTS", folder.path.c_str(), 1);
        CDriveLibrary library;
        if (!library.Load(PVN_DRIVES_DIR, {kExtended}, error)) return false;
        library.Install(simulator, services);
        recorder.Wrap(simulator.Functions());
        tally.Wrap(simulator.Functions());
        if (!simulator.Start(kPort, folder.path.string(), error)) return false;
        std::ofstream(folder.path / "cpvn2.ini", std::ios::binary)
            << "[Startup]\nStartInOnlineMode=0\n[SPTool]\nUpdateRate=60000\nStatusUpdateRate=60000\n"
            << "[StatusPanel]\nUpdateRate=60000\n[ParameterBrowser]\nBrowserRefreshRate=60000\n"
            << "[Environment]\nWorkingDirectory=" << PVN_DRIVES_DIR << "\n";
        app = std::make_unique<BenchApp>(CString::FromUtf8(folder.path.string()));
        if (!app->InitInstance()) {
            error = "the program did not start";
            return false;
        }
        return true;
    }

    // The speed the link runs at once the drive was found: the one the program
    // set and the drive took; 0 when the two differ.
    unsigned long LinkBaud() {
        const unsigned long program = CCommunicationFacade::GetBusSettings().GetBaudRate();
        CSAPDriveModel* drive = services.Sap(kExtended);
        if (!drive || drive->CommunicationSpeed() != program) {
            error = "the program and the drive run the link at different speeds";
            return 0;
        }
        return program;
    }

    // The drive found on the bus and built as going online builds it.
    std::unique_ptr<CTarget> ScanDrive() {
        CDriveBuilder builder(CString::FromUtf8(PVN_DRIVES_DIR));
        CTargetDirector director(&builder);
        CBusSettings settings;
        settings.SetCommPort(kPort);
        settings.SetBaudRate(kRunBaud);
        settings.SetStopBits(0);
        settings.SetTimeOut(1000);
        settings.SetFirstNode(kExtended);
        settings.SetLastNode(kExtended);
        settings.SetSlaveAddress(kExtended);
        if (!director.ScanBus(&settings) || !director.Construct()) return nullptr;
        return std::unique_ptr<CTarget>(builder.GetTarget());
    }

    // The value lists of the tool's groups whose permitted values were read.
    static std::vector<WORD> ListsRead(CTarget* drive) {
        std::vector<WORD> registers;
        for (const wchar_t* group : {L"1", L"84", L"85"}) {
            CParameterGroup* found = SPFindGroup(drive, group);
            if (!found) continue;
            for (const auto& child : found->Children()) {
                auto* parameter = dynamic_cast<CParameter*>(child.get());
                if (parameter && parameter->GetPermittedValuesKind() != CParameter::PermittedValues::None &&
                    !parameter->ArePermittedValuesPending())
                    registers.push_back(parameter->GetRegister());
            }
        }
        return registers;
    }

    // The groups the tool looks in, read as browsing them reads them (unpaced:
    // only the opening is timed).
    static void ReadGroups(CTarget* drive) {
        for (const wchar_t* group : {L"1", L"84", L"85"})
            if (CParameterGroup* found = SPFindGroup(drive, group)) found->GetChildren();
    }

    // The floor of an opening, from what the tool shows of the drive it opened
    // on: on a fresh drive the structure of 84 and 85 and 01.67 and 01.68 read
    // alone (nothing else of group 01 is shown), else the values of 84 and 85 and
    // 01.67; the permitted values of the lists it read either way.
    static bench::WireFloor Floor(CTarget* drive, bool groupsRead, const std::vector<WORD>& lists, unsigned long baud) {
        bench::WireFloor floor(baud);
        std::vector<WORD> values;
        for (const wchar_t* number : {L"1", L"84", L"85"}) {
            CParameterGroup* group = SPFindGroup(drive, number);
            if (!group) continue;
            int parameters = 0;
            for (const auto& child : group->Children()) {
                auto* parameter = dynamic_cast<CParameter*>(child.get());
                if (!parameter) continue;
                ++parameters;
                if (groupsRead && CString(number) != L"1") values.push_back(parameter->GetRegister());
            }
            if (groupsRead) continue;
            if (CString(number) == L"1") floor.AddParametersAlone(2);
            else floor.AddGroupWalk(parameters);
        }
        if (groupsRead) values.push_back(167);
        floor.AddRegisterReads(values);
        for (const WORD reg : lists) {
            CParameter* list = nullptr;
            if (!SPFindParameter(SPGetRootGroup(drive), list, CString::FormatC(L"%04d", reg)) || !list) continue;
            bench::AddPermittedValuesOf(floor, *list);
        }
        return floor;
    }

    // A fresh online document of the drive, as going online leaves it.
    CDriveDoc* OpenDocument(std::unique_ptr<CTarget> drive) {
        auto* document = static_cast<CDriveDoc*>(app->GetBrowserTemplate()->OpenDocumentFile(nullptr));
        if (!document) return nullptr;
        document->AdoptTarget(std::move(drive));
        document->SetConnectionBlocked(0);
        document->SetOnline(true);
        QApplication::processEvents();
        return document;
    }

    // The registers the main window's status panel reads on its own, recorded
    // over a few of its updates on an online document without the tool. Its
    // updates of a SAP drive come at least every 2 s whatever the settings ask:
    // the status word (a reference message) and the values it shows.
    bool RecordStatusPanel() {
        simulator.SetPacing(0);
        std::unique_ptr<CTarget> drive = ScanDrive();
        if (!drive) return false;
        const unsigned long baud = LinkBaud();
        if (baud == 0) return false;
        simulator.SetPacing(baud);
        CDriveDoc* document = OpenDocument(std::move(drive));
        if (!document) return false;
        tally.Start();
        for (const auto end = Clock::now() + std::chrono::seconds(5); Clock::now() < end;) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        tally.Stop();
        simulator.SetPacing(0);
        document->OnCloseDocument();
        QApplication::processEvents();
        for (const auto& [reg, count] : tally.RegisterReads()) statusPanelRegisters.insert(reg);
        return tally.Counts().count("reference_message") != 0;
    }

    // Of the last recording, the transactions of the status panel's updates.
    int StatusPanelTransactions() {
        const std::map<std::string, int> counts = tally.Counts();
        const auto messages = counts.find("reference_message");
        int transactions = messages == counts.end() ? 0 : messages->second;
        for (const auto& [reg, count] : tally.RegisterReads())
            if (statusPanelRegisters.count(reg) != 0) transactions += count;
        return transactions;
    }

    // Opens the tool on a fresh online document until its diagram is shown;
    // the seconds it took, or a negative number when it did not open. The
    // groups are read first when asked.
    double OpenTool(bool groupsRead) {
        simulator.SetPacing(0);
        std::unique_ptr<CTarget> drive = ScanDrive();
        if (!drive) return -1;
        if (groupsRead) ReadGroups(drive.get());
        linkBaud = LinkBaud();
        if (linkBaud == 0) return -1;
        simulator.SetPacing(linkBaud);
        CDriveDoc* document = OpenDocument(std::move(drive));
        if (!document) return -1;
        recorder.Start();
        tally.Start();
        const auto start = Clock::now();
        app->GetMainFrame()->RouteCommand(Cmd::SPTool);
        CSPFormView* view = nullptr;
        for (CView* candidate : document->GetViews())
            if (auto* tool = dynamic_cast<CSPFormView*>(candidate)) view = tool;
        if (view) static_cast<CSPFrameWnd*>(view->GetParentFrame())->OnSetFocus();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        recorder.Stop();
        tally.Stop();
        listsRead = ListsRead(document->GetTarget());
        lastFloor = Floor(document->GetTarget(), groupsRead, listsRead, linkBaud);
        document->OnCloseDocument();
        QApplication::processEvents();
        return view ? seconds : -1;
    }

    ~Bench() {
        app.reset();
        CCommunicationFacade::DeInit();
        simulator.Stop();
        unsetenv("PVN2_PORTS");
    }
};

// Opens the tool again and again and sets the counters of the openings against
// their floors.
void Report(benchmark::State& state, Bench& bench, bool groupsRead) {
    bench::PairedTimes openings;
    int transactions = 0, statusPanel = 0;
    for (auto _ : state) {
        const double seconds = bench.OpenTool(groupsRead);
        if (seconds < 0) {
            state.SkipWithError(bench.error.empty() ? "the tool did not open" : bench.error.c_str());
            return;
        }
        openings.Add(bench.lastFloor.Seconds(), seconds);
        transactions = bench.recorder.Transactions();
        statusPanel = bench.StatusPanelTransactions();
    }
    const int floorTransactions = bench.lastFloor.Transactions();
    state.counters["floor_transactions"] = floorTransactions;
    state.counters["link_baud"] = static_cast<double>(bench.linkBaud);
    state.counters["open_transactions"] = transactions;
    state.counters["open_status_panel"] = statusPanel;
    state.counters["transactions_ratio"] = static_cast<double>(transactions - statusPanel) / floorTransactions;
    for (const auto& [kind, count] : bench.tally.Counts()) state.counters["open_" + kind] = count;
    for (const auto& [kind, count] : bench.lastFloor.Kinds()) state.counters["floor_" + kind] = count;
    openings.Report(state, "wire", "open", "ratio_to_wire");
}

// A drive fresh from the bus: the opening reads the groups' structure.
void BM_OpenSPToolOnAFreshDrive(benchmark::State& state) {
    Bench bench;
    if (!bench.Start() || !bench.RecordStatusPanel()) {
        state.SkipWithError(bench.error.empty() ? "the tool did not open" : bench.error.c_str());
        return;
    }
    Report(state, bench, false);
    std::string registers;
    for (const WORD reg : bench.listsRead) registers += std::to_string(reg) + " ";
    state.SetLabel("list_registers: " + registers);
}
BENCHMARK(BM_OpenSPToolOnAFreshDrive)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

// A drive whose groups were read before (browsed, or uploaded going online):
// the opening reads the programme's values in block calls.
void BM_OpenSPToolOnReadGroups(benchmark::State& state) {
    Bench bench;
    if (!bench.Start() || !bench.RecordStatusPanel()) {
        state.SkipWithError(bench.error.empty() ? "the tool did not open" : bench.error.c_str());
        return;
    }
    Report(state, bench, true);
}
BENCHMARK(BM_OpenSPToolOnReadGroups)->Iterations(9)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
