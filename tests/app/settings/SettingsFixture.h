#pragma once
// A settings store over cpvn2.ini in a scratch folder, with the English texts.
#include <gtest/gtest.h>
#include <memory>

#include "CAppSettings.h"
#include "GuiTestSupport.h"
#include "ScriptedPrompt.h"

class SettingsFixture : public ::testing::Test {
protected:
    SettingsFixture() : m_texts(guitest::English()) {}

    // A store over the file with this content (none: no file), loaded.
    CAppSettings& Store(const char* content = nullptr) {
        if (content) m_folder.Write("cpvn2.ini", content);
        m_settings = std::make_unique<CAppSettings>(m_folder.PathC());
        m_settings->Load(m_prompt);
        return *m_settings;
    }
    // The file as the store writes it now, its lines ended by "\n" alone and the
    // empty line after each section left out.
    std::string Saved() {
        m_settings->Save();
        std::string lines;
        for (char c : m_folder.Read("cpvn2.ini"))
            if (c != '\r' && !(c == '\n' && (lines.empty() || lines.back() == '\n'))) lines += c;
        return lines;
    }

    guitest::ScopedTexts m_texts;
    guitest::TempFolder m_folder;
    ScriptedPrompt m_prompt;
    std::unique_ptr<CAppSettings> m_settings;
};
