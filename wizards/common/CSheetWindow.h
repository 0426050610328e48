#pragma once
// The sheet's window: the caption and a page area that shows one page window at a
// time. Each page carries its own buttons, so the window has none; closing it is
// Cancel.
#include <QDialog>

#include "CString.h"

class CWizardSheet;
class QStackedWidget;

class CSheetWindow : public QDialog {
public:
    CSheetWindow(CWizardSheet& sheet, const CString& caption);

    QWidget* PageArea() const;
    void AddPage(QWidget* page);
    void ShowPage(int index);
    void SetCaption(const CString& caption);

protected:
    void reject() override;

private:
    CWizardSheet& m_sheet;
    QStackedWidget* m_pages;
};
