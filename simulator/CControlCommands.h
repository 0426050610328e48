#pragma once
// Text commands that steer a running simulator (from its control FIFO or a test);
// Help() lists them. The commands of the panel-link and SAP drives' own services
// (event, notice) are carried out by CServiceDriveSet, which hands every other
// line here.
#include <string>

class CDriveSimulator;

class CControlCommands {
public:
    // Carries out one command line; false with the reason for a bad one.
    static bool Execute(CDriveSimulator& simulator, const std::string& line, std::string& error);
    // The commands, one a line, with what they do.
    static const char* Help();
    // A command's number word (decimal, 0x hex or 0 octal) within 0..maximum.
    static bool ToNumber(const std::string& text, long maximum, long& value);
};
