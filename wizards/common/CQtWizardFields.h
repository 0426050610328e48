#pragma once
// The Qt widgets behind the rules' field views. Each view follows its widget with
// a guarded pointer: once the widget is gone the view reads empty and ignores
// writes, so a page's rules may outlive the sheet's window.
#include <QPointer>

#include "IWizardField.h"

class QAbstractButton;
class QComboBox;
class QWidget;

// Any widget with a "text" property: labels, edits, buttons.
class CQtTextField : public IWizardField {
public:
    explicit CQtTextField(QWidget* widget);
    CString GetText() const override;
    void SetText(const CString& text) override;
    bool IsEnabled() const override;
    void SetEnabled(bool enabled) override;

private:
    QPointer<QWidget> m_widget;
};

class CQtChoiceField : public IWizardChoice {
public:
    // Where added entries go: behind the others, or in alphabetical order
    // (letter case ignored), as a sorted drop-down list keeps them.
    enum class Order { Added, Sorted };

    explicit CQtChoiceField(QComboBox* list, Order order = Order::Added);
    CString GetText() const override;
    void SetText(const CString& text) override;
    bool IsEnabled() const override;
    void SetEnabled(bool enabled) override;
    void ResetContent() override;
    void AddString(const CString& text) override;
    int GetCount() const override;
    CString GetEntry(int index) const override;
    int SelectString(const CString& text) override;
    void SelectNone() override;

private:
    QPointer<QComboBox> m_list;
    Order m_order;
};

class CQtCheckField : public IWizardCheck {
public:
    explicit CQtCheckField(QAbstractButton* box);
    CString GetText() const override;
    void SetText(const CString& text) override;
    bool IsEnabled() const override;
    void SetEnabled(bool enabled) override;
    bool IsChecked() const override;
    void SetChecked(bool checked) override;

private:
    QPointer<QAbstractButton> m_box;
};
