// The parameter browser on a drive of 5,000 parameters (100 groups of 50):
// - opening an offline document (the drive built from its definition and
//   parameter files, the browser's rows loaded) and drawing its first screen;
// - opening every group of it (Open All Parameters) and drawing the screen;
// - one refresh pass of the rows on screen of the same drive online, against
//   the wire time of the registers the pass reads from the simulated drive,
//   which answers at the wire speed of the baud rate (ratio target: <= 1.15).
//
// Floors. Each measure has a floor of the same kind of work (ratio "ratio",
// target: at most 1.3):
// - opening: loading the two files as the construction loads them, the tree
//   kept, then the group rows' texts made from that tree into the least model a
//   view needs, shown in a plain tree view of the browser's size, row height and
//   columns, and drawn. It can fail when the construction reads more than the
//   two files (the ratio then grows with work the floor lacks), and when the
//   heap hands one side fresh pages and the other reused ones (the side with
//   fresh pages pays for faulting them in).
// - opening every group: the texts of the same 5,000 rows made from the tree as
//   the browser's columns make them (Value and Unit for every row, Name and the
//   limits when a row is drawn), put into the least model as one change of its
//   layout, and the plain view drawn. It can fail when the browser's rules make
//   fewer texts than the floor (another deferred column) or more (texts for rows
//   off screen): the floor follows the columns' rules as they are. The tree is
//   the same for both sides, so they take turns at going first.
// Both plain views draw their cells as the browser draws its plain cells
// (CBrowserItemDelegate): a slower cell drawing slows the floor with the
// browser and the ratio does not show it.
// File loading alone ("ratio_files") is reported beside both for reference. For
// opening every group it is no floor: an expansion reads no file, so a slower
// reader would make the expansion look faster, and a faster one slower. Opening
// loads the files too, so a faster reader raises its ratio over file loading
// as well, with the rest of the opening as fast as it was.
// The two sides of a pair are timed in turn within one iteration; the ratios
// are the medians of the pairs with min and max. No floor includes an fsync: the
// files are read from the page cache, and nothing is written.
//
// Every iteration starts from the state a user's program is in: a closed
// document retires its drive (CDeferredRelease) and the program frees it from
// its outermost event loop; the benchmark runs no event loop, so it releases
// what is retired between iterations, as that loop would. Resident memory is
// reported after the first and the last iteration (ResidentWatch).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTreeView>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AppTexts.h"
#include "BenchScratch.h"
#include "BrowserColumns.h"
#include "BrowserRowTexts.h"
#include "CAppSettings.h"
#include "CBrowserCommands.h"
#include "CBrowserItemDelegate.h"
#include "CBrowserListView.h"
#include "CBrowserModel.h"
#include "CBrowserTimer.h"
#include "CCommunicationFacade.h"
#include "CDeferredRelease.h"
#include "CDriveBuilder.h"
#include "CDriveDoc.h"
#include "CDriveParameter.h"
#include "CDriveSimulator.h"
#include "CIniFile.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterTreeLock.h"
#include "CTarget.h"
#include "CTargetDirector.h"
#include "LanguageLibrary.h"
#include "LargeDriveFiles.h"
#include "PacedBus.h"
#include "PairedTimes.h"
#include "ResidentWatch.h"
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

// The two files loaded as the drive's construction loads them, the parameter
// tree kept with its holder.
std::unique_ptr<CDriveParameter> LoadFilesKeepingTree() {
    CIniFile definition(Directory() + L"/Mvr720.ini");
    benchmark::DoNotOptimize(definition.ReadFile());
    auto holder = std::make_unique<CDriveParameter>();
    holder->SetPath(Directory() + L"/" + CString::FromUtf8(LargeDrive::kParameterFile));
    benchmark::DoNotOptimize(holder->LoadFromFile(nullptr));
    return holder;
}

// Releases what closed documents retired, as the program's outermost event
// loop does once no command runs; false when something stays retired.
bool ReturnToEventLoop() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return CDeferredRelease::ReleaseIfIdle();
}

