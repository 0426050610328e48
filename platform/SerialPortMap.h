#pragma once
// COM port numbers stay the unit of the settings; this maps them to device paths.
// A link "COMn" in the ports folder wins; otherwise COM1-32 are /dev/ttyS0-31,
// COM33-64 /dev/ttyUSB0-31 and COM65-96 /dev/ttyACM0-31.
#include <string>
#include <vector>

namespace pvn {

struct SerialPortInfo {
    int comNumber;
    std::string devicePath;
};

class SerialPortMap {
public:
    static constexpr int kMaxPort = 96;

    // The ports folder: $PVN2_PORTS, else ~/.pvn2/ports.
    static std::string PortsFolder();
    // Device path of COM n, or "" when n is outside 1..kMaxPort.
    static std::string DevicePath(int comNumber);
    // The fixed mapping alone, ignoring the ports folder.
    static std::string StandardDevicePath(int comNumber);
    // Ports whose device exists, in COM order.
    static std::vector<SerialPortInfo> Enumerate();
    // The Windows-style name, "COM3".
    static std::string PortName(int comNumber);
};

} // namespace pvn
