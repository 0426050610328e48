#include "CDriveMonitor.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "CCommunicationFacade.h"
#include "CControlParameter.h"
#include "CIniFile.h"
#include "CLibraryFrame.h"
#include "CMonitorData.h"
#include "CMonitorFile.h"
#include "CTickMark.h"
#include "CTimerEvent.h"
#include "CTimerThread.h"
#include "CommStatus.h"
#include "IMonitorUpdateListener.h"

namespace {
// Panel-link data types that are not read as a plain unsigned 32-bit number.
constexpr int kFloat = 108;
constexpr int kSigned16 = 121;
constexpr int kSigned24 = 124;
// The register drives' signed 16-bit data type; their others read unsigned.
constexpr int kRegisterSigned16 = 2;

const wchar_t* const kUpdateEventName = L"Monitor update event";
const wchar_t* const kStopDurationEventName = L"Stop duration event";

// A number printed in the C locale; 0.0 when the text is not one.
double ParseNumber(const CString& text) {
    const std::string narrow = text.ToUtf8();
    double value = 0.0;
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    return error == std::errc() ? value : 0.0;
}

// The document's error text, when there is one, in a message box; true without one.
bool ShowFailure(const CMonitorFile& file) {
    const CString error = file.GetErrorMessage();
    if (error.IsEmpty()) return true;
    CLibraryFrame::ShowMessage(error, pvn::MB_OK);
    return false;
}

double DecodePanelLinkValue(CControlParameter& source, int dataType) {
    const DWORD v = source.GetDWValue();
    switch (dataType) {
    case kSigned24:
        if (v & 0x800000u) return static_cast<double>(static_cast<std::int64_t>(v % 0x1000000u) - 0x1000000);
        return static_cast<double>(v);
    case kFloat: return ParseNumber(source.GetFloatStringValue());
    case kSigned16: return static_cast<double>(static_cast<std::int16_t>(v & 0xFFFFu));
    default: return static_cast<double>(v);
    }
}

// A register signal as the stop condition compares it: in its display units, as
// its own data type reads the register (signed 16 bits for the signed type,
// unsigned for every other: an unsigned signal above 32767 is not negative), in
// integer arithmetic truncating toward zero.
double StopConditionValue(WORD raw, int dataType, int resolution) {
    const int divisor = resolution < 1 ? 1 : resolution;
    const int reading = dataType == kRegisterSigned16 ? static_cast<std::int16_t>(raw) : static_cast<int>(raw);
    return static_cast<double>(reading / divisor);
}

// How long the bus goes without an answer before a silent drive counts as
// lost: operations in a row without one, each of them every attempt waiting
// the time-out, with the settings in use.
std::chrono::milliseconds TimeToFindTheDriveLost() {
    return std::chrono::milliseconds(CCommunicationFacade::GetLostDriveTime());
}

// Nothing usable came from the line: no answer, a garbled one, only answers of
// other requests (late), or the port failed.
bool NothingUsableCame(WORD status) {
    return status == pvn::comm::kNoAnswer || status == pvn::comm::kBadCrc || status == pvn::comm::kBadAnswer ||
           status == pvn::comm::kPortError;
}

// The drive answered, busy or failing for the moment.
bool AnswersBusy(WORD status) { return status == pvn::comm::kDriveBusy || status == pvn::comm::kDeviceFailure; }
} // namespace

// One reading of the signal, taken on a copy of the value source's address so that
// the bus transfer runs without the monitor's lock.
struct CDriveMonitor::Reading {
    CControlParameter source;
    bool large = false;
    int dataType = 0;
    int resolution = 1;
};

CDriveMonitor::CDriveMonitor() = default;

CDriveMonitor::~CDriveMonitor() {
    {
        std::lock_guard lock(m_lock);
        m_running = false;
    }
    StopThreads();
}

void CDriveMonitor::CreateParts() {
    if (!m_source) m_source = std::make_unique<CControlParameter>();
    if (!m_data) m_data = std::make_unique<CMonitorData>();
}

void CDriveMonitor::SetUpdateListener(IMonitorUpdateListener* listener) {
    {
        std::lock_guard lock(m_lock);
        CreateParts();
    }
    std::lock_guard lock(m_listenerLock);
    m_listener = listener;
}

IMonitorUpdateListener* CDriveMonitor::GetUpdateListener() const {
    std::lock_guard lock(m_listenerLock);
    return m_listener;
}

void CDriveMonitor::SetMonitorRegister(WORD reg) {
    std::lock_guard lock(m_lock);
    CreateParts();
    m_source->SetRegister(reg);
}

WORD CDriveMonitor::GetMonitorRegister() const {
    std::lock_guard lock(m_lock);
    return m_source ? m_source->GetRegister() : 0;
}

