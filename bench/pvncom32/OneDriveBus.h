#pragma once
// One simulated register drive on a pseudo-terminal of a folder of its own,
// its answers paced at the baud rate: the bus a whole benchmark program runs
// against. Built once, on the first call of the program's Bus().
#include <string>

#include "CDriveSimulator.h"
#include "CTempPortsFolder.h"

struct OneDriveBus {
    CTempPortsFolder ports;
    CDriveSimulator simulator;
    bool started = false;

    OneDriveBus(WORD node, unsigned long baud, int port) {
        simulator.AddDrive(node, 1);
        simulator.SetPacing(baud);
        std::string error;
        started = simulator.Start(port, ports.Path(), error);
    }
};
