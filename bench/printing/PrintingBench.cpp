// A parameter list of 5,000 parameters (50 groups of 100): printed to a PDF file
// (the program's own PDF canvas, as a print to a file goes), against the same
// report laid out on the recording canvas. The printed run should cost at most
// twice the layout, the first job after layouts included: that one makes the
// document's font subsets with nothing of the PDF canvas cached before it.
// First jobs are measured in fresh processes of this program (the time of the
// job alone): a printed job against Qt's PDF output, each the first of its
// process; and a printed job that follows layouts against the warm layout just
// before it. Warm jobs are measured in turn within this process. The ratio
// counters are the medians of the pairs with their min and max; file_kb is the
// printed file's size. The same file printed through Qt's PDF engine, as
// printers and the preview print, is shown for comparison; the first job of a
// process is held against Qt's first job in a process of its own, which it must
// not exceed. No floor includes an fsync: the layout writes nothing, and the
// printed files are written without one.
//
// The layout the print is held against is the real one: the printer's page and
// the printer fonts' own metrics (cells and headings are cut by measured
// widths), everything recorded instead of drawn. The fixed-pitch layout of the
// layout tests measures nothing and is shown for comparison.
#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CLibraryFrame.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterPrintJob.h"
#include "CTarget.h"
#include "GQtPrintCanvas.h"
#include "GRecordingCanvas.h"
#include "IPrintPrompt.h"
#include "LanguageLibrary.h"
#include "PairedTimes.h"
#include "ResidentWatch.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kGroups = 50;
constexpr int kPerGroup = 100;

class BenchTarget : public CTarget {
public:
    CString GetDriveParameterPath() override { return L"/data/bench.pvp"; }
    bool IsLargeDrive() override { return false; }
};

// Confirms the print dialog with a PDF file as the output.
class FilePrompt : public IPrintPrompt {
public:
    explicit FilePrompt(std::string file) : m_file(std::move(file)) {}
    int Ask(const CString&, UINT, int defaultButton) override { return defaultButton; }
    void Tell(const CString&, UINT) override {}
    std::optional<CString> ChooseFile(bool, const CString&, const CString&, const CString&) override { return {}; }
    int ShowPrintDialog(GPrintDialog& dialog) override {
        dialog.printer->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer->setOutputFileName(QString::fromStdString(m_file));
        return pvn::IDOK;
    }
    void ShowPrintPreview(QPrinter&, const std::function<void(QPrinter&)>&) override {}

private:
    std::string m_file;
};

std::unique_ptr<CParameterGroup> MakeList(CTarget* drive, int groups) {
    auto root = std::make_unique<CParameterGroup>(drive);
    root->SetName(L"MVR612");
    root->SetOsVersion(L"0231");
    static const wchar_t* const units[] = {L"Hz", L"rpm", L"%", L"A", L"V", L"s", L""};
    WORD reg = 0;
    for (int g = 1; g <= groups; ++g) {
        auto group = std::make_unique<CParameterGroup>(root.get(), L"GROUP " + std::to_wstring(g), std::to_wstring(g),
                                                       0, 0, false);
        for (int p = 1; p <= kPerGroup; ++p) {
            auto parameter = std::make_unique<CParameter>(
                group.get(), std::to_wstring(g * 100 + p), L"PARAMETER NAME " + std::to_wstring(p), ++reg, 1,
                -100.0 * p, 250.5 * p, 10, units[p % 7], 2, nullptr, 0);
            parameter->SetValue(static_cast<WORD>(p * 37), false);
            group->AddChild(std::move(parameter));
        }
        root->AddChild(std::move(group));
    }
    return root;
}

template <GRecordingCanvas::Metrics metrics>
class RecordedJob : public CParameterPrintJob {
public:
    using CParameterPrintJob::CParameterPrintJob;

protected:
    std::unique_ptr<IPrintCanvas> AttachPrinterDC() override {
        if (metrics == GRecordingCanvas::Metrics::FixedPitch) return std::make_unique<GRecordingCanvas>();
        return std::make_unique<GRecordingCanvas>(m_pPD->width(), m_pPD->height(), m_pPD->logicalDpiY(), metrics);
    }
};