void CDriveMonitor::SetLargeDriveParameter(WORD group, WORD index) {
    std::lock_guard lock(m_lock);
    CreateParts();
    m_source->SetLargeDriveParameter(group, index);
}

void CDriveMonitor::SetLargeDriveParameter(const CString& text) {
    const int dot = text.Find(L'.');
    const CString group = dot < 0 ? text : text.Left(dot);
    const CString index = dot < 0 ? CString() : text.Mid(dot + 1);
    SetLargeDriveParameter(static_cast<WORD>(CIniFile::ParseInt(group.str())),
                           static_cast<WORD>(CIniFile::ParseInt(index.str())));
}

void CDriveMonitor::GetLargeDriveParameter(WORD& group, WORD& index) {
    std::lock_guard lock(m_lock);
    CreateParts();
    m_source->GetLargeDriveParameter(group, index);
}

bool CDriveMonitor::IsLargeDrive() {
    std::lock_guard lock(m_lock);
    CreateParts();
    return m_source->IsPanelLinkParameter();
}

void CDriveMonitor::StartMonitor() {
    if (CTickMark::IsTicking(this)) return;   // a listener cannot restart the run it is called from
    DWORD interval = 0;
    {
        std::lock_guard lock(m_lock);
        CreateParts();
        interval = m_interval;
    }
    if (!m_samplingThread) {
        // The sampling thread ticks at once and then once per interval, counted from
        // the start of each tick; the stop-duration thread ticks once, after its wait.
        m_samplingThread = std::make_unique<CTimerThread>(
            std::make_unique<CTimerEvent>(CTimerEvent::UpdateEvent, kUpdateEventName), this, interval, true);
        m_stopThread = std::make_unique<CTimerThread>(
            std::make_unique<CTimerEvent>(CTimerEvent::StopDurationEvent, kStopDurationEventName), this, 0, false);
    }
    // The threads of an earlier run end before this one begins.
    StopThreads();
    {
        std::lock_guard lock(m_lock);
        EndRun();
        m_running = true;
        m_restartStopwatch = true;
        interval = m_interval;
    }
    m_samplingThread->SetInterval(interval);
    m_samplingThread->Start();
}

void CDriveMonitor::StopMonitor() {
    {
        std::lock_guard lock(m_lock);
        EndRun();
    }
    // From within a listener call the threads end by themselves at their next tick.
    if (!CTickMark::IsTicking(this)) StopThreads();
}

// The sampling thread goes first: it is the one that starts the stop-duration thread.
void CDriveMonitor::StopThreads() {
    if (m_samplingThread) m_samplingThread->Stop();
    if (m_stopThread) m_stopThread->Stop();
}

void CDriveMonitor::EndRun() {
    // A run that never took its first sample adds nothing to the time axis.
    if (m_running && !m_restartStopwatch)
        m_pausePosition += m_stopwatch.TicksToMilliseconds(m_stopwatch.GetElapsedTicks()) / 1000.0;
    m_running = false;
    m_stopPending = false;
    m_busySince.reset();
    m_busyReadings = 0;
}

void CDriveMonitor::SetMonitorInterval(DWORD milliseconds) {
    {
        std::lock_guard lock(m_lock);
        CreateParts();
        m_interval = milliseconds;
    }
    if (m_samplingThread) m_samplingThread->SetInterval(milliseconds);
}

DWORD CDriveMonitor::GetMonitorInterval() {
    std::lock_guard lock(m_lock);
    CreateParts();
    return m_interval;
}

void CDriveMonitor::SetStopCondition(int condition) {
    std::lock_guard lock(m_lock);
    CreateParts();
    m_stopCondition = condition;
}

int CDriveMonitor::GetStopCondition() {
    std::lock_guard lock(m_lock);
    CreateParts();
    return m_stopCondition;
}

void CDriveMonitor::SetStopValue(double value) {
    std::lock_guard lock(m_lock);
    CreateParts();
    m_stopValue = value;
}

double CDriveMonitor::GetStopValue() {
    std::lock_guard lock(m_lock);
    CreateParts();
    return m_stopValue;
}

void CDriveMonitor::SetStopDuration(DWORD milliseconds) {
    std::lock_guard lock(m_lock);
    CreateParts();
    m_stopDuration = milliseconds;
}

DWORD CDriveMonitor::GetStopDuration() {
    std::lock_guard lock(m_lock);
    CreateParts();
    return m_stopDuration;
}

void CDriveMonitor::EnableStopConditions(bool enable) {
    std::lock_guard lock(m_lock);
    CreateParts();
    m_stopConditionsEnabled = enable;
}

bool CDriveMonitor::AreStopConditionsEnabled() {
    std::lock_guard lock(m_lock);
    CreateParts();
    return m_stopConditionsEnabled;
}

CMonitorData* CDriveMonitor::GetMonitorData() {
    std::lock_guard lock(m_lock);
    CreateParts();
    return m_data.get();
}

