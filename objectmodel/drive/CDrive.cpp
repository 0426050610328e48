/*
 * Answers the calls made on one drive by passing them to the parts it owns: control panel, status,
 * monitors, parameter holder and identification record. Panel and status calls go through a small
 * accessor that yields null when the part is missing or the drive is retired, and the caller then
 * returns a neutral value. Parameter trees take another path: a new tree is read into a fresh
 * holder, the holder is swapped in, and the old one is stored under a lock until the program
 * collects it. Replacing a part that the status thread uses, retiring and destruction depend on
 * order, since the threads have to stop before their data goes.
 */
#include "CDrive.h"

#include <vector>

#include "CCommunicationFacade.h"
#include "CControlPanel.h"
#include "CDriveDefinitionFile.h"
#include "CDriveInfo.h"
#include "CDriveMonitor.h"
#include "CDriveParameter.h"
#include "CDriveStatus.h"
#include "CErrorStorage.h"
#include "CIOMappingTable.h"
#include "CIniFile.h"
#include "CLibraryFrame.h"
#include "CMonitorFile.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterStructureReader.h"
#include "CRetiredTrees.h"
#include "CSAPBase.h"
#include "CSAPDriveTexts.h"
#include "CWizardLibrary.h"
#include "CommStatus.h"
#include "DriveFamilies.h"
#include "ValueText.h"

namespace {
// Texts by number.
constexpr UINT kReidentifyFailed = 335;
constexpr UINT kParametersNotCreated = 395;

// Stands for "no node of its own" in the identification record; GetDriveNode turns it into the
// address the communication facade uses.
constexpr WORD kDefaultNode = 0xFFFF;
// Passed as a monitor number it addresses every place at once. It lies outside 0 to 3, so IsPlace
// rejects it and each method that accepts it has to test for it before it looks up a place.
constexpr int kAllMonitors = -1;

// Builds the qualified name shown in messages, so "Start" becomes "CDrive::Start".
CString Operation(const wchar_t* name) { return CString(L"CDrive::") + name; }

// What a retired drive answers where a text is asked for: the library's text
// for a drive that does not answer.
CString NotAnswering() { return CCommunicationFacade::GetErrorMessage(pvn::comm::kNoAnswer, false); }

// Stops the status thread while a part it uses is replaced, and starts it again after.
class StatusPause {
public:
    // Remembers whether the update was running, so that the destructor does not start one that was
    // stopped before. A null status is allowed and makes both ends do nothing.
    explicit StatusPause(CDriveStatus* status) : m_status(status) {
        m_wasRunning = m_status && m_status->IsStatusUpdateRunning();
        if (m_wasRunning) m_status->StopStatusUpdate();
    }
    // Runs at the end of the setter's scope, after the new part has been moved into its member, so
    // the restarted thread meets the new part and not the one being freed.
    ~StatusPause() {
        if (m_wasRunning) m_status->StartStatusUpdate();
    }
    // A copy would start the status update a second time when it went out of scope.
    StatusPause(const StatusPause&) = delete;
    StatusPause& operator=(const StatusPause&) = delete;

private:
    // Not owned. The status must outlive the pause, so this class does not suit SetDriveStatus,
    // which frees the status itself.
    CDriveStatus* m_status;
    bool m_wasRunning = false;
};
} // namespace

// Only the identification record is given here; the other parts start out null and arrive through
// the setters, which is why the methods below test for them.
CDrive::CDrive(std::unique_ptr<CDriveInfo> driveInfo) : m_driveInfo(std::move(driveInfo)) {}

// Every timer thread ends before anything it uses is freed: the status thread uses
// the texts, the panel and the identification; the panel's threads use the status.
CDrive::~CDrive() {
    if (m_driveStatus) {
        m_driveStatus->StopStatusUpdate();
        // The status lets go of the panel before the panel is freed further down, so it keeps no
        // pointer to a freed object while it outlives the panel.
        m_driveStatus->SetControlPanel(nullptr);
    }
    // Does nothing on a drive that was retired, because Retire has already used up the stored
    // register.
    RestoreExtendedParameterSet();
    m_monitors.reset();
    m_controlPanel.reset();
    m_driveTexts.reset();
    // The record may go before the status object because the status update was stopped at the top;
    // without that stop the thread could still read it here.
    m_driveInfo.reset();
    m_driveStatus.reset();
    m_driveParameter.reset();
    m_ioMappingTable.reset();
    m_replaced.reset();
}

// Puts the drive out of use without freeing it. The parts are reached through their members here
// and not through Panel(), Status() or MonitorAt(), since those return null as soon as the flag is
// set.
void CDrive::Retire() {
    // The exchange sets the flag and returns its former value in one step, so only the first
    // caller goes on and a second call has no effect. Setting it first also turns away new
    // operations while the threads are being stopped.
    if (m_retired.exchange(true)) return;
    // As the destructor does: the threads end before what they use goes.
    if (m_driveStatus) {
        m_driveStatus->StopStatusUpdate();
        m_driveStatus->SetControlPanel(nullptr);
    }
    // Has to happen while the port is open, as the value is dropped and not written when the port
    // is closed.
    RestoreExtendedParameterSet();
    // The monitors are stopped but stay in their places, so pointers that windows hold to them and
    // their samples remain valid.
    if (m_monitors)
        for (auto& place : *m_monitors)
            if (place) place->StopMonitor();
    m_controlPanel.reset();   // the panel stops its own timers as it goes
}

