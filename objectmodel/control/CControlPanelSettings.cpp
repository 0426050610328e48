/*
 * Lays the entries of the settings file over the default codes the members already hold. The
 * folder is shared by the whole program, so it must be set before a panel's settings are
 * constructed; later changes do not reach existing objects.
 */
#include "CControlPanelSettings.h"

#include "CDriveDefinitionFile.h"
#include "CIniFile.h"
#include "CSettingsFolder.h"

namespace {
CSettingsFolder s_settingsFolder;
} // namespace

void CControlPanelSettings::SetSettingsDirectory(const CString& directory) { s_settingsFolder.Set(directory); }
CString CControlPanelSettings::GetSettingsDirectory() { return s_settingsFolder.Get(); }

CControlPanelSettings::CControlPanelSettings(const CString& definitionDirectory) {
    CIniFile ini;
    CDriveDefinitionFile file(ini, definitionDirectory);
    ini.SetPath(s_settingsFolder.FilePath(definitionDirectory, kFileName));
    if (!ini.ReadFile()) return;

    // The code's own value is the fallback: without a ControlClearLockCode entry, clearLock stays
    // 0x2E81.
    const auto read = [&file](const wchar_t* entry, WORD& code) {
        code = file.FindMask16(kServiceAccess, entry).value_or(code);
    };
    read(kClearLockCode, m_codes.clearLock);
    read(kBusControlOnCode, m_codes.busControlOn);
    read(kBusControlOffCode, m_codes.busControlOff);
    read(kHiddenOnCode, m_codes.hiddenOn);
    read(kHiddenOffCode, m_codes.hiddenOff);
    read(kServiceDataMask, m_codes.serviceDataMask);
}