// Prints the file through Qt's canvas.
class QtCanvasJob : public CParameterPrintJob {
public:
    using CParameterPrintJob::CParameterPrintJob;

protected:
    std::unique_ptr<IPrintCanvas> AttachPrinterDC() override { return std::make_unique<GQtPrintCanvas>(*m_pPD); }
};

struct Fixture {
    explicit Fixture(int groups) : list(MakeList(&drive, groups)) {}
    BenchTarget drive;
    std::unique_ptr<CParameterGroup> list;
    std::string file = (std::filesystem::temp_directory_path() / ("pvn_bench_" + std::to_string(::getpid()) + ".pdf")).string();
    FilePrompt prompt{file};
    ~Fixture() { std::filesystem::remove(file); }
};

template <class Job>
int PrintOnce(Fixture& fixture) {
    Job job(fixture.list.get(), true, L"/data/bench.pvp", &fixture.drive, nullptr);
    job.SetPrompt(&fixture.prompt);
    return job.Print();
}

template <class Job>
void PrintList(benchmark::State& state) {
    Fixture fixture(static_cast<int>(state.range(0)) / kPerGroup);
    bench::ResidentWatch resident(state);
    for (auto _ : state) {
        if (PrintOnce<Job>(fixture) != GPrintJob::kPrinted) state.SkipWithError("the job did not print");
        resident.Iterated();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One short job of each kind before anything is timed. The first jobs of a
// process load the printing plug-in and the fonts, and until a job has measured
// with real fonts the process runs the layout markedly slower (the fixed-pitch
// layout alone: about 22 ms against 12 ms after such a job); without this,
// whichever benchmark runs first, or alone, would be measured in that state.
// The first jobs themselves are measured in fresh processes (below).
void WarmUp() {
    Fixture fixture(1);
    PrintOnce<RecordedJob<GRecordingCanvas::Metrics::FixedPitch>>(fixture);
    PrintOnce<RecordedJob<GRecordingCanvas::Metrics::Printer>>(fixture);
    PrintOnce<CParameterPrintJob>(fixture);
    PrintOnce<QtCanvasJob>(fixture);
}

using PrinterLayoutJob = RecordedJob<GRecordingCanvas::Metrics::Printer>;

void BM_LayoutToRecordingCanvas(benchmark::State& state) { PrintList<PrinterLayoutJob>(state); }
BENCHMARK(BM_LayoutToRecordingCanvas)->Arg(kGroups * kPerGroup)->Arg(kPerGroup)->Unit(benchmark::kMillisecond);

void BM_LayoutFixedPitch(benchmark::State& state) {
    PrintList<RecordedJob<GRecordingCanvas::Metrics::FixedPitch>>(state);
}
BENCHMARK(BM_LayoutFixedPitch)->Arg(kGroups * kPerGroup)->Arg(kPerGroup)->Unit(benchmark::kMillisecond);

void BM_PrintToPdf(benchmark::State& state) { PrintList<CParameterPrintJob>(state); }
BENCHMARK(BM_PrintToPdf)->Arg(kGroups * kPerGroup)->Arg(kPerGroup)->Unit(benchmark::kMillisecond);

void BM_PrintToPdfThroughQt(benchmark::State& state) { PrintList<QtCanvasJob>(state); }
BENCHMARK(BM_PrintToPdfThroughQt)->Arg(kGroups * kPerGroup)->Arg(kPerGroup)->Unit(benchmark::kMillisecond);

using Clock = std::chrono::steady_clock;

template <class Job>
double SecondsOfJob(Fixture& fixture) {
    const auto start = Clock::now();
    const int result = PrintOnce<Job>(fixture);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result == GPrintJob::kPrinted ? seconds : 0.0;
}

// A fresh process of this program runs jobs of the kinds given ("layout", "pdf"
// or "qtpdf") one after the other and prints the time of each; none when a job did
// not print.
constexpr std::string_view kJobsOption = "--jobs";

std::vector<double> JobsInFreshProcess(const QStringList& kinds) {
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), QStringList{QString::fromLatin1(kJobsOption.data())} + kinds);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) return {};
    std::vector<double> seconds;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty()) seconds.push_back(line.toDouble());
    return seconds.size() == static_cast<std::size_t>(kinds.size()) ? seconds : std::vector<double>{};
}

