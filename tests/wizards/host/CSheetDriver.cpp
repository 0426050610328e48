#include "CSheetDriver.h"

#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStackedWidget>
#include <QTimer>

CSheetDriver::CSheetDriver(QDialog* sheet) : m_sheet(sheet) {}

bool CSheetDriver::IsOpen() const { return m_sheet && m_sheet->isVisible(); }

QString CSheetDriver::Caption() const { return m_sheet ? m_sheet->windowTitle() : QString(); }

int CSheetDriver::ActivePage() const {
    auto* pages = m_sheet ? m_sheet->findChild<QStackedWidget*>("pageArea") : nullptr;
    return pages ? pages->currentIndex() : -1;
}

// A dialog without pages is its own page.
QWidget* CSheetDriver::Page() const {
    if (!m_sheet) return nullptr;
    auto* pages = m_sheet->findChild<QStackedWidget*>("pageArea");
    return pages ? pages->currentWidget() : m_sheet.data();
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
    emit list->activated(index);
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

void CSheetDriver::OnDialog(const char* objectName, std::function<void(CSheetDriver&)> script) {
    constexpr int kAttempts = 200;
    auto* watch = new QTimer(qApp);
    auto attempts = std::make_shared<int>(0);
    const QString name = objectName;
    QObject::connect(watch, &QTimer::timeout, watch, [watch, attempts, name, script = std::move(script)] {
        QDialog* dialog = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == name && window->isVisible()) dialog = qobject_cast<QDialog*>(window);
        if (!dialog && ++*attempts < kAttempts) return;
        watch->stop();
        watch->deleteLater();
        if (!dialog) return;
        CSheetDriver hands(dialog);
        script(hands);
        if (hands.IsOpen()) dialog->reject();
    });
    watch->start(0);
}
