/*
 * Works a wizard's dialog from a test by widget name, in place of a user's hands. Names go through
 * Find, which looks only at the page now shown and at a QWizard's own buttons, so a script must
 * turn to a page before it touches what is on it. Actions return false when the widget is missing,
 * of the wrong kind or disabled, and queries then give an empty or false answer. Clicks, mouse
 * events and keys are delivered at once, so their effects, even a closed sheet, are there when the
 * call returns. OnDialog does the same for a dialog that opens later.
 */
#include "CSheetDriver.h"

#include <memory>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QStackedWidget>
#include <QTimer>
#include <QWizard>

#include <cstring>

namespace {
// The QWizard's own button a name stands for, null for other names.
QAbstractButton* WizardButton(QWizard* wizard, const char* name) {
    // QWizard creates these buttons itself and outside its pages, so they are reached through its
    // button roles and not by a search for object names.
    static const struct {
        const char* name;
        QWizard::WizardButton which;
    } kButtons[] = {{"backButton", QWizard::BackButton},
                    {"nextButton", QWizard::NextButton},
                    {"finishButton", QWizard::FinishButton},
                    {"cancelButton", QWizard::CancelButton}};
    for (const auto& button : kButtons)
        if (std::strcmp(button.name, name) == 0) return wizard->button(button.which);
    return nullptr;
}

// The first top-level row whose first column satisfies the test; invalid when none.
template <class Test>
QModelIndex FindRow(QAbstractItemView* view, Test test) {
    // A null view is allowed, so callers can pass the result of a failed cast and check only the
    // returned index.
    QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model) return {};
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (test(index.data().toString())) return index;
    }
    return {};
}
} // namespace

CSheetDriver::CSheetDriver(QDialog* sheet) : m_sheet(sheet) {}

bool CSheetDriver::IsOpen() const { return m_sheet && m_sheet->isVisible(); }

QString CSheetDriver::Caption() const { return m_sheet ? m_sheet->windowTitle() : QString(); }

// Gives a position, not a page id: with page ids 10, 20 and 30 and page 20 shown, the answer is 1.
// A dialog without pages gives -1, although Page() then returns the dialog itself.
int CSheetDriver::ActivePage() const {
    if (auto* wizard = qobject_cast<QWizard*>(m_sheet.data())) return wizard->pageIds().indexOf(wizard->currentId());
    auto* pages = m_sheet ? m_sheet->findChild<QStackedWidget*>("pageArea") : nullptr;
    return pages ? pages->currentIndex() : -1;
}

// A dialog without pages is its own page.
QWidget* CSheetDriver::Page() const {
    if (!m_sheet) return nullptr;
    if (auto* wizard = qobject_cast<QWizard*>(m_sheet.data())) return wizard->currentPage();
    auto* pages = m_sheet->findChild<QStackedWidget*>("pageArea");
    return pages ? pages->currentWidget() : m_sheet.data();
}

// A QWizard button that is hidden counts as missing, and the search does not go on to the page for
// it. Widgets on the page are found even while hidden. A closed sheet finds nothing.
QWidget* CSheetDriver::Find(const char* name) const {
    if (auto* wizard = qobject_cast<QWizard*>(m_sheet.data()); wizard && IsOpen()) {
        if (QAbstractButton* button = WizardButton(wizard, name)) return button->isVisible() ? button : nullptr;
    }
    QWidget* page = IsOpen() ? Page() : nullptr;
    return page ? page->findChild<QWidget*>(name) : nullptr;
}

// True means that the button was clicked, not that the page accepted it. The click runs its
// handlers before it returns, so a modal box it opens must be answered from a timer or hook set up
// beforehand.
bool CSheetDriver::Press(const char* name) {
    auto* button = qobject_cast<QAbstractButton*>(Find(name));
    if (!button || !button->isEnabled()) return false;
    button->click();
    return true;
}

