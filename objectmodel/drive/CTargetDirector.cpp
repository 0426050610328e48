/*
 * Takes a drive from bus scan to finished object. ScanBus stores what it learns in m_large, m_name
 * and m_version, and Construct hands these to the builder's BuildDriveInfo before any other step,
 * so a scan or SetLargeDrive has to come first. Reconstruct skips the scan and renews the
 * parameter set of an existing drive. Scan errors collect in m_errorText until GetErrorMessage
 * empties it, while a failed build step shows here only in the return value.
 */
#include "CTargetDirector.h"

#include "CBusSettings.h"
#include "CCommunicationFacade.h"
#include "CDriveInfo.h"
#include "CLibraryFrame.h"
#include "CSAPBase.h"
#include "CTarget.h"
#include "CTargetBuilder.h"
#include "SerialPortMap.h"

#include <system_error>

namespace {
// Texts by number.
constexpr UINT kScanError = 51;
constexpr UINT kInvalidSettings = 52;
constexpr UINT kPortError = 53;
constexpr UINT kNoDrive = 54;
constexpr UINT kUnsupportedApplication = 383;
// The port's device and why it did not open: REPLACE is the device.
constexpr UINT kDeviceMissing = 941, kDeviceNoPermission = 942, kDeviceBusy = 943, kDeviceNotAnswering = 944,
               kDeviceOther = 945, kDeviceHolder = 946;

// "COM3: /dev/ttyUSB0 is not there." and the like, for the port of the settings.
CString PortFailureText(const CBusSettings& settings) {
    const pvn::SerialPortProblem problem = pvn::SerialPortMap::Diagnose(settings.GetCommPort());
    UINT id = 0;
    switch (problem.cause) {
    // With no cause found the text is empty, which tells ReportScanError to keep its general port
    // message alone.
    case pvn::SerialPortProblem::Cause::None: return CString();
    case pvn::SerialPortProblem::Cause::Missing: id = kDeviceMissing; break;
    case pvn::SerialPortProblem::Cause::NoPermission: id = kDeviceNoPermission; break;
    case pvn::SerialPortProblem::Cause::Busy: id = kDeviceBusy; break;
    case pvn::SerialPortProblem::Cause::NotAnswering: id = kDeviceNotAnswering; break;
    case pvn::SerialPortProblem::Cause::Other: id = kDeviceOther; break;
    }
    CString text = CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(id), L"REPLACE", CString::FromUtf8(problem.device));
    // The other causes have a text that explains itself; this one needs the system's own message
    // for the error number.
    if (problem.cause == pvn::SerialPortProblem::Cause::Other)
        text += L" " + CString::FromUtf8(std::generic_category().message(problem.error));
    if (!problem.holder.empty())
        text += L" " + CLibraryFrame::ReplaceAll(CLibraryFrame::LoadText(kDeviceHolder), L"REPLACE",
                                                 CString::FromUtf8(problem.holder));
    return CString::FromUtf8(pvn::SerialPortMap::PortName(settings.GetCommPort())) + L": " + text;
}

// Handed to the builder's steps when the caller names no node.
constexpr WORD kDefaultNode = 0xFFFF;
constexpr DWORD kScanTimeOut = 400;
constexpr const wchar_t* kLineBreak = L"\n";
} // namespace

CTargetDirector::CTargetDirector(CTargetBuilder* builder) : m_builder(builder) {}

CTargetDirector::~CTargetDirector() = default;

void CTargetDirector::SetSettings(const CBusSettings* settings) {
    m_settings.reset();
    if (settings) m_settings = std::make_unique<CBusSettings>(*settings);
}

bool CTargetDirector::ScanBus(CBusSettings* settings) {
    if (!settings) return false;
    SetSettings(settings);
    return ScanBus();
}

// Each failure is told once: the phases of one scan (primary and secondary
// settings, say) that fail alike add nothing.
void CTargetDirector::AddErrorOnce(const CString& text) {
    // Find looks for a substring, so a text is also left out when it already stands inside a
    // longer message.
    if (m_errorText.Find(text) < 0) m_errorText += text;
}

bool CTargetDirector::ReportScanError(UINT textId, bool closeBus) {
    CString reason = CLibraryFrame::LoadText(textId);
    if (textId == kPortError && m_settings) {
        // The device and why it did not open, in place of the bare text.
        const CString failure = PortFailureText(*m_settings);
        if (!failure.IsEmpty()) reason += kLineBreak + failure;
    }
    AddErrorOnce(CLibraryFrame::LoadText(kScanError) + kLineBreak + reason + kLineBreak);
    if (closeBus) CCommunicationFacade::DeInit();
    return false;
}

