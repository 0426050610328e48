/*
 * Scans the bus with a private copy of the settings, then has the builder build a drive for each
 * node found. ScanBus fills m_nodes, so it has to run before Construct, which otherwise finds an
 * empty list and returns true without building. Scan failures append their text to m_errorText.
 */
#include "CTargetArrayDirector.h"

#include "CBusSettings.h"
#include "CCommunicationFacade.h"
#include "CLibraryFrame.h"
#include "CTargetArrayBuilder.h"

namespace {
// Texts by number.
constexpr UINT kScanError = 51;
constexpr UINT kInvalidSettings = 52;
constexpr UINT kPortError = 53;
constexpr UINT kNoDrive = 54;

constexpr DWORD kScanTimeOut = 400;
constexpr const wchar_t* kLineBreak = L"\n";
} // namespace

CTargetArrayDirector::CTargetArrayDirector(CTargetArrayBuilder* builder) : m_builder(builder) {}

CTargetArrayDirector::~CTargetArrayDirector() = default;

// The copy leaves out the user-settings and forced large-drive flags.
void CTargetArrayDirector::SetSettings(const CBusSettings* settings) {
    m_settings.reset();
    if (!settings) return;
    m_settings = std::make_unique<CBusSettings>(*settings);
    m_settings->SetUserSettings(0);
    m_settings->EnableForceLargeDriveIdentify(0);
}

bool CTargetArrayDirector::ScanBus(CBusSettings* settings) {
    if (!settings) return false;
    SetSettings(settings);
    return ScanBus();
}

bool CTargetArrayDirector::ReportScanError(UINT textId, bool closeBus) {
    m_errorText += CLibraryFrame::LoadText(kScanError) + kLineBreak + CLibraryFrame::LoadText(textId) + kLineBreak;
    if (closeBus) CCommunicationFacade::DeInit();
    return false;
}

// A cancel that arrives from here on ends the scan, also before its loop starts.
bool CTargetArrayDirector::ScanBus() {
    const CCommunicationFacade::ScanBusWindow window;
    if (!m_settings) return ReportScanError(kInvalidSettings, false);
    const WORD retries = m_settings->GetRetries();
    const DWORD timeOut = m_settings->GetTimeOut();
    // The scan makes one try per request with its own time-out; both changes touch the private
    // copy, not the caller's settings.
    m_settings->SetRetries(1);
    m_settings->SetTimeOut(kScanTimeOut);
    if (CCommunicationFacade::SetBusSettings(*m_settings) == 0) return ReportScanError(kPortError, true);

    const bool found = CCommunicationFacade::ScanBus(m_nodes);

    // Restored before the result is judged, so that after a successful scan the bus runs with the
    // caller's retries and time-out.
    m_settings->SetRetries(retries);
    m_settings->SetTimeOut(timeOut);
    if (CCommunicationFacade::SetBusSettings(*m_settings) == 0) return ReportScanError(kPortError, true);
    if (!found) {
        m_errorText += CLibraryFrame::LoadText(kNoDrive) + kLineBreak;
        CCommunicationFacade::DeInit();
        return false;
    }
    return true;
}

bool CTargetArrayDirector::Construct() {
    if (!m_builder) return true;
    bool result = true;
    // BuildTarget stands left of the &&, so a failed node does not stop the later ones; one
    // failure still makes the result false.
    for (const WORD node : m_nodes) result = m_builder->BuildTarget(node) && result;
    return result;
}
