// The facade keeps one bus for the process; every call goes through it.
#include "CCommunicationFacade.h"

#include <chrono>

#include "CBusSettingsCheck.h"
#include "CCommLibrary.h"
#include "CCommandWord.h"
#include "CFramesSent.h"
#include "CPanelLinkClient.h"
#include "CStatusTexts.h"
#include "CStopCommand.h"
#include "CommStatus.h"
#include "SerialPortMap.h"

namespace {
CCommLibrary& TheLibrary() { return CCommLibrary::Instance(); }

// Drops fractions, so 1999 microseconds give 1; the result wraps past 32 bits.
DWORD Milliseconds(std::chrono::steady_clock::duration length) {
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(length).count());
}
} // namespace

// Only the pointer is stored, and GetErrorMessage reads it later: the language library must live
// until another handle, or nullptr, is set here.
void CCommunicationFacade::SetResourceHandle(pvn::ResourceHandle handle) { TheLibrary().SetLanguage(handle); }

// Turns the bus's status into 1 for success and 0 for any failure; the reason isn't passed on.
int CCommunicationFacade::SetBusSettings(const CBusSettings& settings) {
    return TheLibrary().Bus().Apply(settings) == pvn::comm::kOk ? 1 : 0;
}

CBusSettings CCommunicationFacade::GetBusSettings() { return TheLibrary().Bus().Settings(); }
bool CCommunicationFacade::IsPortOpened() { return TheLibrary().Bus().IsOpen(); }

// The forms without a node pass 0 to the bus, not the current slave address, unlike the register
// calls further down.
void CCommunicationFacade::DeclareDriveLost() { DeclareDriveLost(0); }
void CCommunicationFacade::DeclareDriveLost(WORD node) { TheLibrary().Bus().DeclareDriveLost(node); }

void CCommunicationFacade::SetDriveLostHandler(const void* owner, std::function<void()> handler) {
    SetDriveLostHandler(owner, 0, std::move(handler));
}

void CCommunicationFacade::SetDriveLostHandler(const void* owner, WORD node, std::function<void()> handler) {
    TheLibrary().Bus().SetLostHandler(owner, node, std::move(handler));
}

void CCommunicationFacade::ClearDriveLostHandler(const void* owner) { TheLibrary().Bus().ClearLostHandler(owner); }

bool CCommunicationFacade::IsDriveLostDeclared() { return IsDriveLostDeclared(0); }
bool CCommunicationFacade::IsDriveLostDeclared(WORD node) { return TheLibrary().Bus().IsDriveLostDeclared(node); }

unsigned CCommunicationFacade::GetUnansweredOperations(DWORD& silentMs) { return GetUnansweredOperations(0, silentMs); }

unsigned CCommunicationFacade::GetUnansweredOperations(WORD node, DWORD& silentMs) {
    // Count and length come from one reading, so they describe the same silence.
    const CLineHealth::Silence silence = TheLibrary().Bus().NodeSilence(node);
    silentMs = Milliseconds(silence.length);
    return silence.failedOperations;
}

bool CCommunicationFacade::HasLostTheDrive(WORD node, DWORD& silentMs) {
    // Starts at zero, so silentMs gets a defined value even if the bus writes no length.
    std::chrono::steady_clock::duration length{};
    const bool lost = TheLibrary().Bus().HasLostTheDrive(node, &length);
    silentMs = Milliseconds(length);
    return lost;
}

DWORD CCommunicationFacade::GetLostDriveTime() { return Milliseconds(TheLibrary().Bus().LostDriveTime()); }

pvn::comm::LineFault CCommunicationFacade::GetLineFault(WORD node) { return TheLibrary().Bus().DriveLostFault(node); }

// The bus is closed before the connections are forgotten. The result is 1 in every case, so it
// tells the caller nothing about the closing.
int CCommunicationFacade::DeInit() {
    TheLibrary().Bus().Close();
    // The drives met after the port opens again may not know our SAP connections.
    CSAPConnection::ForgetAll();
    return 1;
}

void CCommunicationFacade::UseLine(ILinePort* line) { TheLibrary().Bus().UseLine(line); }

WORD CCommunicationFacade::GetSlaveAddress() { return TheLibrary().Bus().CurrentNode(); }

