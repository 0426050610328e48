#pragma once
// A label (QLabel) or an edit (QLineEdit) as the binding rules' control. The
// widget belongs to its window; a control whose widget is gone has no window.
#include <QPointer>
#include <QString>

#include "ISPControl.h"
#include "QtText.h"

template <class Widget>
class CSPWidgetControl : public ISPControl {
public:
    explicit CSPWidgetControl(Widget* widget) : m_widget(widget) {}

    bool HasWindow() const override { return !m_widget.isNull(); }
    CString GetText() const override {
        return m_widget ? FromQString(m_widget->text()) : CString();
    }
    void SetText(const CString& text) override {
        if (m_widget) m_widget->setText(ToQString(text));
    }
    void Enable(bool enable) override {
        if (m_widget) m_widget->setEnabled(enable);
    }
    bool IsEnabled() const override { return m_widget && m_widget->isEnabled(); }

private:
    QPointer<Widget> m_widget;
};
