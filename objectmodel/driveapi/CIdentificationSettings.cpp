/*
 * Reads the SAP speed and service access codes once, in the constructor, from the file that
 * s_settingsFolder locates. The members start at their defaults, so returning early leaves usable
 * values.
 */
#include "CIdentificationSettings.h"

#include "CBusSettingsCheck.h"
#include "CDriveDefinitionFile.h"
#include "CIniFile.h"
#include "CSettingsFolder.h"

namespace {
CSettingsFolder s_settingsFolder;
} // namespace

void CIdentificationSettings::SetSettingsDirectory(const CString& directory) { s_settingsFolder.Set(directory); }
CString CIdentificationSettings::GetSettingsDirectory() { return s_settingsFolder.Get(); }

CIdentificationSettings::CIdentificationSettings(const CString& definitionDirectory) {
    CIniFile ini;
    CDriveDefinitionFile file(ini, definitionDirectory);
    ini.SetPath(s_settingsFolder.FilePath(definitionDirectory, kFileName));
    if (!ini.ReadFile()) return;

    const int speed = file.FindDecimal(kBusSettings, kSAPSpeed).value_or(0);
    // A missing entry counts as 0 and, like an unsupported speed, keeps the default. The sign is
    // tested before the cast, which would turn -1 into 4294967295.
    if (speed > 0 && CBusSettingsCheck::IsSupportedBaudRate(static_cast<DWORD>(speed)))
        m_sapSpeed = static_cast<DWORD>(speed);

    m_codes.openCode = file.FindMask16(kServiceAccess, kOpenCode).value_or(m_codes.openCode);
    m_codes.confirmCode = file.FindMask16(kServiceAccess, kConfirmCode).value_or(m_codes.confirmCode);
    m_codes.closeCode = file.FindMask16(kServiceAccess, kCloseCode).value_or(m_codes.closeCode);
    m_codes.mask = file.FindMask16(kServiceAccess, kMask).value_or(m_codes.mask);
}