// ---- parts ----

void CDrive::SetDriveTexts(std::unique_ptr<CSAPDriveTexts> texts) {
    // Declared first so that it is destroyed last: the update stops here, the texts are exchanged,
    // and the update resumes on return.
    StatusPause pause(m_driveStatus.get());
    // The raw pointer has to be read before the move below, which leaves the argument null. The
    // status only borrows the texts; the drive owns them.
    if (m_driveStatus) m_driveStatus->SetDriveTexts(texts.get());
    m_driveTexts = std::move(texts);
}

// A window may list the groups of the table held: it is kept, not freed.
void CDrive::SetIOMappingTable(std::unique_ptr<CIOMappingTable> table) {
    // Moved out first because assigning straight to the member would free the old table. The same
    // pattern is used in InstallHolder.
    std::unique_ptr<CIOMappingTable> replaced = std::move(m_ioMappingTable);
    m_ioMappingTable = std::move(table);
    KeepReplaced(std::move(replaced));
}

void CDrive::SetControlPanel(std::unique_ptr<CControlPanel> panel) {
    StatusPause pause(m_driveStatus.get());
    // The status is pointed at the new panel before the assignment below frees the old one. A null
    // panel is allowed and simply detaches the status.
    if (m_driveStatus) m_driveStatus->SetControlPanel(panel.get());
    m_controlPanel = std::move(panel);   // the old panel stops its own threads as it goes
}

// Everything that used the old status moves to the new one before it goes: the
// panel (whose timers wait meanwhile), the listeners and a running status update.
void CDrive::SetDriveStatus(std::unique_ptr<CDriveStatus> status) {
    // A new status learns the panel before the panel is switched over to it, so both sides are
    // linked when the update is carried over.
    if (status && m_controlPanel) status->SetControlPanel(m_controlPanel.get());
    // Called with null as well when the status is being removed, so that the panel does not keep
    // the old pointer.
    if (m_controlPanel) m_controlPanel->ReplaceDriveStatus(status.get());
    if (m_driveStatus) {
        if (status) m_driveStatus->CarryOverTo(*status);
        else m_driveStatus->StopStatusUpdate();
    }
    // The old status is freed here, last, once the panel no longer refers to it and the listeners
    // have been carried over or the update stopped.
    m_driveStatus = std::move(status);
}

// The I/O table reads the drive's tree: it follows the holder to the new tree.
void CDrive::SetDriveParameter(std::unique_ptr<CDriveParameter> holder) {
    // The order matters: RootGroup reads the holder that is installed at that moment, so asking
    // for the root first would hand the table the old tree.
    InstallHolder(std::move(holder));
    if (m_ioMappingTable) m_ioMappingTable->SetParameterRoot(RootGroup());
}

void CDrive::InstallHolder(std::unique_ptr<CDriveParameter> holder) {
    std::unique_ptr<CDriveParameter> replaced = std::move(m_driveParameter);
    m_driveParameter = std::move(holder);
    KeepReplaced(std::move(replaced));
}

// Serves both the I/O table and the parameter holder. The template can stay in this source file
// because it is used only from here.
template <class Part>
void CDrive::KeepReplaced(std::unique_ptr<Part> part) {
    // The first part installed replaces nothing, and returning here avoids creating an empty store
    // that TakeReplacedTrees would hand out.
    if (!part) return;
    // The program may collect the trees from another thread, so the store is created and filled
    // under the same lock that TakeReplacedTrees holds.
    std::lock_guard lock(m_replacedLock);
    if (!m_replaced) m_replaced = std::make_unique<CRetiredTrees>();
    m_replaced->Keep(std::move(part));
}

std::unique_ptr<CRetiredTrees> CDrive::TakeReplacedTrees() {
    std::lock_guard lock(m_replacedLock);
    // The move leaves the member null, so a second call returns null until another part is
    // replaced, and KeepReplaced then makes a new store.
    return std::move(m_replaced);
}

// Only records the value; the register itself is not touched here. There is room for one register,
// and a later call overwrites the record.
void CDrive::KeepExtendedParameterSet(WORD node, WORD reg, WORD previousValue) {
    m_extendedParameterSet = ExtendedParameterSet{node, reg, previousValue};
}

void CDrive::RestoreExtendedParameterSet() {
    if (!m_extendedParameterSet) return;
    // Copied and cleared before anything is written, so the register is restored at most once even
    // though both Retire and the destructor call this.
    const ExtendedParameterSet set = *m_extendedParameterSet;
    m_extendedParameterSet.reset();
    auto& record = CSAPBase::GetExtendedParameterSetConfiguration();
    // The shared configuration is cleared only if it is active and names this drive's register; an
    // entry for a different register is left as it is.
    if (record.active && record.reg == set.reg) record = {};
    if (CCommunicationFacade::IsPortOpened()) CCommunicationFacade::WriteRegister(set.node, set.reg, set.previousValue);
}

