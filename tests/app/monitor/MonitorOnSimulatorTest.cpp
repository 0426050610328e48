// The monitor window of the running program on a drive of the sample library
// served by the simulator: four signals chosen in the settings dialog and sampled
// every 20 ms reach the chart and the numeric bar without a gap; a stop condition
// ends its monitor; the samples go to a monitor file and come back in a new
// window; the chart prints with its header and footer; closing the window while
// monitoring stops every monitor.
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <qcustomplot.h>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <filesystem>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>

#include "AppTexts.h"
#include "BuildDriveOnBus.h"
#include "CCheckTreeCtrl.h"
#include "CCommunicationFacade.h"
#include "CDriveLibrary.h"
#include "CDriveSimulator.h"
#include "CMonitorBrowserServices.h"
#include "CMonitorController.h"
#include "CMonitorFrame.h"
#include "CMonitorPrintJob.h"
#include "CMonitorSampleListModel.h"
#include "CMonitorSettingsDlg.h"
#include "CMonitorSettingsLogic.h"
#include "CMonitorSignalBar.h"
#include "CMonitorView.h"
#include "CMultiDocTemplate.h"
#include "CReadCounter.h"
#include "CRegisterFunctions.h"
#include "CServiceDriveSet.h"
#include "CSubsetSelectionDlg.h"
#include "CTempPortsFolder.h"
#include "CommStatus.h"
#include "CommandIds.h"
#include "GPrintSetup.h"
#include "ModalWindow.h"
#include "MonitorTestSupport.h"
#include "MonitorWindow.h"
#include "PrintTestSupport.h"
#include "ShellFixture.h"
#include "ValueText.h"

using namespace monitortest;
using guitest::PollUntil;
using guitest::ProcessEvents;

namespace {

constexpr int kPort = 7;
constexpr WORD kNode = 1;   // MVR612 of the sample library
constexpr WORD kSignals[] = {101, 102, 103, 104};
constexpr int kResolutions[] = {1, 1, 10, 10};
constexpr double kCoefficients[] = {1, 2, 3, 1};   // the lines lie apart
const CString kLibrary = CString::FromUtf8(PVN_DRIVES_DIR);

// Every stored sample of a monitor, oldest first.
std::vector<std::pair<double, double>> Stored(CDriveMonitor& monitor) {
    std::vector<std::pair<double, double>> samples;
    CMonitorData& data = *monitor.GetMonitorData();
    std::uint64_t first = 0, end = 0;
    data.GetHeldRange(first, end);
    for (std::uint64_t n = first; n < end; ++n) {
        double value = 0, time = 0;
        if (data.GetSample(n, value, time)) samples.emplace_back(time, value);
    }
    return samples;
}

class MonitorOnSimulator : public ShellFixture {
protected:
    void SetUp() override {
        CCommunicationFacade::DeInit();
        CDriveLibrary library;
        std::string error;
        ASSERT_TRUE(library.Load(PVN_DRIVES_DIR, {kNode}, error)) << error;
        library.Install(m_simulator, m_services);
        CountReadsOfTheSignals();
        ASSERT_TRUE(m_simulator.Start(kPort, m_ports.Path(), error)) << error;
        ASSERT_TRUE(Start("[Startup]\nStartInOnlineMode=0\n"));
        CMonitorBrowserServices::SetSignalChooser(&m_chooser);
        GPrintSetup::SetPrompt(&m_printPrompt);
        AttachOnlineDrive();
    }
    void TearDown() override {
        GPrintSetup::SetPrompt(nullptr);
        CMonitorBrowserServices::SetSignalChooser(nullptr);
        Exit();
        CCommunicationFacade::DeInit();
        m_simulator.Stop();
    }

    // Each of the four signals (101-104) answers a read with the number of its
    // reads so far.
    void CountReadsOfTheSignals() { m_readCounter.Install(m_simulator, 101, 4); }
    WORD Reads(WORD reg) { return m_readCounter.Reads(reg); }

