#pragma once
// What the monitor tests share: the English texts and a recorder of message boxes,
// a private folder, a listener that records what a monitor hands it, and a
// panel-link drive model wired straight to the communication library.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CDriveMonitor.h"
#include "CErrorStorage.h"
#include "CLibraryFrame.h"
#include "CMonitorData.h"
#include "CPanelLinkDriveModel.h"
#include "CServiceExchange.h"
#include "CServiceLink.h"
#include "CServiceStatus.h"
#include "CTarget.h"
#include "IMonitorUpdateListener.h"
#include "LanguageLibrary.h"
#include "MessageSink.h"
#include "PrintCString.h"
#include "ServiceWire.h"

namespace monitortest {

using namespace std::chrono_literals;
// Generous bound for anything that should happen soon: only a hang fails it.
constexpr auto kPatience = 10s;

struct Sample {
    double time = 0.0;
    double value = 0.0;
    friend bool operator==(const Sample&, const Sample&) = default;
};
inline void PrintTo(const Sample& s, std::ostream* out) { *out << "(" << s.time << ", " << s.value << ")"; }

// Every sample of the store, oldest first, the way the chart and the document read it.
inline std::vector<Sample> StoredSamples(CMonitorData& data) {
    std::vector<Sample> samples;
    const double* value = data.GetOldestValue();
    const double* time = data.GetOldestTime();
    while (value && time) {
        samples.push_back({*time, *value});
        value = data.GetNextValue();
        time = data.GetNextTime();
    }
    return samples;
}

// Records what a monitor hands its listener, and whether two calls ever overlapped.
class RecordingListener : public IMonitorUpdateListener {
public:
    void UpdateValue(double time, double value) override { Record(time, value); }
    void UpdateRawValue(double time, WORD value) override { Record(time, value); }
    void MonitorStopped() override {
        Enter();
        std::lock_guard lock(m_mutex);
        ++m_stopped;
        Leave();
    }
    void MonitorFailed(WORD status) override {
        std::lock_guard lock(m_mutex);
        m_failures.push_back(status);
        m_changed.notify_all();
    }
    bool WaitForFailure(std::chrono::steady_clock::duration limit = kPatience) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return !m_failures.empty(); });
    }
    std::vector<WORD> Failures() {
        std::lock_guard lock(m_mutex);
        return m_failures;
    }

    bool WaitForSamples(std::size_t count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kPatience, [&] { return m_samples.size() >= count; });
    }
    bool WaitForStop() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kPatience, [&] { return m_stopped > 0; });
    }
    std::vector<Sample> Samples() {
        std::lock_guard lock(m_mutex);
        return m_samples;
    }
    std::size_t Count() {
        std::lock_guard lock(m_mutex);
        return m_samples.size();
    }
    int Stopped() {
        std::lock_guard lock(m_mutex);
        return m_stopped;
    }
    bool Overlapped() const { return m_overlap; }

private:
    void Record(double time, double value) {
        Enter();
        std::lock_guard lock(m_mutex);
        m_samples.push_back({time, value});
        Leave();
    }
    void Enter() {
        if (m_inCall.exchange(true)) m_overlap = true;
    }
    // Called under the mutex: the last touch of this object within a call.
    void Leave() {
        m_inCall = false;
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Sample> m_samples;
    int m_stopped = 0;
    std::atomic<bool> m_inCall{false};
    std::vector<WORD> m_failures;
    std::atomic<bool> m_overlap{false};
};

// The library's panel-link requests go straight to a drive model; a test may
// silence the drive.
class PanelLinkExchange : public CServiceExchange {
public:
    explicit PanelLinkExchange(CPanelLinkDriveModel& drive) : m_drive(drive) { CServiceLink::SetExchange(this); }
    ~PanelLinkExchange() override { CServiceLink::SetExchange(nullptr); }

    WORD Exchange(WORD, BYTE function, const std::vector<BYTE>& request, std::vector<BYTE>& answer,
                  pvn::comm::WriteKind) override {
        ++requests;
        if (silent || function != pvn::wire::kPanelLinkFunction) return CServiceStatus::kNoAnswer;
        answer = m_drive.Handle(request);
        return 0;
    }
    WORD ResolveNode(WORD node) const override { return node == 0 || node == 0xFFFF ? WORD{5} : node; }

    std::atomic<bool> silent{false};
    std::atomic<int> requests{0};

private:
    CPanelLinkDriveModel& m_drive;
};

// Puts an unsigned 32-bit parameter on the drive, or gives it a new value.
inline void SetOnDrive(CPanelLinkDriveModel& drive, WORD group, WORD index, DWORD value) {
    CPanelLinkDriveModel::Parameter parameter;
    parameter.group = group;
    parameter.index = index;
    parameter.dataType = 7;
    parameter.value = value;
    parameter.maximum = 0xFFFFFFFF;
    drive.AddParameter(parameter);
}

class TempFolder {
public:
    TempFolder() {
        m_path = std::filesystem::temp_directory_path() /
                 ("pvn_monitor_" + std::to_string(::getpid()) + "_" + std::to_string(s_count++));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& Path() const { return m_path; }
    CString File(const std::string& name) const { return CString::FromUtf8((m_path / name).string()); }

private:
    std::filesystem::path m_path;
    static inline int s_count = 0;
};

inline void WriteBytes(const CString& path, const std::string& bytes) {
    std::ofstream(path.ToUtf8(), std::ios::binary | std::ios::trunc) << bytes;
}
inline std::string ReadBytes(const CString& path) {
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// A document's text as the file holds it: UTF-16LE, no byte-order mark.
inline void WriteDocument(const CString& path, const std::wstring& text) { WriteBytes(path, CString(text).ToUtf16LE()); }
inline std::wstring ReadDocument(const CString& path) { return CString::FromUtf16LE(ReadBytes(path)).str(); }

// English texts, an empty error store and the message boxes shown, for every test.
class MonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_english.Load(std::string(PVN_BIN_DIR) + "/libpvneng.so")) << m_english.ErrorText().ToUtf8();
        CTarget::SetResourceHandle(&m_english);
        CErrorStorage::ClearErrorArray();
    }
    void TearDown() override {
        CErrorStorage::ClearErrorArray();
        CTarget::SetResourceHandle(nullptr);
    }
    static CString Text(UINT id) { return CLibraryFrame::LoadText(id); }
    std::vector<CString> Messages() {
        std::lock_guard lock(m_messagesLock);
        return m_messages;
    }

    TempFolder m_folder;

private:
    pvn::LanguageLibrary m_english;
    std::mutex m_messagesLock;
    std::vector<CString> m_messages;
    pvn::ScopedMessageHandler m_recorder{[this](const CString& text, const CString&, UINT style) {
        std::lock_guard lock(m_messagesLock);
        m_messages.push_back(text);
        return pvn::MessageSink::DefaultAnswer(style);
    }};
};

} // namespace monitortest
