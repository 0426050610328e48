#pragma once
// A test's hands on a running wizard sheet: reads and works the controls of the
// page on show by their object names, as a user would (a disabled control does
// not react), and pictures the window.
//
// A plain QWizard sheet works the same way: the page on show is its current page,
// and its own buttons answer to "backButton", "nextButton", "finishButton" and
// "cancelButton" while they are shown.
//
// The same hands work a dialog the wizard opens over the sheet: its controls are
// those of the dialog itself.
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
    // A combo box's entry (whole text, letter case kept), or an item of a list
    // view (its first column); the page is told of the choice as a user's click does.
    bool Choose(const char* name, const QString& entry);
    // Clicks or double-clicks the row of a list view whose first column starts
    // with the text, with the mouse as a user would.
    bool ClickRow(const char* name, const QString& startOfRow);
    bool DoubleClickRow(const char* name, const QString& startOfRow);
    // A key pressed or released on the sheet's focus widget (the page when no
    // shown control has the focus).
    bool KeyDown(int key);
    bool KeyUp(int key);
    // Works the dialog of that object name with the script once it is on show:
    // for a modal dialog that the script's next action opens. A dialog the script
    // leaves open is closed (rejected); without one coming up nothing runs.
    static void OnDialog(const char* objectName, std::function<void(CSheetDriver&)> script);

    QString Text(const char* name) const;   // caption, content, shown entry or chosen row
    // The texts of one column of a list view, row by row as shown.
    QStringList Column(const char* name, int column) const;
    bool Exists(const char* name) const;
    bool IsEnabled(const char* name) const;
    bool IsChecked(const char* name) const;
    QStringList Entries(const char* name) const;
    // The texts of the page on show's labels and buttons that are drawn
    // narrower than their text needs (cut), each as "name: text"; empty when
    // every shown text is whole.
    QStringList CutTexts() const;
    // The whole sheet as a PNG file.
    bool Grab(const QString& file) const;

private:
    QWidget* Find(const char* name) const;
    bool MouseOnRow(const char* name, const QString& startOfRow, bool twice);
    bool SendKey(int type, int key);

    QPointer<QDialog> m_sheet;
};
