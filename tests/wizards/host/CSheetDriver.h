#pragma once
// A test's hands on a running wizard sheet: reads and works the controls of the
// page on show by their object names, as a user would (a disabled control does
// not react), and pictures the window. The same hands work a dialog the wizard
// opens over the sheet: its controls are those of the dialog itself.
#include <functional>

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

class CSheetDriver {
public:
    explicit CSheetDriver(QDialog* sheet);

    bool IsOpen() const;
    QDialog* Sheet() const { return m_sheet; }
    QString Caption() const;
    // The index of the page on show, -1 without a sheet.
    int ActivePage() const;
    QWidget* Page() const;

    // Each returns false when the page on show has no such control or it is disabled.
    bool Press(const char* name);
    bool SetChecked(const char* name, bool checked = true);
    bool Type(const char* name, const QString& text);
    // Picks the entry as a user does: the list tells of the choice even when the
    // entry was already shown.
    bool Choose(const char* name, const QString& entry);
    // Works the dialog of that object name with the script once it is on show:
    // for a modal dialog that the script's next action opens. A dialog the script
    // leaves open is closed (rejected); without one coming up nothing runs.
    static void OnDialog(const char* objectName, std::function<void(CSheetDriver&)> script);

    QString Text(const char* name) const;   // caption, content or shown entry
    bool Exists(const char* name) const;
    bool IsEnabled(const char* name) const;
    bool IsChecked(const char* name) const;
    QStringList Entries(const char* name) const;
    // The whole sheet as a PNG file.
    bool Grab(const QString& file) const;

private:
    QWidget* Find(const char* name) const;

    QPointer<QDialog> m_sheet;
};
