#pragma once
// The tool's messages through the program's prompt service: the tool's windows
// take an ISPPrompt, the program has one IUserPrompt.
#include <memory>

#include "CWinApp.h"
#include "ISPPrompt.h"
#include "IUserPrompt.h"

class CSPUserPrompt : public ISPPrompt {
public:
    explicit CSPUserPrompt(IUserPrompt& prompt) : m_prompt(prompt) {}

    void Tell(const CString& text, UINT icon) override { m_prompt.Tell(text, icon); }
    void ShowWarnings(const std::vector<CString>& lines, int mode) override { m_prompt.ShowWarnings(lines, mode); }

private:
    IUserPrompt& m_prompt;
};

// The program's prompt service for a window of the tool; without an application
// object (no program around it) the messages go nowhere.
inline std::unique_ptr<ISPPrompt> SPMakeApplicationPrompt() {
    class CSilentPrompt : public ISPPrompt {
    public:
        void Tell(const CString&, UINT) override {}
        void ShowWarnings(const std::vector<CString>&, int) override {}
    };
    if (CWinApp* app = CWinApp::Current()) return std::make_unique<CSPUserPrompt>(app->GetPrompt());
    return std::make_unique<CSilentPrompt>();
}
