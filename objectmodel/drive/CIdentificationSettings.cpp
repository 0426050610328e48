/*
 * Loads the SAP bus speed and the service-access codes from one ini file in the definition
 * directory, all within the constructor. An unreadable file or a missing entry leaves the members
 * at their initial values.
 */
#include "CIdentificationSettings.h"

#include "CBusSettingsCheck.h"
#include "CDriveDefinitionFile.h"
#include "CIniFile.h"

CIdentificationSettings::CIdentificationSettings(const CString& definitionDirectory) {
    CIniFile ini;
    CDriveDefinitionFile file(ini, definitionDirectory);
    ini.SetPath(file.PathInDirectory(kFileName));
    if (!ini.ReadFile()) return;

    // The sign is tested before the cast, which would turn -1 into 4294967295.
    const int speed = file.FindDecimal(kBusSettings, kSAPSpeed).value_or(0);
    if (speed > 0 && CBusSettingsCheck::IsSupportedBaudRate(static_cast<DWORD>(speed)))
        m_sapSpeed = static_cast<DWORD>(speed);

    m_codes.openCode = file.FindMask16(kServiceAccess, kOpenCode).value_or(m_codes.openCode);
    m_codes.confirmCode = file.FindMask16(kServiceAccess, kConfirmCode).value_or(m_codes.confirmCode);
    m_codes.closeCode = file.FindMask16(kServiceAccess, kCloseCode).value_or(m_codes.closeCode);
    m_codes.mask = file.FindMask16(kServiceAccess, kMask).value_or(m_codes.mask);
}
