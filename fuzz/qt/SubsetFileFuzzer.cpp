// Reads any bytes as the subset file and finds a drive type's members in a small
// drive tree, then saves that drive type's subset over the file. Nothing may
// crash; a save that succeeds reads back with the members saved, in their order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "AppTexts.h"
#include "CLibraryFrame.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "FuzzSupport.h"
#include "LanguageLibrary.h"
#include "SubsetFile.h"

namespace {

// A drive's tree: one group of parameters with registers 101 to 105.
struct Drive {
    Drive() {
        auto group = std::make_unique<CParameterGroup>(&root, L"MOTOR DATA", L"1", 0, 0, false);
        for (WORD reg = 101; reg <= 105; ++reg) {
            auto parameter = std::make_unique<CParameter>(group.get(), CString::FormatC(L"%02d", reg - 100),
                                                          CString::FormatC(L"NAME %d", reg), reg, 1, 0.0, 100.0, 10,
                                                          L"Hz", 8, nullptr, 0);
            members.push_back(parameter.get());
            group->AddChild(std::move(parameter));
        }
        root.AddChild(std::move(group));
    }
    CParameterGroup root{nullptr, L"MVR612", L"", 0, 0, false};
    std::vector<CParameterSet*> members;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pvnfuzz::LoadEnglishTexts();
    AppTexts::SetLibrary(CLibraryFrame::GetResourceHandle());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Drive drive;
    const CString path = pvnfuzz::ScratchFile("subset.pvp");
    pvnfuzz::WriteScratch(path, data, size);

    for (const wchar_t* type : {L"MVR612", L"GVR612", L""}) subsetfile::ReadMembers(path, type, &drive.root);
    const std::vector<CParameterSet*> saved = {drive.members[3], drive.members[0], drive.members[4]};
    if (subsetfile::WriteMembers(path, L"MVR612", saved)) {
        const auto read = subsetfile::ReadMembers(path, L"MVR612", &drive.root);
        pvnfuzz::Check(read.has_value() && *read == saved);
    }
    pvnfuzz::ClearErrors();
    return 0;
}
