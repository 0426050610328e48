#pragma once
// What drive identification takes from the program's settings file cpvn2.ini:
// the speed to switch SAP drives to, and the service access codes that open the
// application flags of the register drive model 612. The file lies in the
// settings folder the program hands in (SetSettingsDirectory), or, while none
// was handed in, in the definition directory. A missing file or entry gives the
// built-in default.
#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CIdentificationSettings {
public:
    static constexpr const wchar_t* kFileName = L"cpvn2.ini";
    static constexpr const wchar_t* kBusSettings = L"BusSettings";
    static constexpr const wchar_t* kSAPSpeed = L"SAPSpeed";
    static constexpr DWORD kDefaultSAPSpeed = 115200;

    // Section and entries of the service access codes (hexadecimal words).
    static constexpr const wchar_t* kServiceAccess = L"ServiceAccess";
    static constexpr const wchar_t* kOpenCode = L"ApplicationFlagsOpenCode";
    static constexpr const wchar_t* kConfirmCode = L"ApplicationFlagsConfirmCode";
    static constexpr const wchar_t* kCloseCode = L"ApplicationFlagsCloseCode";
    static constexpr const wchar_t* kMask = L"ApplicationFlagsMask";

    struct ApplicationFlagCodes {
        WORD openCode = 0x2E81;      // first write to the service register
        WORD confirmCode = 0x812E;   // after the service data word was changed
        WORD closeCode = 0x0000;     // after the flags were read
        WORD mask = 0x5555;          // exclusive or on the service data word
    };

    explicit CIdentificationSettings(const CString& definitionDirectory);

    // The folder of the program's cpvn2.ini, for every thread; empty: the
    // definition directory.
    PVNBO32_API static void SetSettingsDirectory(const CString& directory);
    PVNBO32_API static CString GetSettingsDirectory();

    // The configured speed when the bus can run at it; otherwise the default, so
    // that a drive is never switched to a speed the port cannot follow.
    DWORD GetSAPSpeed() const { return m_sapSpeed; }
    const ApplicationFlagCodes& GetApplicationFlagCodes() const { return m_codes; }

private:
    DWORD m_sapSpeed = kDefaultSAPSpeed;
    ApplicationFlagCodes m_codes;
};
