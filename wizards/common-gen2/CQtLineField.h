#pragma once
// A line of a page's picture (a thin frame) as a field view: ticked it is drawn
// black, unticked grey. Its widget carries the state as the property "on".
#include <QPointer>

#include "IWizardField.h"

class QFrame;

class CQtLineField : public IWizardCheck {
public:
    explicit CQtLineField(QFrame* line);
    CString GetText() const override { return CString(); }
    void SetText(const CString&) override {}
    bool IsEnabled() const override;
    void SetEnabled(bool enabled) override;
    bool IsChecked() const override;
    void SetChecked(bool on) override;

private:
    QPointer<QFrame> m_line;
};
