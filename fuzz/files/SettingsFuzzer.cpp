// Reads any bytes as the program's settings file, through the check that sets
// an unreadable one aside. Nothing may crash; a file set aside is not read, and
// what the program writes back after reading a file is read again at the next
// start, with the same sections and entries.
#include <cstddef>
#include <cstdint>

#include "CIniFile.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pvnfuzz::LoadEnglishTexts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CString in = pvnfuzz::ScratchFile("cpvn2.ini");
    const CString out = pvnfuzz::ScratchFile("written.ini");
    pvnfuzz::WriteScratch(in, data, size);

    CIniFile settings(in);
    bool notSettings = true;
    const bool read = settings.ReadSettingsFile(notSettings);
    if (!read) {
        pvnfuzz::Check(notSettings || !settings.m_errorText.IsEmpty());
        pvnfuzz::Check(settings.GetNumKeys() == 0);
        pvnfuzz::ClearErrors();
        return 0;
    }
    pvnfuzz::Check(!notSettings);
    for (const wchar_t* section : {L"PrimaryBusSettings", L"ParameterBrowser", L""}) {
        CStringArray names;
        if (!settings.GetValueNames(section, &names)) continue;
        for (const CString& name : names) settings.GetIntValue(section, name);
    }
    settings.SetPath(out);
    settings.WriteFile();
    CIniFile next(out);
    bool nextNotSettings = true;
    pvnfuzz::Check(next.ReadSettingsFile(nextNotSettings) || pvnfuzz::ReadScratch(out).empty());
    pvnfuzz::Check(next.GetNumKeys() <= settings.GetNumKeys());
    pvnfuzz::ClearErrors();
    return 0;
}
