#pragma once
// What the library tests share: the English texts (the file readers report faulty
// lines in them) and the library's drives loaded once per test program.
#include <gtest/gtest.h>

#include <string>

#include "CDriveLibrary.h"
#include "CLibraryFrame.h"
#include "LanguageLibrary.h"

namespace pvntest {

class CEnglishTexts {
public:
    CEnglishTexts() {
        m_loaded = m_english.Load(std::string(PVN_BIN_DIR) + "/libpvneng.so");
        CLibraryFrame::SetResourceHandle(m_loaded ? &m_english : nullptr);
    }
    ~CEnglishTexts() { CLibraryFrame::SetResourceHandle(nullptr); }
    CEnglishTexts(const CEnglishTexts&) = delete;
    CEnglishTexts& operator=(const CEnglishTexts&) = delete;
    bool Loaded() const { return m_loaded; }

private:
    pvn::LanguageLibrary m_english;
    bool m_loaded = false;
};

// The drive of the library at the node, loaded from drives/ on its own.
inline CDriveLibrary::Drive LoadLibraryDrive(std::uint16_t node) {
    CEnglishTexts texts;
    EXPECT_TRUE(texts.Loaded());
    CDriveLibrary::Drive drive;
    std::string error;
    const CLibraryDriveTable::Entry* entry = CLibraryDriveTable::Find(node);
    EXPECT_TRUE(entry && CDriveLibrary::LoadDrive(PVN_DRIVES_DIR, *entry, drive, error)) << node << ": " << error;
    return drive;
}

} // namespace pvntest