// A drive without a parameter holder answers false, not true: empty is something only an existing
// holder can report.
bool CDrive::IsParameterSetEmpty() const { return m_driveParameter && m_driveParameter->IsEmptySet(); }

CParameterGroup* CDrive::RootGroup() const {
    if (!m_driveParameter) return nullptr;
    // The reference is to a pointer that may itself be null when no tree has been read. The cast
    // then gives null, just as it does for a root of another type, so callers need a single test.
    return dynamic_cast<CParameterGroup*>(*m_driveParameter->GetRootGroupRef());
}

CControlPanel* CDrive::GetControlPanel() { return Panel(); }
const CDrivePicture* CDrive::GetDrivePicture() {
    CDriveStatus* status = Status();
    return status ? &status->Picture() : nullptr;
}
CSAPDriveTexts* CDrive::GetDriveTexts() { return m_driveTexts.get(); }
// Refused after retiring because the table leads into the parameter tree; the texts and the
// identification are still handed out.
CIOMappingTable* CDrive::GetIOMappingTable() { return m_retired ? nullptr : m_ioMappingTable.get(); }
CDriveInfo* CDrive::GetDriveInfo() { return m_driveInfo.get(); }

// ---- identification ----

CString CDrive::GetDriveTypeName() {
    if (!m_driveInfo) return L"ERROR";
    // Type and model are joined into one name. Type 1 with model 275 gives "MVR275", or "MVK275"
    // if it is also a SAP drive of product family 1; a spinning type 2 drive of model 275 gives
    // "GVR275Spinning".
    const int type = m_driveInfo->GetType();
    CString name;
    if (type == 1 && m_driveInfo->IsSAPDrive() && m_driveInfo->GetProductFamily() == 1) name = L"MVK";
    else if (type == 1) name = L"MVR";
    else if (type == 2) name = L"GVR";
    else name = L"UNKNOWN";
    name += CString::FormatC(L"%d", m_driveInfo->GetDriveModel());
    if (m_driveInfo->IsSpinning()) name += L"Spinning";
    return name;
}

bool CDrive::IsMVKOrMVR275Drive() {
    if (!m_driveInfo) return false;
    // Family 1 is enough by itself, whatever the type or model; outside that family both model 275
    // and type 1 are required.
    if (m_driveInfo->GetProductFamily() == 1) return true;
    return m_driveInfo->GetDriveModel() == 275 && m_driveInfo->GetType() == 1;
}

bool CDrive::IsSAPDrive() { return m_driveInfo && m_driveInfo->IsSAPDrive() != 0; }
bool CDrive::IsLargeDrive() { return m_driveInfo && m_driveInfo->IsPanelLinkDrive(); }

// Without an identification record the result is 0xFFFF itself. With a record that holds 0xFFFF,
// the facade's current address is used; any other node is returned unchanged.
WORD CDrive::GetDriveNode() {
    if (!m_driveInfo) return kDefaultNode;
    const WORD node = m_driveInfo->GetSlaveAddress();
    return node != kDefaultNode ? node : CCommunicationFacade::GetSlaveAddress();
}

bool CDrive::ReservedQuery(DWORD) { return false; }

WORD CDrive::SAPFaultLoggerReadFaultInformationOne(WORD& count, const WORD& first, const WORD& last,
                                                   CByteArray& data) {
    // On a retired drive the count and data arguments are left as the caller passed them, so the
    // return value has to be checked first.
    if (m_retired) return pvn::comm::kNoAnswer;
    return CCommunicationFacade::SAPGetFaultLoggerObject()->ReadFaultInformationOne(count, first, last, data);
}

// A rebuild of the parameter set: the tree held before is kept with the replaced
// trees, so a parameter pointer taken before stays whole but no longer belongs to
// the drive's tree.
bool CDrive::ReidentifyDrive() {
    if (m_retired) return false;
    // A missing callback counts as a failure like one that returns false, and both post the same
    // text to the error store. A retired drive fails earlier without posting anything.
    const bool result = m_reidentify && m_reidentify(*this);
    if (!result) CErrorStorage::AddError(kReidentifyFailed);
    return result;
}

// ---- control panel ----

CControlPanel* CDrive::PanelOrReport(const wchar_t* operation) const {
    // A retired drive yields null without a message, since windows may go on asking it; only a
    // missing panel is reported. The name is passed without brackets because they are added here,
    // so L"Stop" is shown as "CDrive::Stop()".
    if (m_retired) return nullptr;
    if (!m_controlPanel)
        CLibraryFrame::ShowMessage(CString(L"Control panel commonent is NULL\n") + Operation(operation) + L"()");
    return m_controlPanel.get();
}

