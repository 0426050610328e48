#pragma once
// The Stop of the drive the program runs in local control, within reach
// whatever box is open. While the program holds a drive in local control and
// it runs:
// - every modal dialog (the program's own, the prompt service's message, file
//   and printer boxes, Qt's) gets a Stop button at its foot and the key F12;
//   both stop the drive as the main window's Stop does, and the box stays open;
// - a message that needs no answer is shown without blocking (QtUserPrompt asks
//   IsOffered), so that the main window and its Stop stay live.
// The shell says what "held and running" is and what Stop does (Install). A
// dialog is fitted when it is shown; one shown while the drive stands keeps
// its plain form. A Stop that asks its own question (the confirmation) gets no
// second Stop. UI thread only.
#include <QObject>
#include <functional>

class QDialog;

class CHeldDriveStop : public QObject {
public:
    struct Hooks {
        std::function<bool()> runningInLocal;   // the program holds a drive in local control, running
        std::function<void()> stop;             // the main window's Stop of that drive
    };

    // The key that stops the drive in a box.
    static constexpr int kKey = Qt::Key_F12;
    // Object name of the Stop button a dialog is given.
    static constexpr const char* kButtonName = "HeldDriveStop";

    // Watches the application's dialogs with these hooks; empty hooks stop it.
    static void Install(Hooks hooks);
    // True while the hooks say a drive runs in local control (and no Stop runs).
    static bool IsOffered();
    // Fits the dialog with the Stop button and key (once).
    static void Fit(QDialog& dialog);
    // What the button and the key do.
    static void Stop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CHeldDriveStop(Hooks hooks);

    Hooks m_hooks;
    bool m_stopping = false;
};
