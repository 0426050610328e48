// The monitor window of the program, offscreen:
// - a chart redraw with 4 x 1,000,000 samples in the stores against 4 x 10,000,
//   both for the window that follows the newest samples and for all the data in
//   view (target: the million costs at most twice the ten thousand); and the
//   chart's data alone, without the drawing;
// - the user-interface thread's busy share while four monitors sample a simulated
//   drive every 20 ms and the chart refreshes (target: at most 10 %);
// - the resident memory that 4 x 1,000,000 samples with the window open (chart
//   drawn, a numeric bar listing a million rows) add, against the stores' own
//   size, a value and a time of 8 bytes each per sample (target: at most 1.25x).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchScratch.h"
#include "CCommunicationFacade.h"
#include "CDrive.h"
#include "CDriveBuilder.h"
#include "CDriveDoc.h"
#include "CDriveInfo.h"
#include "CDriveLibrary.h"
#include "CDriveMonitor.h"
#include "CDriveSimulator.h"
#include "CMainApp.h"
#include "CMainFrame.h"
#include "CMonitorController.h"
#include "CMonitorData.h"
#include "CMonitorFrame.h"
#include "CMonitorSampleListModel.h"
#include "CMonitorSignal.h"
#include "CMonitorSignalBar.h"
#include "CMonitorView.h"
#include "CMultiDocTemplate.h"
#include "CServiceDriveSet.h"
#include "CTargetDirector.h"
#include "CommandIds.h"
#include "MonitorWindow.h"
#include "PairedTimes.h"
#include "ResidentWatch.h"
#include "RoundProcess.h"
#include "ScriptedPrompt.h"

namespace {

constexpr int kSignals = 4;
constexpr double kInterval = 0.02;
constexpr double kMiB = 1024.0 * 1024.0;

using bench::ResidentBytes;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// Runs the event loop, which sleeps while there is nothing to do.
void ProcessEventsFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The program with its main window over a scratch settings folder, with the chart
// settings the window reads from the first stored signal.
class Program {
public:
    explicit Program(int xAxisLength) {
        std::ofstream(m_folder.path / "cpvn2.ini") << "[Startup]\r\nStartInOnlineMode=0\r\n";
        m_app = std::make_unique<CMainApp>(std::make_unique<ScriptedPrompt>(), CString::FromUtf8(m_folder.path.string()));
        m_app->InitInstance();
        m_app->GetMainFrame()->resize(1400, 900);
        m_app->GetMainFrame()->show();
        CMonitorSignal chart;
        chart.SetIndex(L"1.01");
        chart.SetName(L"x");
        chart.SetInterval(20);
        chart.SetXAxisLength(xAxisLength);
        chart.SetVisibleMaxY(70000);
        chart.SetVisibleMinY(-10);
        chart.SetSampleAmount(1000000);
        chart.SetScale(1.0);
        chart.SetResolution(1);
        m_app->GetSettings()->WriteMonitorSignal(0, chart);
        document = dynamic_cast<CDriveDoc*>(m_app->GetBrowserTemplate()->OpenDocumentFile(nullptr));
        document->SetConnectionBlocked(0);
    }
    ~Program() {
        m_app->DestroyMainWnd();
        m_app->ExitInstance();
        m_app.reset();
    }
    CMonitorView* OpenWindow() {
        CMonitorView* view = MonitorWindow::Open(*document);
        dynamic_cast<CMonitorFrame*>(view->GetParentFrame())->showMaximized();
        ProcessEventsFor(50);
        return view;
    }

