#pragma once
// The status bar: the message line, then the Drive and the Connection pane,
// each an icon and "name state" (for example "Connection OK"), and a blank pane.
#include <QStatusBar>
#include <array>

class QLabel;
class CStateIcon;

class CIconStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kDrivePane = 1;
    static constexpr int kConnectionPane = 2;
    explicit CIconStatusBar(QWidget* parent = nullptr);

    // States as DriveStatusTexts numbers them. False unless 0 <= state <= 3
    // (-1 counts as 3) and the pane is 1 or 2.
    bool SetPaneState(int state, int pane);
    int GetPaneState(int pane) const;
    QString PaneText(int pane) const;
    // The idle text of the message line.
    void ShowIdleMessage();

private:
    struct Pane {
        CStateIcon* icon = nullptr;
        QLabel* text = nullptr;
        int state = -1;
    };
    static bool IsPane(int pane) { return pane == kDrivePane || pane == kConnectionPane; }
    Pane& PaneAt(int pane) { return m_panes[pane - 1]; }

    std::array<Pane, 2> m_panes;
};
