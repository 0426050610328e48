#pragma once
// The About box: the program's icon, name and version.
#include <QDialog>

class QLabel;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    // The version line: text 161 and " Unicode".
    static QString VersionText();
};
