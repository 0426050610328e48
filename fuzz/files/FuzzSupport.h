#pragma once
// What the file fuzzers share: a scratch file per process, the English language
// library for numbered texts, and an error store that does not grow without end.
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <filesystem>
#include <fstream>
#include <string>

#include "CErrorStorage.h"
#include "CString.h"
#include "CTarget.h"
#include "LanguageLibrary.h"

namespace pvnfuzz {

// A folder of this process's own, removed when the process ends.
class ScratchFolder {
public:
    ScratchFolder() {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        m_path = base / ("pvn_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline const std::filesystem::path& ScratchDir() {
    static const ScratchFolder folder;
    return folder.Path();
}

inline CString ScratchFile(const std::string& name) {
    return CString::FromUtf8((ScratchDir() / name).string());
}

inline void WriteScratch(const CString& path, const uint8_t* data, size_t size) {
    std::ofstream out(path.ToUtf8(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string ReadScratch(const CString& path) {
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loads the English texts from beside the fuzzer, once.
inline void LoadEnglishTexts() {
    static pvn::LanguageLibrary english;
    static const bool loaded = [] {
        const auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        const bool ok = english.Load((dir / "libpvneng.so").string());
        if (ok) CTarget::SetResourceHandle(&english);
        return ok;
    }();
    if (!loaded) std::abort();
}

inline void ClearErrors() {
    CErrorStorage::ClearErrorArray();
    CErrorStorage::ClearWarningArray();
}

// A property the input broke: crash so the fuzzer keeps the input.
inline void Check(bool holds) {
    if (!holds) std::abort();
}

} // namespace pvnfuzz
