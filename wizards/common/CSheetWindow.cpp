#include "CSheetWindow.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "CInputHold.h"
#include "WizardQt.h"

namespace {
// A page's room: 505 x 326 dialog units of the 8-point dialog font.
constexpr int kPageWidth = 760;
constexpr int kPageHeight = 530;
} // namespace

CSheetWindow::CSheetWindow(std::function<void()> cancel, const CString& caption)
    : m_cancel(std::move(cancel)), m_pages(new QStackedWidget(this)) {
    setObjectName("wizardSheet");
    m_pages->setObjectName("pageArea");
    m_pages->setMinimumSize(kPageWidth, kPageHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    SetCaption(caption);
}

QWidget* CSheetWindow::PageArea() const { return m_pages; }

// The button a page made its default; the dialog keeps only the last one made
// default, so it is noted while the page is added.
QPushButton* CSheetWindow::DefaultButtonOf(QWidget* page) {
    if (!page) return nullptr;
    for (QPushButton* button : page->findChildren<QPushButton*>())
        if (button->isDefault()) return button;
    return nullptr;
}

// A page without a window of its own gets an empty one, so positions stay page
// indexes. A page that needs more than the page's room widens the room, so no
// page is shown cut.
void CSheetWindow::AddPage(QWidget* page) {
    if (page) m_pages->setMinimumSize(m_pages->minimumSize().expandedTo(page->minimumSizeHint()));
    m_pages->addWidget(page ? page : new QWidget(m_pages));
    m_defaults.emplace_back(DefaultButtonOf(page));
}

// Enter presses the default button of the page on show.
void CSheetWindow::ShowPage(int index) {
    m_pages->setCurrentIndex(index);
    if (index < 0 || index >= static_cast<int>(m_defaults.size())) return;
    if (QPushButton* button = m_defaults[static_cast<std::size_t>(index)]) {
        button->setDefault(false);   // the dialog takes it as its default only on a change
        button->setDefault(true);
    }
}

namespace {
// Brings the page's layouts up to date, the innermost first: a text set since
// they were laid out (a row named by binding) counts at once, before the events
// that would do it come round.
void UpdateLayouts(QWidget* page) {
    std::vector<std::pair<int, QLayout*>> layouts;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->layout()) continue;
        int depth = 0;
        for (const QWidget* up = widget; up && up != page; up = up->parentWidget()) ++depth;
        layouts.emplace_back(depth, widget->layout());
    }
    std::stable_sort(layouts.begin(), layouts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, layout] : layouts) layout->activate();
    if (page->layout()) page->layout()->activate();
}
}   // namespace

void CSheetWindow::FitPage(int index) {
    QWidget* page = m_pages->widget(index);
    if (!page) return;
    UpdateLayouts(page);
    const QSize needed = page->minimumSizeHint();
    if (needed.width() <= m_pages->minimumWidth() && needed.height() <= m_pages->minimumHeight()) return;
    m_pages->setMinimumSize(m_pages->minimumSize().expandedTo(needed));
    if (layout()) layout()->activate();
    resize(size().expandedTo(minimumSizeHint()));
}

void CSheetWindow::FocusPage(int index) {
    QWidget* page = m_pages->widget(index);
    if (!page || index != m_pages->currentIndex()) return;
    auto takesKeys = [page](QWidget* widget) {
        return widget && page->isAncestorOf(widget) && widget->isVisible() && widget->isEnabled() &&
               (widget->focusPolicy() & Qt::TabFocus) && !qobject_cast<QPushButton*>(widget);
    };
    if (takesKeys(focusWidget())) return;
    for (QWidget* widget = page->nextInFocusChain(); widget && widget != page; widget = widget->nextInFocusChain()) {
        if (!page->isAncestorOf(widget)) continue;
        if (takesKeys(widget)) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    const auto position = static_cast<std::size_t>(index);
    if (position < m_defaults.size() && m_defaults[position]) m_defaults[position]->setFocus(Qt::OtherFocusReason);
}

void CSheetWindow::SetCaption(const CString& caption) { setWindowTitle(ToQString(caption)); }

// Escape or the close button while the sheet works with the drive do nothing:
// the user has not seen the page that comes.
void CSheetWindow::reject() {
    if (CInputHold::IsHeld(this)) return;
    if (m_cancel) m_cancel();
}
