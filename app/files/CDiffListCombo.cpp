/*
 * Edits one parameter value in place over a list cell. Create fills the combo from the parameter
 * and shows it, and Activate gives it the focus. Enter, Escape, a picked entry or a lost focus all
 * run into End, which tells the listener whether to discard. The listener, not this class, applies
 * the value and disposes of the editor.
 */
#include "CDiffListCombo.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "CParameter.h"
#include "IDiffEditListener.h"
#include "QtText.h"

namespace {
const wchar_t* const kExcluded = L"#excl#";

bool IsKey(const QKeyEvent* event, Qt::Key key) { return event->key() == key; }
} // namespace

CDiffListCombo::CDiffListCombo(IDiffEditListener* listener, CParameter* parameter, QAbstractItemView* list)
    : QComboBox(list ? list->viewport() : nullptr), m_listener(listener), m_list(list), m_parameter(parameter) {
    setObjectName(QStringLiteral("DiffListCombo"));
    setProperty("controlId", kControlId);
    hide();
}

void CDiffListCombo::SetCell(int row, int column) {
    m_row = row;
    m_column = column;
}

bool CDiffListCombo::Create(const QRect& cell) {
    if (!m_parameter) return false;
    const CString current = m_parameter->GetStringValue();
    if (m_parameter->IsValueList()) {
        const std::unique_ptr<CStringArray> entries = m_parameter->GetValueList();
        if (!entries) return false;
        setEditable(m_parameter->IsValueListAndValueParameter());
        int selected = -1;
        for (const CString& entry : *entries) {
            if (entry == kExcluded) continue;
            // count() is taken before addItem, so it is the entry's place in the combo, without
            // the excluded ones: in "Off", "#excl#", "On" a current "on" selects 1, not 2.
            if (selected < 0 && entry.CompareNoCase(current) == 0) selected = count();
            addItem(ToQString(entry));
        }
        // No match leaves -1, which the dialog reads as nothing picked when the combo takes no
        // typed number.
        setCurrentIndex(selected);
        if (selected < 0 && isEditable()) setEditText(ToQString(current));
        // Picking an entry from the dropped list takes it at once.
        connect(this, &QComboBox::activated, this, [this] { End(false); });
    } else {
        setEditable(true);
        addItem(ToQString(current));
        setCurrentIndex(0);
    }
    if (QLineEdit* edit = lineEdit()) edit->installEventFilter(this);
    setGeometry(cell);
    show();
    return true;
}

void CDiffListCombo::Activate() {
    setFocus(Qt::OtherFocusReason);
    if (QLineEdit* edit = lineEdit()) {
        if (m_parameter && m_parameter->IsValueList()) edit->deselect();
        else edit->selectAll();
    }
    raise();
}

void CDiffListCombo::LeaveForList() {
    hide();
    if (m_list) {
        m_list->activateWindow();
        m_list->setFocus(Qt::OtherFocusReason);
    }
}

// m_ending is never reset, so the listener hears of one end for each editor. A box opened while
// the value is applied takes the focus, and that loss must not end the edit again as a discard.
void CDiffListCombo::End(bool discard) {
    if (m_ending || !m_listener) return;
    m_ending = true;
    m_listener->EndEdit(discard);
}

bool CDiffListCombo::eventFilter(QObject* watched, QEvent* event) {
    // The edit field of an editable combo hands its keys to the combo's rules.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsKey(key, Qt::Key_Return) || IsKey(key, Qt::Key_Enter) || IsKey(key, Qt::Key_Escape)) {
            keyPressEvent(key);
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) focusOutEvent(static_cast<QFocusEvent*>(event));
    return QComboBox::eventFilter(watched, event);
}

void CDiffListCombo::keyPressEvent(QKeyEvent* event) {
    if (IsKey(event, Qt::Key_Return) || IsKey(event, Qt::Key_Enter)) {
        End(false);
        return;
    }
    if (IsKey(event, Qt::Key_Escape)) {
        End(true);
        return;
    }
    // An editable combo needs these keys to move its text cursor.
    if ((IsKey(event, Qt::Key_Left) || IsKey(event, Qt::Key_Right)) && !isEditable()) {
        LeaveForList();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CDiffListCombo::focusOutEvent(QFocusEvent* event) {
    // Its own drop-down list takes the focus for a while; anything else drops the edit.
    const bool toOwnPart = event->reason() == Qt::PopupFocusReason || (view() && view()->isVisible()) ||
                           (QWidget::focusWidget() && isAncestorOf(QWidget::focusWidget()));
    // A hidden editor does not end here: LeaveForList hides it before moving the focus, which
    // keeps the edit open.
    if (!toOwnPart && isVisible()) End(true);
    QComboBox::focusOutEvent(event);
}
