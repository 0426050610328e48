// Reads any bytes as a drive definition file and builds a drive of each kind from
// it without a bus: a register drive, a SAP drive and a panel-link drive, each
// with its information, parameter set, panel and identification-run data. The
// files the definition names (texts, parameter files) are the drive library's.
// Nothing may crash; a build that fails says why.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "CDriveBuilder.h"
#include "CDriveDefinitionFile.h"
#include "CTarget.h"
#include "FuzzSupport.h"
#include "MessageSink.h"

namespace {

constexpr WORD kNoNode = 0xFFFF;

struct Kind {
    WORD type;
    WORD model;
    const wchar_t* sapName;       // a SAP drive's name; null for the others
    const wchar_t* largeName;     // a panel-link drive's name and version; null for the others
    const wchar_t* largeVersion;
};
const Kind kKinds[] = {
    {1, 612, nullptr, nullptr, nullptr},
    {1, 876, L"MVX876", nullptr, nullptr},
    {1, 936, nullptr, L"MVR936", L"ASLD7110"},
};

bool IsDefinitionName(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name.ends_with(".ini");
}

// The library's files, but no definition file, beside the one written from the input.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path path = pvnfuzz::ScratchDir() / "drives";
        std::filesystem::create_directories(path);
        for (const auto& entry : std::filesystem::directory_iterator(PVN_DRIVES_DIR))
            if (!IsDefinitionName(entry.path().filename().string()))
                std::filesystem::create_symlink(entry.path(), path / entry.path().filename());
        return path;
    }();
    return folder;
}

CString DefinitionName(const Kind& kind) {
    if (kind.sapName) return CDriveDefinitionFile::SapDriveFileName(kind.sapName);
    if (kind.largeName) return CDriveDefinitionFile::PanelLinkDriveFileName(kind.type, kind.model, 0, false);
    return CDriveDefinitionFile::RegisterDriveFileName(kind.type, kind.model);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pvnfuzz::LoadEnglishTexts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static pvn::ScopedMessageHandler quiet([](const CString&, const CString&, UINT) { return static_cast<int>(pvn::IDOK); });
    const CString folder = CString::FromUtf8(Folder().string());
    for (const Kind& kind : kKinds) {
        const std::filesystem::path file = Folder() / DefinitionName(kind).ToUtf8();
        pvnfuzz::WriteScratch(CString::FromUtf8(file.string()), data, size);
    }
    for (const Kind& kind : kKinds) {
        std::unique_ptr<CDriveBuilder> builder =
            kind.sapName ? std::make_unique<CDriveBuilder>(kind.type, kind.model, folder, CString(kind.sapName))
            : kind.largeName ? std::make_unique<CDriveBuilder>(kind.type, kind.model, folder, CString())
                             : std::make_unique<CDriveBuilder>(kind.type, kind.model, WORD{0}, folder);
        bool unsupported = false;
        const bool built = kind.largeName ? builder->BuildDriveInfo(1, kind.largeName, kind.largeVersion, unsupported, kNoNode)
                                          : builder->BuildDriveInfo(0, CString(), CString(), unsupported, kNoNode);
        std::unique_ptr<CTarget> drive(builder->GetTarget());
        if (!built) {
            pvnfuzz::Check(!builder->GetErrorMessage().IsEmpty() || unsupported);
            continue;
        }
        pvnfuzz::Check(drive != nullptr);
        builder->BuildDriveParameters(kind.largeVersion ? CString(kind.largeVersion) : CString(), kNoNode);
        builder->BuildControlPanel(kNoNode);
        builder->BuildIDRunParameters(kNoNode);
        builder->GetErrorMessage();
    }
    pvnfuzz::ClearErrors();
    return 0;
}