    // The drive found on the bus and built as the program builds it; null (and
    // a failure) when it cannot be.
    static std::unique_ptr<CTarget> ScanDrive() {
        CBusSettings bus;
        bus.SetCommPort(kPort);
        bus.SetBaudRate(115200);
        bus.SetTimeOut(1000);   // room for a starved simulator on a busy machine
        bus.SetRetries(2);
        bus.SetFirstNode(kNode);
        bus.SetLastNode(kNode);
        bus.SetSlaveAddress(kNode);
        std::string error;
        std::unique_ptr<CTarget> drive = BuildDriveOnBus(kLibrary, bus, error);
        if (!drive) ADD_FAILURE() << error;
        return drive;
    }

    // The drive found on the bus, in a drive document of the program that holds
    // the connection and is online.
    void AttachOnlineDrive() {
        std::unique_ptr<CTarget> drive = ScanDrive();
        ASSERT_NE(drive, nullptr);
        m_document = dynamic_cast<CDriveDoc*>(m_app->GetBrowserTemplate()->OpenDocumentFile(nullptr));
        ASSERT_NE(m_document, nullptr);
        m_document->AdoptTarget(std::move(drive));
        m_document->SetConnectionBlocked(0);
        m_document->SetOnline(true);
        // The status panel's refresh reads the drive's speed, frequency and current
        // (registers 102-104, three of the signals): with the panel hidden it reads
        // the status word alone, and every read the counter answers is a monitor's.
        Drive().SetStatusHiddened(true);
    }
    CTarget& Drive() { return *m_document->GetTarget(); }

    // The document's Monitor Window command.
    CMonitorView* OpenMonitor() {
        EXPECT_TRUE(m_document->OnCmdMsg(Cmd::MonitorWindow, nullptr));
        ProcessEvents();
        return MonitorWindow::FindView(*m_document);
    }
    static CMonitorFrame& FrameOf(CMonitorView* view) { return *dynamic_cast<CMonitorFrame*>(view->GetParentFrame()); }

    // Runs the settings command of the window's toolbar; `user` acts in the modal
    // dialog, which then gets OK.
    void RunSettings(CMonitorView* view, const std::function<void(CMonitorSettingsDlg&)>& user) {
        const auto open = [&] { FrameOf(view).RunToolbarCommand(Cmd::MonitorSettings); };
        EXPECT_TRUE(guitest::WhileModal<CMonitorSettingsDlg>(open, [&](CMonitorSettingsDlg* dialog) {
            user(*dialog);
            guitest::SaveSnapshot(dialog, "monitor_settings");
            dialog->findChild<QPushButton*>(QStringLiteral("ok"))->click();
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the settings dialog refused OK";
                dialog->reject();
            }
        }));
    }
    static void Type(CMonitorSettingsDlg& dialog, const char* edit, const QString& text) {
        dialog.findChild<QLineEdit*>(QString::fromLatin1(edit))->setText(text);
    }
    static void Pick(CMonitorSettingsDlg& dialog, int entry) {
        auto* list = dialog.findChild<QComboBox*>(QStringLiteral("signals"));
        list->setCurrentIndex(entry);
        emit list->activated(entry);
    }
    // The four signals at 20 ms.
    void ChooseFourSignals(CMonitorView* view) {
        m_chooser.registers.assign(std::begin(kSignals), std::end(kSignals));
        RunSettings(view, [](CMonitorSettingsDlg& dialog) {
            dialog.findChild<QPushButton*>(QStringLiteral("select"))->click();
            Type(dialog, "interval", QStringLiteral("20"));
            Type(dialog, "amount", QStringLiteral("10000"));
            dialog.findChild<QRadioButton*>(QStringLiteral("manualYAxis"))->click();
            Type(dialog, "maxY", QStringLiteral("300"));
            Type(dialog, "minY", QStringLiteral("-10"));
            for (int entry = 0; entry < 4; ++entry) {
                Pick(dialog, entry);
                Type(dialog, "coefficient", QString::number(kCoefficients[entry]));
            }
        });
    }
    bool EachSignalHasSamples(std::size_t count) {
        for (int slot = 0; slot < 4; ++slot) {
            CDriveMonitor* monitor = Drive().GetDriveMonitor(slot);
            std::uint64_t first = 0, end = 0;
            if (!monitor) return false;
            monitor->GetMonitorData()->GetHeldRange(first, end);
            if (end - first < count) return false;
        }
        return true;
    }