void CDriveMonitor::ClearMonitorData() {
    std::lock_guard lock(m_lock);
    CreateParts();
    m_pausePosition = 0.0;
    m_data->Reset();
}

bool CDriveMonitor::SetSampleCount(DWORD count) {
    std::lock_guard lock(m_lock);
    return m_data && m_data->SetSampleCount(count);
}

long CDriveMonitor::GetSampleCount() const {
    std::lock_guard lock(m_lock);
    return m_data ? static_cast<long>(m_data->GetSize()) : 0;
}

void CDriveMonitor::SetMonitorName(const CString& name) {
    std::lock_guard lock(m_lock);
    m_name = name;
}

CString CDriveMonitor::GetMonitorName() const {
    std::lock_guard lock(m_lock);
    return m_name;
}

void CDriveMonitor::SetMonitorIndex(const CString& index) {
    std::lock_guard lock(m_lock);
    m_index = index;
}

CString CDriveMonitor::GetMonitorIndex() const {
    std::lock_guard lock(m_lock);
    return m_index;
}

void CDriveMonitor::SetMonitorScale(double scale) {
    std::lock_guard lock(m_lock);
    CreateParts();
    m_previousScale = m_scale;
    m_scale = scale;
}

double CDriveMonitor::GetMonitorScale() {
    std::lock_guard lock(m_lock);
    CreateParts();
    return m_scale;
}

double CDriveMonitor::GetMonitorPreviousScale() const {
    std::lock_guard lock(m_lock);
    return m_previousScale;
}

void CDriveMonitor::SetMonitorMaxValue(double value) {
    std::lock_guard lock(m_lock);
    if (m_source) m_source->SetMaxValue(value);
}

double CDriveMonitor::GetMonitorMaxValue() const {
    std::lock_guard lock(m_lock);
    return m_source ? m_source->GetMaxValue() : 0.0;
}

void CDriveMonitor::SetMonitorMinValue(double value) {
    std::lock_guard lock(m_lock);
    if (m_source) m_source->SetMinValue(value);
}

double CDriveMonitor::GetMonitorMinValue() const {
    std::lock_guard lock(m_lock);
    return m_source ? m_source->GetMinValue() : 0.0;
}

void CDriveMonitor::SetMonitorResolution(int resolution) {
    std::lock_guard lock(m_lock);
    if (m_source) m_source->SetResolution(resolution);
}

int CDriveMonitor::GetMonitorResolution() const {
    std::lock_guard lock(m_lock);
    return m_source ? m_source->GetResolution() : -1;
}

void CDriveMonitor::SetDataType(int dataType) {
    std::lock_guard lock(m_lock);
    m_dataType = dataType;
}

int CDriveMonitor::GetDataType() const {
    std::lock_guard lock(m_lock);
    return m_dataType;
}

void CDriveMonitor::SetPausePosition(double seconds) {
    std::lock_guard lock(m_lock);
    m_pausePosition = seconds;
}

bool CDriveMonitor::IsRunning() const {
    std::lock_guard lock(m_lock);
    return m_running;
}

double CDriveMonitor::GetPausePosition() const {
    std::lock_guard lock(m_lock);
    return m_pausePosition;
}

bool CDriveMonitor::SaveData(const CString& path) {
    CMonitorFile file;
    file.SetFileName(path);
    file.Save({this});
    return ShowFailure(file);
}

bool CDriveMonitor::LoadData(const CString& path) {
    ClearMonitorData();
    CMonitorFile file;
    file.SetFileName(path);
    file.Load({this});
    return ShowFailure(file);
}

bool CDriveMonitor::TimerExpired(CTimerEvent* event) {
    const CTickMark mark(this);
    {
        std::lock_guard lock(m_lock);
        if (!m_running) return false;
    }
    if (!event) return true;
    switch (event->GetKind()) {
    case CTimerEvent::UpdateEvent: return TakeSample();
    case CTimerEvent::StopDurationEvent: return EndStopDuration();
    default: return true;
    }
}

bool CDriveMonitor::ReadSignal(Reading& reading) {
    {
        std::lock_guard lock(m_lock);
        if (!m_running || !m_source) return false;
        reading.large = m_source->IsPanelLinkParameter();
        if (reading.large) {
            WORD group = 0;
            WORD index = 0;
            m_source->GetLargeDriveParameter(group, index);
            reading.source.SetLargeDriveParameter(group, index);
        } else {
            reading.source.SetRegister(m_source->GetRegister());
        }
        reading.source.SetSlaveAddress(m_source->GetSlaveAddress());
        reading.resolution = m_source->GetResolution();
        reading.source.SetResolution(reading.resolution);
        reading.dataType = m_dataType;
    }
    const auto began = std::chrono::steady_clock::now();
    const WORD status = reading.source.Upload();
    if (status == 0) {
        std::lock_guard lock(m_lock);
        m_busySince.reset();
        m_busyReadings = 0;
        return true;
    }
    ReadingFailed(status, began);
    return false;
}

