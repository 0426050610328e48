// The parameter browser on a drive of 5,000 parameters (100 groups of 50):
// - opening an offline document (the drive built from its definition and
//   parameter files, the browser's rows loaded) and drawing its first screen,
//   against loading the two files alone (ratio target: <= 2);
// - opening every group of it (Open All Parameters), against the same file
//   loading (ratio target: <= 3);
// - one refresh pass of the rows on screen of the same drive online, against
//   the wire time of the registers the pass reads from the simulated drive,
//   which answers at the wire speed of the baud rate (ratio target: <= 1.15).
// Each ratio is measured within one benchmark, both sides in turn, and reported
// as the median of the pairs with min and max. No floor includes an fsync: the
// files are read from the page cache, and nothing is written.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "AppTexts.h"
#include "BenchScratch.h"
#include "CAppSettings.h"
#include "CBrowserCommands.h"
#include "CBrowserListView.h"
#include "CBrowserModel.h"
#include "CBrowserTimer.h"
#include "CCommunicationFacade.h"
#include "CDriveBuilder.h"
#include "CDriveDoc.h"
#include "CDriveParameter.h"
#include "CDriveSimulator.h"
#include "CIniFile.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CTarget.h"
#include "CTargetDirector.h"
#include "LanguageLibrary.h"
#include "LargeDriveFiles.h"
#include "PacedBus.h"
#include "PairedTimes.h"
#include "ScriptedPrompt.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kGroups = 100;
constexpr int kParametersPerGroup = 50;
using bench::LargeDrive;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

const std::filesystem::path& Folder() {
    static const bench::ScratchFolder folder("browser");
    return folder.path;
}

// The large drive with signals in every tenth group, and the program's settings.
void WriteDrive() {
    LargeDrive{kGroups, kParametersPerGroup, [](int group) { return std::string(group % 10 == 1 ? "2" : "1"); }}.Write(
        Folder());
    std::ofstream(Folder() / "cpvn2.ini", std::ios::binary)
        << "[ParameterBrowser]\nBrowserRefreshRate=60000\n[Environment]\nWorkingDirectory=" << Folder().string() << "\n";
}

const CString& Directory() {
    static const CString directory = [] {
        WriteDrive();
        return CString::FromUtf8(Folder().string());
    }();
    return directory;
}

CAppSettings& Settings() {
    static CAppSettings* settings = [] {
        auto* loaded = new CAppSettings(Directory());
        ScriptedPrompt quiet;
        loaded->Load(quiet);
        return loaded;
    }();
    return *settings;
}

void LoadFiles() { LargeDrive::LoadFiles(Directory()); }

// An offline document of the drive built from its files, shown in a browser.
struct OpenDocument {
    CDriveDoc document;
    std::unique_ptr<CBrowserListView> view;