int RunJobs(int count, char** kinds) {
    Fixture fixture(kGroups);
    for (int i = 0; i < count; ++i) {
        const std::string_view kind = kinds[i];
        const double seconds = kind == "pdf"     ? SecondsOfJob<CParameterPrintJob>(fixture)
                               : kind == "qtpdf" ? SecondsOfJob<QtCanvasJob>(fixture)
                                                 : SecondsOfJob<PrinterLayoutJob>(fixture);
        if (seconds <= 0.0) return 1;
        std::printf("%.6f\n", seconds);
    }
    return 0;
}

// The first printed job of a process over the first job of another process that
// prints the same list to a PDF file through Qt's own PDF output (QPrinter in PDF
// mode, the writer a user would otherwise get), in turn: each with everything its
// process loads and makes first (fonts, the printing plug-in, the heap). The
// program's job should be no slower. The iteration time is the program's job.
void BM_FirstPdfOverFirstQtPdfInFreshProcesses(benchmark::State& state) {
    bench::PairedTimes pairs;
    for (auto _ : state) {
        const std::vector<double> qt = JobsInFreshProcess({"qtpdf"});
        const std::vector<double> pdf = JobsInFreshProcess({"pdf"});
        if (qt.empty() || pdf.empty()) {
            state.SkipWithError("a job in a fresh process did not print");
            return;
        }
        pairs.Add(qt[0], pdf[0]);
        state.SetIterationTime(pdf[0]);
    }
    pairs.Report(state, "qt_pdf", "pdf");
}
BENCHMARK(BM_FirstPdfOverFirstQtPdfInFreshProcesses)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

// The first printed job of a process that laid the list out before (Qt's fonts,
// the printing plug-in and the heap warm, nothing of the PDF canvas's made)
// over the warm layout just before it. The heap takes two layouts to settle:
// the first job's large blocks come from and go back to the system, the
// second's grow the heap.
void BM_FirstPdfAfterLayoutsOverAWarmLayout(benchmark::State& state) {
    bench::PairedTimes pairs;
    for (auto _ : state) {
        const std::vector<double> jobs = JobsInFreshProcess({"layout", "layout", "layout", "pdf"});
        if (jobs.empty()) {
            state.SkipWithError("a job in a fresh process did not print");
            return;
        }
        pairs.Add(jobs[2], jobs[3]);
        state.SetIterationTime(jobs[3]);
    }
    pairs.Report(state, "layout", "pdf");
}
BENCHMARK(BM_FirstPdfAfterLayoutsOverAWarmLayout)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

// Warm jobs of this process: a printed one over a recorded layout, in turn.
void BM_PdfOverLayoutWarm(benchmark::State& state) {
    Fixture fixture(kGroups);
    // Untimed, until the heap has settled for jobs of this list (see above).
    for (int round = 0; round < 2; ++round) {
        SecondsOfJob<PrinterLayoutJob>(fixture);
        SecondsOfJob<CParameterPrintJob>(fixture);
    }
    bench::PairedTimes pairs;
    bench::ResidentWatch resident(state);
    for (auto _ : state) {
        const double layout = SecondsOfJob<PrinterLayoutJob>(fixture);
        const double pdf = SecondsOfJob<CParameterPrintJob>(fixture);
        if (layout <= 0.0 || pdf <= 0.0) {
            state.SkipWithError("the job did not print");
            return;
        }
        pairs.Add(layout, pdf);
        state.SetIterationTime(pdf);
        resident.Iterated();
    }
    pairs.Report(state, "layout", "pdf");
    state.counters["file_kb"] = static_cast<double>(std::filesystem::file_size(fixture.file)) / 1024.0;
}
BENCHMARK(BM_PdfOverLayoutWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pvn::LanguageLibrary english;
    if (english.Load(std::string(PVN_BIN_DIR) + "/libpvneng.so")) CLibraryFrame::SetResourceHandle(&english);
    int status = 0;
    if (argc >= 2 && argv[1] == kJobsOption) {
        status = RunJobs(argc - 2, argv + 2);
    } else {
        benchmark::Initialize(&argc, argv);
        WarmUp();
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    CLibraryFrame::SetResourceHandle(nullptr);
    return status;
}
