/*
 * Runs the wizard as one modal dialog. ShowNextPage asks the sequence for a page, Show joins it to
 * a window built from its template, and the window's end code comes back to OnPageEnd, which
 * advances the sequence and shows the next page within the same call. The window's handlers keep a
 * raw pointer to the page, so page and window have to be parted before either goes. Finish is the
 * common way out, for a normal end as for a failure.
 */
#include "CKolmarSheet.h"

#include <exception>

#include <QStackedWidget>
#include <QVBoxLayout>

#include "CDialogWindow.h"
#include "CInputHold.h"
#include "CPageSequence.h"
#include "CWizDlg.h"
#include "CWizardStringTable.h"
#include "IWizardPrompt.h"
#include "WizardQt.h"

namespace pvn::kolmar {

namespace {
constexpr UINT kDialogNotAvailableText = 1062;
} // namespace

CKolmarSheet::CKolmarSheet(CPageSequence& sequence, const CPageServices& services, PageObserver observer)
    : m_sequence(sequence), m_services(services), m_observer(std::move(observer)), m_pages(new QStackedWidget(this)) {
    setObjectName("wizardSheet");
    m_pages->setObjectName("pageArea");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_pages);
}

// The page window is a child widget, which the QDialog base deletes only after m_page and m_ended
// are destroyed. It is detached first because its handlers point into those pages.
CKolmarSheet::~CKolmarSheet() {
    if (m_window) m_window->Detach();
    if (m_observer) m_observer(nullptr);
}

bool CKolmarSheet::Run() {
    Guard([this] { ShowNextPage(); });
    // The first page is made before the event loop starts. If that already ended the run, exec
    // must be skipped, since nothing would be left to close the dialog.
    if (!m_finished) {
        m_running = true;
        exec();
        m_running = false;
    }
    return !m_failed;
}

void CKolmarSheet::ShowNextPage() {
    // MakePage may return no page and set the state to kEnded, as for an unknown speed feedback.
    // The loop then stops and the run ends without a failure.
    while (m_sequence.State() != CPageSequence::kEnded) {
        bool unknownState = false;
        std::unique_ptr<CWizDlg> page = m_sequence.MakePage(unknownState);
        if (unknownState) {
            m_services.prompt.Show(m_services.texts.LoadString(kDialogNotAvailableText), m_services.caption,
                                   pvn::MB_OK | pvn::MB_ICONERROR, this);
            Finish(true);
            return;
        }
        if (page) {
            Show(std::move(page));
            return;
        }
    }
    Finish(false);
}

void CKolmarSheet::Show(std::unique_ptr<CWizDlg> page) {
    auto* window = new CDialogWindow(page->Template(), m_services.texts, m_pages);
    CWizDlg* shown = page.get();
    window->SetHandlers({
        [this, shown](int id) {
            // Next, Back and Apply work with the drive: the sheet is held until the
            // page that follows (or this one again) is read.
            std::unique_ptr<CInputHold> hold;
            if (id == kIdOk || id == kIdBack || id == kIdApply) hold = std::make_unique<CInputHold>(this, m_pages);
            // Commands can nest, so the outer hold is put back afterwards. Guard swallows
            // exceptions, so m_hold is restored on that path too and does not point to a destroyed
            // hold.
            CInputHold* const outer = m_hold;
            if (hold) m_hold = hold.get();
            Guard([shown, id] { shown->OnCommand(id); });
            m_hold = outer;
        },
        [this, shown](int code, int position, int id) { Guard([=] { shown->OnHScroll(code, position, id); }); },
        [this, shown] { Guard([shown] { shown->OnTimer(); }); },
        [this](int code) { Guard([this, code] { OnPageEnd(code); }); },
    });
    m_page = std::move(page);
    m_window = window;
    shown->Attach(window);
    m_pages->addWidget(window);
    m_pages->setCurrentWidget(window);
    setWindowTitle(ToQString(shown->Title()));
    // The new page is on show, grey while held, before it reads the drive.
    if (m_hold) m_hold->Repaint();
    // The observer hears of the page before OnInitDialog, so the page already counts as on show
    // while it initialises.
    if (m_observer) m_observer(shown);
    shown->OnInitDialog();
}

void CKolmarSheet::OnPageEnd(int code) {
    if (!m_page) return;
    if (m_observer) m_observer(nullptr);
    m_page->DestroyWindow();
    m_page->Attach(nullptr);
    if (m_window) {
        m_window->Detach();
        m_pages->removeWidget(m_window);
        m_window->hide();
        // This call can come from one of the window's own handlers, so deletion waits for the
        // event loop.
        m_window->deleteLater();
    }
    // The page's own handler is still on the stack: it goes with the next change.
    m_ended = std::move(m_page);
    m_sequence.PageEnded(code);
    ShowNextPage();
}

void CKolmarSheet::reject() {
    // Not while a page command works with the drive (see CInputHold).
    if (CInputHold::IsHeld(this)) return;
    if (m_page) Guard([this] { m_page->OnCancel(); });
    else Finish(false);
}

// Guards nest when a command ends its page: the innermost one catches. Once the run is finished,
// later events are dropped here.
void CKolmarSheet::Guard(const std::function<void()>& action) {
    if (m_finished) return;
    try {
        action();
    } catch (const std::exception&) {
        Finish(true);
    } catch (...) {
        Finish(true);
    }
}

void CKolmarSheet::Finish(bool failed) {
    // A failure sticks: an action that throws after the run has finished still turns the result of
    // Run to false.
    m_failed = m_failed || failed;
    if (m_finished) return;
    m_finished = true;
    if (m_window) m_window->Detach();
    if (m_running) done(0);
}

} // namespace pvn::kolmar