    CTempPortsFolder m_ports;
    CDriveSimulator m_simulator;
    CServiceDriveSet m_services{m_simulator};
    ScriptedChooser m_chooser;
    printtest::ScriptedPrintPrompt m_printPrompt;
    CDriveDoc* m_document = nullptr;
    CReadCounter m_readCounter;
};

TEST_F(MonitorOnSimulator, FourSignalsAreSampledChartedListedSavedReopenedAndPrinted) {
    CMonitorView* view = OpenMonitor();
    ASSERT_NE(view, nullptr);
    CMonitorFrame& frame = FrameOf(view);
    m_app->GetMainFrame()->resize(1400, 900);
    frame.showMaximized();
    ChooseFourSignals(view);
    ASSERT_EQ(Drive().GetDriveMonitorCount(), 4);
    EXPECT_EQ(Drive().GetDriveMonitor(0)->GetMonitorInterval(), 20u);
    frame.RunToolbarCommand(Cmd::MonitorNumericalFormat);
    ASSERT_EQ(frame.GetSignalBars().size(), 1u);
    CMonitorSignalBar* bar = frame.GetSignalBars()[0];
    EXPECT_EQ(bar->SignalList()->count(), 4);

    frame.RunToolbarCommand(Cmd::MonitorStart);
    EXPECT_TRUE(view->IsMonitoring());
    EXPECT_TRUE(m_document->IsMonitoring());
    ASSERT_TRUE(PollUntil([&] { return EachSignalHasSamples(60); }, std::chrono::seconds(20)));
    ASSERT_TRUE(PollUntil([&] { return bar->Rows()->rowCount() > 0; }));   // a refresh has come
    guitest::SaveSnapshot(m_app->GetMainFrame(), "monitor_four_signals");
    frame.RunToolbarCommand(Cmd::MonitorStop);
    EXPECT_FALSE(view->IsMonitoring());

    // Every reading is stored once, in order, and the chart draws every one of them.
    const TrendChartPicture& picture = view->LastPicture();
    ASSERT_EQ(picture.series.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(testing::Message() << "signal " << kSignals[k]);
        const auto stored = Stored(*Drive().GetDriveMonitor(k));
        ASSERT_FALSE(stored.empty());
        for (std::size_t n = 0; n < stored.size(); ++n) ASSERT_EQ(stored[n].second, double(n + 1)) << "sample " << n;
        EXPECT_GE(Reads(kSignals[k]), stored.size());
        const TrendSeriesData& line = picture.series[k].data;
        EXPECT_FALSE(line.decimated);
        ASSERT_EQ(line.values.size(), stored.size());
        for (std::size_t n = 0; n < stored.size(); ++n) {
            ASSERT_DOUBLE_EQ(line.values[n], double(n + 1) / kResolutions[k] * kCoefficients[k]) << "point " << n;
            ASSERT_EQ(line.times[n], stored[n].first);
        }
    }
    // The numeric bar lists every sample of its signal, and another signal's when chosen.
    for (int entry : {0, 3}) {
        SCOPED_TRACE(testing::Message() << "bar entry " << entry);
        if (entry) {
            bar->SignalList()->setCurrentIndex(entry);
            emit bar->SignalList()->activated(entry);
        }
        const auto stored = Stored(*Drive().GetDriveMonitor(entry));
        QAbstractItemModel* rows = bar->Rows();
        ASSERT_EQ(rows->rowCount(), static_cast<int>(stored.size()));
        for (int row = 0; row < rows->rowCount(); ++row) {
            ASSERT_EQ(rows->index(row, 0).data().toString().toStdWString(),
                      dtoa(double(row + 1) / kResolutions[entry] * kCoefficients[entry], 2).str());
            ASSERT_EQ(rows->index(row, 1).data().toString().toStdWString(), dtoa(stored[row].first, 2).str());
        }
    }

    // Saved, and opened in a new monitor window: the same samples.
    std::vector<std::vector<std::pair<double, double>>> saved;
    for (int slot = 0; slot < 4; ++slot) saved.push_back(Stored(*Drive().GetDriveMonitor(slot)));
    const CString file = CString::FromUtf8(m_settings.File("four.pvm"));
    m_prompt->QueueFile(file);
    ASSERT_TRUE(view->OnCmdMsg(Cmd::FileSave, nullptr));
    ASSERT_TRUE(std::filesystem::exists(file.ToUtf8()));
    frame.close();
    ProcessEvents();
    EXPECT_EQ(MonitorWindow::FindView(*m_document), nullptr);
    view = OpenMonitor();
    ASSERT_NE(view, nullptr);
    FrameOf(view).showMaximized();
    m_prompt->QueueFile(file);
    ASSERT_TRUE(view->OnCmdMsg(Cmd::FileOpen, nullptr));
    ASSERT_EQ(Drive().GetDriveMonitorCount(), 4);
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(Stored(*Drive().GetDriveMonitor(slot)), saved[slot]) << slot;
    EXPECT_EQ(view->LastPicture().series.size(), 4u);

    // Printed to PDF: the header, the footer and the four lines in the plot.
    printtest::TempFolder out;
    m_printPrompt.outputFile = out.File("monitor.pdf");
    if (const char* keep = std::getenv("PVN2_GUI_SNAPSHOT_DIR")) m_printPrompt.outputFile = std::string(keep) + "/monitor.pdf";
    CMonitorPrintJob job(*view->Controller());
    EXPECT_EQ(job.Print(), GPrintJob::kPrinted);
    const std::string text = printtest::PdfText(m_printPrompt.outputFile);
    EXPECT_NE(text.find("Monitor (MVR612/"), std::string::npos) << text;
    EXPECT_NE(text.find("Page: 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Parvane Version 2.95"), std::string::npos) << text;
    EXPECT_NE(text.find("Parvane Drive Systems"), std::string::npos) << text;
    // The chart's signal names and axis figures are text, not pixels of its image.
    const auto words = [](const std::string& line) {   // pdftotext gives one blank for a run of them
        return std::regex_replace(line, std::regex(" +"), " ");
    };
    for (const TrendChartSeries& series : job.PrintedChart().series)
        EXPECT_NE(words(text).find(words(series.label.ToUtf8())), std::string::npos)
            << series.label.ToUtf8() << "\n" << text;
    std::set<std::string> figures;
    {
        std::istringstream words(text);
        for (std::string word; words >> word;)
            if (std::regex_match(word, std::regex(R"(-?[0-9]+([.,][0-9]+)?)"))) figures.insert(word);
    }
    EXPECT_GE(figures.size(), 6u) << "the axes' figures are missing from the text:\n" << text;
    ASSERT_EQ(printtest::RunProgram({"pdfimages", "-png", m_printPrompt.outputFile, out.File("chart")}).exitCode, 0);
    QImage chart(QString::fromStdString(out.File("chart-000.png")));
    ASSERT_FALSE(chart.isNull());
    const TrendChartPicture& paper = job.PrintedChart();
    const int scale = CMonitorPrintJob::kDetail;
    ASSERT_EQ(chart.width(), paper.width * scale);
    EXPECT_GT(job.PrintedRect().Width(), 0);
    std::map<std::uint32_t, int> inPlot;
    for (int y = paper.plotTop * scale; y < (paper.plotTop + paper.plotHeight) * scale; ++y)
        for (int x = paper.plotLeft * scale; x < (paper.plotLeft + paper.plotWidth) * scale; ++x) {
            const QColor c = chart.pixelColor(x, y);
            for (std::uint32_t colour : CMonitorController::kColours) {
                const QColor want = QColor::fromRgb(static_cast<QRgb>(colour));
                if (std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40 &&
                    std::abs(c.blue() - want.blue()) < 40)
                    ++inPlot[colour];
            }
        }
    for (std::uint32_t colour : CMonitorController::kColours) EXPECT_GT(inPlot[colour], 20) << std::hex << colour;

    // The preview shows the same page.
    m_printPrompt.previewFile = out.File("preview.pdf");
    EXPECT_EQ(CMonitorPrintJob(*view->Controller()).Preview(), GPrintJob::kPrinted);
    EXPECT_NE(printtest::PdfText(m_printPrompt.previewFile).find("Parvane Drive Systems"), std::string::npos);
}

