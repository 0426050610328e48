#pragma once
// The sheet's window: the caption and a page area that shows one page window at a
// time. Each page carries its own buttons, so the window has none; closing it
// (Escape, the window's close button) runs the cancel the sheet gives it.
#include <functional>

#include <QDialog>
#include <QPointer>
#include <vector>

#include "CString.h"

class QPushButton;
class QStackedWidget;

class CSheetWindow : public QDialog {
public:
    CSheetWindow(std::function<void()> cancel, const CString& caption);

    QWidget* PageArea() const;
    void AddPage(QWidget* page);
    void ShowPage(int index);
    // Widens the window where the page, once read, needs more room than it has
    // (its rows named as the drive names them), so that nothing of it is cut.
    void FitPage(int index);
    // Puts the keyboard on the page's first control that takes it (its default
    // button when none does), unless it is on such a control already: the page's
    // other buttons never take it by themselves, so Enter goes on with Next.
    void FocusPage(int index);
    void SetCaption(const CString& caption);

protected:
    void reject() override;

private:
    static QPushButton* DefaultButtonOf(QWidget* page);

    const std::function<void()> m_cancel;
    QStackedWidget* m_pages;
    // Each page's default button (Next, Proceed on the start page) by page
    // index: the dialog has one default button, that of the page on show.
    std::vector<QPointer<QPushButton>> m_defaults;
};
