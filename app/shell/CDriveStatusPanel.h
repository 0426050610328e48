#pragma once
// The drive status panel docked at the left of the main frame: the drive's
// state, values and commands. The frame creates it hidden; the status display
// itself fills it.
#include <QWidget>

class CMainFrame;
class QGroupBox;

class CDriveStatusPanel : public QWidget {
    Q_OBJECT
public:
    explicit CDriveStatusPanel(QWidget* parent = nullptr);

    void SetFrame(CMainFrame* frame) { m_frame = frame; }
    // Shows or hides the advanced part (its group is enabled while shown).
    void ToggleAdvancedStatus();
    bool IsAdvancedStatusEnabled() const;
    // Stops the status updates of the drive shown.
    void Detach();
    void EnablePanel(bool enable);

private:
    CMainFrame* m_frame = nullptr;
    QGroupBox* m_advanced;
};