TEST_F(MonitorOnSimulator, AStopConditionEndsItsMonitorAndClosingWhileMonitoringStopsThemAll) {
    CMonitorView* view = OpenMonitor();
    ASSERT_NE(view, nullptr);
    CMonitorFrame& frame = FrameOf(view);
    ChooseFourSignals(view);
    const int stopAt = Reads(102) + 25;
    RunSettings(view, [stopAt](CMonitorSettingsDlg& dialog) {
        Pick(dialog, 1);   // 1.02 SPEED
        dialog.findChild<QRadioButton*>(QStringLiteral("afterConditions"))->click();
        dialog.findChild<QComboBox*>(QStringLiteral("stopCondition"))->setCurrentIndex(0);
        Type(dialog, "stopValue", QString::number(stopAt));
        Type(dialog, "stopDuration", QStringLiteral("100"));
    });
    CDriveMonitor* speed = Drive().GetDriveMonitor(1);
    ASSERT_TRUE(speed->AreStopConditionsEnabled());

    frame.RunToolbarCommand(Cmd::MonitorStart);
    ASSERT_TRUE(view->IsMonitoring());
    ASSERT_TRUE(PollUntil([&] { return !view->IsMonitoring(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(frame.GetToolBar()->IsButtonEnabled(Cmd::MonitorStart));
    EXPECT_FALSE(frame.GetToolBar()->IsButtonEnabled(Cmd::MonitorStop));
    const auto ended = Stored(*speed);
    ASSERT_FALSE(ended.empty());
    EXPECT_GE(ended.back().second, stopAt);
    ASSERT_TRUE(PollUntil([&] { return Stored(*Drive().GetDriveMonitor(3)).size() >= ended.size() + 20; },
                          std::chrono::seconds(20)))
        << "the other monitors go on";
    EXPECT_EQ(Stored(*speed).size(), ended.size()) << "the ended monitor takes no more samples";

    // Closing the window while the others sample: all stop, no receiver stays.
    frame.close();
    ProcessEvents();
    // Each run has ended (its time went into the pause position) and its thread with
    // it: the drive is read no more.
    std::vector<WORD> reads;
    for (int slot = 0; slot < 4; ++slot) {
        CDriveMonitor* monitor = Drive().GetDriveMonitor(slot);
        EXPECT_EQ(monitor->GetUpdateListener(), nullptr) << slot;
        EXPECT_GT(monitor->GetPausePosition(), 0.0) << slot;
        reads.push_back(Reads(kSignals[slot]));
    }
    ProcessEvents();
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(Reads(kSignals[slot]), reads[slot]) << slot;
    EXPECT_FALSE(m_document->IsMonitoring());
}

// A signal the drive refuses ends its monitor's run: the monitoring ends, the
// window and the main window's status bar say which signal and why, and Start
// begins a new run that samples again.
TEST_F(MonitorOnSimulator, ARunEndedByAFailedReadingIsToldAndStartBeginsANewOne) {
    CMonitorView* view = OpenMonitor();
    ASSERT_NE(view, nullptr);
    CMonitorFrame& frame = FrameOf(view);
    ChooseFourSignals(view);
    frame.RunToolbarCommand(Cmd::MonitorStart);
    ASSERT_TRUE(view->IsMonitoring());
    ASSERT_TRUE(PollUntil([&] { return EachSignalHasSamples(5); }, std::chrono::seconds(20)));
    EXPECT_TRUE(frame.Notice().isEmpty());

    // A few refusals: the monitors read far more often than the status, so one of them meets one.
    m_simulator.Faults().Add(
        kNode, {.kind = CFaultInjector::Kind::Exception, .count = 3, .exceptionCode = 2});   // no such register
    ASSERT_TRUE(PollUntil([&] { return !view->IsMonitoring(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(frame.GetToolBar()->IsButtonEnabled(Cmd::MonitorStart));
    EXPECT_FALSE(frame.GetToolBar()->IsButtonEnabled(Cmd::MonitorStop));
    const QString said = frame.Notice();
    const QString reason = QString::fromStdWString(CCommunicationFacade::GetErrorMessage(pvn::comm::kIllegalAddress, false).str());
    EXPECT_TRUE(said.startsWith(QString::fromStdWString(AppTexts::Load(16124).str()).section(QLatin1String("REPLACENAME"), 0, 0)))
        << said.toStdString();
    EXPECT_TRUE(said.endsWith(reason)) << said.toStdString();
    EXPECT_EQ(m_app->GetMainFrame()->statusBar()->currentMessage(), said);
    guitest::SaveSnapshot(&frame, "monitor_run_ended");
    m_simulator.Faults().ClearAll();   // refusals the other monitors did not meet

    std::vector<std::size_t> before;
    for (int slot = 0; slot < 4; ++slot) before.push_back(Stored(*Drive().GetDriveMonitor(slot)).size());
    frame.RunToolbarCommand(Cmd::MonitorStart);
    EXPECT_TRUE(view->IsMonitoring());
    EXPECT_TRUE(frame.Notice().isEmpty());
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_TRUE(PollUntil([&] { return Stored(*Drive().GetDriveMonitor(slot)).size() >= before[slot] + 5; },
                              std::chrono::seconds(20)))
            << "signal " << slot << " samples again";
    frame.RunToolbarCommand(Cmd::MonitorStop);
}

// The time axis's tick labels where the chart draws them.
std::vector<QRect> TickLabelRects(QCustomPlot& plot) {
    const QFontMetrics metrics(plot.xAxis->tickLabelFont());
    std::vector<QRect> rects;
    const QVector<double> ticks = plot.xAxis->tickVector();
    const QVector<QString> labels = plot.xAxis->tickVectorLabels();
    for (int i = 0; i < ticks.size(); ++i) {
        QRect rect = metrics.boundingRect(labels[i]);
        rect.moveCenter(QPoint(qRound(plot.xAxis->coordToPixel(ticks[i])), rect.center().y()));
        rects.push_back(rect);
    }
    return rects;
}

// The texts the chart writes beside its plot (the window's ends under the time
// axis): each stands whole within the chart's widget.
bool ChartTextsFit(QCustomPlot& plot) {
    for (int i = 0; i < plot.itemCount(); ++i) {
        const auto* text = qobject_cast<QCPItemText*>(plot.item(i));
        if (!text) continue;
        const QPointF at = text->position->pixelPosition();
        const int width = QFontMetrics(text->font()).horizontalAdvance(text->text());
        if (at.x() < 0 || at.x() + width > plot.width()) return false;
    }
    return true;
}

// A new settings folder: the monitor's first Start opens Monitoring Settings on
// y limits the program chose, and OK takes them (no "Invalid Y-axis limits").
TEST_F(MonitorOnSimulator, AFreshMonitorsFirstStartOpensItsSettingsOnLimitsOkTakes) {
    CMonitorView* view = OpenMonitor();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Drive().GetDriveMonitorCount(), -1) << "a drive that never had monitors";
    m_chooser.registers = {103};
    QString maxY, minY;
    const auto start = [&] { FrameOf(view).RunToolbarCommand(Cmd::MonitorStart); };
    const bool acted = guitest::WhileModal<CMonitorSettingsDlg>(start, [&](CMonitorSettingsDlg* dialog) {
        maxY = dialog->findChild<QLineEdit*>(QStringLiteral("maxY"))->text();
        minY = dialog->findChild<QLineEdit*>(QStringLiteral("minY"))->text();
        dialog->findChild<QPushButton*>(QStringLiteral("select"))->click();
        Type(*dialog, "interval", QStringLiteral("20"));
        guitest::SaveSnapshot(dialog, "monitor_settings_first_start");
        dialog->findChild<QPushButton*>(QStringLiteral("ok"))->click();
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the settings dialog refused OK";
            dialog->reject();
        }
    });
    ASSERT_TRUE(acted);
    EXPECT_EQ(maxY, "2000");
    EXPECT_EQ(minY, "1");
    EXPECT_TRUE(m_prompt->Messages().empty()) << m_prompt->Messages().front().ToUtf8();
    EXPECT_TRUE(view->IsMonitoring());
    ASSERT_EQ(Drive().GetDriveMonitorCount(), 1);
    FrameOf(view).RunToolbarCommand(Cmd::MonitorStop);
}

// Auto Y-axis: the chart's axis spans the trace (its readings count up from 0.1
// at resolution 10), not a fixed 0 to 2000; a new monitor window keeps the choice.
TEST_F(MonitorOnSimulator, AutoYAxisSpansTheTraceAndANewWindowKeepsTheChoice) {
    CMonitorView* view = OpenMonitor();
    ASSERT_NE(view, nullptr);
    m_chooser.registers = {103};
    RunSettings(view, [](CMonitorSettingsDlg& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("select"))->click();
        Type(dialog, "interval", QStringLiteral("20"));
        dialog.findChild<QRadioButton*>(QStringLiteral("autoYAxis"))->click();
    });
    CMonitorFrame& frame = FrameOf(view);
    frame.RunToolbarCommand(Cmd::MonitorStart);
    ASSERT_TRUE(PollUntil([&] { return Stored(*Drive().GetDriveMonitor(0)).size() >= 40; }, std::chrono::seconds(20)));
    frame.RunToolbarCommand(Cmd::MonitorStop);
    const auto stored = Stored(*Drive().GetDriveMonitor(0));
    const double newest = stored.back().second / 10.0;
    const TrendChartPicture& picture = view->LastPicture();
    EXPECT_LE(picture.yBottom, 0.1);
    EXPECT_GE(picture.yTop, newest);
    EXPECT_LT(picture.yTop, 2 * newest + 1) << "the axis spans the trace, not 0 to 2000: " << picture.yTop;
    guitest::SaveSnapshot(m_app->GetMainFrame(), "monitor_auto_y_axis");
    frame.close();
    ProcessEvents();

    CMonitorView* again = OpenMonitor();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->Controller()->GetAutoYAxis());
    bool autoChecked = false;
    RunSettings(again, [&](CMonitorSettingsDlg& dialog) {
        autoChecked = dialog.findChild<QRadioButton*>(QStringLiteral("autoYAxis"))->isChecked();
    });
    EXPECT_TRUE(autoChecked);
    FrameOf(again).close();
    ProcessEvents();
}

// The widest row of a list or tree fits in its visible part.
bool RowsFit(QAbstractItemView& view) { return view.sizeHintForColumn(0) <= view.viewport()->width(); }

// At the sizes of a small and a large screen's main window, a new monitor window
// opens inside the MDI area, and its time axis reads at 1 s, 1 min, 1 h and the
// longest length the settings take, a day, in view: labels apart, the window's
// length shown, the window's ends written whole.
TEST_F(MonitorOnSimulator, TheWindowOpensInsideTheAreaAndItsTimeAxisReadsAtEveryLength) {
    CMainFrame& main = *m_app->GetMainFrame();
    for (const QSize size : {QSize(1100, 720), QSize(1600, 1000)}) {
        SCOPED_TRACE(testing::Message() << "main window " << size.width() << "x" << size.height());
        main.showNormal();
        main.resize(size);
        ProcessEvents();
        CMonitorView* view = OpenMonitor();
        ASSERT_NE(view, nullptr);
        CMonitorFrame& frame = FrameOf(view);
        const QRect area(QPoint(0, 0), frame.mdiArea()->viewport()->size());
        EXPECT_TRUE(area.contains(frame.geometry())) << "frame " << frame.geometry().x() << "," << frame.geometry().y()
                                                     << " " << frame.width() << "x" << frame.height() << " in "
                                                     << area.width() << "x" << area.height();
        ChooseFourSignals(view);
        frame.RunToolbarCommand(Cmd::MonitorStart);
        ASSERT_TRUE(PollUntil([&] { return EachSignalHasSamples(40); }, std::chrono::seconds(20)));
        frame.RunToolbarCommand(Cmd::MonitorStop);
        for (const int seconds : {1, 60, 3600, CMonitorSettingsLogic::kMaxXAxisLength}) {
            SCOPED_TRACE(testing::Message() << seconds << " s in view");
            RunSettings(view, [seconds](CMonitorSettingsDlg& dialog) {
                Type(dialog, "xAxisLength", QString::number(seconds));
            });
            ProcessEvents();
            const TrendChartPicture& picture = view->LastPicture();
            EXPECT_NEAR(picture.xTo - picture.xFrom, seconds, seconds * 0.01);
            QCustomPlot& plot = *view->ChartWidget();
            plot.replot(QCustomPlot::rpImmediateRefresh);
            const std::vector<QRect> labels = TickLabelRects(plot);
            EXPECT_GE(labels.size(), 3u);
            for (std::size_t i = 1; i < labels.size(); ++i) EXPECT_LT(labels[i - 1].right(), labels[i].left()) << i;
            EXPECT_TRUE(ChartTextsFit(plot));
            guitest::SaveScreenSnapshot(&main, "monitor_" + std::to_string(size.width()) + "x" +
                                                   std::to_string(size.height()) + "_" + std::to_string(seconds) + "s");
        }
        frame.close();
        ProcessEvents();
    }
}

// The signal chooser (the parameter subset dialog in monitor mode) on the drive's
// own parameter names: both lists show their longest row whole, and "<< All" is
// one line like the buttons beside it.
TEST_F(MonitorOnSimulator, TheSignalChooserShowsWholeNames) {
    CMonitorBrowserServices::SetSignalChooser(nullptr);   // the program's own
    CMainFrame& main = *m_app->GetMainFrame();
    main.showNormal();
    main.resize(1100, 720);
    CMonitorView* view = OpenMonitor();
    ASSERT_NE(view, nullptr);
    bool chosen = false;
    RunSettings(view, [&](CMonitorSettingsDlg& settings) {
        const auto select = [&] { settings.findChild<QPushButton*>(QStringLiteral("select"))->click(); };
        EXPECT_TRUE(guitest::WhileModal<CSubsetSelectionDlg>(select, [&](CSubsetSelectionDlg* dialog) {
            CCheckTreeCtrl& tree = *dialog->Tree();
            ASSERT_GT(tree.topLevelItemCount(), 0);
            // The operating data, opened, and its first four signals chosen.
            QTreeWidgetItem* group = tree.topLevelItem(1);
            ASSERT_TRUE(group->text(0).startsWith(QStringLiteral("1  OPERATING DATA")));
            tree.expandItem(group);
            emit tree.clickedItem(group);
            ProcessEvents();
            for (int row = 0; row < 4 && row < group->childCount(); ++row)
                CCheckTreeCtrl::SetChecked(group->child(row), true);
            dialog->OnAdd();
            ProcessEvents();
            EXPECT_EQ(dialog->List()->count(), 4);
            EXPECT_TRUE(RowsFit(tree)) << static_cast<QAbstractItemView&>(tree).sizeHintForColumn(0) << " > "
                                        << tree.viewport()->width();
            EXPECT_TRUE(RowsFit(*dialog->List()))
                << dialog->List()->sizeHintForColumn(0) << " > " << dialog->List()->viewport()->width();
            auto* all = dialog->findChild<QPushButton*>(QStringLiteral("RemoveAllButton"));
            EXPECT_FALSE(all->text().contains(QLatin1Char('\n')));
            EXPECT_EQ(all->height(), dialog->findChild<QPushButton*>(QStringLiteral("AddButton"))->height());
            guitest::SaveScreenSnapshot(&main, "monitor_signal_chooser");
            guitest::SaveSnapshot(dialog, "monitor_signal_chooser_alone");
            dialog->OnOK();
            chosen = true;
        }));
        Type(settings, "interval", QStringLiteral("20"));
        Type(settings, "amount", QStringLiteral("1000"));
        settings.findChild<QRadioButton*>(QStringLiteral("manualYAxis"))->click();
        Type(settings, "maxY", QStringLiteral("300"));
        Type(settings, "minY", QStringLiteral("-10"));
    });
    for (const ScriptedPrompt::Entry& entry : m_prompt->Entries()) ADD_FAILURE() << entry.text.ToUtf8();
    EXPECT_TRUE(chosen);
    EXPECT_EQ(Drive().GetDriveMonitorCount(), 4);
}

// A changed drive replaces the document's drive: the monitor window lets the old
// one go before it is freed and closes (ASan sees any use of the freed drive).
TEST_F(MonitorOnSimulator, AReplacedDriveClosesTheMonitorWindowFirst) {
    CMonitorView* view = OpenMonitor();
    ASSERT_NE(view, nullptr);
    ChooseFourSignals(view);
    FrameOf(view).RunToolbarCommand(Cmd::MonitorStart);
    ASSERT_TRUE(view->IsMonitoring());
    ASSERT_TRUE(PollUntil([&] { return EachSignalHasSamples(3); }, std::chrono::seconds(20)));

    std::unique_ptr<CTarget> drive = ScanDrive();
    ASSERT_NE(drive, nullptr);
    m_document->AdoptTarget(std::move(drive));
    ProcessEvents();
    EXPECT_EQ(MonitorWindow::FindView(*m_document), nullptr);
    EXPECT_FALSE(m_document->IsMonitoring());
}

} // namespace
