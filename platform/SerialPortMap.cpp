#include "SerialPortMap.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace pvn {
namespace fs = std::filesystem;

std::string SerialPortMap::PortsFolder() {
    if (const char* env = std::getenv("PVN2_PORTS"); env && *env) return env;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.pvn2/ports";
}

std::string SerialPortMap::PortName(int comNumber) { return "COM" + std::to_string(comNumber); }

std::string SerialPortMap::StandardDevicePath(int comNumber) {
    if (comNumber < 1 || comNumber > kMaxPort) return {};
    const int index = (comNumber - 1) % 32;
    switch ((comNumber - 1) / 32) {
    case 0: return "/dev/ttyS" + std::to_string(index);
    case 1: return "/dev/ttyUSB" + std::to_string(index);
    default: return "/dev/ttyACM" + std::to_string(index);
    }
}

std::string SerialPortMap::DevicePath(int comNumber) {
    if (comNumber < 1 || comNumber > kMaxPort) return {};
    const fs::path link = fs::path(PortsFolder()) / PortName(comNumber);
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(link, ec)) || fs::exists(link, ec)) return link.string();
    return StandardDevicePath(comNumber);
}

std::vector<SerialPortInfo> SerialPortMap::Enumerate() {
    std::vector<SerialPortInfo> ports;
    for (int n = 1; n <= kMaxPort; ++n) {
        const std::string path = DevicePath(n);
        std::error_code ec;
        if (fs::exists(path, ec)) ports.push_back({n, path});
    }
    return ports;
}

} // namespace pvn