    bool Open() {
        CDriveBuilder builder(1, LargeDrive::kModel, LargeDrive::kVersion, Directory());
        CTargetDirector director(&builder);
        if (!director.Construct()) return false;
        document.AdoptTarget(std::unique_ptr<CTarget>(builder.GetTarget()));
        document.SetConnectionBlocked(1);
        view = std::make_unique<CBrowserListView>(&Settings());
        document.AddView(view.get());
        view->resize(500, 600);
        view->show();
        return view->LoadParameterTree();
    }
    // The first screen, drawn as the window system would.
    void Draw() {
        QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
        view->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    ~OpenDocument() { view.reset(); }
};

void BM_OpenOfflineDocumentOverFileLoading(benchmark::State& state) {
    bench::PairedTimes pairs;
    for (auto _ : state) {
        const auto start = Clock::now();
        LoadFiles();
        const auto middle = Clock::now();
        OpenDocument open;
        if (!open.Open()) state.SkipWithError("the document was not opened");
        open.Draw();
        pairs.Add(Seconds(middle - start), Seconds(Clock::now() - middle));
    }
    pairs.Report(state, "files", "open");
}
BENCHMARK(BM_OpenOfflineDocumentOverFileLoading)->Unit(benchmark::kMillisecond);

void BM_ExpandAllGroupsOverFileLoading(benchmark::State& state) {
    bench::PairedTimes pairs;
    // The two parts of the expansion, opening the groups and drawing the screen.
    std::vector<double> opening, drawing;
    int rows = 0;
    for (auto _ : state) {
        OpenDocument open;
        if (!open.Open()) state.SkipWithError("the document was not opened");
        const auto start = Clock::now();
        LoadFiles();
        const auto middle = Clock::now();
        open.view->Commands().OnOpenAllParameters();
        const auto opened = Clock::now();
        open.Draw();
        const auto end = Clock::now();
        pairs.Add(Seconds(middle - start), Seconds(end - middle));
        opening.push_back(Seconds(opened - middle));
        drawing.push_back(Seconds(end - opened));
        rows = open.view->Model().RowCount();
    }
    if (rows != kGroups * (kParametersPerGroup + 1)) state.SkipWithError("not every group was opened");
    pairs.Report(state, "files", "expand");
    state.counters["open_all_ms"] = 1000.0 * bench::PairedTimes::Median(opening);
    state.counters["draw_ms"] = 1000.0 * bench::PairedTimes::Median(drawing);
}
BENCHMARK(BM_ExpandAllGroupsOverFileLoading)->Unit(benchmark::kMillisecond);

// --- one refresh pass online ---

constexpr WORD kNode = 1;
constexpr int kPort = 9;

class BenchDrive : public CTarget {
public:
    BenchDrive() {
        m_root.SetIsChildrenInitialized(true);
        for (int g = 1; g <= kGroups; ++g) {
            auto group = std::make_unique<CParameterGroup>(&m_root, CString::FormatC(L"GROUP %d", g),
                                                           CString::FormatC(L"%d", g), 0, 0, false);
            for (int i = 1; i <= kParametersPerGroup; ++i)
                group->AddChild(std::make_unique<CParameter>(group.get(), CString::FormatC(L"%02d", i), L"SIGNAL",
                                                             static_cast<WORD>(g * 100 + i), g % 10 == 1 ? 2 : 1, 0.0,
                                                             65535.0, 1, L"", 8, nullptr, 0));
            m_root.AddChild(std::move(group));
        }
    }
    CString GetDriveParameterPath() override { return CString(); }
    CString GetDriveTypeName() override { return L"BENCH"; }
    bool GetParameterSet(CParameterSet*& set) override {
        set = &m_root;
        return true;
    }
    CDriveInfo* GetDriveInfo() override { return nullptr; }
    CSAPDriveTexts* GetDriveTexts() override { return nullptr; }
    bool IsSAPDrive() override { return false; }
    bool IsLargeDrive() override { return false; }
    void UploadReference() override {}

private:
    CParameterGroup m_root{this};
};

// Times each pass of the refresh thread: from the start of the pass to its message.
class PassClock : public IBrowserRefreshClient {
public:
    explicit PassClock(CParameterSet* root) : m_root(root) {}
    CParameterSet* RefreshRoot() override {
        m_start = Clock::now();
        return m_root;
    }
    bool RefreshOnline() override { return true; }
    bool RefreshMonitoring() override { return false; }
    void PostRefresh() override {
        std::lock_guard lock(m_mutex);
        m_last = Clock::now() - m_start;
        ++m_passes;
        m_done.notify_all();
    }
    // The duration of the next pass.
    Clock::duration NextPass() {
        std::unique_lock lock(m_mutex);
        const int passes = m_passes;
        m_done.wait(lock, [&] { return m_passes > passes; });
        return m_last;
    }

private:
    CParameterSet* m_root;
    Clock::time_point m_start;
    std::mutex m_mutex;
    std::condition_variable m_done;
    Clock::duration m_last{};
    int m_passes = 0;
};

void BM_RefreshPassOverWireTime(benchmark::State& state) {
    const auto baud = static_cast<unsigned long>(state.range(0));
    setenv("PVN2_PORTS", Folder().c_str(), 1);
    CRegisterMap registers;
    for (int g = 1; g <= kGroups; ++g)
        for (int i = 1; i <= kParametersPerGroup; ++i)
            registers.Define(static_cast<WORD>(g * 100 + i), {static_cast<WORD>(i), 0, 0xFFFF, true});
    CDriveSimulator simulator;
    if (!bench::StartPacedDrive(state, simulator, kNode, std::move(registers), baud, kPort, Folder().string())) return;
    {
        // The online document's browser with group 1 (signals) open: its rows fill the screen.
        CDriveDoc document;
        document.AdoptTarget(std::make_unique<BenchDrive>());
        document.SetConnectionBlocked(0);
        document.SetOnline(true);
        CParameterSet::SetOnline(true);
        CBrowserListView view(&Settings());
        document.AddView(&view);
        view.resize(500, 600);
        view.show();
        view.LoadParameterTree();
        view.DeleteRefreshThread();
        view.ToggleGroup(0, false);
        QCoreApplication::processEvents();
        const auto shown = static_cast<int>(view.ShownParameters().size());

        PassClock clock(document.GetParameterSet());
        CBrowserTimer timer(CBrowserTimer::kMinimumInterval, &clock);
        const std::uint64_t before = simulator.Stats().requests;
        timer.Start();
        const double wire = bench::WireSeconds(kParametersPerGroup, baud);
        bench::PairedTimes passes;
        for (auto _ : state) passes.Add(wire, Seconds(clock.NextPass()));
        timer.Stop();
        state.counters["rows_on_screen"] = shown;
        state.counters["requests_per_pass"] =
            static_cast<double>(simulator.Stats().requests - before) / static_cast<double>(state.iterations());
        passes.Report(state, "wire", "pass", "ratio_to_wire");
        CParameterSet::SetOnline(false);
    }
    CCommunicationFacade::DeInit();
    simulator.Stop();
    unsetenv("PVN2_PORTS");
}
BENCHMARK(BM_RefreshPassOverWireTime)
    ->Arg(19200)
    ->Arg(115200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    // Freed memory stays with the process from one iteration to the next. Left
    // to itself, the allocator gives the heap's top back to the system whenever
    // what lies there happens to be free, and the side that runs next (the file
    // loading) pays for faulting it in again: a change of layout anywhere in the
    // program moved the floor by a factor of five.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    pvn::LanguageLibrary english;
    if (english.Load(std::string(PVN_BIN_DIR) + "/libpvneng.so")) {
        AppTexts::SetLibrary(&english);
        CTarget::SetResourceHandle(&english);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AppTexts::SetLibrary(nullptr);
    CTarget::SetResourceHandle(nullptr);
    return 0;
}
