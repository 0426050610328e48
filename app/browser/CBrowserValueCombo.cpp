#include "CBrowserValueCombo.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "BrowserLazyTree.h"
#include "CEditFieldComboStyle.h"
#include "CParameter.h"
#include "CParameterTreeLock.h"
#include "QtText.h"

CBrowserValueCombo::CBrowserValueCombo(CParameter* parameter, IValueEditorOwner* owner, int row, QWidget* parent)
    : QComboBox(parent), m_parameter(parameter), m_owner(owner), m_row(row) {
    setObjectName(QStringLiteral("BrowserValueEditor"));
    setProperty("pvnControlId", kControlId);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, &CBrowserValueCombo::OnActivated);
}

CStringArray CBrowserValueCombo::OfferedEntries(const CStringArray& list) {
    CStringArray entries;
    for (const CString& entry : list)
        if (entry != kExcludedEntry) entries.push_back(entry);
    return entries;
}

bool CBrowserValueCombo::Create(const QRect& cell, const QFont& font) {
    if (!m_parameter) return false;
    m_begunOnline = m_owner && m_owner->IsEditorOnline();
    if (m_parameter->IsValueList()) {
        std::unique_ptr<CStringArray> list = browser::EnsureValueListInitialized(m_parameter, m_begunOnline);
        if (!list) return false;
        m_form = m_parameter->IsValueListAndValueParameter() ? Form::EditableDropDown : Form::DropDownList;
        setEditable(m_form == Form::EditableDropDown);
        CParameterTreeLock::Guard lock;
        const QString current = ToQString(m_parameter->GetStringValue());
        int selected = -1;
        for (const CString& entry : OfferedEntries(*list)) {
            const QString text = ToQString(entry);
            if (selected < 0 && text.compare(current, Qt::CaseInsensitive) == 0) selected = count();
            addItem(text);
        }
        setCurrentIndex(selected);
    } else {
        m_form = Form::Simple;
        setEditable(true);
        // What is typed is the value: no completion from the shown value, which
        // would turn a typed "1" into the "12" the field showed.
        setCompleter(nullptr);
        // An edit field: the drop-down button has nothing to offer.
        setStyle(CEditFieldComboStyle::Instance());
        CParameterTreeLock::Guard lock;
        addItem(ToQString(m_parameter->GetStringValue()));
        setCurrentIndex(0);
    }
    if (QLineEdit* edit = lineEdit()) edit->installEventFilter(this);
    setFont(font);
    setGeometry(cell);
    show();
    return true;
}

void CBrowserValueCombo::Activate() {
    setFocus(Qt::OtherFocusReason);
    if (!lineEdit()) return;
    // The edit field's text is selected, so that what is typed replaces it.
    if (m_form == Form::Simple)
        lineEdit()->selectAll();
    else
        lineEdit()->deselect();
}

ValueEditorState CBrowserValueCombo::State() const {
    ValueEditorState state;
    state.begunOnline = m_begunOnline;
    state.valueList = m_form != Form::Simple;
    const QString text = currentText();
    state.text = FromQString(text);
    const int index = currentIndex();
    // A text typed over the selected entry is what the editor holds now.
    if (state.valueList && index >= 0 && itemText(index) == text) {
        state.hasSelection = true;
        state.selectedText = state.text;
    }
    return state;
}

void CBrowserValueCombo::Commit() {
    m_editEnded = true;
    if (m_owner) m_owner->OnEndInPlaceEdit();
}

void CBrowserValueCombo::Cancel() {
    m_editEnded = true;
    if (m_owner) m_owner->HideEditor();
}

void CBrowserValueCombo::Step(int delta) {
    const int next = currentIndex() + delta;
    if (next >= 0 && next < count()) setCurrentIndex(next);
}

bool CBrowserValueCombo::HandleKey(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_popupOpen) return false;   // the list takes the entry first
        {
            // The commit may show a report, during which the view may let the editor go.
            QPointer<CBrowserValueCombo> self(this);
            Commit();
            // The editable list is put away whatever the commit made of it.
            if (self && m_form == Form::EditableDropDown && isVisible() && m_owner) m_owner->HideEditor();
        }
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (m_popupOpen && key == Qt::Key_Escape) return false;
        Cancel();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (m_form == Form::DropDownList) {
            Step(key == Qt::Key_Down ? 1 : -1);
            return true;
        }
        if (m_form == Form::EditableDropDown && key == Qt::Key_Down) {
            showPopup();
            return true;
        }
        return false;
    default: return false;
    }
}

void CBrowserValueCombo::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(event->key())) QComboBox::keyPressEvent(event);
    // Every key typed into the editor stays in it. One the combo passes over (a
    // modifier on its own, a key a list has no use for) would otherwise go on to
    // the view behind it, which takes it as a key of its rows: the edit would
    // end and the rows be selected or moved under the user's typing.
    event->accept();
}

bool CBrowserValueCombo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        if (HandleKey(static_cast<QKeyEvent*>(event)->key())) return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void CBrowserValueCombo::showPopup() {
    m_popupOpen = true;
    QComboBox::showPopup();
}

void CBrowserValueCombo::hidePopup() {
    QComboBox::hidePopup();
    m_popupOpen = false;
    // The entry picked in the list arrives just after the list closed: it is
    // taken as a choice made in the open list, not as a commit.
    m_popupJustClosed = true;
    QTimer::singleShot(0, this, [this] { m_popupJustClosed = false; });
}

void CBrowserValueCombo::OnActivated(int) {
    if (m_form == Form::Simple || m_popupOpen || m_popupJustClosed || m_editEnded) return;
    Commit();
}
