#pragma once
// The modal "Maintenance required" dialog (template 178): which maintenance
// counter expired and its value; OK resets the counter, Cancel postpones it.
#include <QDialog>

#include "CString.h"

class QLabel;

class CMaintenanceRequiredDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMaintenanceRequiredDlg(QWidget* parent = nullptr);
    // The text (control 1159) before DoModal.
    void SetText(const CString& text);
    int DoModal();
    QString Text() const;

private:
    QLabel* m_text;
};