// The commands from here on share one pattern: null from PanelOrReport means the user has already
// been told if necessary, so the command is just skipped. The getters return 0, 0.0, false or an
// empty text instead, which cannot be told apart from a real value of that kind.
void CDrive::Start() { if (auto* panel = PanelOrReport(L"Start")) panel->Start(); }
void CDrive::Stop() { if (auto* panel = PanelOrReport(L"Stop")) panel->Stop(); }
void CDrive::Reverse() { if (auto* panel = PanelOrReport(L"Reverse")) panel->Reverse(); }
void CDrive::Forward() { if (auto* panel = PanelOrReport(L"Forward")) panel->Forward(); }
void CDrive::ToggleDirection() { if (auto* panel = PanelOrReport(L"ToggleDirection")) panel->ToggleDirection(); }
void CDrive::Reset() { if (auto* panel = PanelOrReport(L"Reset")) panel->Reset(); }
void CDrive::UploadReference() { if (auto* panel = PanelOrReport(L"UploadReference")) panel->UploadReference(); }
void CDrive::SetReference(WORD reference) {
    if (auto* panel = PanelOrReport(L"SetReference")) panel->GiveReference(reference);
}

std::int32_t CDrive::GetReference() {
    auto* panel = PanelOrReport(L"GetReference");
    return panel ? static_cast<std::int32_t>(panel->GetReference()) : 0;
}
WORD CDrive::GetCommandWord() {
    auto* panel = PanelOrReport(L"GetCommandWord");
    return panel ? panel->GetCommandWord() : 0;
}
WORD CDrive::GetStatusWord() {
    auto* panel = PanelOrReport(L"GetStatusWord");
    return panel ? static_cast<WORD>(panel->GetStatusWord()) : 0;
}
double CDrive::GetReferenceMin() {
    auto* panel = PanelOrReport(L"GetReferenceMin");
    return panel ? panel->GetReferenceMin() : 0.0;
}
double CDrive::GetReferenceMax() {
    auto* panel = PanelOrReport(L"GetReferenceMax");
    return panel ? panel->GetReferenceMax() : 0.0;
}
int CDrive::GetReferenceResolution() {
    auto* panel = PanelOrReport(L"GetReferenceResolution");
    return panel ? panel->GetReferenceResolution() : 0;
}
CString CDrive::GetReferenceUnit() {
    auto* panel = PanelOrReport(L"GetReferenceUnit");
    return panel ? panel->GetReferenceUnit() : CString();
}
CString CDrive::GetReferenceStringValue() {
    return Panel() ? Panel()->GetReferenceStringValue() : CString();
}
bool CDrive::DownloadReference() {
    auto* panel = PanelOrReport(L"DownloadReference");
    return panel && panel->DownloadReference();
}
bool CDrive::OpenContactor() {
    auto* panel = PanelOrReport(L"OpenContactor");
    return panel && panel->OpenContactor();
}
bool CDrive::CloseContactor() {
    auto* panel = PanelOrReport(L"CloseContactor");
    return panel && panel->CloseContactor();
}
bool CDrive::RunStepFunction() {
    auto* panel = PanelOrReport(L"RunStepFunction");
    return panel && panel->RunStepFunction();
}
bool CDrive::StopStepFunction() {
    auto* panel = PanelOrReport(L"StopStepFunction");
    return panel && panel->StopStepFunction();
}
void CDrive::SetStepReference(double reference) {
    if (auto* panel = PanelOrReport(L"SetStepReference")) panel->SetStepReference(reference);
}
double CDrive::GetStepReference() {
    auto* panel = PanelOrReport(L"GetStepReference");
    return panel ? panel->GetStepReference() : 0.0;
}
void CDrive::SetStepDuration(std::int32_t duration) {
    if (auto* panel = PanelOrReport(L"SetStepDuration")) panel->SetStepDuration(duration);
}
std::int32_t CDrive::GetStepDuration() {
    auto* panel = PanelOrReport(L"GetStepDuration");
    return panel ? static_cast<std::int32_t>(panel->GetStepDuration()) : 0;
}
bool CDrive::SetLocalMode() {
    auto* panel = PanelOrReport(L"SetLocalMode");
    return panel && panel->SetLocalMode();
}
bool CDrive::SetRemoteMode() {
    auto* panel = PanelOrReport(L"SetRemoteMode");
    return panel && panel->SetRemoteMode();
}

// This group asks Panel() directly, so a missing panel gives false or no action without a message
// box.
bool CDrive::IsExtendedStatusSet() { return Panel() && Panel()->IsExtendedStatusSet(); }
void CDrive::SetReferenceStringValue(CString reference) {
    if (CControlPanel* panel = Panel()) panel->GiveReferenceText(std::move(reference));
}
bool CDrive::UploadCommandWord() { return Panel() && Panel()->UploadCommandWord(); }
bool CDrive::IsLocal() { return Panel() && Panel()->IsLocalMode(); }
bool CDrive::IsRemote() { return Panel() && Panel()->IsRemoteMode(); }

// ---- drive status ----

CDriveStatus* CDrive::StatusOrReport(const wchar_t* operation) const {
    // Works like PanelOrReport, except that callers pass the brackets with the name, as in
    // L"IsFault()", and none are added here.
    if (m_retired) return nullptr;
    if (!m_driveStatus)
        CLibraryFrame::ShowMessage(CString(L"Drive status Component is NULL\n") + Operation(operation));
    return m_driveStatus.get();
}

