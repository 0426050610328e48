#pragma once
// The SP status bar's window: "SP Status:" and the programme status text, with
// the timer that refreshes them. The rules are CSPStatusBar's.
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "CSPStatusBar.h"
#include "CSPWidgetControl.h"

class CSPStatusBarWidget : public QWidget, private ISPTimer {
public:
    CSPStatusBarWidget(const SPToolState& tool, ISPPrompt& prompt, QWidget* parent = nullptr);
    ~CSPStatusBarWidget() override;

    CSPStatusBar& Bar() { return m_bar; }
    const CSPStatusBar& Bar() const { return m_bar; }
    bool IsRefreshing() const { return m_timer.isActive(); }

private:
    void Start(unsigned milliseconds) override { m_timer.start(static_cast<int>(milliseconds)); }
    void Stop() override { m_timer.stop(); }

    QLabel* m_label;
    QLabel* m_value;
    QTimer m_timer;
    CSPWidgetControl<QLabel> m_labelControl;
    CSPWidgetControl<QLabel> m_valueControl;
    CSPStatusBar m_bar;
};
