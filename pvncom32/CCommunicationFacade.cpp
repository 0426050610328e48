// Placeholder until the transport lands: no port can be opened, every drive
// operation answers "not connected".
#include "CCommunicationFacade.h"

namespace {
constexpr WORD kNotConnected = 1;
CBusSettings g_settings;
}

void CCommunicationFacade::SetResourceHandle(pvn::ResourceHandle) {}
int CCommunicationFacade::SetBusSettings(const CBusSettings& settings) { g_settings = settings; return 0; }
CBusSettings CCommunicationFacade::GetBusSettings() { return g_settings; }
bool CCommunicationFacade::IsPortOpened() { return false; }
int CCommunicationFacade::DeInit() { return 1; }
WORD CCommunicationFacade::GetSlaveAddress() { return g_settings.GetSlaveAddress(); }
WORD CCommunicationFacade::ScanBus(int&, CString&, CString&, CString&, CString&) { return 0; }
bool CCommunicationFacade::ScanBus(std::vector<WORD>& nodes) { nodes.clear(); return false; }
void CCommunicationFacade::CancelScanBus() {}
WORD CCommunicationFacade::ReadRegister(WORD, WORD*) { return kNotConnected; }
WORD CCommunicationFacade::ReadRegister(WORD, WORD, WORD*) { return kNotConnected; }
WORD CCommunicationFacade::WriteRegister(WORD, WORD) { return kNotConnected; }
WORD CCommunicationFacade::WriteRegister(WORD, WORD, WORD) { return kNotConnected; }
WORD CCommunicationFacade::ReadRegisters(const std::vector<WORD>&, std::vector<WORD>&, std::vector<WORD>&, int) { return kNotConnected; }
WORD CCommunicationFacade::WriteRegisters(const std::vector<WORD>&, const std::vector<WORD>&, std::vector<WORD>&, int) { return kNotConnected; }
CString CCommunicationFacade::GetErrorMessage(WORD, bool) { return L"Port not open"; }
