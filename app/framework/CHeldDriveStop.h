#pragma once
// The Stop of the drive the program runs from the PC, within reach whatever
// window or box is open. While the program runs a drive (the shell says when:
// seen running in local control and not seen stopped since, or the user's Stop
// not yet seen to take effect):
// - F12 stops it from anywhere in the program: the main window, every view and
//   tool window, every box, also a wait box whose work held the key back (an
//   event filter on the application takes the key before any window's own
//   shortcut);
// - every modal dialog (the program's own, file and printer boxes, Qt's) and
//   every message box, modal or not, gets a Stop button at its foot; it stops
//   the drive as the main window's Stop does, and the box stays open;
// - a message that needs no answer is shown without blocking (QtUserPrompt asks
//   IsOffered), so that the main window and its Stop stay live.
// The shell says what "runs" is and what Stop does (Install). A box is fitted
// when it is shown; one shown while no drive runs keeps its plain form. A Stop
// that asks its own question (the confirmation) gets no second Stop. UI thread
// only.
#include <QIcon>
#include <QObject>
#include <functional>

class QDialog;

class CHeldDriveStop : public QObject {
public:
    struct Hooks {
        std::function<bool()> runsFromPc;   // the program runs a drive from the PC
        std::function<void()> stop;         // the main window's Stop of that drive
    };

    // The key that stops the drive in a box.
    static constexpr int kKey = Qt::Key_F12;
    // Object name of the Stop button a dialog is given.
    static constexpr const char* kButtonName = "HeldDriveStop";

    // Watches the application's windows and keys with these hooks; empty hooks stop it.
    static void Install(Hooks hooks);
    // True while the hooks say a drive runs from the PC (and no Stop runs).
    static bool IsOffered();
    // True while the hooks say a drive runs from the PC, a Stop running or not.
    static bool RunsFromPc();
    // Fits the dialog with the Stop button (once); F12 is the application's.
    static void Fit(QDialog& dialog);
    // What the button and the key do.
    static void Stop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CHeldDriveStop(Hooks hooks);
    // The Stop buttons' icon, the same one for every button.
    static QIcon StopIcon(const QDialog& dialog);

    Hooks m_hooks;
    bool m_stopping = false;
    QIcon m_stopIcon;   // made at the first button
};
