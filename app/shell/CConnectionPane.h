#pragma once
// The status bar's connection pane: "OK" only while the bus has the drive
// answering. Operations on the drive's node that fail in a row (a drive that
// stopped answering, a line that garbles, a port that failed) show as a
// warning until one is answered again; a drive the bus counts as lost, the
// reconnection shows as a fault. A failing bus posts nothing, so a timer on
// the UI thread looks every half second and has the frame show the pane again
// when what it shows changed; while that timer waits (busy work, work on the
// drive done aside) the frame looks at Shown itself at each of their looks.
#include <QObject>
#include <functional>

class QTimer;

class CConnectionPane : public QObject {
public:
    // documentState: the state the document set; show: has the pane shown again.
    CConnectionPane(std::function<int()> documentState, std::function<void()> show);
    // The pane's state for the state the document set (DriveStatusTexts' states).
    int Shown(int documentState) const;
    // OK shows as a warning while operations on the drive's node failed in a row.
    static int ShownState(int documentState, unsigned failedOperations);

private:
    void Look();

    std::function<int()> m_documentState;
    std::function<void()> m_show;
    QTimer* m_timer;
    int m_shown = -1;
};
