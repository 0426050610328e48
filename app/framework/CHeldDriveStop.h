#pragma once
// The Stop of the drive the program runs from the PC, within reach whatever
// window or box is open. While the program runs a drive (the shell says when,
// from the drive's picture: seen running under the PC's control, or in the
// local control the program holds where the status reports no control place,
// and not seen standing since, or the user's Stop not yet seen to take effect;
// a picture with nothing current neither gives the Stop nor takes it away):
// - F12 stops it from anywhere in the program: the main window, every view and
//   tool window, every box, also a wait box whose work held the key back (an
//   event filter on the application takes the key before any window's own
//   shortcut);
// - every modal dialog (the program's own, file and printer boxes, Qt's) and
//   every message box, modal or not, gets a Stop button at its foot; it stops
//   the drive as the main window's Stop does, and the box stays open;
// - a message that needs no answer is shown without blocking (QtUserPrompt asks
//   IsOffered), so that the main window and its Stop stay live.
// - while the user-interface thread is busy in the libraries behind a wait
//   box, a progress box or the wait cursor (Busy), it looks up from its work
//   before each bus transaction (pvn::BusyThread): F12, a box's Stop button and
//   the toolbar's Stop send the drive's stop command at once, from a thread of
//   its own that takes the port before the work's next transaction, and the
//   main window's Stop (what it came to, told) follows once the work is done.
//   Nothing else the user does meanwhile is taken: keys, clicks, the wheel and
//   closing are dropped, timers come again later, and the program's queued
//   calls wait until the work is done (CQueuedCall::Hold); the boxes repaint.
//   At each look the shell's picture of the drive follows it (the follow hook):
//   the status panel shows what the status thread read last, whether a drive
//   runs from the PC or not, and a box's Stop goes once the drive is seen
//   standing; without a Stop to take, the window system's input then stays
//   queued for the event loop.
// The shell says what "runs" is and what Stop does (Install). A box is fitted
// when it is shown; one shown while no drive runs keeps its plain form until
// the drive runs, but for a modal window, which holds the main window's Stop
// out of reach: a run that begins while it is open (a wizard's test run) fits
// it then. A fitted box follows the drive (Follow): its Stop goes once the
// program no longer runs the drive, and comes back if it runs it again while
// the box is open. A Stop that asks its own question (the confirmation) gets
// no second Stop. F12 pressed while no Stop is offered has the shell look at
// the drive first (the look hook), for a run it has not seen yet. UI thread only.
#include <QIcon>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

class CWorkerThread;
class QDialog;

class CHeldDriveStop : public QObject {
public:
    // The Stop while the user-interface thread is busy: the drive's stop
    // command sent on a thread of its own, and the Stop that follows once the
    // thread is free again (either may be empty).
    struct AtOnce {
        std::function<void()> send;
        std::function<void()> then;
    };
    struct Hooks {
        std::function<bool()> runsFromPc;   // the program runs a drive from the PC
        std::function<void()> stop;         // the main window's Stop of that drive
        std::function<AtOnce()> atOnce;     // that Stop while the thread is busy; none: stop follows
        // At each look of busy work: what the shell shows of the drive follows
        // it now (its status panel's newest sample, the boxes' Stop with it);
        // true when something new was shown.
        std::function<bool()> follow;
        // F12 pressed while no Stop is offered: the shell looks at the drive
        // now (a status read), so that a run it did not give itself and has
        // not read yet (a wizard's test run) is stopped from its first moment.
        std::function<void()> look;
    };

    // While one lives the user-interface thread's work in the libraries looks
    // up for the Stop (above); the others of its thread may come and go in any
    // order. Constructed off that thread it does nothing.
    class Busy {
    public:
        Busy();
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        bool m_counted = false;
    };
    // How often the busy work looks up at most.
    static constexpr std::chrono::milliseconds kLookEvery{20};

    // The key that stops the drive in a box.
    static constexpr int kKey = Qt::Key_F12;
    // Object name of the Stop button a dialog is given.
    static constexpr const char* kButtonName = "HeldDriveStop";

    // Joins a stop command still on its way.
    ~CHeldDriveStop() override;

    // Watches the application's windows and keys with these hooks; empty hooks stop it.
    static void Install(Hooks hooks);
    // True while the hooks say a drive runs from the PC (and no Stop runs).
    static bool IsOffered();
    // True while the hooks say a drive runs from the PC, a Stop running or not.
    static bool RunsFromPc();
    // Fits the dialog with the Stop button (once); F12 is the application's.
    static void Fit(QDialog& dialog);
    // The open boxes' Stop buttons follow whether a drive runs from the PC: the
    // shell calls it at every look at the drive.
    static void Follow();
    // What the button and the key do.
    static void Stop();
    // Busy work looks up now, however soon after the last look (a wait box
    // that goes takes the keys pressed at its end).
    static void LookNow();
    // True while busy work looks up for the Stop (tests read it).
    static bool IsLookingUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CHeldDriveStop(Hooks hooks);
    // The Stop buttons' icon, the same one for every button.
    static QIcon StopIcon(const QDialog& dialog);
    // The Stop given, unless one runs already.
    static void RunStop(const std::function<void()>& stop);
    // The look of the busy work; what a Stop does during it.
    static void Look(bool now);
    // The key's Stop is offered, after a look at the drive where it was not.
    static bool KeyOffered();
    void StopAtOnce();

    Hooks m_hooks;
    bool m_stopping = false;
    QIcon m_stopIcon;   // made at the first button
    bool m_looking = false;
    bool m_offeredAtLastLook = false;
    std::chrono::steady_clock::time_point m_lastLook{};
    bool m_stopOwed = false;                   // a Stop given during busy work, not yet followed
    bool m_keyLooked = false;                  // the key's override looked at the drive; its press need not
    std::unique_ptr<CWorkerThread> m_sender;   // the last stop command sent at once
};
