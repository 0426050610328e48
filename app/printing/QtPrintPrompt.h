#pragma once
// The printing prompt of the program: Qt's print dialog, file dialog, print
// preview and message boxes.
#include "IPrintPrompt.h"

class QWidget;

class QtPrintPrompt : public IPrintPrompt {
public:
    explicit QtPrintPrompt(QWidget* parent = nullptr) : m_parent(parent) {}

    int Ask(const CString& text, UINT buttons, int defaultButton) override;
    void Tell(const CString& text, UINT icon) override;
    std::optional<CString> ChooseFile(bool save, const CString& caption, const CString& filter,
                                      const CString& name) override;
    int ShowPrintDialog(GPrintDialog& dialog) override;
    void ShowPrintPreview(QPrinter& printer, const std::function<void(QPrinter&)>& paint) override;

private:
    QWidget* m_parent;
};