// A cancel that arrives from here on ends the scan, also before its loop starts.
bool CTargetDirector::ScanBus() {
    const CCommunicationFacade::ScanBusWindow window;
    if (!m_settings) return ReportScanError(kInvalidSettings, false);
    // The node the bus addresses (the drive of a document online, if any) stays
    // addressed while the scan runs and after a scan that finds nothing: that
    // document's reads go to its own drive, never to another node.
    const WORD addressed = CCommunicationFacade::GetSlaveAddress();
    // Works on a copy, so trying a node address leaves the one in m_settings alone; only the
    // result of the scan is written there.
    const auto apply = [this](WORD slave) {
        CBusSettings applied = *m_settings;
        applied.SetSlaveAddress(slave);
        return CCommunicationFacade::SetBusSettings(applied) != 0;
    };
    const WORD retries = m_settings->GetRetries();
    const DWORD timeOut = m_settings->GetTimeOut();
    m_settings->SetRetries(1);
    // A time-out the user set is kept; otherwise the scan uses 400.
    if (!m_settings->IsUserSettings()) m_settings->SetTimeOut(kScanTimeOut);
    // Unlike retries and time-out, the forced speed is not taken back after the scan: the second
    // apply needs it to go on talking to the drive at the same speed.
    if (const DWORD forced = CSAPBase::GetForceSAPSpeed(); forced != 0) m_settings->SetBaudRate(forced);
    if (!apply(addressed)) return ReportScanError(kPortError, true);

    // Returns the node found, or 0 for none, and fills the members that Construct later passes to
    // the builder.
    const WORD node = CCommunicationFacade::ScanBus(m_large, m_name, m_version, m_text3, m_text4);

    m_settings->SetRetries(retries);
    m_settings->SetTimeOut(timeOut);
    m_settings->SetSlaveAddress(node);
    // With node 2 addressed before, a scan that finds node 5 leaves the bus on 5, and one that
    // finds nothing puts it back on 2.
    if (!apply(node != 0 ? node : addressed)) return ReportScanError(kPortError, true);
    if (node == 0) {
        AddErrorOnce(CLibraryFrame::LoadText(kNoDrive) + kLineBreak);
        CCommunicationFacade::DeInit();
        return false;
    }
    return true;
}

// Zero means that no speed is forced, as the test in ScanBus shows.
void CTargetDirector::EndForcedSAPSpeed() { CSAPBase::SetForceSAPSpeed(0); }

bool CTargetDirector::Construct() {
    if (!m_builder) {
        CLibraryFrame::ShowMessage(L"m_prBuilder == NULL.\nCTargetDirector::Construct()");
        return false;
    }
    const bool identified = m_builder->BuildDriveInfo(m_large, m_name, m_version, m_unsupported, kDefaultNode);
    // Stands before the check of the result, so a failed identification ends the forced speed as
    // well.
    EndForcedSAPSpeed();
    if (!identified) return false;
    bool result = m_builder->BuildDriveMonitor(kDefaultNode);
    // Each step stands left of the &&, so it runs even when an earlier one failed, and the drive
    // gets as many parts as can be built. Swapping the operands would skip the remaining steps
    // after the first failure.
    result = m_builder->BuildDriveStatus(kDefaultNode) && result;
    result = m_builder->BuildDriveParameters(m_version, kDefaultNode) && result;
    result = m_builder->BuildControlPanel(kDefaultNode) && result;
    result = m_builder->BuildIDRunParameters(kDefaultNode) && result;
    return result;
}

bool CTargetDirector::Construct(WORD node) {
    if (!m_builder) {
        CLibraryFrame::ShowMessage(L"m_prBuilder == NULL.\nCTargetDirector::Construct(WORD)");
        return false;
    }
    if (!m_builder->BuildDriveInfo(m_large, m_name, m_version, m_unsupported, node)) return false;
    bool result = m_builder->BuildDriveMonitor(node);
    // Here the parameters come before the status, the reverse of the order in the other Construct.
    result = m_builder->BuildDriveParameters(m_version, node) && result;
    result = m_builder->BuildDriveStatus(node) && result;
    result = m_builder->BuildControlPanel(node) && result;
    return result;
}

bool CTargetDirector::Reconstruct(CTarget* drive) {
    // Null when the drive, the builder or the drive's info is missing, so one test covers all
    // three.
    CDriveInfo* info = drive && m_builder ? drive->GetDriveInfo() : nullptr;
    if (!info) return false;
    const bool identified = info->IdentifyDrive();
    // The builder gets the drive even after a failed identification. It must have it before
    // SelectDefinitionFile, which chooses the file by the drive's fresh identification.
    m_builder->SetTarget(drive);
    if (!identified || !m_builder->SelectDefinitionFile()) return false;
    return m_builder->BuildDriveParameters(m_version, kDefaultNode);
}

void CTargetDirector::SetLargeDrive(CString name, CString version) {
    m_name = std::move(name);
    m_version = std::move(version);
    // Construct passes this on as mode 1, in which BuildDriveInfo takes the drive from its name
    // and version texts.
    m_large = 1;
}

bool CTargetDirector::IsUnsupportedLargeDriveApplication() {
    if (m_large == 0) return false;
    // BuildDriveInfo sets m_unsupported, so the answer counts only after a construction. The
    // message replaces the errors collected so far instead of joining them.
    if (m_unsupported) m_errorText = CLibraryFrame::LoadText(kUnsupportedApplication) + m_version;
    return m_unsupported;
}

CString CTargetDirector::GetErrorMessage() {
    CString text = m_errorText;
    m_errorText.Empty();
    return text;
}
