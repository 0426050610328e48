#pragma once
// A QComboBox as the binding rules' combo box. Making it editable keeps its
// entries and lets the user type a value into its edit field.
#include <QComboBox>
#include <QPointer>

#include "ISPControl.h"

class CSPComboControl : public ISPComboControl {
public:
    explicit CSPComboControl(QComboBox* combo) : m_combo(combo) {}

    bool HasWindow() const override;
    CString GetText() const override;
    void SetText(const CString& text) override;
    void Enable(bool enable) override;
    bool IsEnabled() const override;
    void ResetContent() override;
    void AddString(const CString& text) override;
    int GetCount() const override;
    CString GetLBText(int index) const override;
    int GetCurSel() const override;
    void SetCurSel(int index) override;
    void MakeEditable() override;

private:
    QPointer<QComboBox> m_combo;
};
