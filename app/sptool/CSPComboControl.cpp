#include "CSPComboControl.h"

#include <QLineEdit>

#include "QtText.h"

bool CSPComboControl::HasWindow() const { return !m_combo.isNull(); }

CString CSPComboControl::GetText() const {
    if (!m_combo) return CString();
    return FromQString(m_combo->isEditable() ? m_combo->lineEdit()->text() : m_combo->currentText());
}

void CSPComboControl::SetText(const CString& text) {
    if (m_combo && m_combo->isEditable()) m_combo->setEditText(ToQString(text));
}

void CSPComboControl::Enable(bool enable) {
    if (m_combo) m_combo->setEnabled(enable);
}

bool CSPComboControl::IsEnabled() const { return m_combo && m_combo->isEnabled(); }

void CSPComboControl::ResetContent() {
    if (m_combo) m_combo->clear();
}

void CSPComboControl::AddString(const CString& text) {
    if (m_combo) m_combo->addItem(ToQString(text));
}

int CSPComboControl::GetCount() const { return m_combo ? m_combo->count() : 0; }

CString CSPComboControl::GetLBText(int index) const {
    return m_combo ? FromQString(m_combo->itemText(index)) : CString();
}

int CSPComboControl::GetCurSel() const {
    if (!m_combo) return -1;
    if (!m_combo->isEditable()) return m_combo->currentIndex();
    // Typing into the edit field leaves Qt's current entry as it was; what the combo
    // stands for is the entry with the typed text, or none (a free value).
    const QString typed = m_combo->lineEdit()->text();
    const int current = m_combo->currentIndex();
    if (current >= 0 && m_combo->itemText(current) == typed) return current;
    return m_combo->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void CSPComboControl::SetCurSel(int index) {
    if (m_combo) m_combo->setCurrentIndex(index);
}

void CSPComboControl::MakeEditable() {
    if (!m_combo || m_combo->isEditable()) return;
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);   // a typed value is a value, not a new entry
}
