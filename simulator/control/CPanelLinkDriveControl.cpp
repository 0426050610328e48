/*
 * Keeps a small run state (running, reverse, fault) for a simulated drive and shows it as
 * parameters of the model it shares. AddParameters has to come first, because SetValue passes over
 * parameters that are not in m_defined. From then on AfterRequest reads the control word back from
 * the model, ApplyControlWord changes the state, and Publish turns it into status word, read-back
 * and signals. Each public operation after construction takes m_lock, which is not recursive, so
 * the private helpers run with it held and must not lock again.
 */
#include "CPanelLinkDriveControl.h"

namespace {
constexpr WORD kControlGroup = 7;
constexpr WORD kStatusGroup = 8;
constexpr WORD kSignalGroup = 1;
constexpr WORD kReferenceGroup = 200;
constexpr WORD kReferenceIndex = 3;
constexpr WORD kReadbackIndex = 4;
constexpr WORD kUnsigned32 = 7;
constexpr WORD kFloat = 8;
// Control word 7.01.
constexpr DWORD kOn = 0x0001;
constexpr DWORD kRun = 0x0002;
constexpr DWORD kStart = 0x0008;
constexpr DWORD kStop = 0x0010;
constexpr DWORD kForward = 0x0020;
constexpr DWORD kReverse = 0x0040;
constexpr DWORD kReset = 0x0080;
// Status word 8.01.
constexpr DWORD kRunningStatus = 0x0004;
constexpr DWORD kFaultStatus = 0x0008;
constexpr DWORD kWarningStatus = 0x0080;
constexpr DWORD kControlStatus = 0x0200;
constexpr DWORD kReverseRequested = 0x0400;
constexpr DWORD kRunningReverse = 0x0800;
constexpr float kRunningCurrent = 12.5f;
constexpr float kRunningPower = 7.5f;

// Copies the bit pattern instead of converting the number: raw 0x44BB8000 comes out as 1500.0.
float AsFloat(DWORD raw) {
    float value = 0.0f;
    static_assert(sizeof value == sizeof raw);
    __builtin_memcpy(&value, &raw, sizeof value);
    return value;
}
} // namespace

// Only a reference is kept, so the model has to outlive this control.
CPanelLinkDriveControl::CPanelLinkDriveControl(CPanelLinkDriveModel& model) : m_model(model) {}

void CPanelLinkDriveControl::AddParameters() {
    std::lock_guard lock(m_lock);
    const auto word = [this](WORD group, WORD index, const wchar_t* name, bool readOnly) {
        CPanelLinkDriveModel::Parameter parameter;
        parameter.group = group;
        parameter.index = index;
        parameter.dataType = kUnsigned32;
        parameter.maximum = 0xFFFFFFFF;
        parameter.name = name;
        parameter.readOnly = readOnly;
        Define(parameter);
    };
    const auto real = [this](WORD group, WORD index, const wchar_t* name, const wchar_t* unit, float limit, bool readOnly) {
        CPanelLinkDriveModel::Parameter parameter;
        parameter.group = group;
        parameter.index = index;
        parameter.dataType = kFloat;
        parameter.value = CPanelLinkDriveModel::FloatBits(0.0f);
        parameter.minimum = CPanelLinkDriveModel::FloatBits(-limit);
        parameter.maximum = CPanelLinkDriveModel::FloatBits(limit);
        parameter.name = name;
        parameter.unit = unit;
        parameter.readOnly = readOnly;
        Define(parameter);
    };
    word(kControlGroup, 1, L"MAIN CONTROL WORD", false);
    word(kControlGroup, 2, L"AUX CONTROL WORD", false);
    word(kControlGroup, 3, L"AUX CONTROL WORD 2", false);
    word(kStatusGroup, 1, L"MAIN STATUS WORD", true);
    word(kStatusGroup, 2, L"AUX STATUS WORD", true);
    word(kStatusGroup, 3, L"LIMIT WORD 1", true);
    real(kSignalGroup, 2, L"SPEED", L"rpm", 18000.0f, true);
    real(kSignalGroup, 3, L"OUTPUT FREQ", L"Hz", 300.0f, true);
    real(kSignalGroup, 4, L"CURRENT", L"A", 2000.0f, true);
    real(kSignalGroup, 6, L"POWER", L"kW", 2000.0f, true);
    // Odd indexes are writable references, even ones their read-only read-backs, in pairs from
    // 200.03/200.04 to 200.09/200.10. Publish links only the first pair.
    for (WORD index = kReferenceIndex; index <= 10; ++index)
        real(kReferenceGroup, index, index % 2 ? L"REFERENCE" : L"REFERENCE ACTUAL", L"rpm", 18000.0f, index % 2 == 0);
    Publish();
}

void CPanelLinkDriveControl::Define(const CPanelLinkDriveModel::Parameter& parameter) {
    m_defined[{parameter.group, parameter.index}] = parameter;
    m_model.AddParameter(parameter);
}