// Finds a drive and makes it the current one. The outputs are emptied first, so a scan that finds
// nothing returns 0 with blank texts and largeDrive at 0.
WORD CCommunicationFacade::ScanBus(int& largeDrive, CString& name, CString& version, CString& text3, CString& text4) {
    largeDrive = 0;
    name.Empty();
    version.Empty();
    text3.Empty();
    text4.Empty();
    // A loss declared earlier is cleared before scanning, as in the other scan entry points.
    TheLibrary().Bus().ClearDriveLost();
    const std::vector<WORD> found = TheLibrary().Scanner().Scan(true);
    if (found.empty()) return 0;
    // From here on, register calls without a node go to this drive. With nothing found, the return
    // above leaves the former node in place.
    TheLibrary().Bus().SetCurrentNode(found.front());
    // A panel-link drive names itself when asked; any other drive refuses the function.
    if (CPanelLinkClient::ReadIdentity(found.front(), name, version, text3, text4) == 0) largeDrive = 1;
    return found.front();
}

// Replaces the list with the nodes found and, unlike the other form, leaves the current node
// alone; the caller picks one.
bool CCommunicationFacade::ScanBus(std::vector<WORD>& nodes) {
    TheLibrary().Bus().ClearDriveLost();
    nodes = TheLibrary().Scanner().Scan(false);
    return !nodes.empty();
}

// Acts on the same scanner object that both ScanBus forms use, so the cancel reaches their scans.
void CCommunicationFacade::CancelScanBus() { TheLibrary().Scanner().Cancel(); }
// Opens a series of scans that EndScanBus closes; the lost state is cleared before the scanner
// starts it.
void CCommunicationFacade::BeginScanBus() {
    TheLibrary().Bus().ClearDriveLost();
    TheLibrary().Scanner().BeginScans();
}
void CCommunicationFacade::EndScanBus() { TheLibrary().Scanner().EndScans(); }

void CCommunicationFacade::SetFrameTrace(std::shared_ptr<IFrameTrace> trace) {
    TheLibrary().Bus().SetFrameTrace(std::move(trace));
}

// Begin and End are separate calls, so a caller that leaves early must still reach the End; the
// same goes for the command-word pair.
void CCommunicationFacade::BeginStopCommand() { CStopCommand::Begin(); }
void CCommunicationFacade::EndStopCommand() { CStopCommand::End(); }
void CCommunicationFacade::BeginCommandWord() { CCommandWord::Begin(); }
unsigned long CCommunicationFacade::FramesSentOnThisThread() { return CFramesSent::OnThisThread(); }
void CCommunicationFacade::EndCommandWord() { CCommandWord::End(); }

// The node is looked up at each call, so a ScanBus in between can send the next access to another
// drive. Callers that mean one particular drive should use the form with a node.
WORD CCommunicationFacade::ReadRegister(WORD reg, WORD* value) { return ReadRegister(GetSlaveAddress(), reg, value); }
WORD CCommunicationFacade::ReadRegister(WORD node, WORD reg, WORD* value) { return TheLibrary().Registers().Read(node, reg, value); }
WORD CCommunicationFacade::WriteRegister(WORD reg, WORD value) { return WriteRegister(GetSlaveAddress(), reg, value); }
WORD CCommunicationFacade::WriteRegister(WORD node, WORD reg, WORD value) { return TheLibrary().Registers().Write(node, reg, value); }

WORD CCommunicationFacade::ReadRegisters(const std::vector<WORD>& registers, std::vector<WORD>& values,
                                         std::vector<WORD>& statuses, int count) {
    // The current node is read once and passed along with the whole list. The statuses come back
    // beside the values, apart from the returned status.
    return TheLibrary().Registers().ReadList(GetSlaveAddress(), registers, values, statuses, count);
}

WORD CCommunicationFacade::WriteRegisters(const std::vector<WORD>& registers, const std::vector<WORD>& values,
                                          std::vector<WORD>& statuses, int count) {
    return TheLibrary().Registers().WriteList(GetSlaveAddress(), registers, values, statuses, count);
}

// The unnamed flag has no effect. For a port in use, the holder is looked up now, from the current
// bus settings, not when the opening failed; if that program has let go since, the plain status
// text is returned.
CString CCommunicationFacade::GetErrorMessage(WORD status, bool) {
    CString text = CStatusTexts::Text(status, TheLibrary().Language());
    // Who holds the port, when it can be told.
    if (status == pvn::comm::kPortInUse)
        if (const std::string holder = pvn::SerialPortMap::Holder(CBusSettingsCheck::DevicePath(GetBusSettings()));
            !holder.empty())
            text += L" " + CStatusTexts::HolderText(CString::FromUtf8(holder), TheLibrary().Language());
    return text;
}
