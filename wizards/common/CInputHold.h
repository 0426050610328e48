#pragma once
// Holds a wizard's window while it is busy with the drive between what the user
// did and what they can see: from the moment a page button is pressed until the
// page that follows has been read. While held, the window's content is grey at
// once (painted before the constructor returns, also when the work that follows
// keeps the user-interface thread), and the user's input to the window and
// everything in it (keys, clicks, the wheel) is dropped. Release drops what
// arrived meanwhile too, so nothing done while a page was not yet shown or read
// acts on it afterwards, and gives the content back. The window's close button
// reaches the window (the program closes a window the same way, when a run
// ends): a window that is held (IsHeld) refuses the user's close in its reject().
//
// Without a window, or without a GUI application, a hold does nothing. Other
// windows (a message box over the sheet) take their input as usual.
#include <memory>

#include <QPointer>
#include <QWidget>

class CInputHold {
public:
    // content: the part of the window that goes grey (null: none, input is only
    // dropped); it keeps the enabled states of its own controls for afterwards.
    CInputHold(QWidget* window, QWidget* content);
    ~CInputHold();
    CInputHold(const CInputHold&) = delete;
    CInputHold& operator=(const CInputHold&) = delete;

    // Paints the window now (after the held content changed, e.g. a new page).
    void Repaint();
    // Drops the input that arrived while held, gives the content back and ends
    // the hold; nothing after the first call.
    void Release();
    bool IsHeld() const { return m_filter != nullptr; }
    // Whether a hold lasts on the window (its property "inputHeld" counts them).
    static bool IsHeld(const QWidget* window);
    static constexpr const char* kHeldProperty = "inputHeld";

private:
    class InputDrop;

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_focus;
    bool m_contentWasEnabled = false;
    std::unique_ptr<InputDrop> m_filter;
};
