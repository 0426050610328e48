#pragma once
// The question before an unchanged drive goes online: download the changed
// values first (Yes, the default), or only upload (No). Its result keeps the
// dialog's button identifiers: No ends it with IDOK, Yes and every other way of
// closing it with IDCANCEL.
class IUserPrompt;

class CGoOnlineDlg {
public:
    explicit CGoOnlineDlg(IUserPrompt& prompt) : m_prompt(prompt) {}
    int DoModal();

private:
    IUserPrompt& m_prompt;
};
