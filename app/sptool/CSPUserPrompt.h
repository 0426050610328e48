#pragma once
// The tool's messages through the program's prompt service: the tool's windows
// take an ISPPrompt, the program has one IUserPrompt.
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