bool CDrive::IsRunning() { auto* s = StatusOrReport(L"IsRunning()"); return s && s->IsRunning(); }
bool CDrive::IsStopped() { auto* s = StatusOrReport(L"IsStopped()"); return s && s->IsStopped(); }
bool CDrive::IsForward() { auto* s = StatusOrReport(L"IsForward()"); return s && s->IsForward(); }
bool CDrive::IsReverse() { auto* s = StatusOrReport(L"IsReverse()"); return s && s->IsReverse(); }
bool CDrive::IsWarning() { auto* s = StatusOrReport(L"IsWarning()"); return s && s->IsWarning(); }
bool CDrive::IsFault() { auto* s = StatusOrReport(L"IsFault()"); return s && s->IsFault(); }
bool CDrive::UpdateDriveStatus() {
    auto* s = StatusOrReport(L"UpdateDriveStatus()");
    return s && s->UpdateDriveStatus();
}
WORD CDrive::GetAdvancedCommandWord() {
    auto* s = StatusOrReport(L"GetAdvancedCommandWord()");
    return s ? s->GetAdvancedCommandWord() : 0;
}
WORD CDrive::GetAdvancedStatusWord() {
    auto* s = StatusOrReport(L"GetAdvancedStatusWord()");
    return s ? s->GetAdvancedStatusWord() : 0;
}
void CDrive::SetStatusListener(IStatusUpdateListener* listener) {
    if (auto* s = StatusOrReport(L"SetStatusListener(IStatusUpdateListener*)")) s->SetStatusListener(listener);
}
void CDrive::RemoveStatusListener() { if (auto* s = StatusOrReport(L"RemoveStatusListener()")) s->RemoveStatusListener(); }
void CDrive::StartStatusUpdate() { if (auto* s = StatusOrReport(L"StartStatusUpdate()")) s->StartStatusUpdate(); }
void CDrive::StopStatusUpdate() { if (auto* s = StatusOrReport(L"StopStatusUpdate()")) s->StopStatusUpdate(); }
void CDrive::SetStatusHiddened(bool hidden) {
    if (auto* s = StatusOrReport(L"SetStatusHiddened()")) s->SetStatusHiddened(hidden);
}

// From here to GetSpeed the status is fetched without a report: a missing or retired status gives
// 0, an empty text or no action. A listener passed in that case is not registered, and the caller
// is not told.
void CDrive::SetSAPNoticeListener(CSAPNoticeListener* listener) {
    if (CDriveStatus* status = Status()) status->SetSAPNoticeListener(listener);
}
void CDrive::AddDriveListener(IDriveLostListener* listener) {
    if (CDriveStatus* status = Status()) status->AddDriveListener(listener);
}
WORD CDrive::UpdateOperationPoint() { return Status() ? Status()->UpdateOperationPoint() : 0; }
void CDrive::SetStatusUpdateRate(DWORD milliseconds) {
    if (CDriveStatus* status = Status()) status->SetStatusUpdateRate(milliseconds);
}
WORD CDrive::GetLastError() { return Status() ? Status()->GetLastError() : 0; }
CString CDrive::GetLastErrorCode() { return Status() ? Status()->GetLastErrorCode() : CString(); }
WORD CDrive::GetError(WORD index) { return Status() ? Status()->GetError(index) : 0; }
CString CDrive::GetErrorCode(WORD index) { return Status() ? Status()->GetErrorCode(index) : CString(); }
WORD CDrive::GetFaultLoggerCount() { return Status() ? Status()->GetFaultLoggerCount() : 0; }
CString CDrive::GetFrequency() { return Status() ? Status()->GetFrequency() : CString(); }
CString CDrive::GetCurrent() { return Status() ? Status()->GetCurrent() : CString(); }
CString CDrive::GetPower() { return Status() ? Status()->GetPower() : CString(); }
CString CDrive::GetSpeed() { return Status() ? Status()->GetSpeed() : CString(); }

// ---- monitors ----

CDriveMonitor* CDrive::MonitorAt(int monitor) const {
    // The one gate to the monitors: it gives null for a retired drive, a list not yet created, a
    // number outside 0 to 3 and an empty place alike. The range test has to come before the index,
    // as the array access does not check it.
    return !m_retired && m_monitors && IsPlace(monitor) ? (*m_monitors)[static_cast<std::size_t>(monitor)].get() : nullptr;
}

CDriveMonitor* CDrive::AddDriveMonitor() {
    if (m_retired) return nullptr;
    auto monitor = std::make_unique<CDriveMonitor>();
    // The address is taken before ownership moves into the list. If no place is free, the monitor
    // is destroyed with the argument, so null is returned and not this pointer.
    CDriveMonitor* added = monitor.get();
    return InstallDriveMonitor(std::move(monitor)) ? added : nullptr;
}

bool CDrive::InstallDriveMonitor(std::unique_ptr<CDriveMonitor> monitor) {
    // The list is created on first use, which is what separates "never had a monitor" from "has
    // none now" in GetDriveMonitorCount.
    if (!m_monitors) m_monitors.emplace();
    for (auto& place : *m_monitors) {
        // The lowest free place is taken and the others do not move. With places 0, 1 and 2 in use
        // and 1 removed, the next monitor gets number 1.
        if (place) continue;
        place = std::move(monitor);
        return true;
    }
    return false;
}