// Draws a view's screen as the window system would.
void DrawView(QWidget& view) {
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

// The least a view needs to show the browser's rows: their texts in a table
// model, a parameter row's Name and limits made when the row is first drawn, as
// the browser's columns make them.
class MinimalRows : public QAbstractTableModel {
public:
    struct Row {
        CParameter* parameter = nullptr;   // null: a group row
        std::array<QString, browsercolumns::kCount> texts;
        bool deferred = false;
    };

    // The rows replaced as one change of the layout, as a view's rows are
    // replaced at least cost: the view keeps its columns and lays out its rows
    // again when it next draws.
    // The rows as tall as the browser's (its images set their height), so that
    // a screen shows as many.
    void SetRowHeight(int height) { m_rowHeight = height; }
    void Reset(std::vector<Row> rows) {
        emit layoutAboutToBeChanged();
        m_rows = std::move(rows);
        emit layoutChanged();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : browsercolumns::kCount;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::SizeHintRole) return QSize(-1, m_rowHeight);
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        Row& row = m_rows[static_cast<std::size_t>(index.row())];
        if (row.deferred) {
            row.deferred = false;
            const browsercolumns::CellContext context;
            for (const auto column : {browsercolumns::kName, browsercolumns::kMin, browsercolumns::kMax})
                row.texts[column] =
                    CBrowserModel::CellText(browsercolumns::kColumns[column].text(*row.parameter, context));
        }
        return row.texts[static_cast<std::size_t>(index.column())];
    }

    // A flat list: no row has children, which spares the view asking.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    }

    // A group row: its name, the other cells empty (nothing to lay out).
    static Row GroupRow(CParameterSet& group) {
        Row row;
        row.texts[browsercolumns::kName] = CBrowserModel::CellText(browser::GroupRowName(group));
        return row;
    }
    // A cell text made from a drive text, shared with the row before when the
    // two are the same (the rows of a group mostly show one unit).
    class SharedText {
    public:
        const QString& Of(const CString& text) {
            if (m_made && text == m_source) return m_cell;
            m_source = text;
            m_cell = CBrowserModel::CellText(text);
            m_made = true;
            return m_cell;
        }

    private:
        CString m_source;
        QString m_cell;
        bool m_made = false;
    };

    // A parameter row: Value and Unit made now, the rest when it is drawn.
    static Row ParameterRow(CParameter& parameter, SharedText& value, SharedText& unit) {
        const browsercolumns::CellContext context;
        Row row;
        row.parameter = &parameter;
        row.deferred = true;
        row.texts[browsercolumns::kValue] = value.Of(browsercolumns::ValueText(parameter, context));
        row.texts[browsercolumns::kUnit] = unit.Of(browsercolumns::UnitText(parameter, context));
        return row;
    }

private:
    mutable std::vector<Row> m_rows;
    int m_rowHeight = -1;
};

int BrowserRowHeight();

// A plain tree view of the browser's size and columns over the least model.
// Its cells are drawn as the browser draws its plain cells (one text layout a
// cell in place of Qt's three): Qt's own drawing takes three times as long and
// would make a floor the browser passes under.
struct MinimalView {
    MinimalRows model;
    QTreeView view;

    MinimalView() {
        model.SetRowHeight(BrowserRowHeight());
        view.setModel(&model);
        view.setItemDelegate(new CBrowserItemDelegate(&view));
        view.setRootIsDecorated(false);
        view.setItemsExpandable(false);
        view.setUniformRowHeights(true);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setAllColumnsShowFocus(true);
        view.header()->setStretchLastSection(false);
        const browsercolumns::Values widths = browsercolumns::DefaultWidths();
        for (int column = 0; column < browsercolumns::kCount; ++column)
            view.header()->resizeSection(column, widths[static_cast<std::size_t>(column)]);
        view.resize(500, 600);
        view.show();
    }
};

// The rows of the tree's groups, each open when asked, in the browser's order.
std::vector<MinimalRows::Row> MinimalRowsOf(CParameterSet* root, bool open) {
    std::vector<MinimalRows::Row> rows;
    MinimalRows::SharedText value, unit;
    CParameterTreeLock::Guard lock;
    const CParameterSetList* groups = root ? root->GetChildren() : nullptr;
    if (!groups) return rows;
    for (const auto& group : *groups) {
        rows.push_back(MinimalRows::GroupRow(*group));
        const CParameterSetList* children = open ? group->GetChildren() : nullptr;
        if (!children) continue;
        for (const auto& child : *children)
            if (auto* parameter = dynamic_cast<CParameter*>(child.get()))
                rows.push_back(MinimalRows::ParameterRow(*parameter, value, unit));
    }
    return rows;
}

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
    void Draw() { DrawView(*view); }
    ~OpenDocument() { view.reset(); }
};

