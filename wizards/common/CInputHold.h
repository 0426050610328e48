#pragma once
// Holds a wizard's window while it is busy with the drive between what the user
// did and what they can see: from the moment a page button is pressed until the
// page that follows has been read. While held, the held parts of the window (its
// pages and the buttons that work on them) are grey at once (painted before the
// constructor returns, also when the work that follows keeps the user-interface
// thread), and the user's input to them (keys, clicks, the wheel) is dropped.
// Release drops what arrived meanwhile too, so nothing done while a page was not
// yet shown or read acts on it afterwards, and gives the parts back as they were.
// The parts given back take no input made before they had been live for the
// time that makes two clicks a double-click (the platform's, QStyleHints): a
// click or key counts only on what the user has seen, so the second click of a
// double-click, or a second Return, meant for the page before never acts on the
// page that came in its place, however fast that page was read, and however
// late a busy user-interface thread handles it. A key or click is judged by the
// moment the user made it, its event's own time stamp (MadeAt), and by the
// moment it is handled when it carries none that can be trusted. Keys and
// clicks that reach the window itself, or a widget holding the parts, count as
// the parts': Return on a window without a focused control presses the default
// button of the page on show. Help (F1) acts on no page and counts as soon as
// the page is live.
//
// What the hold does not hold keeps working: the Stop key F12 anywhere, and
// anything the window holds beyond the held parts (the Stop button the program
// gives every box while it runs a drive). The window's close button reaches the
// window (the program closes a window the same way, when a run ends): a window
// that is held (IsHeld) refuses the user's close in its reject().
//
// Without a window, or without a GUI application, a hold does nothing. Other
// windows (a message box over the sheet) take their input as usual.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QWidget>

class CInputHold {
public:
    // held: the parts of the window that go grey and take no input; each keeps
    // the enabled state of its own controls for afterwards. None: the whole
    // window takes no input (but F12), and nothing goes grey.
    CInputHold(QWidget* window, std::vector<QWidget*> held);
    CInputHold(QWidget* window, QWidget* held) : CInputHold(window, std::vector<QWidget*>{held}) {}
    ~CInputHold();
    CInputHold(const CInputHold&) = delete;
    CInputHold& operator=(const CInputHold&) = delete;

    // Paints the window now (after the held content changed, e.g. a new page).
    void Repaint();
    // Drops the input that arrived while held, gives the parts back and ends
    // the hold (the parts still take no input until they have been seen, see
    // SeenAfter); nothing after the first call.
    void Release();
    // How long parts given back must have been live before input to them counts.
    static int SeenAfter();
    // The moment, in milliseconds of the steady clock (now one of them), at
    // which an input event with this time stamp was made. Window systems stamp
    // their events in milliseconds of the same monotonic clock, cut to 32 bits
    // (X servers on this machine, Wayland compositors). A stamp of 0 (an event
    // the program or a test made), one ahead of now, or one older than
    // kStampTrusted (another clock: a remote display, Qt's own count since start,
    // the test library's) tells nothing.
    static std::optional<std::int64_t> MadeAt(std::uint64_t timestamp, std::int64_t now);
    static constexpr std::int64_t kStampTrusted = 60000;   // ms
    // Now on the clock of MadeAt.
    static std::int64_t Now();
    bool IsHeld() const { return m_filter != nullptr; }
    // Whether a hold lasts on the window (its property "inputHeld" counts them).
    static bool IsHeld(const QWidget* window);
    static constexpr const char* kHeldProperty = "inputHeld";
    // The key that stops a running drive from any box of the program.
    static constexpr int kStopKey = Qt::Key_F12;

private:
    class InputDrop;
    class LiveParts;
    struct HeldPart {
        QPointer<QWidget> widget;
        bool wasEnabled;
    };

    QPointer<QWidget> m_window;
    std::vector<HeldPart> m_held;
    QPointer<QWidget> m_focus;
    std::unique_ptr<InputDrop> m_filter;
};
