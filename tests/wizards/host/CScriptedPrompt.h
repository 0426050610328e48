#pragma once
// The wizard's prompt in tests: keeps every message and question shown and
// answers them from a queue, else dismisses them: OK, or the answer that does
// not go on (No, Cancel), so a test says Yes only where it means to.
#include <deque>
#include <functional>
#include <vector>

#include "IWizardPrompt.h"

struct CPromptRecord {
    CString text;
    CString caption;
    UINT style = 0;
};

class CScriptedPrompt : public IWizardPrompt {
public:
    int Show(const CString& text, const CString& caption, UINT style, QWidget* owner) override;

    // The answer to the next box (pvn::MessageBoxAnswer).
    void QueueAnswer(int answer) { m_answers.push_back(answer); }
    // Called with each box as it is shown (e.g. to look at the windows behind it).
    void OnShow(std::function<void(const CPromptRecord&)> hook) { m_hook = std::move(hook); }

    const std::vector<CPromptRecord>& Records() const { return m_records; }
    std::vector<CString> Texts() const;
    void Clear();

private:
    std::vector<CPromptRecord> m_records;
    std::deque<int> m_answers;
    std::function<void(const CPromptRecord&)> m_hook;
};
