/*
 * Maps COM numbers to Linux device paths and finds out why a port won't open. DevicePath is the
 * base: Enumerate tests its result for each number, and Diagnose opens it, turning the system's
 * error into a cause. For a busy device, Holder searches the open files of the running processes.
 * Nothing is cached, so each call sees the links and devices as they are then.
 */
#include "SerialPortMap.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    // COM35 gives index 34 % 32 = 2 and group 34 / 32 = 1, so /dev/ttyUSB2.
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
    // The link itself is tested first, so one whose device is gone still wins over the standard
    // path, and Diagnose can name the missing target.
    if (fs::is_symlink(fs::symlink_status(link, ec)) || fs::exists(link, ec)) return link.string();
    return StandardDevicePath(comNumber);
}

std::vector<SerialPortInfo> SerialPortMap::Enumerate() {
    std::vector<SerialPortInfo> ports;
    for (int n = 1; n <= kMaxPort; ++n) {
        const std::string path = DevicePath(n);
        std::error_code ec;
        // This test follows links, so a COM link to a device that is gone isn't listed.
        if (fs::exists(path, ec)) ports.push_back({n, path});
    }
    return ports;
}

SerialPortProblem SerialPortMap::Diagnose(int comNumber) {
    SerialPortProblem problem;
    const std::string path = DevicePath(comNumber);
    problem.device = path;
    if (path.empty()) {
        problem.cause = SerialPortProblem::Cause::Missing;
        return problem;
    }
    std::error_code ec;
    // A link names the device it leads to, also when that device is gone.
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path target = fs::read_symlink(path, ec);
        // A relative target counts from the link's folder: /a/ports/COM3 pointing to ../tty0 gives
        // /a/tty0.
        if (!ec) problem.device = (target.is_absolute() ? target : fs::path(path).parent_path() / target).lexically_normal().string();
    }
    // O_NOCTTY keeps the port from becoming the program's controlling terminal, and O_NONBLOCK
    // keeps the open from waiting for a carrier signal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        // Another program that holds the line for itself (exclusive mode)
        // leaves it busy for everyone else; one that locks it (as this program
        // does) leaves it open but taken.
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        if (!locked) return problem;
        problem.cause = SerialPortProblem::Cause::Busy;
        problem.holder = Holder(path);
        return problem;
    }
    problem.error = errno;
    switch (problem.error) {
    case ENOENT:
    case ENOTDIR: problem.cause = SerialPortProblem::Cause::Missing; break;
    case EACCES:
    case EPERM: problem.cause = SerialPortProblem::Cause::NoPermission; break;
    case EBUSY:
        problem.cause = SerialPortProblem::Cause::Busy;
        problem.holder = Holder(path);
        break;
    case ENXIO:
    case ENODEV:
    case EIO: problem.cause = SerialPortProblem::Cause::NotAnswering; break;
    default: problem.cause = SerialPortProblem::Cause::Other; break;
    }
    return problem;
}

// Compares resolved paths, so a COM link and its device count as the same. The first process found
// with the device open is returned, which may be this program itself.
std::string SerialPortMap::Holder(const std::string& device) {
    std::error_code ec;
    const fs::path wanted = fs::canonical(device, ec);
    if (ec) return {};
    for (const fs::directory_entry& process : fs::directory_iterator("/proc", ec)) {
        const std::string pid = process.path().filename().string();
        // Only the all-digit entries of /proc are processes.
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code fdError;
        for (const fs::directory_entry& fd : fs::directory_iterator(process.path() / "fd", fdError)) {
            std::error_code linkError;
            // Descriptors may close during the walk; an unreadable one is passed over.
            if (fs::read_symlink(fd.path(), linkError) != wanted || linkError) continue;
            std::string name;
            std::ifstream(process.path() / "comm") >> name;
            return (name.empty() ? std::string("?") : name) + " (PID " + pid + ")";
        }
    }
    return {};
}

} // namespace pvn
