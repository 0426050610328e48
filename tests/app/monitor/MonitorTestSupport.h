#pragma once
// What the monitor tests share: the frame, chart, timer and settings dialog of
// the monitor's logic as recorders, a sink that records what receivers hand it,
// a drive without a bus whose monitors hold samples put there by the test, and a
// fixture with the English texts, a settings store in a scratch folder and a
// scripted prompt.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

#include "CAppSettings.h"
#include "CDrive.h"
#include "CDriveDoc.h"
#include "CDriveInfo.h"
#include "CDriveMonitor.h"
#include "CMonitorData.h"
#include "CMonitorSampleQueue.h"
#include "CMonitorSettingsDlg.h"
#include "CMonitorToolbarState.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterTreeLock.h"
#include "GuiTestSupport.h"
#include "IMonitorChartView.h"
#include "IMonitorFrameHost.h"
#include "IMonitorRefreshTimer.h"
#include "IMonitorSampleSink.h"
#include "IMonitorSettingsRunner.h"
#include "IMonitorSettingsView.h"
#include "IMonitorSignalChooser.h"
#include "PrintCString.h"
#include "ScriptedPrompt.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace monitortest {

class RecordingSink : public IMonitorSampleSink {
public:
    struct Sample {
        CString label;
        double time;
    };
    void AddSample(const CString& label, double time) override {
        std::lock_guard lock(m_lock);
        samples.push_back({label, time});
    }
    void MonitorStopped() override {
        std::lock_guard lock(m_lock);
        ++stopped;
    }
    void MonitorFailed(const CString& label, WORD status) override {
        std::lock_guard lock(m_lock);
        failures.push_back({label, status});
    }
    std::vector<Sample> samples;
    int stopped = 0;
    std::vector<std::pair<CString, WORD>> failures;

private:
    std::mutex m_lock;
};

class FakeFrame : public IMonitorFrameHost {
public:
    CMonitorToolbarState toolbar;
    bool hasToolbar = true;
    std::vector<MonitorSampleBatch> batches;
    int cleared = 0;
    int refilled = 0;
    int barsAdded = 0;
    CString title;

    CMonitorToolbarState* GetToolBar() override { return hasToolbar ? &toolbar : nullptr; }
    void AddSamples(const MonitorSampleBatch& batch) override { batches.push_back(batch); }
    void ClearSignalBars() override { ++cleared; }
    void RefillSignalBars() override { ++refilled; }
    void AddSignalBar(CTarget*) override { ++barsAdded; }
    void SetTitle(const CString& text) override { title = text; }
    void ShowNotice(const CString& text) override { notice = text; }
    CString notice;
};

class FakeChart : public IMonitorChartView {
public:
    int width = 900;
    int height = 600;
    std::vector<TrendChartPicture> pictures;
    MonitorScrollBarState bar;
    bool zoomMode = false;

    void GetClientSize(int& w, int& h) const override {
        w = width;
        h = height;
    }
    void ShowChart(const TrendChartPicture& picture) override { pictures.push_back(picture); }
    void ShowScrollBar(const MonitorScrollBarState& state) override { bar = state; }
    void SetZoomMode(bool zoomIn) override { zoomMode = zoomIn; }
};

class FakeTimer : public IMonitorRefreshTimer {
public:
    int period = 0;   // 0: stopped
    void Start(int milliseconds) override { period = milliseconds; }
    void Stop() override { period = 0; }
    bool IsRunning() const override { return period != 0; }
};

// The settings dialog as a script: what "the user" does in it, and OK or Cancel.
class ScriptedSettings : public IMonitorSettingsRunner {
public:
    std::function<bool(CTarget*, IMonitorSettingsView*)> run;
    int runs = 0;
    bool RunSettings(CTarget* target, IMonitorSettingsView* view) override {
        ++runs;
        return run ? run(target, view) : false;
    }
};

// The subset dialog in monitor mode as a script: the registers "the user" chooses,
// or Cancel. Like the dialog, it holds the tree's lock while it looks the
// registers up: that reads groups not read yet, while a browser's refresh thread
// may walk the same tree.
class ScriptedChooser : public IMonitorSignalChooser {
public:
    std::vector<WORD> registers;
    bool confirm = true;
    int calls = 0;
    int maxItems = 0;
    bool ChooseSignals(CParameterSet* root, std::vector<CParameter*>& chosen, int max) override {
        ++calls;
        maxItems = max;
        if (!confirm) return false;
        chosen.clear();
        const CParameterTreeLock::Guard lock;
        auto* group = dynamic_cast<CParameterGroup*>(root);
        for (WORD reg : registers)
            if (auto* parameter = group ? dynamic_cast<CParameter*>(group->FindChild(reg)) : nullptr)
                chosen.push_back(parameter);
        return true;
    }
};