bool CDrive::RemoveDriveMonitor(int monitor) {
    // A retired drive's monitors stay: a window may still read their samples.
    if (!m_monitors || m_retired) return false;
    if (monitor == kAllMonitors) {
        // The places are emptied but the list stays, so the count afterwards is 0 and not -1.
        for (auto& place : *m_monitors) place.reset();
        return true;
    }
    // A valid number whose place is already empty still returns true; only a number outside the
    // range fails here.
    if (!IsPlace(monitor)) return false;
    (*m_monitors)[static_cast<std::size_t>(monitor)].reset();
    return true;
}

CDriveMonitor* CDrive::GetDriveMonitor(int monitor) { return MonitorAt(monitor); }

int CDrive::GetDriveMonitorCount() {
    // -1 means there is no list or the drive is retired, while 0 means the list exists with every
    // place empty.
    if (!m_monitors || m_retired) return -1;
    int count = 0;
    for (const auto& place : *m_monitors) count += place ? 1 : 0;
    return count;
}

int CDrive::GetDriveMonitorIndex(WORD reg) {
    // Places are searched in ascending order, so if two monitors watch the same register, the
    // lower number is returned.
    for (int place = 0; place < kMonitorPlaces; ++place)
        if (CDriveMonitor* monitor = MonitorAt(place); monitor && monitor->GetMonitorRegister() == reg) return place;
    return -1;
}

// When the register is not found the index is -1, which MonitorAt turns into null, so no separate
// test is needed.
CDriveMonitor* CDrive::GetDriveMonitorByRegister(WORD reg) { return MonitorAt(GetDriveMonitorIndex(reg)); }

std::int32_t CDrive::GetMonitorRegister(int monitor) {
    CDriveMonitor* found = MonitorAt(monitor);
    return found ? static_cast<std::int32_t>(found->GetMonitorRegister()) : -1;
}

void CDrive::SetMonitorRegister(int monitor, WORD reg) {
    if (!m_monitors || m_retired) return;
    // Only a number outside 0 to 3 is reported to the user; a valid number with an empty place
    // does nothing, silently. GetMonitorData makes the same distinction.
    if (!IsPlace(monitor)) {
        CLibraryFrame::ShowMessage(L"Monitor number is invalid\nCDrive::SetMonitorRegister(....)");
        return;
    }
    if (CDriveMonitor* found = MonitorAt(monitor)) found->SetMonitorRegister(reg);
}

CMonitorData* CDrive::GetMonitorData(int monitor) {
    if (!m_monitors || m_retired) return nullptr;
    if (!IsPlace(monitor)) {
        CLibraryFrame::ShowMessage(L"Monitor number is invalid\nCDrive::GetMonitorData(....)");
        return nullptr;
    }
    CDriveMonitor* found = MonitorAt(monitor);
    return found ? found->GetMonitorData() : nullptr;
}

void CDrive::ClearMonitorData(int monitor) {
    // A single number is handled first; for -1 the loop below clears the samples of each occupied
    // place and keeps the monitors.
    if (monitor != kAllMonitors) {
        if (CDriveMonitor* found = MonitorAt(monitor)) found->ClearMonitorData();
        return;
    }
    for (int place = 0; place < kMonitorPlaces; ++place)
        if (CDriveMonitor* found = MonitorAt(place)) found->ClearMonitorData();
}

// The result says whether there is a monitor at that place, not whether it started. StopMonitor
// reports in the same way.
bool CDrive::StartMonitor(int monitor) {
    CDriveMonitor* found = MonitorAt(monitor);
    if (found) found->StartMonitor();
    return found != nullptr;
}

bool CDrive::StopMonitor(int monitor) {
    CDriveMonitor* found = MonitorAt(monitor);
    if (found) found->StopMonitor();
    return found != nullptr;
}

void CDrive::SetMonitorInterval(int monitor, DWORD milliseconds) {
    if (CDriveMonitor* found = MonitorAt(monitor)) found->SetMonitorInterval(milliseconds);
}
void CDrive::SetMonitorStopCondition(int monitor, WORD condition) {
    if (CDriveMonitor* found = MonitorAt(monitor)) found->SetStopCondition(condition);
}
void CDrive::SetMonitorStopDuration(int monitor, DWORD duration) {
    if (CDriveMonitor* found = MonitorAt(monitor)) found->SetStopDuration(duration);
}

bool CDrive::SaveAllMonitors(const CString& file) {
    std::vector<IMonitorBlock*> monitors;
    // Needs an existing list, which SaveMonitorData checks before calling. An empty place goes in
    // as null, so the vector has four entries and the position in it equals the place number.
    for (const auto& place : *m_monitors) monitors.push_back(place.get());
    CMonitorFile document;
    document.SetFileName(file);
    document.Save(monitors);
    const CString error = document.GetErrorMessage();
    if (error.IsEmpty()) return true;
    CLibraryFrame::ShowMessage(error);
    return false;
}