    CDriveDoc* document = nullptr;

private:
    bench::ScratchFolder m_folder{"monitor"};
    std::unique_ptr<CMainApp> m_app;
};

// Four monitors of a drive without a bus, holding `count` samples each. The
// samples arrive in small batches, as the bus's readings do: a buffer of the
// whole run would stay in the heap and be counted as the window's memory.
void FillMonitors(CDriveDoc& document, int count) {
    constexpr std::int64_t kBatch = 1024;
    auto drive = std::make_unique<CDrive>(std::make_unique<CDriveInfo>(CString(L"/tmp")));
    double values[kBatch];
    double times[kBatch];
    for (int s = 0; s < kSignals; ++s) {
        CDriveMonitor* monitor = drive->AddDriveMonitor();
        monitor->SetMonitorRegister(static_cast<WORD>(101 + s));
        monitor->SetMonitorIndex(CString::FormatC(L"1.0%d", s + 1));
        monitor->SetMonitorName(L"SIGNAL");
        monitor->SetMonitorResolution(1);
        monitor->SetSampleCount(static_cast<DWORD>(count));
        for (std::int64_t first = 0; first < count; first += kBatch) {
            const std::int64_t batch = std::min<std::int64_t>(kBatch, count - first);
            for (std::int64_t i = 0; i < batch; ++i) {
                const std::int64_t n = first + i;
                values[i] = static_cast<double>((n * 7919 + s * 1000 + (n * n) % 977) % 65536);
                times[i] = static_cast<double>(n) * kInterval;
            }
            monitor->GetMonitorData()->AddSamples(values, times, static_cast<std::size_t>(batch));
        }
    }
    document.AdoptTarget(std::move(drive));
}

// One redraw of the chart: the window built from the stores and drawn.
void BM_ChartRedraw(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool allInView = state.range(1) != 0;
    Program program(allInView ? static_cast<int>(count * kInterval) + 1 : 10);
    FillMonitors(*program.document, count);
    CMonitorView* view = program.OpenWindow();
    CMonitorController& controller = *view->Controller();
    controller.Chart().m_dNewestTime = (count - 1) * kInterval;
    controller.DrawChart();   // the data's end is known from here on
    controller.OnResetZoom();
    {
        bench::ResidentWatch resident(state);
        for (auto _ : state) {
            controller.DrawChart();
            resident.Iterated();
        }
    }
    std::size_t points = 0;
    for (const TrendChartSeries& series : view->LastPicture().series) points += series.data.times.size();
    state.counters["points_drawn"] = static_cast<double>(points);
    state.SetLabel(allInView ? "all samples in view" : "x-axis length in view");
}
// The chart's data alone (window, decimation), without drawing it.
void BM_ChartData(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Program program(static_cast<int>(count * kInterval) + 1);
    FillMonitors(*program.document, count);
    CMonitorView* view = program.OpenWindow();
    CMonitorController& controller = *view->Controller();
    controller.Chart().m_dNewestTime = (count - 1) * kInterval;
    controller.DrawChart();
    controller.OnResetZoom();
    int width = 0, height = 0;
    controller.GetClientSize(width, height);
    bench::ResidentWatch resident(state);
    for (auto _ : state) {
        MonitorViewPort port = controller.Chart().ViewPort();
        benchmark::DoNotOptimize(controller.CreateChart(port, false, width, height));
        resident.Iterated();
    }
    state.SetLabel("all samples in view");
}
BENCHMARK(BM_ChartData)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_ChartRedraw)
    ->Args({10000, 0})
    ->Args({1000000, 0})
    ->Args({10000, 1})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

