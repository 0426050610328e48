#pragma once
// The drive control bar: the reference edit (control 1047) with its spin arrows
// (1048), where the user types the drive's reference and sends it with Enter.
// The frame decides which controls are enabled.
#include <QWidget>

class QLineEdit;
class QToolButton;
class CTarget;

class CDriveControlBar : public QWidget {
    Q_OBJECT
public:
    explicit CDriveControlBar(QWidget* parent = nullptr);

    // The spin's range and position as the bar starts; false without the spin.
    bool InitSpin();
    void SetTarget(CTarget* target) { m_target = target; }
    CTarget* GetTarget() const { return m_target; }

    QLineEdit* ReferenceEdit() const { return m_edit; }
    // The spin's arrows, enabled and disabled together.
    void SetSpinEnabled(bool enabled);
    bool IsSpinEnabled() const;
    int SpinPosition() const { return m_spinPosition; }

signals:
    // An arrow was pressed: +1 up, -1 down.
    void SpinStepped(int delta);

private:
    void Step(int delta);

    QLineEdit* m_edit;
    QToolButton* m_up;
    QToolButton* m_down;
    CTarget* m_target = nullptr;
    int m_spinMinimum = -100;
    int m_spinMaximum = 100;
    int m_spinPosition = 0;
};