// The height of the browser's rows, from a browser of the drive.
int BrowserRowHeight() {
    static const int height = [] {
        int rows = -1;
        {
            OpenDocument open;
            if (open.Open()) rows = open.view->sizeHintForRow(0);
        }
        ReturnToEventLoop();
        return rows;
    }();
    return height;
}

void BM_OpenOfflineDocument(benchmark::State& state) {
    BrowserRowHeight();
    bench::PairedTimes overFiles, overFloor;
    bench::ResidentWatch resident(state);
    for (auto _ : state) {
        const auto start = Clock::now();
        LoadFiles();
        const double files = Seconds(Clock::now() - start);
        double floor = 0.0;
        {
            const auto floorStart = Clock::now();
            const std::unique_ptr<CDriveParameter> loaded = LoadFilesKeepingTree();
            MinimalView minimal;
            minimal.model.Reset(MinimalRowsOf(*loaded->GetRootGroupRef(), false));
            DrawView(minimal.view);
            floor = Seconds(Clock::now() - floorStart);
        }
        double measured = 0.0;
        {
            const auto middle = Clock::now();
            OpenDocument open;
            if (!open.Open()) state.SkipWithError("the document was not opened");
            open.Draw();
            measured = Seconds(Clock::now() - middle);
        }
        overFiles.Add(files, measured);
        overFloor.Add(floor, measured);
        if (!ReturnToEventLoop()) state.SkipWithError("what the closed document retired stayed");
        resident.Iterated();
    }
    overFiles.Report(state, "files", "open", "ratio_files");
    overFloor.Report(state, "files_and_rows", "open");
}
BENCHMARK(BM_OpenOfflineDocument)->Unit(benchmark::kMillisecond);

void BM_ExpandAllGroups(benchmark::State& state) {
    bench::PairedTimes overFiles, overFloor;
    // The two parts of the expansion, opening the groups and drawing the screen.
    std::vector<double> opening, drawing;
    int rows = 0;
    int floorRows = 0;
    BrowserRowHeight();
    bench::ResidentWatch resident(state);
    bool floorFirst = true;
    for (auto _ : state) {
        {
            OpenDocument open;
            if (!open.Open()) state.SkipWithError("the document was not opened");
            MinimalView minimal;
            minimal.model.Reset(MinimalRowsOf(open.document.GetParameterSet(), false));
            DrawView(minimal.view);
            const auto start = Clock::now();
            LoadFiles();
            const double files = Seconds(Clock::now() - start);
            // The floor and the expansion read the same tree: they take turns
            // at going first, so that neither always finds it in the cache.
            auto floor = [&] {
                const auto floorStart = Clock::now();
                minimal.model.Reset(MinimalRowsOf(open.document.GetParameterSet(), true));
                DrawView(minimal.view);
                return Seconds(Clock::now() - floorStart);
            };
            double floorSeconds = floorFirst ? floor() : 0.0;
            const auto middle = Clock::now();
            open.view->Commands().OnOpenAllParameters();
            const auto opened = Clock::now();
            open.Draw();
            const auto end = Clock::now();
            if (!floorFirst) floorSeconds = floor();
            floorFirst = !floorFirst;
            overFiles.Add(files, Seconds(end - middle));
            overFloor.Add(floorSeconds, Seconds(end - middle));
            opening.push_back(Seconds(opened - middle));
            drawing.push_back(Seconds(end - opened));
            rows = open.view->Model().RowCount();
            floorRows = minimal.model.rowCount();
        }
        if (!ReturnToEventLoop()) state.SkipWithError("what the closed document retired stayed");
        resident.Iterated();
    }
    if (rows != kGroups * (kParametersPerGroup + 1) || floorRows != rows)
        state.SkipWithError("not every group was opened");
    overFiles.Report(state, "files", "expand", "ratio_files");
    overFloor.Report(state, "rows", "expand");
    state.counters["open_all_ms"] = 1000.0 * bench::PairedTimes::Median(opening);
    state.counters["draw_ms"] = 1000.0 * bench::PairedTimes::Median(drawing);
}
BENCHMARK(BM_ExpandAllGroups)->Unit(benchmark::kMillisecond);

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
        bench::ResidentWatch resident(state);
        for (auto _ : state) {
            passes.Add(wire, Seconds(clock.NextPass()));
            resident.Iterated();
        }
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