bool CDrive::LoadAllMonitors(const CString& file) {
    // The monitors held so far are freed before the file is opened, so they are gone even if the
    // load fails, and pointers to them must not be used after this call.
    RemoveDriveMonitor(kAllMonitors);
    CMonitorFile document;
    document.SetFileName(file);
    const int count = document.CountMonitors(file);
    std::vector<IMonitorBlock*> monitors;
    // At most four monitors can be added. For a file that counts six, the last two calls return
    // null and are not listed, so Load receives four.
    for (int i = 0; i < count; ++i)
        if (CDriveMonitor* added = AddDriveMonitor()) monitors.push_back(added);
    document.Load(monitors);
    const CString error = document.GetErrorMessage();
    if (error.IsEmpty()) return true;
    CLibraryFrame::ShowMessage(error);
    return false;
}

bool CDrive::SaveMonitorData(int monitor, CString file) {
    if (!m_monitors || m_retired) return false;
    if (monitor == kAllMonitors) return SaveAllMonitors(file);
    CDriveMonitor* found = MonitorAt(monitor);
    return found && found->SaveData(file);
}

bool CDrive::LoadMonitorData(int monitor, CString file) {
    // The list is not tested here, unlike in SaveMonitorData, because loading all monitors creates
    // it through AddDriveMonitor.
    if (m_retired) return false;
    if (monitor == kAllMonitors) return LoadAllMonitors(file);
    CDriveMonitor* found = MonitorAt(monitor);
    return found && found->LoadData(file);
}

// ---- parameter set ----

CString CDrive::GetDriveParameterPath() { return m_driveParameter ? m_driveParameter->GetPath() : CString(); }

// A holder without a tree reads its parameter file, bound to this drive, and hands
// out the tree read; nothing handed out is a failure.
bool CDrive::GetParameterSet(CParameterSet*& root) {
    // Cleared first so that the caller never keeps an old pointer when this returns false.
    root = nullptr;
    if (!m_driveParameter || m_retired) return false;
    if (CParameterSet* held = *m_driveParameter->GetRootGroupRef()) {
        root = held;
        return true;
    }
    // LoadFromFile returns an error text, so empty means success. The root is read again
    // afterwards, because the load is what fills it.
    if (m_driveParameter->LoadFromFile(this).IsEmpty()) root = *m_driveParameter->GetRootGroupRef();
    if (root) return true;
    CLibraryFrame::ShowMessage(CLibraryFrame::LoadText(kParametersNotCreated));
    return false;
}

bool CDrive::Upload() {
    CParameterSet* root = nullptr;
    if (!GetParameterSet(root)) return false;
    if (root->DoUpload()) return true;
    root->GetLastError();   // posts the reason to the error store
    return false;
}

bool CDrive::Download() {
    CParameterSet* root = nullptr;
    if (!GetParameterSet(root)) return false;
    const bool result = root->DoDownload(false) != 0;
    if (result) root->GetLastError();
    return result;
}

// The tree is fetched through GetParameterSet, so this call may first read the parameter file.
// GetLastError is called whatever the outcome, whereas Upload calls it only after a failure.
bool CDrive::DownloadIDRunResults() {
    CParameterSet* root = nullptr;
    if (!GetParameterSet(root)) return false;
    const bool result = root->DoDownloadIDRunResults() != 0;
    root->GetLastError();
    return result;
}

bool CDrive::SaveParameterSet(CString file) {
    if (!m_driveParameter || m_retired) return false;
    // A new name becomes the holder's path before the save and remains so if the save fails; an
    // empty name saves to the path already set.
    if (!file.IsEmpty()) m_driveParameter->SetPath(file);
    if (m_driveParameter->Save().IsEmpty()) return true;
    CLibraryFrame::ShowMessage(L"Couldn't save parameter set\nCDrive::SaveParameterSet(CString)");
    return false;
}

// The file is read into a holder of its own: the tree held so far is kept with
// the replaced trees, and stays when the read fails (the path is the file's then too).
bool CDrive::LoadParameterSet(CString file) {
    if (!m_driveParameter || m_retired) return false;
    if (!file.IsEmpty()) m_driveParameter->SetPath(file);
    // Reading into a separate holder means that the one installed is not touched until the read
    // has succeeded.
    auto holder = std::make_unique<CDriveParameter>();
    holder->SetPath(m_driveParameter->GetPath());
    const CString error = holder->LoadFromFile(this);
    if (!error.IsEmpty()) {
        CLibraryFrame::ShowMessage(error);
        return TakeNewTree(false);
    }
    InstallHolder(std::move(holder));
    return TakeNewTree(true);
}

bool CDrive::TakeParameterSet(std::unique_ptr<CParameterSet> tree, CString file) {
    if (!m_driveParameter || !tree) return false;
    auto holder = std::make_unique<CDriveParameter>();
    holder->SetPath(file.IsEmpty() ? m_driveParameter->GetPath() : file);
    // Adoption comes before installation, so if it fails the drive keeps its present holder and
    // tree.
    if (!holder->AdoptTree(tree, this)) return false;
    InstallHolder(std::move(holder));
    return TakeNewTree(true);
}