// Compares with the copy in m_defined, so the model's parameter is replaced only when the
// published value really changes, not after each request.
void CPanelLinkDriveControl::SetValue(WORD group, WORD index, DWORD value) {
    const auto found = m_defined.find({group, index});
    if (found == m_defined.end() || found->second.value == value) return;
    found->second.value = value;
    m_model.AddParameter(found->second);
}

void CPanelLinkDriveControl::AfterRequest() {
    std::lock_guard lock(m_lock);
    DWORD control = 0;
    m_model.GetValue(kControlGroup, 1, control);
    m_lastControl = control;
    // The drive takes a new word under the tool's control, also one written
    // while it was not (it acts once the tool has the control).
    if (m_model.ControlMode() == 1 && control != m_takenControl && !IgnoresDirectionOf(control)) {
        m_takenControl = control;
        ApplyControlWord(control);
    }
    Publish();
}

void CPanelLinkDriveControl::ApplyControlWord(DWORD control) {
    // The reset is handled before the start, so one word with both bits (0x0088) clears the fault
    // and starts the drive.
    if ((control & kReset) && m_fault) {
        m_fault = false;
        m_model.SetFault(CString(), 0);
    }
    // Stop wins over start when both bits are set; with neither, the drive stays as it is.
    if (control & kStop) m_running = false;
    else if ((control & kStart) && !m_fault) m_running = true;
    if (control & kReverse) m_reverse = true;
    else if (control & kForward) m_reverse = false;
}

// A word that would change the direction of the standing drive, while it
// takes none: it is neither taken nor carried out.
bool CPanelLinkDriveControl::IgnoresDirectionOf(DWORD control) const {
    if (!m_directionIgnoredStanding || m_running) return false;
    const bool reverse = (control & kReverse) != 0;
    // The second test lets words without a direction bit through: a plain start (0x0008) still
    // starts a drive that stands in reverse. On a drive standing forward, 0x0048 (start and
    // reverse) is ignored as a whole, so it does not start either.
    return reverse != m_reverse && (control & (kReverse | kForward)) != 0;
}

void CPanelLinkDriveControl::SetDirectionIgnoredStanding(bool ignored) {
    std::lock_guard lock(m_lock);
    m_directionIgnoredStanding = ignored;
}

void CPanelLinkDriveControl::Publish() {
    // Starts from the ON and run bits of the taken word and adds the state. Taken word 0x004B
    // under the tool's control gives 0x0E07: ON, run, running, control, reverse requested and
    // running reverse.
    DWORD status = m_takenControl & (kOn | kRun);
    if (m_running) status |= kRun | kRunningStatus;
    if (m_fault) status |= kFaultStatus;
    if (m_warning) status |= kWarningStatus;
    if (m_model.ControlMode() == 1) status |= kControlStatus;
    if (m_reverse) status |= kReverseRequested;
    if (m_running && m_reverse) status |= kRunningReverse;
    SetValue(kStatusGroup, 1, status);
    DWORD reference = 0;
    m_model.GetValue(kReferenceGroup, kReferenceIndex, reference);
    // The reference counts only while the drive runs and keeps its own sign; m_reverse shows in
    // the status word alone. A reference of 1500 rpm gives an output frequency of 50 Hz.
    const float actual = m_running ? AsFloat(reference) : 0.0f;
    SetValue(kReferenceGroup, kReadbackIndex, CPanelLinkDriveModel::FloatBits(actual));
    SetValue(kSignalGroup, 2, CPanelLinkDriveModel::FloatBits(actual));
    SetValue(kSignalGroup, 3, CPanelLinkDriveModel::FloatBits(actual / 30.0f));
    SetValue(kSignalGroup, 4, CPanelLinkDriveModel::FloatBits(m_running ? kRunningCurrent : 0.0f));
    SetValue(kSignalGroup, 6, CPanelLinkDriveModel::FloatBits(m_running ? kRunningPower : 0.0f));
}

// Stops the drive and blocks any start until a word with the reset bit is taken, which needs the
// tool's control.
void CPanelLinkDriveControl::RaiseFault(const CString& text, WORD code) {
    std::lock_guard lock(m_lock);
    m_fault = true;
    m_running = false;
    m_model.SetFault(text, code);
    Publish();
}

void CPanelLinkDriveControl::SwitchControlPlace(bool atDrive) {
    std::lock_guard lock(m_lock);
    m_model.SwitchControlPlace(atDrive);
    Publish();
}

bool CPanelLinkDriveControl::IsRunning() const {
    std::lock_guard lock(m_lock);
    return m_running;
}

bool CPanelLinkDriveControl::IsReverse() const {
    std::lock_guard lock(m_lock);
    return m_reverse;
}

// The word found after the latest request, even if the drive has not taken it.
DWORD CPanelLinkDriveControl::LastControlWord() const {
    std::lock_guard lock(m_lock);
    return m_lastControl;
}