bool CSheetDriver::SetChecked(const char* name, bool checked) {
    auto* box = qobject_cast<QAbstractButton*>(Find(name));
    if (!box || !box->isEnabled()) return false;
    // A click, unlike setChecked, also emits the clicked signal the page may listen to. A button
    // already in the wanted state is left alone, since a click would toggle it.
    if (box->isChecked() != checked) box->click();
    return true;
}

// Replaces the whole text instead of typing key by key; on a line edit this emits textChanged but
// not textEdited. A combo box that is not editable fails the second cast and gives false.
bool CSheetDriver::Type(const char* name, const QString& text) {
    if (auto* box = qobject_cast<QComboBox*>(Find(name)); box && box->isEditable()) {
        if (!box->isEnabled()) return false;
        box->setEditText(text);
        return true;
    }
    auto* edit = qobject_cast<QLineEdit*>(Find(name));
    if (!edit || !edit->isEnabled()) return false;
    edit->setText(text);
    return true;
}

bool CSheetDriver::Choose(const char* name, const QString& entry) {
    if (auto* view = qobject_cast<QAbstractItemView*>(Find(name))) {
        const QModelIndex index = FindRow(view, [&entry](const QString& text) { return text == entry; });
        if (!view->isEnabled() || !index.isValid()) return false;
        // The whole row is selected, and any earlier selection dropped, because Text() reads the
        // choice through selectedRows(), which leaves out rows selected only in part.
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return true;
    }
    auto* list = qobject_cast<QComboBox*>(Find(name));
    if (!list || !list->isEnabled()) return false;
    const int index = list->findText(entry, Qt::MatchExactly);
    if (index < 0) return false;
    // This signals a change only if the index differs; the two signals below go out even when the
    // entry was already current.
    list->setCurrentIndex(index);
    // A user's choice also tells the page, as a click in the list does.
    emit list->activated(index);
    emit list->textActivated(entry);
    return true;
}

QString CSheetDriver::Text(const char* name) const {
    QWidget* widget = Find(name);
    if (auto* list = qobject_cast<QComboBox*>(widget)) return list->currentText();
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        const QModelIndexList chosen = view->selectionModel() ? view->selectionModel()->selectedRows() : QModelIndexList();
        return chosen.isEmpty() ? QString() : chosen.front().data().toString();
    }
    // Reading the Qt property serves labels, buttons and line edits alike; a widget without a
    // "text" property gives an empty string.
    return widget ? widget->property("text").toString() : QString();
}

bool CSheetDriver::Exists(const char* name) const { return Find(name) != nullptr; }

bool CSheetDriver::IsEnabled(const char* name) const {
    QWidget* widget = Find(name);
    return widget && widget->isEnabled();
}

bool CSheetDriver::IsChecked(const char* name) const {
    auto* box = qobject_cast<QAbstractButton*>(Find(name));
    return box && box->isChecked();
}

QStringList CSheetDriver::Entries(const char* name) const {
    if (qobject_cast<QAbstractItemView*>(Find(name))) return Column(name, 0);
    QStringList entries;
    if (auto* list = qobject_cast<QComboBox*>(Find(name)))
        for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
    return entries;
}

// Lists the visible labels and buttons on the page that are narrower than their text needs, each
// as "objectName: text". A button 80 pixels wide whose size hint is 95 is listed.
QStringList CSheetDriver::CutTexts() const {
    QStringList cut;
    QWidget* page = Page();
    if (!page) return cut;
    // Lets pending layout work finish first, as widths read before it may not be the final ones.
    QApplication::processEvents();
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isVisible()) continue;
        QString text;
        // Labels that wrap can be narrower than their hint without losing text, and labels with a
        // picture have no text to cut, so both are passed over.
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->wordWrap() && label->pixmap().isNull())
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
        if (text.isEmpty()) continue;
        if (widget->width() < widget->sizeHint().width()) cut << widget->objectName() + ": " + text;
    }
    return cut;
}

bool CSheetDriver::Grab(const QString& file) const { return m_sheet && m_sheet->grab().save(file, "PNG"); }