// The UI thread while four monitors sample a simulated drive every 20 ms and the
// chart refreshes twice a second, with a numeric bar open.
void BM_UiThreadWhileMonitoring(benchmark::State& state) {
    const bench::ScratchFolder ports("ports");
    setenv("PVN2_PORTS", ports.path.c_str(), 1);
    CDriveSimulator simulator;
    CServiceDriveSet services(simulator);
    CDriveLibrary library;
    std::string error;
    library.Load(PVN_DRIVES_DIR, {1}, error);
    library.Install(simulator, services);
    if (!simulator.Start(7, ports.path.string(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        Program program(20);
        CDriveBuilder builder(CString::FromUtf8(PVN_DRIVES_DIR));
        CTargetDirector director(&builder);
        CBusSettings bus;
        bus.SetCommPort(7);
        bus.SetBaudRate(115200);
        bus.SetTimeOut(150);
        bus.SetRetries(2);
        bus.SetFirstNode(1);
        bus.SetLastNode(1);
        bus.SetSlaveAddress(1);
        if (!director.ScanBus(&bus) || !director.Construct()) {
            state.SkipWithError("no drive on the simulated bus");
            return;
        }
        program.document->AdoptTarget(std::unique_ptr<CTarget>(builder.GetTarget()));
        program.document->SetOnline(true);
        CTarget& drive = *program.document->GetTarget();
        for (int s = 0; s < kSignals; ++s) {
            CDriveMonitor* monitor = drive.AddDriveMonitor();
            monitor->SetMonitorRegister(static_cast<WORD>(101 + s));
            monitor->SetMonitorIndex(CString::FormatC(L"10%d", s + 1));
            monitor->SetMonitorName(L"SIGNAL");
            monitor->SetMonitorInterval(20);
            monitor->SetSampleCount(100000);
        }
        CMonitorView* view = program.OpenWindow();
        auto* frame = dynamic_cast<CMonitorFrame*>(view->GetParentFrame());
        frame->RunToolbarCommand(Cmd::MonitorNumericalFormat);
        frame->RunToolbarCommand(Cmd::MonitorStart);
        double busy = 0.0;
        double wall = 0.0;
        std::uint64_t samples = 0;
        for (auto _ : state) {
            const auto begin = std::chrono::steady_clock::now();
            const double cpu = ThreadCpuSeconds();
            ProcessEventsFor(5000);
            busy += ThreadCpuSeconds() - cpu;
            wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        }
        frame->RunToolbarCommand(Cmd::MonitorStop);
        for (int s = 0; s < kSignals; ++s) {
            std::uint64_t first = 0, end = 0;
            drive.GetDriveMonitor(s)->GetMonitorData()->GetHeldRange(first, end);
            samples += end - first;
        }
        state.counters["ui_busy_percent"] = 100.0 * busy / wall;
        state.counters["samples_taken"] = static_cast<double>(samples);
    }
    CCommunicationFacade::DeInit();
    simulator.Stop();
}
BENCHMARK(BM_UiThreadWhileMonitoring)->Iterations(1)->Unit(benchmark::kMillisecond);

// Resident memory the samples and the open window add, over the stores' own
// size. Each round runs in a process of its own (RoundProcess.h): in one
// process a later round would be given the pages the first left with the heap.
void BM_MemoryWithMillionSamples(benchmark::State& state) {
    constexpr int kCount = 1000000;
    if (bench::RunRoundsInFreshProcesses(state, "BM_MemoryWithMillionSamples")) return;
    bench::ResidentWatch resident(state);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Program program(10);
        ProcessEventsFor(50);
        const double before = ResidentBytes();
        FillMonitors(*program.document, kCount);
        CMonitorView* view = program.OpenWindow();
        auto* frame = dynamic_cast<CMonitorFrame*>(view->GetParentFrame());
        view->Controller()->Chart().m_dNewestTime = (kCount - 1) * kInterval;
        view->Controller()->DrawChart();
        view->Controller()->OnResetZoom();
        frame->RunToolbarCommand(Cmd::MonitorNumericalFormat);
        ProcessEventsFor(200);
        if (frame->GetSignalBars().empty()) {
            state.SkipWithError("no numeric bar");
            return;
        }
        const double added = ResidentBytes() - before;
        const double store = kSignals * static_cast<double>(kCount) * 2 * sizeof(double);
        state.counters["rows_listed"] = frame->GetSignalBars()[0]->Rows()->rowCount();
        state.counters["added_MiB"] = added / kMiB;
        state.counters["store_MiB"] = store / kMiB;
        state.counters["ratio"] = added / store;
        bench::NameRatio(state, "ratio", "added_MiB", "store_MiB");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        resident.Iterated();
    }
}
BENCHMARK(BM_MemoryWithMillionSamples)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
