#include "CBusSettingsCheck.h"

#include "CommStatus.h"
#include "SerialPortMap.h"

namespace {
constexpr DWORD kBaudRates[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};
} // namespace

bool CBusSettingsCheck::IsSupportedBaudRate(DWORD baudRate) {
    for (DWORD rate : kBaudRates)
        if (rate == baudRate) return true;
    return false;
}

std::string CBusSettingsCheck::DevicePath(const CBusSettings& settings) {
    return pvn::SerialPortMap::DevicePath(settings.GetCommPort());
}

bool CBusSettingsCheck::HasDevicePath(const CBusSettings& settings) {
    return settings.GetCommPort() >= 1 && settings.GetCommPort() <= pvn::SerialPortMap::kMaxPort;
}

WORD CBusSettingsCheck::Validate(const CBusSettings& settings) {
    using namespace pvn::comm;
    // Every transaction validates the settings: the port number is checked
    // against the numbers that have a device path, without building the path
    // (which looks into the ports folder on the disk). A device that went
    // away is noticed when the port is opened or read.
    if (!HasDevicePath(settings)) return kBadPortNumber;
    if (!IsSupportedBaudRate(settings.GetBaudRate())) return kBadBaudRate;
    if (settings.GetByteSize() != 8 || settings.GetParity() > kParityEven ||
        (settings.GetStopBits() != kStopBitsOne && settings.GetStopBits() != kStopBitsTwo) ||
        settings.GetFlowControl() > kFlowRtsCts)
        return kBadLineFormat;
    if (!IsValidNode(settings.GetFirstNode()) || !IsValidNode(settings.GetLastNode()) ||
        settings.GetFirstNode() > settings.GetLastNode())
        return kBadNodeRange;
    return kOk;
}
