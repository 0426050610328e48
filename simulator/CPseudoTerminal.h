#pragma once
// A pseudo-terminal pair: the simulator keeps the master side, the program
// under test opens the slave side like a serial port, through a link COMn in
// the ports folder. The simulator also holds the slave side open itself, so
// that the master never sees a hang-up while the program closes and re-opens
// the port.
#include <string>

class CPseudoTerminal {
public:
    CPseudoTerminal() = default;
    ~CPseudoTerminal() { Close(); }
    CPseudoTerminal(const CPseudoTerminal&) = delete;
    CPseudoTerminal& operator=(const CPseudoTerminal&) = delete;

    bool Open(std::string& error);
    // Points linkPath at the slave device, replacing an older link.
    bool Link(const std::string& linkPath, std::string& error);
    void Close();

    int MasterFd() const { return m_master; }
    // The baud rate the program set on its side of the line; 0 when none is known.
    unsigned long BaudRate() const;
    const std::string& SlavePath() const { return m_slavePath; }
    const std::string& LinkPath() const { return m_linkPath; }

private:
    int m_master = -1;
    int m_slaveHold = -1;
    std::string m_slavePath;
    std::string m_linkPath;
};