// What "the user" types into the open settings dialog: the signals chosen
// through the chooser, a sample every 20 ms, the samples kept (left as they are
// when none is given), the y axis fixed from -10 to 300; then OK. False when the
// dialog refused them and is still open.
inline bool EnterTwentyMsSettings(CMonitorSettingsDlg& dialog, const QString& amount = {}) {
    dialog.findChild<QPushButton*>(QStringLiteral("select"))->click();
    dialog.findChild<QLineEdit*>(QStringLiteral("interval"))->setText(QStringLiteral("20"));
    if (!amount.isEmpty()) dialog.findChild<QLineEdit*>(QStringLiteral("amount"))->setText(amount);
    dialog.findChild<QRadioButton*>(QStringLiteral("manualYAxis"))->click();
    dialog.findChild<QLineEdit*>(QStringLiteral("maxY"))->setText(QStringLiteral("300"));
    dialog.findChild<QLineEdit*>(QStringLiteral("minY"))->setText(QStringLiteral("-10"));
    dialog.findChild<QPushButton*>(QStringLiteral("ok"))->click();
    return !dialog.isVisible();
}

// The monitor view as the settings dialog sees it.
class FakeSettingsView : public IMonitorSettingsView {
public:
    bool monitoring = false;
    bool pointMarks = false;
    bool settingsChanged = false;
    bool autoYAxis = false;
    bool IsMonitoring() const override { return monitoring; }
    void SetEnablePointMarks(bool enable) override { pointMarks = enable; }
    bool GetEnablePointMarks() const override { return pointMarks; }
    void SetSettingsChanged(bool changed) override { settingsChanged = changed; }
    void SetAutoYAxis(bool automatic) override { autoYAxis = automatic; }
    bool GetAutoYAxis() const override { return autoYAxis; }
};

// A drive without a bus with a parameter tree the test fills: one group "1"
// holding the parameters it is given.
class TreeDrive : public CDrive {
public:
    explicit TreeDrive(const CString& folder, bool large = false)
        : CDrive(std::make_unique<CDriveInfo>(folder)), m_large(large), m_root(std::make_unique<CParameterGroup>(this)) {
        auto group = std::make_unique<CParameterGroup>(m_root.get(), L"OPERATING DATA", L"1", 0, 0, large);
        group->SetIsChildrenInitialized(true);
        m_group = group.get();
        m_root->AddChild(std::move(group));
        m_root->SetName(L"MVR612");
        m_root->SetOsVersion(L"231");
    }
    bool GetParameterSet(CParameterSet*& root) override {
        root = m_root.get();
        return true;
    }
    bool IsLargeDrive() override { return m_large; }
    bool IsSAPDrive() override { return false; }

    CParameter* Add(WORD reg, const wchar_t* index, const wchar_t* name, double minimum, double maximum,
                    int resolution, int dataType) {
        auto parameter = std::make_unique<CParameter>(m_group, index, name, reg, 2, minimum, maximum, resolution,
                                                      CString(), dataType, nullptr, 0);
        CParameter* added = parameter.get();
        m_group->AddChild(std::move(parameter));
        CParameterGroup::NoteStructureChanged();
        return added;
    }

private:
    bool m_large;
    std::unique_ptr<CParameterGroup> m_root;
    CParameterGroup* m_group = nullptr;
};

// English texts, cpvn2.ini in a scratch folder, a scripted prompt, and a drive
// document whose drive keeps its monitors without a bus.
class MonitorFixture : public ::testing::Test {
protected:
    MonitorFixture() : m_texts(guitest::English()) {}

    void SetUp() override { LoadSettings(nullptr); }

    void LoadSettings(const char* ini) {
        if (ini) m_folder.Write("cpvn2.ini", ini);
        settings = std::make_unique<CAppSettings>(m_folder.PathC());
        settings->Load(prompt);
    }
    // A drive without a bus attached to the document, offline unless told.
    CDrive& AttachDrive(bool online = false) {
        auto drive = std::make_unique<CDrive>(std::make_unique<CDriveInfo>(m_folder.PathC()));
        CDrive& attached = *drive;
        document.AdoptTarget(std::move(drive));
        document.SetOnline(online);
        return attached;
    }
    // A monitor of the drive with samples value(n) at n * interval seconds.
    static CDriveMonitor& AddMonitor(CTarget& drive, WORD reg, const wchar_t* name, int count, double interval,
                                     const std::function<double(int)>& value, DWORD capacity = 100000) {
        CDriveMonitor& monitor = *drive.AddDriveMonitor();
        monitor.SetMonitorRegister(reg);
        monitor.SetMonitorIndex(CString::FormatC(L"%d.%02d", reg / 100, reg % 100));
        monitor.SetMonitorName(name);
        monitor.SetMonitorResolution(1);
        monitor.SetSampleCount(capacity);
        for (int n = 0; n < count; ++n) monitor.GetMonitorData()->AddSample(value(n), n * interval);
        return monitor;
    }

    guitest::ScopedTexts m_texts;
    guitest::TempFolder m_folder;
    ScriptedPrompt prompt;
    std::unique_ptr<CAppSettings> settings;
    CDriveDoc document;
};

// Samples for AddMonitor that rise by one from sample to sample.
inline double Ramp(int n) { return n; }

} // namespace monitortest
