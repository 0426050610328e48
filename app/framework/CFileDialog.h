#pragma once
// The program's file dialog: Qt's own dialog (never the desktop's), which shows
// dates and sizes in the program's language (the default locale, not the
// system's) and widens its list's columns to their headings and texts.
#include <QFileDialog>

class CFileDialog : public QFileDialog {
    Q_OBJECT
public:
    CFileDialog(QWidget* parent, const QString& caption, const QString& directory, const QString& filter);

    // The list's detail view (name, size, type, date).
    class QTreeView* DetailView() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FitColumns();
};
