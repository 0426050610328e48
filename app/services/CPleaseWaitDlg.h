#pragma once
// The "Please wait..." box: one line of text and the wait cursor for as long as
// the object lives, shown while the UI thread itself does a long piece of work.
// It runs no event loop of its own.
#include <QDialog>

#include "CString.h"
#include "CWaitCursor.h"
#include "WinTypes.h"

class QLabel;

class CPleaseWaitDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxText = 150;

    // The parent is not used for the box.
    explicit CPleaseWaitDlg(QWidget* parent = nullptr);

    // Shows the box centred on the main window with the text.
    void Show(const CString& text);
    void ShowResourceText(UINT id);
    // At most 150 characters are kept.
    void SetText(const CString& text);
    void Close();
    const CString& GetText() const { return m_text; }

private:
    const CWaitCursor m_waitCursor;
    QLabel* m_label;
    CString m_text;
};