bool CDrive::TakeNewTree(bool read) {
    bool result = false;
    if (read) {
        // The record is updated from the new tree's name and version first, because the SAP and
        // large-drive tests below read that same record.
        if (CParameterGroup* root = RootGroup(); root && m_driveInfo) {
            bool unsupported = false;
            m_driveInfo->IdentifyLargeDrive(root->GetName(), root->GetOsVersion(), unsupported);
        }
        if (m_driveInfo && m_driveInfo->IsSAPDrive()) TakeWizardFromFixedFile();
        if (IsLargeDrive()) m_driveParameter->MarkLargeDrive();
        result = true;
    }
    // The table's root follows the outcome: the new tree's root after a read, null after a failed
    // one.
    if (m_ioMappingTable) m_ioMappingTable->SetParameterRoot(result ? RootGroup() : nullptr);
    return result;
}

// A parameter document of a SAP drive takes its wizard from one of three
// definition files in the working folder.
void CDrive::TakeWizardFromFixedFile() {
    // Relies on the identification record being there, which TakeNewTree has tested. The path is
    // put in lower case so that the search for the document mark does not depend on how the file
    // name was typed.
    CString document = GetDriveParameterPath();
    document.MakeLower();
    CString definition;
    // The drive model is tested before the document name, so a drive of this kind gets its own
    // definition file even if its path contains the other mark.
    if (m_driveInfo->IsGVR936OrGVR876()) definition = drivefamilies::kDcWizardFile;
    else if (document.Find(drivefamilies::kHvacDocumentMark) >= 0) definition = drivefamilies::kHvacWizardFile;
    else definition = drivefamilies::kSapWizardFile;
    CIniFile ini(definition);
    // If the definition file cannot be read, the wizard already set in the record stays in use.
    if (!ini.ReadFile()) return;
    ini.m_errorText.Empty();
    const CString wizard = ini.GetValue(CDriveDefinitionFile::kWizard, CDriveDefinitionFile::kDefault);
    m_driveInfo->SetWizardFile(wizard);
}

// The changed flag is only passed on to the reader for each group. On the early returns it keeps
// the caller's value, so the caller should set it beforehand.
bool CDrive::ReloadParameterStructure(bool& changed) {
    if (m_retired) return false;
    CParameterGroup* root = RootGroup();
    if (!root) return false;
    // A register drive's structure is its definition file's parameter table: there
    // is nothing on the drive to read again.
    if (m_driveInfo && !m_driveInfo->IsSAPDrive() && !m_driveInfo->IsPanelLinkDrive()) return true;
    CParameterStructureReader reader;
    bool create = false;
    // Without a valid group list there is nothing to walk through, so an error here ends the
    // reload, unlike an error within a single group further down.
    if (const CString error = reader.ReadGroupList(root, this, create); !error.IsEmpty()) {
        CErrorStorage::AddError(error);
        return false;
    }
    bool result = true;
    for (const auto& child : root->Children()) {
        auto* group = dynamic_cast<CParameterGroup*>(child.get());
        if (!group) continue;
        // Groups whose children have not been read yet are only marked, which saves reading them
        // from the drive before they are needed.
        if (!group->IsChildrenInitialized()) {
            group->MarkChildrenStale();   // what it read alone is read again when next looked up
            continue;
        }
        bool update = false;
        const CString error = reader.ReadGroupChildren(group, static_cast<WORD>(valuetext::ToInteger(group->GetIndex())),
                                                       group->GetLastParameterIndex(),
                                                       group->GetFirstParameterIndex(), update, changed);
        if (!error.IsEmpty()) {
            CErrorStorage::AddError(error);
            // A failed group does not stop the loop: the remaining groups are still read, each
            // error is posted, and the final result is false.
            result = false;
        }
        // Value lists are read again when something needs them (CParameter::GetValueList).
    }
    return result;
}

// Only SAP groups are read again in place; other drives are read again at once.
bool CDrive::ReloadParameterStructureWhenUsed() {
    CParameterGroup* root = RootGroup();
    if (!root) return false;
    if (!m_driveInfo || !m_driveInfo->IsSAPDrive()) {
        bool changed = false;
        return ReloadParameterStructure(changed);
    }
    // For SAP drives only the group list is read now. The groups in it are then marked, so their
    // parameters are read when they are next looked up.
    CParameterStructureReader reader;
    bool create = false;
    if (const CString error = reader.ReadGroupList(root, this, create); !error.IsEmpty()) {
        CErrorStorage::AddError(error);
        return false;
    }
    for (const auto& child : root->Children())
        if (auto* group = dynamic_cast<CParameterGroup*>(child.get())) group->MarkChildrenStale();
    return true;
}

// ---- wizard ----

CString CDrive::CheckCommissionWizard() {
    // The answer is an error text, and an empty one means the wizard could be opened. A retired
    // drive therefore has to return a real text, as an empty one would count as success.
    if (m_retired) return NotAnswering();
    CWizardLibrary wizard;
    return wizard.Open(m_driveInfo.get());
}

CString CDrive::LoadCommissionWizard(int& result) {
    if (m_retired) return NotAnswering();
    CWizardLibrary wizard;
    const CString error = wizard.Open(m_driveInfo.get());
    // The result is written only when the library opened. After an error text, or on a retired
    // drive, it still holds what the caller put there.
    if (error.IsEmpty()) result = wizard.Run(this);
    return error;
}
