/*
 * Supplies what a drive does for each operation its own class does not override. A call through
 * the base pointer lands here only when the override is absent; it then either returns a plain
 * value silently or goes through the shared reporter, which shows a message, before a neutral
 * value goes back. Nothing here touches a bus or keeps state, so the answers never depend on
 * earlier calls. One default differs: the deferred structure reload calls back into the virtual
 * immediate reload, so a drive that overrides just the latter serves both.
 */
#include "CTarget.h"

#include "CLibraryFrame.h"

// LoadRestoredParameterSet and SaveRestoredParameterSet are defined beside the
// parameter files they forward to (CDriveParameter.cpp): the abstract drive
// depends on no parameter tree.

void CTarget::SetResourceHandle(pvn::ResourceHandle handle) { CLibraryFrame::SetResourceHandle(handle); }

// Wraps the prefix in a CString first, because two wide-character pointers cannot be joined with
// +. For "Start()" the message ends in "CTarget::Start()". No record is kept of what was already
// reported, so an operation that is polled without an override asks for a message on every call.
void CTarget::ReportMissing(const wchar_t* signature) {
    CLibraryFrame::ShowMessage(CString(L"Missing virtual method implementation CTarget::") + signature);
}

// Default bodies, in the order of the table of virtual operations. Operations whose
// default is a plain value (the drive may lack the part they ask about) show nothing.
WORD CTarget::SAPFaultLoggerReadFaultInformationOne(WORD&, const WORD&, const WORD&, CByteArray&) { return 12; }
// The null results of the silent defaults are ordinary answers meaning that the drive lacks the
// part, so callers have to test the pointer before using it.
CControlPanel* CTarget::GetControlPanel() { return nullptr; }
const CDrivePicture* CTarget::GetDrivePicture() { return nullptr; }
CString CTarget::GetDriveTypeName() { return CString(); }
void CTarget::SetSAPNoticeListener(CSAPNoticeListener*) {}
// Leaves the caller's flag untouched, so the flag means something only if the caller set it
// beforehand.
bool CTarget::ReloadParameterStructure(bool&) { return false; }
bool CTarget::ReservedQuery(DWORD) { return false; }
// Null here goes with the false of IsSAPDrive: a drive class that offers SAP texts has to override
// this one as well, since neither default looks at the other.
CSAPDriveTexts* CTarget::GetDriveTexts() { return nullptr; }
bool CTarget::IsMVKOrMVR275Drive() { return false; }
bool CTarget::ReidentifyDrive() { return false; }
bool CTarget::IsExtendedStatusSet() { return false; }
bool CTarget::IsSAPDrive() { return false; }
// Silent, unlike GetDriveMonitor(int), which reports: not finding a monitor for a register is
// treated as a normal outcome.
CDriveMonitor* CTarget::GetDriveMonitorByRegister(WORD) { return nullptr; }
// The signature is display text only and nothing compares it with the declaration; here it says
// long although the parameter is a WORD. Renaming or retyping an operation therefore does not
// update its message.
void CTarget::SetReference(WORD) { ReportMissing(L"SetReference(long)"); }
void CTarget::SetReferenceStringValue(CString) {}
// The false returned after the message looks the same to the caller as a real "no"; the message
// alone tells them apart.
bool CTarget::IsLargeDrive() { ReportMissing(L"IsLargeDrive()"); return false; }
// Declared pure virtual, so every concrete drive must override it. This body can be reached only
// by a qualified call, CTarget::GetDriveParameterPath(), from a derived class.
CString CTarget::GetDriveParameterPath() { ReportMissing(L"GetDriveParameterPath()"); return CString(); }
// Returns 0xFFFF rather than the 0 used by the other WORD defaults, so a missing node number
// cannot be mistaken for node 0.
WORD CTarget::GetDriveNode() { ReportMissing(L"GetDriveNode()"); return 0xFFFF; }
CIOMappingTable* CTarget::GetIOMappingTable() { ReportMissing(L"GetIOMappingTable"); return nullptr; }
bool CTarget::UploadCommandWord() { ReportMissing(L"UploadCommandWord()"); return false; }
void CTarget::AddDriveListener(IDriveLostListener*) { ReportMissing(L"AddDriveListener(IDriveLostListener)"); }
WORD CTarget::UpdateOperationPoint() { ReportMissing(L"UpdateOperationPoint()"); return 0; }
void CTarget::SetStatusUpdateRate(DWORD) { ReportMissing(L"SetStatusUpdateRate(unsigned long)"); }
WORD CTarget::GetLastError() { ReportMissing(L"GetLastError()"); return 0; }
CString CTarget::GetLastErrorCode() { ReportMissing(L"GetLastErrorCode()"); return CString(); }
WORD CTarget::GetError(WORD) { ReportMissing(L"GetError(WORD)"); return 0; }
CString CTarget::GetErrorCode(WORD) { ReportMissing(L"GetErrorCode(WORD)"); return CString(); }
WORD CTarget::GetFaultLoggerCount() { ReportMissing(L"GetFaultLoggerCount()"); return 0; }
// IsLocal and IsRemote both answer false by default, so one must not be inferred from the negation
// of the other.
bool CTarget::IsLocal() { ReportMissing(L"IsLocal()"); return false; }
bool CTarget::IsRemote() { ReportMissing(L"IsRemote()"); return false; }
bool CTarget::UpdateDriveStatus() { ReportMissing(L"UpdateDriveStatus()"); return false; }
bool CTarget::DownloadReference() { ReportMissing(L"DownloadReference()"); return false; }
CDriveInfo* CTarget::GetDriveInfo() { ReportMissing(L"GetDriveInfo()"); return nullptr; }
CString CTarget::GetFrequency() { ReportMissing(L"GetFrequency()"); return CString(); }
CString CTarget::GetCurrent() { ReportMissing(L"GetCurrent()"); return CString(); }
CString CTarget::GetPower() { ReportMissing(L"GetPower()"); return CString(); }
CString CTarget::GetSpeed() { ReportMissing(L"GetSpeed()"); return CString(); }
void CTarget::Start() { ReportMissing(L"Start()"); }
void CTarget::Stop() { ReportMissing(L"Stop()"); }
void CTarget::Reverse() { ReportMissing(L"Reverse()"); }
void CTarget::Forward() { ReportMissing(L"Forward()"); }
void CTarget::ToggleDirection() { ReportMissing(L"ToggleDirection()"); }
void CTarget::Reset() { ReportMissing(L"Reset()"); }
std::int32_t CTarget::GetReference() { ReportMissing(L"GetReference()"); return 0; }
CString CTarget::GetReferenceStringValue() { ReportMissing(L"GetReferenceStringValue"); return CString(); }
WORD CTarget::GetCommandWord() { ReportMissing(L"GetCommandWord()"); return 0; }
WORD CTarget::GetAdvancedCommandWord() { ReportMissing(L"GetAdvancedCommandWord()"); return 0; }
WORD CTarget::GetStatusWord() { ReportMissing(L"GetStatusWord()"); return 0; }
WORD CTarget::GetAdvancedStatusWord() { ReportMissing(L"GetAdvancedStatusWord()"); return 0; }
// Minimum, maximum and resolution all default to 0, which gives a span of 0.0 - 0.0 = 0. Code that
// scales by the span or the resolution has to allow for zero.
double CTarget::GetReferenceMin() { ReportMissing(L"GetReferenceMin()"); return 0.0; }
double CTarget::GetReferenceMax() { ReportMissing(L"GetReferenceMax()"); return 0.0; }
int CTarget::GetReferenceResolution() { ReportMissing(L"GetReferenceResolution()"); return 0; }
CString CTarget::GetReferenceUnit() { ReportMissing(L"GetReferenceUnit()"); return CString(); }
void CTarget::UploadReference() { ReportMissing(L"UploadReference()"); }
bool CTarget::OpenContactor() { ReportMissing(L"OpenContactor()"); return false; }
bool CTarget::CloseContactor() { ReportMissing(L"CloseContactor()"); return false; }
bool CTarget::RunStepFunction() { ReportMissing(L"RunStepFunction()"); return false; }
bool CTarget::StopStepFunction() { ReportMissing(L"StopStepFunction()"); return false; }
void CTarget::SetStepReference(double) { ReportMissing(L"SetStepReference(int)"); }
double CTarget::GetStepReference() { ReportMissing(L"GetStepReference()"); return 0.0; }
void CTarget::SetStepDuration(std::int32_t) { ReportMissing(L"SetStepDuration(long)"); }
std::int32_t CTarget::GetStepDuration() { ReportMissing(L"GetStepDuration()"); return 0; }
bool CTarget::SetLocalMode() { ReportMissing(L"SetLocalMode()"); return false; }
bool CTarget::SetRemoteMode() { ReportMissing(L"SetRemoteMode()"); return false; }
void CTarget::SetStatusListener(IStatusUpdateListener*) { ReportMissing(L"SetStatusListener(CStatusUpdateListener*)"); }
void CTarget::RemoveStatusListener() { ReportMissing(L"RemoveStatusListener()"); }
void CTarget::StartStatusUpdate() { ReportMissing(L"StartStatusUpdate()"); }
void CTarget::StopStatusUpdate() { ReportMissing(L"StopStatusUpdate()"); }
void CTarget::SetStatusHiddened(bool) { ReportMissing(L"SetStatusHiddened()"); }
void CTarget::SetMonitorListener(int, IMonitorListener*) { ReportMissing(L"SetMonitorListener(int,CMonitorListener)"); }
void CTarget::SetMonitorRegister(int, WORD) { ReportMissing(L"SetMonitorRegister(int, long)"); }
CMonitorData* CTarget::GetMonitorData(int) { ReportMissing(L"GetMonitorData(int)"); return nullptr; }
void CTarget::ClearMonitorData(int) { ReportMissing(L"ClearMonitorData(int)"); }
bool CTarget::SaveMonitorData(int, CString) { ReportMissing(L"SaveMonitorData(int,CString)"); return false; }
bool CTarget::LoadMonitorData(int, CString) { ReportMissing(L"LoadMonitorData(int, CString)"); return false; }
bool CTarget::StartMonitor(int) { ReportMissing(L"StartMonitor(int)"); return false; }
bool CTarget::StopMonitor(int) { ReportMissing(L"StopMonitor(int)"); return false; }
void CTarget::SetMonitorInterval(int, DWORD) { ReportMissing(L"SetMonitorInterval(int, ulong)"); }
void CTarget::SetMonitorStopCondition(int, WORD) { ReportMissing(L"SetMonitorStopCondition(int, WORD)"); }
void CTarget::SetMonitorStopDuration(int, DWORD) { ReportMissing(L"SetMonitorStopDuration(int, ulong)"); }
bool CTarget::SaveParameterSet(CString) { ReportMissing(L"SaveParameterSet(CString)"); return false; }
bool CTarget::LoadParameterSet(CString) { ReportMissing(L"LoadParameterSet(CString)"); return false; }
// The root pointer is not written, so after false it still holds whatever the caller put there.
bool CTarget::GetParameterSet(CParameterSet*&) { ReportMissing(L"GetParameterSet(CParameterSet* &)"); return false; }
// As with local and remote, a drive without overrides is neither running nor stopped, and neither
// forward nor reverse.
bool CTarget::IsRunning() { ReportMissing(L"IsRunning()"); return false; }
bool CTarget::IsStopped() { ReportMissing(L"IsStopped()"); return false; }
bool CTarget::IsForward() { ReportMissing(L"IsForward()"); return false; }
bool CTarget::IsReverse() { ReportMissing(L"IsReverse()"); return false; }
bool CTarget::IsWarning() { ReportMissing(L"IsWarning()"); return false; }
bool CTarget::IsFault() { ReportMissing(L"IsFault()"); return false; }
bool CTarget::Download() { ReportMissing(L"Download()"); return false; }
bool CTarget::DownloadIDRunResults() { ReportMissing(L"DownloadIDRunResults()"); return false; }
bool CTarget::Upload() { ReportMissing(L"Upload()"); return false; }
std::int32_t CTarget::GetMonitorRegister(int) { ReportMissing(L"GetMonitorRegister(int)"); return 0; }
CDriveMonitor* CTarget::AddDriveMonitor() { ReportMissing(L"AddDriveMonitor()"); return nullptr; }
bool CTarget::RemoveDriveMonitor(int) { ReportMissing(L"RemoveDriveMonitor(int)"); return false; }
CDriveMonitor* CTarget::GetDriveMonitor(int) { ReportMissing(L"GetDriveMonitor(int)"); return nullptr; }
int CTarget::GetDriveMonitorCount() { ReportMissing(L"GetDriveMonitorCount()"); return 0; }
// Index 0 does not show that a monitor exists: the default count is 0 too.
int CTarget::GetDriveMonitorIndex(WORD) { ReportMissing(L"GetDriveMonitorIndex(WORD)"); return 0; }
int CTarget::GetMaxMonitorCount() { return 4; }
// The two wizard defaults also return the message as their text, so the result is not empty.
// LoadCommissionWizard leaves its int result unset.
CString CTarget::CheckCommissionWizard() { ReportMissing(L"CheckCommissionWizard()"); return L"Missing virtual method implementation CTarget::CheckCommissionWizard()"; }
CString CTarget::LoadCommissionWizard(int&) { ReportMissing(L"LoadCommissionWizard()"); return L"Missing virtual method implementation CTarget::LoadCommissionWizard"; }
// The tree is taken by value, so ownership has already left the caller: the default refuses it and
// the tree is destroyed with the parameter. A caller cannot fall back on the same tree after
// false.
bool CTarget::TakeParameterSet(std::unique_ptr<CParameterSet>, CString) {
    ReportMissing(L"TakeParameterSet(CParameterSet*, CString)");
    return false;
}
// Falls back to the immediate reload through virtual dispatch. The changed flag is dropped because
// this variant has no way to hand it on; only success or failure is returned.
bool CTarget::ReloadParameterStructureWhenUsed() {
    bool changed = false;
    return ReloadParameterStructure(changed);
}
