// Reads any bytes as a parameter file (with or without stored values, with or
// without a header line), and checks that what the writer makes of the tree is
// stable: written, read and written again, the file is the same.
#include <cstddef>
#include <cstdint>

#include "CParFile.h"
#include "CParameterGroup.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pvnfuzz::LoadEnglishTexts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool values = data[0] & 1;
    const CString in = pvnfuzz::ScratchFile(data[0] & 2 ? "in.pvp" : "in.par");
    const CString first = pvnfuzz::ScratchFile("first.par");
    const CString second = pvnfuzz::ScratchFile("second.par");
    pvnfuzz::WriteScratch(in, data + 1, size - 1);

    CParameterGroup root(nullptr);
    CParFile reader(in);
    if (!reader.ReadFile(&root, values)) return 0;
    reader.GetErrorMessage();
    CParFile writer(first);
    pvnfuzz::Check(writer.WriteFile(&root, values));
    const std::string written = pvnfuzz::ReadScratch(first);

    CParameterGroup back(nullptr);
    pvnfuzz::Check(writer.ReadFile(&back, values));
    CParFile again(second);
    pvnfuzz::Check(again.WriteFile(&back, values));
    // Unless the drive name of an 8-bit file begins with the two characters that
    // make the UTF-16 mark, the second file is the first.
    const bool unicode = root.GetName() == L"MVR936" || root.GetName() == L"GVR936" || root.GetName() == L"GVR876";
    if (unicode || written.rfind("\xFF\xFE", 0) != 0)
        pvnfuzz::Check(pvnfuzz::ReadScratch(second) == written);
    pvnfuzz::ClearErrors();
    return 0;
}
