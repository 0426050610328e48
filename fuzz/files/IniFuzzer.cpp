// Reads any bytes as an INI file, looks values up, and checks that what the engine
// writes reads back to the same file.
#include <cstddef>
#include <cstdint>

#include "CIniFile.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pvnfuzz::LoadEnglishTexts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CString in = pvnfuzz::ScratchFile("in.ini");
    const CString out = pvnfuzz::ScratchFile("out.ini");
    const CString again = pvnfuzz::ScratchFile("again.ini");
    pvnfuzz::WriteScratch(in, data, size);

    CIniFile ini(in);
    pvnfuzz::Check(ini.ReadFile());
    // A section the input doesn't hold is skipped; for the others each value is parsed as int,
    // double and DWORD, whatever its text looks like.
    for (const wchar_t* key : {L"", L"A", L"Wizard"}) {
        CStringArray names;
        if (!ini.GetValueNames(key, &names)) continue;
        for (const CString& name : names) {
            ini.GetIntValue(key, name);
            ini.GetDoubleValue(key, name);
            ini.GetDWordValue(key, name);
        }
    }
    // The same object now writes what it read to a second path, so in.ini stays as the fuzzer gave
    // it.
    ini.SetPath(out);
    ini.WriteFile();
    CIniFile back(out);
    pvnfuzz::Check(back.ReadFile());
    back.SetPath(again);
    back.WriteFile();
    // The two written files are compared, not the input, since the first write may already change
    // the layout of arbitrary bytes.
    pvnfuzz::Check(pvnfuzz::ReadScratch(out) == pvnfuzz::ReadScratch(again));
    pvnfuzz::Check(back.GetNumKeys() <= ini.GetNumKeys());
    pvnfuzz::ClearErrors();
    return 0;
}