QStringList CSheetDriver::Column(const char* name, int column) const {
    QStringList texts;
    auto* view = qobject_cast<QAbstractItemView*>(Find(name));
    QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model) return texts;
    for (int row = 0; row < model->rowCount(); ++row) texts << model->index(row, column).data().toString();
    return texts;
}

bool CSheetDriver::ClickRow(const char* name, const QString& startOfRow) { return MouseOnRow(name, startOfRow, false); }

bool CSheetDriver::DoubleClickRow(const char* name, const QString& startOfRow) {
    return MouseOnRow(name, startOfRow, true);
}

// Takes the first row whose first column starts with the given text, so "12" also matches a row
// "120" that stands earlier. Choose, by contrast, wants the whole text.
bool CSheetDriver::MouseOnRow(const char* name, const QString& startOfRow, bool twice) {
    auto* view = qobject_cast<QAbstractItemView*>(Find(name));
    const QModelIndex index = FindRow(view, [&startOfRow](const QString& text) { return text.startsWith(startOfRow); });
    if (!view || !view->isEnabled() || !index.isValid()) return false;
    // Must come before the position is taken: a row scrolled out of view has its rectangle outside
    // the viewport, and the click would miss it.
    view->scrollTo(index);
    // Item views receive mouse events on their viewport, and visualRect() is given in its
    // coordinates.
    QWidget* target = view->viewport();
    const QPoint point = view->visualRect(index).center();
    const QPointF global = target->mapToGlobal(QPointF(point));
    // The held buttons are those still down after the event: the left one for a press, none for a
    // release.
    const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(point), global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    // A double click follows a full single click, as the window system sends it: press, release,
    // double click, release.
    if (twice) {
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
    return true;
}

bool CSheetDriver::KeyDown(int key) { return SendKey(QEvent::KeyPress, key); }

bool CSheetDriver::KeyUp(int key) { return SendKey(QEvent::KeyRelease, key); }

bool CSheetDriver::SendKey(int type, int key) {
    if (!IsOpen()) return false;
    // The window's focus child: the one with the focus whether or not the window
    // is active (offscreen windows need not be).
    QWidget* target = m_sheet->focusWidget();
    // With no visible focus widget the key goes to the page, from where an unhandled key travels
    // up to the dialog.
    if (!target || !target->isVisible()) target = Page();
    if (!target) return false;
    // Return and Enter carry the text a real key press has. Other keys carry none, so a letter
    // sent this way types nothing into an edit.
    const QString text = key == Qt::Key_Return || key == Qt::Key_Enter ? QString("\r") : QString();
    QKeyEvent event(static_cast<QEvent::Type>(type), key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &event);
    return true;
}

// Call this before the step that opens the dialog: a modal dialog blocks its opener, and the timer
// then runs the script from inside the dialog's own event loop.
void CSheetDriver::OnDialog(const char* objectName, std::function<void(CSheetDriver&)> script) {
    constexpr int kAttempts = 200;
    auto* watch = new QTimer(qApp);
    auto attempts = std::make_shared<int>(0);
    const QString name = objectName;
    QObject::connect(watch, &QTimer::timeout, watch, [watch, attempts, name, script = std::move(script)] {
        QDialog* dialog = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == name && window->isVisible()) dialog = qobject_cast<QDialog*>(window);
        // Waits for a later timeout until the dialog shows. The 200th miss ends the watch without
        // running the script, so a test must check for itself that the script ran.
        if (!dialog && ++*attempts < kAttempts) return;
        // Stopped before the script runs: the script may start an event loop of its own, and a
        // live timer would then enter it a second time. Deletion waits, as this is the timer's own
        // handler.
        watch->stop();
        watch->deleteLater();
        if (!dialog) return;
        CSheetDriver hands(dialog);
        script(hands);
        // A dialog the script leaves open is rejected, so that the blocked opener returns and the
        // test does not hang.
        if (hands.IsOpen()) dialog->reject();
    });
    // An interval of 0 fires whenever the event loop has handled its waiting events, so attempts
    // count loop rounds and not a span of time.
    watch->start(0);
}
