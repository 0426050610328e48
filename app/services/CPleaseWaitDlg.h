#pragma once
// The "Please wait..." box: one line of text and the wait cursor for as long as
// the object lives, shown while the UI thread itself does a long piece of work.
// It runs no event loop of its own once shown; the work looks up for the Stop
// meanwhile (CWaitCursor). While the program runs a drive from the PC the box
// carries the Stop button. It takes no focus from the window the user works in
// (so a key pressed meanwhile never goes to a box that is gone when the key is
// read), unless a modal dialog is open: then it is modal over that dialog, so
// that its Stop button and the keys reach it. Closed, it takes the keys pressed
// up to then.
#include <QDialog>

#include "CString.h"
#include "CWaitCursor.h"
#include "WinTypes.h"

class QEventLoop;
class QLabel;

class CPleaseWaitDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxText = 150;
    // How long Show waits at most for the window system to put the box on the screen.
    static constexpr int kPaintWaitMs = 1000;

    // The parent is not used for the box.
    explicit CPleaseWaitDlg(QWidget* parent = nullptr);

    // Shows the box centred on the main window with the text, and returns once
    // the text is painted (or the window system has not shown the box within
    // kPaintWaitMs): the caller then keeps the UI thread busy.
    void Show(const CString& text);
    void ShowResourceText(UINT id);
    // At most 150 characters are kept; a box on show paints the new text at once.
    void SetText(const CString& text);
    void Close();
    const CString& GetText() const { return m_text; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WaitUntilPainted();

    const CWaitCursor m_waitCursor;
    QLabel* m_label;
    CString m_text;
    bool m_textPainted = false;
    QEventLoop* m_paintWait = nullptr;
};
