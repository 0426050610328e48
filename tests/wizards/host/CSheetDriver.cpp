#include "CSheetDriver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStackedWidget>

CSheetDriver::CSheetDriver(QDialog* sheet) : m_sheet(sheet) {}

bool CSheetDriver::IsOpen() const { return m_sheet && m_sheet->isVisible(); }

QString CSheetDriver::Caption() const { return m_sheet ? m_sheet->windowTitle() : QString(); }

int CSheetDriver::ActivePage() const {
    auto* pages = m_sheet ? m_sheet->findChild<QStackedWidget*>("pageArea") : nullptr;
    return pages ? pages->currentIndex() : -1;
}

QWidget* CSheetDriver::Page() const {
    auto* pages = m_sheet ? m_sheet->findChild<QStackedWidget*>("pageArea") : nullptr;
    return pages ? pages->currentWidget() : nullptr;
}

QWidget* CSheetDriver::Find(const char* name) const {
    QWidget* page = IsOpen() ? Page() : nullptr;
    return page ? page->findChild<QWidget*>(name) : nullptr;
}

bool CSheetDriver::Press(const char* name) {
    auto* button = qobject_cast<QAbstractButton*>(Find(name));
    if (!button || !button->isEnabled()) return false;
    button->click();
    return true;
}

bool CSheetDriver::SetChecked(const char* name, bool checked) {
    auto* box = qobject_cast<QAbstractButton*>(Find(name));
    if (!box || !box->isEnabled()) return false;
    if (box->isChecked() != checked) box->click();
    return true;
}

bool CSheetDriver::Type(const char* name, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(Find(name));
    if (!edit || !edit->isEnabled()) return false;
    edit->setText(text);
    return true;
}

bool CSheetDriver::Choose(const char* name, const QString& entry) {
    auto* list = qobject_cast<QComboBox*>(Find(name));
    if (!list || !list->isEnabled()) return false;
    const int index = list->findText(entry, Qt::MatchExactly);
    if (index < 0) return false;
    list->setCurrentIndex(index);
    // A user's choice also tells the page, as a click in the list does.
    emit list->activated(index);
    emit list->textActivated(entry);
    return true;
}

QString CSheetDriver::Text(const char* name) const {
    QWidget* widget = Find(name);
    if (auto* list = qobject_cast<QComboBox*>(widget)) return list->currentText();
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
    QStringList entries;
    if (auto* list = qobject_cast<QComboBox*>(Find(name)))
        for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
    return entries;
}

bool CSheetDriver::Grab(const QString& file) const { return m_sheet && m_sheet->grab().save(file, "PNG"); }
