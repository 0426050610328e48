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

// Why the device of a port could not be opened, as the file system tells it.
struct SerialPortProblem {
    enum class Cause { None, Missing, NoPermission, Busy, NotAnswering, Other };
    Cause cause = Cause::None;
    std::string device;   // the device path, a link's final target where it has one
    int error = 0;        // the system's error number (Other)
    std::string holder;   // Busy: the program that holds it, as Holder gives it; "" when not found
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
    // After a failed opening: the device COM n stands for and why it cannot be
    // opened (not there, a link to a device that is gone, no permission, in use
    // by a program that holds it for itself (exclusive mode, or a lock on it),
    // gone from the bus it was on); Cause::None when it opens now.
    static SerialPortProblem Diagnose(int comNumber);
    // The program that has the device (or a link to it) open, as "name
    // (PID n)"; "" when none is found (another user's processes may be
    // hidden).
    static std::string Holder(const std::string& device);
};

} // namespace pvn
