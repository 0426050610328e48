#pragma once
// The control commands that reach the panel-link and SAP drives' own services,
// beside those of the bus as a whole (CControlCommands, which carries out every
// other line):
//   event NODE KIND [TEXT]  the panel-link drive at NODE holds an event of KIND
//                           (0-255; 1 to 3 tell that its parameter structure
//                           changed) for the master to fetch
//   notice NODE VALUE       the SAP drive at NODE flags the notice VALUE (4002:
//                           its parameter structure changed) until it is acknowledged
#include <string>

class CDriveSimulator;
class CServiceDriveSet;

class CServiceCommands {
public:
    // Carries out one command line; false with the reason for a bad one.
    static bool Execute(CDriveSimulator& simulator, CServiceDriveSet& services, const std::string& line,
                        std::string& error);
};
