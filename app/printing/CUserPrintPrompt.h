#pragma once
// The printing prompt over the program's prompt service: questions, messages,
// the output file and the print dialog go where every other question of the
// program goes (so tests script them there too); the print preview is Qt's.
#include "IPrintPrompt.h"

class IUserPrompt;
class QWidget;

class CUserPrintPrompt : public IPrintPrompt {
public:
    explicit CUserPrintPrompt(IUserPrompt& prompt, QWidget* parent = nullptr) : m_prompt(prompt), m_parent(parent) {}

    int Ask(const CString& text, UINT buttons, int defaultButton) override;
    void Tell(const CString& text, UINT icon) override;
    std::optional<CString> ChooseFile(bool save, const CString& caption, const CString& filter,
                                      const CString& name) override;
    int ShowPrintDialog(GPrintDialog& dialog) override;
    void ShowPrintPreview(QPrinter& printer, const std::function<void(QPrinter&)>& paint) override;

    // Qt's "Name (*.a *.b);;All (*)" as the prompt's "Name (*.a *.b)|*.a;*.b|All (*)|*||".
    static CString ToPromptFilter(const CString& qtFilter);

private:
    IUserPrompt& m_prompt;
    QWidget* m_parent;
};
