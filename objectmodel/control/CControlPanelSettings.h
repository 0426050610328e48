#pragma once
// The service access codes with which a register drive's control panel takes
// and gives back bus control (registers 12 and 13), from the program's settings
// file cpvn2.ini, section ServiceAccess, as hexadecimal words. The file lies in
// the settings folder the program hands in (SetSettingsDirectory), or, while none
// was handed in, in the definition directory. A missing file or entry gives the
// default, which matches the drives' firmware.
#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class PVNBO32_API CControlPanelSettings {
public:
    static constexpr const wchar_t* kFileName = L"cpvn2.ini";
    static constexpr const wchar_t* kServiceAccess = L"ServiceAccess";
    static constexpr const wchar_t* kClearLockCode = L"ControlClearLockCode";
    static constexpr const wchar_t* kBusControlOnCode = L"ControlBusOnCode";
    static constexpr const wchar_t* kBusControlOffCode = L"ControlBusOffCode";
    static constexpr const wchar_t* kHiddenOnCode = L"ControlHiddenParametersOnCode";
    static constexpr const wchar_t* kHiddenOffCode = L"ControlHiddenParametersOffCode";
    static constexpr const wchar_t* kServiceDataMask = L"ControlServiceDataMask";

    struct ServiceCodes {
        WORD clearLock = 0x2E81;       // service register: opens the service access
        WORD busControlOn = 0x4D31;    // service register: the drive takes commands from the bus
        WORD busControlOff = 0x4D30;   // service register: the drive leaves bus control
        WORD hiddenOn = 0x4831;        // service register: after taking bus control
        WORD hiddenOff = 0x4830;       // service register: after leaving bus control
        WORD serviceDataMask = 0x5555; // exclusive or on the service data register
    };

    // The defaults.
    CControlPanelSettings() = default;
    explicit CControlPanelSettings(const CString& definitionDirectory);

    // The folder of the program's cpvn2.ini, for every thread; empty: the
    // definition directory.
    static void SetSettingsDirectory(const CString& directory);
    static CString GetSettingsDirectory();

    const ServiceCodes& GetServiceCodes() const { return m_codes; }

private:
    ServiceCodes m_codes;
};
