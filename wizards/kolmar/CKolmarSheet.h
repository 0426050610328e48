#pragma once
// The window the wizard's pages are shown in, one at a time: the caption is the
// page's title and the page area its window. It runs the page sequence: when a
// page ends, the page is closed (its timer stops, a running drive is stopped),
// the sequence picks the next state and its page comes up at once; when the
// sequence ends, so does the window's modal run. Closing the window is the
// page's Cancel. From Next, Back or Apply until the page that follows has read
// its values, the pages are grey and the user's input is dropped (CInputHold).
//
// Every event reaching a page goes through one guard: an exception ends the run
// as failed, without crossing Qt's event loop.
#include <functional>
#include <memory>

#include <QDialog>
#include <QPointer>

#include "CPageServices.h"

class CDcDrive;
class CInputHold;
class QStackedWidget;

namespace pvn::kolmar {

class CDialogWindow;
class CPageSequence;
class CWizDlg;

class CKolmarSheet : public QDialog {
public:
    // Told of the page on show (null between pages).
    using PageObserver = std::function<void(CWizDlg* page)>;

    CKolmarSheet(CPageSequence& sequence, const CPageServices& services, PageObserver observer);
    ~CKolmarSheet() override;

    // Shows the pages until the sequence ends; false when the run failed (an
    // exception, or a state that names no page, which is reported).
    bool Run();

protected:
    void reject() override;

private:
    void ShowNextPage();
    void Show(std::unique_ptr<CWizDlg> page);
    void OnPageEnd(int code);
    void Guard(const std::function<void()>& action);
    void Finish(bool failed);

    CPageSequence& m_sequence;
    const CPageServices& m_services;
    PageObserver m_observer;
    QStackedWidget* m_pages;
    std::unique_ptr<CWizDlg> m_page;
    QPointer<CDialogWindow> m_window;
    // The page that ended last, kept until its handlers have returned.
    std::unique_ptr<CWizDlg> m_ended;
    // The hold of a page command that works with the drive, while it runs.
    CInputHold* m_hold = nullptr;
    bool m_running = false;
    bool m_finished = false;
    bool m_failed = false;
};

} // namespace pvn::kolmar
