/*
 * Sets up a pseudo-terminal pair and publishes its slave side under a link. Open must succeed
 * before Link, which points at the slave path Open stored. Close undoes both and is also the
 * clean-up for a half-finished Open.
 */
#include "CPseudoTerminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {
std::string SystemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }
} // namespace

unsigned long CPseudoTerminal::BaudRate() const {
    termios line{};
    // On Linux, asking the master side returns the terminal settings it shares with the slave, so
    // this sees the speed set there.
    if (m_master < 0 || tcgetattr(m_master, &line) != 0) return 0;
    struct Rate {
        speed_t code;
        unsigned long baud;
    };
    static constexpr Rate kRates[] = {{B300, 300},     {B600, 600},       {B1200, 1200},    {B2400, 2400},
                                      {B4800, 4800},   {B9600, 9600},     {B19200, 19200},  {B38400, 38400},
                                      {B57600, 57600}, {B115200, 115200}, {B230400, 230400}};
    const speed_t code = cfgetospeed(&line);
    for (const Rate& rate : kRates)
        if (rate.code == code) return rate.baud;
    // A speed outside the table counts as unknown.
    return 0;
}

bool CPseudoTerminal::Open(std::string& error) {
    Close();
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0) {
        error = SystemError("posix_openpt");
        return false;
    }
    char name[128] = {};
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0 || ptsname_r(m_master, name, sizeof(name)) != 0) {
        // The message is built before Close, whose own system calls may change errno.
        error = SystemError("pseudo-terminal set-up");
        Close();
        return false;
    }
    m_slavePath = name;
    m_slaveHold = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios line{};
    if (m_slaveHold < 0 || tcgetattr(m_slaveHold, &line) != 0) {
        error = SystemError("pseudo-terminal slave");
        Close();
        return false;
    }
    cfmakeraw(&line);   // no echo, no line editing: bytes pass as they are
    tcsetattr(m_slaveHold, TCSANOW, &line);
    // The existing flags are read first and kept; non-blocking mode is added to them.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    return true;
}

bool CPseudoTerminal::Link(const std::string& linkPath, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(linkPath).parent_path(), ec);
    fs::remove(linkPath, ec);
    // Each call resets ec, so this one decides the result. An error from the two steps before,
    // such as an empty parent path, is ignored if the link can still be made.
    fs::create_symlink(m_slavePath, linkPath, ec);
    if (ec) {
        error = "cannot link " + linkPath + ": " + ec.message();
        return false;
    }
    // Stored after success, so Close does not remove a path where linking failed.
    m_linkPath = linkPath;
    return true;
}

void CPseudoTerminal::Close() {
    if (!m_linkPath.empty()) {
        std::error_code ec;
        std::filesystem::remove(m_linkPath, ec);
        m_linkPath.clear();
    }
    if (m_slaveHold >= 0) close(m_slaveHold);
    if (m_master >= 0) close(m_master);
    // Resetting to -1 lets Close run again, as Open and the destructor do, without closing a
    // descriptor twice.
    m_slaveHold = m_master = -1;
    m_slavePath.clear();
}