bool CDriveMonitor::ReadingFailed(WORD status, std::chrono::steady_clock::time_point began) {
    {
        std::lock_guard lock(m_lock);
        if (!m_running) return false;
        if (AnswersBusy(status)) {
            if (!m_busySince) m_busySince = began;
            ++m_busyReadings;
        } else {
            m_busySince.reset();
            m_busyReadings = 0;
        }
        if (!EndsTheRun(status)) return true;
        // A signal that cannot be read ends the run, and the listener is told why.
        EndRun();
    }
    m_stopThread->Stop();
    std::lock_guard lock(m_listenerLock);
    if (m_listener) m_listener->MonitorFailed(status);
    return false;
}

// A drive busy or failing for a moment, a garbled or late answer or none costs
// a sample, not the run: close faults on a line that otherwise answers are
// glitches. A reading that got nothing usable from the line ends the run only
// when the bus has declared the drive lost or counts it as lost by its rule
// (the one the status and a download ask): whether a drive that answers late
// is gone or only behind a burst is the bus's to tell, from every operation on
// the node and the late answers it met, not the monitor's from its readings
// alone. A drive that answers busy or failing to every reading for longer than
// the bus takes to find a silent drive lost, and at least as many readings as
// that takes at the monitor's rate (a busy bus delays each reading, so the time
// alone would count the other callers' waits), ends the run with that answer.
// A refusal, or any other failure, ends the run at once.
bool CDriveMonitor::EndsTheRun(WORD status) const {
    // 0xFFFF: the node the bus addresses.
    const WORD node = m_source ? m_source->GetSlaveAddress() : 0;
    if (NothingUsableCame(status)) {
        if (CCommunicationFacade::IsDriveLostDeclared(node)) return true;
        DWORD silentMs = 0;
        return CCommunicationFacade::HasLostTheDrive(node, silentMs);
    }
    if (!AnswersBusy(status)) return true;
    const std::chrono::milliseconds limit = TimeToFindTheDriveLost();
    const auto readingsInTheTime = static_cast<long long>(limit.count() / std::max<DWORD>(m_interval, 1));
    return std::chrono::steady_clock::now() - *m_busySince > limit &&
           m_busyReadings > std::max<long long>(readingsInTheTime, CCommunicationFacade::kLostDriveOperations);
}

bool CDriveMonitor::TakeSample() {
    Reading reading;
    if (!ReadSignal(reading)) {
        // A skipped sample leaves the run going.
        std::lock_guard lock(m_lock);
        return m_running;
    }

    const WORD raw = reading.source.GetValue();
    const double value = reading.large ? DecodePanelLinkValue(reading.source, reading.dataType) : raw;
    const double compared = reading.large ? value : StopConditionValue(raw, reading.dataType, reading.resolution);

    double time = 0.0;
    bool arm = false;
    DWORD stopDuration = 0;
    {
        std::lock_guard lock(m_lock);
        if (!m_running) return false;
        m_source->SetDWValue(reading.source.GetDWValue());
        if (m_restartStopwatch) {
            m_stopwatch.Start();
            m_restartStopwatch = false;
        }
        time = m_pausePosition + m_stopwatch.TicksToMilliseconds(m_stopwatch.GetElapsedTicks()) / 1000.0;
        m_data->AddSample(value, time);
        const bool met = m_stopCondition == 0 ? compared >= m_stopValue : compared <= m_stopValue;
        // Once the wait is under way, further samples neither restart nor cancel it.
        if (met && m_stopConditionsEnabled && !m_stopPending) {
            m_stopPending = true;
            arm = true;
            stopDuration = m_stopDuration;
        }
    }
    {
        std::lock_guard lock(m_listenerLock);
        if (m_listener) {
            if (reading.large)
                m_listener->UpdateValue(time, value);
            else
                m_listener->UpdateRawValue(time, raw);
        }
    }
    if (arm) ArmStopDuration(stopDuration);
    return true;
}

void CDriveMonitor::ArmStopDuration(DWORD milliseconds) {
    m_stopThread->SetTimerEvent(std::make_unique<CTimerEvent>(CTimerEvent::StopDurationEvent, kStopDurationEventName));
    m_stopThread->SetInterval(milliseconds);
    m_stopThread->Start();
}

bool CDriveMonitor::EndStopDuration() {
    {
        std::lock_guard lock(m_lock);
        if (!m_running || !m_stopPending) return false;
        EndRun();
    }
    std::lock_guard lock(m_listenerLock);
    if (m_listener) m_listener->MonitorStopped();
    return false;
}
