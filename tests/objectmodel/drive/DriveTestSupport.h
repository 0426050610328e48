#pragma once
// What the identification tests share: the English texts, a clean error store,
// a private folder for settings and definition files, and a bounded wait.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

#include "BoundedWait.h"
#include "CCommunicationFacade.h"
#include "CErrorStorage.h"
#include "CLibraryFrame.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CString.h"
#include "CTarget.h"
#include "LanguageLibrary.h"
#include "PrintCString.h"

namespace drivetest {

// Long enough for what a drive does in a few seconds, on a machine whose other
// work starves the status and simulator threads; a wait that is met ends early.
inline constexpr std::chrono::milliseconds kGenerousWait{20000};

// Waits until the condition holds or the time is up; the condition's last answer.
template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = kGenerousWait) {
    return pvntest::WaitUntil(condition, limit);
}

class TempFolder {
public:
    TempFolder() {
        m_path = std::filesystem::temp_directory_path() /
                 ("pvn_drive_" + std::to_string(::getpid()) + "_" + std::to_string(s_count++));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    CString Path() const { return CString::FromUtf8(m_path.string()); }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(m_path / name, std::ios::binary) << bytes;
    }

private:
    std::filesystem::path m_path;
    static inline int s_count = 0;
};

// English texts and an empty error store for every test.
class TextsFixture {
public:
    void LoadTexts() {
        ASSERT_TRUE(m_english.Load(std::string(PVN_BIN_DIR) + "/libpvneng.so")) << m_english.ErrorText().ToUtf8();
        CTarget::SetResourceHandle(&m_english);
        ClearStore();
    }
    void UnloadTexts() {
        ClearStore();
        CTarget::SetResourceHandle(nullptr);
    }
    static void ClearStore() {
        CErrorStorage::ClearErrorArray();
        CErrorStorage::ClearWarningArray();
    }
    static CStringArray Errors() { return CErrorStorage::GetErrorsCopy(); }
    static CString Text(UINT id) { return CLibraryFrame::LoadText(id); }

private:
    pvn::LanguageLibrary m_english;
};

// Scans only the node with the settings and gives the texts a panel-link drive
// names itself with; the node found, 0 for none.
inline WORD ScanOneNode(CBusSettings settings, WORD node, CString& name, CString& version) {
    settings.SetFirstNode(node);
    settings.SetLastNode(node);
    if (CCommunicationFacade::SetBusSettings(settings) != 1) return 0;
    int large = 0;
    CString text3, text4;
    const WORD found = CCommunicationFacade::ScanBus(large, name, version, text3, text4);
    return large == 1 ? found : 0;
}

// Runs in a folder for as long as it lives: a drive re-identifies itself from
// the definition files of the current folder, as the program runs in its own.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder) : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(m_previous); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

// The first parameter of the drive's tree, as a window holds it.
inline CParameter* FirstParameter(CTarget& drive) {
    CParameterSet* root = nullptr;
    if (!drive.GetParameterSet(root)) return nullptr;
    for (const auto& group : static_cast<CParameterGroup*>(root)->Children())
        if (auto* parent = dynamic_cast<CParameterGroup*>(group.get()); parent && !parent->Children().empty())
            return dynamic_cast<CParameter*>(parent->Children().front().get());
    return nullptr;
}

} // namespace drivetest
