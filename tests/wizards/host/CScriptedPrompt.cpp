#include "CScriptedPrompt.h"

namespace {
// Without a queued answer a box is dismissed: OK, or the answer that does not go on.
int DismissAnswer(UINT style) {
    switch (style & 0xF) {
    case pvn::MB_YESNO: return pvn::IDNO;
    case pvn::MB_OKCANCEL:
    case pvn::MB_YESNOCANCEL: return pvn::IDCANCEL;
    default: return pvn::IDOK;
    }
}
} // namespace

int CScriptedPrompt::Show(const CString& text, const CString& caption, UINT style, QWidget*) {
    m_records.push_back({text, caption, style});
    if (m_hook) m_hook(m_records.back());
    if (m_answers.empty()) return DismissAnswer(style);
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::vector<CString> CScriptedPrompt::Texts() const {
    std::vector<CString> texts;
    for (const CPromptRecord& record : m_records) texts.push_back(record.text);
    return texts;
}

void CScriptedPrompt::Clear() {
    m_records.clear();
    m_answers.clear();
}
