/*
 * Turns the field interfaces' calls into calls on Qt widgets, converting between CString and
 * QString on the way. The views don't own their widgets. Text and check views pass values straight
 * through, while the choice view finds its entries by text, so a list has to be filled before a
 * text can be set in it.
 */
#include "CQtWizardFields.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QVariant>

#include "WizardQt.h"

CQtTextField::CQtTextField(QWidget* widget) : m_widget(widget) {}

CString CQtTextField::GetText() const {
    // Going through the property lets one class serve labels and edits alike; a widget without a
    // "text" property reads as empty.
    return m_widget ? ToCString(m_widget->property("text").toString()) : CString();
}

void CQtTextField::SetText(const CString& text) {
    if (m_widget) m_widget->setProperty("text", ToQString(text));
}

bool CQtTextField::IsEnabled() const { return m_widget && m_widget->isEnabled(); }

void CQtTextField::SetEnabled(bool enabled) {
    if (m_widget) m_widget->setEnabled(enabled);
}

CQtChoiceField::CQtChoiceField(QComboBox* list, Order order) : m_list(list), m_order(order) {}

CString CQtChoiceField::GetText() const { return m_list ? ToCString(m_list->currentText()) : CString(); }

// A drop-down list shows only its entries: setting a text selects the entry.
void CQtChoiceField::SetText(const CString& text) { SelectString(text); }

bool CQtChoiceField::IsEnabled() const { return m_list && m_list->isEnabled(); }

void CQtChoiceField::SetEnabled(bool enabled) {
    if (m_list) m_list->setEnabled(enabled);
}

void CQtChoiceField::ResetContent() {
    if (m_list) m_list->clear();
}

void CQtChoiceField::AddString(const CString& text) {
    if (!m_list) return;
    const QString entry = ToQString(text);
    int at = m_list->count();
    // The new entry goes before the first one that sorts after it: "Beta" added to "Alpha",
    // "Gamma" stops at index 1. Entries that compare equal stay in the order they were added, and
    // with no larger entry the new one goes last.
    if (m_order == Order::Sorted)
        for (int i = 0; i < m_list->count(); ++i)
            if (QString::compare(entry, m_list->itemText(i), Qt::CaseInsensitive) < 0) {
                at = i;
                break;
            }
    m_list->insertItem(at, entry);
}

int CQtChoiceField::GetCount() const { return m_list ? m_list->count() : 0; }

CString CQtChoiceField::GetEntry(int index) const {
    return m_list && index >= 0 && index < m_list->count() ? ToCString(m_list->itemText(index)) : CString();
}

int CQtChoiceField::SelectString(const CString& text) {
    if (!m_list) return -1;
    // With duplicates the first match wins. Without a match the index is -1, which the next call
    // applies too, so an unknown text clears the previous selection instead of keeping it.
    const int index = m_list->findText(ToQString(text), Qt::MatchFixedString);   // whole text, any case
    m_list->setCurrentIndex(index);
    return index;
}

void CQtChoiceField::SelectNone() {
    if (m_list) m_list->setCurrentIndex(-1);
}

CQtCheckField::CQtCheckField(QAbstractButton* box) : m_box(box) {}

CString CQtCheckField::GetText() const { return m_box ? ToCString(m_box->text()) : CString(); }

void CQtCheckField::SetText(const CString& text) {
    if (m_box) m_box->setText(ToQString(text));
}

bool CQtCheckField::IsEnabled() const { return m_box && m_box->isEnabled(); }

void CQtCheckField::SetEnabled(bool enabled) {
    if (m_box) m_box->setEnabled(enabled);
}

bool CQtCheckField::IsChecked() const { return m_box && m_box->isChecked(); }

void CQtCheckField::SetChecked(bool checked) {
    if (m_box) m_box->setChecked(checked);
}
