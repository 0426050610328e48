#pragma once
// Text commands that steer a running simulator (from its control FIFO or a test):
//   noanswer NODE [COUNT]      the next COUNT requests (default 1) get no answer
//   badcrc NODE [COUNT]        ... get an answer with a corrupted CRC
//   slow NODE MS [COUNT]       ... get their answer MS milliseconds late
//   exception NODE CODE [COUNT] ... get the exception answer CODE
//   gone NODE                  the drive stops answering until "back"
//   back NODE                  clears the node's faults
//   clear                      clears every fault
//   set NODE REGISTER VALUE    sets a register whatever its limits
//   pace BAUD                  paces answers at BAUD (0 = at once)
#include <string>

class CDriveSimulator;

class CControlCommands {
public:
    // Carries out one command line; false with the reason for a bad one.
    static bool Execute(CDriveSimulator& simulator, const std::string& line, std::string& error);
};
