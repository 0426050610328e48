#pragma once
// The state sheet's dialog: the pages' windows one above the other, of which the
// active page's shows. Its title is the sheet's. A field that still has the focus
// when the dialog closes (Close, Esc, the close box) hands its value over first.
#include <QDialog>
#include <vector>

#include "CSPSheet.h"

class CPageSPStateWidget;
class QStackedWidget;

class CSPSheetWindow : public QDialog, public ISPSheetWindow {
public:
    CSPSheetWindow(CSPSheet& sheet, QWidget* parent = nullptr);

    // Runs the sheet in a dialog of its own until it is closed; 0 for a sheet
    // without pages.
    static int DoModal(CSPSheet& sheet, QWidget* parent);

    ISPStatePageView* PageView(int index) override;
    void ShowPage(int index) override;
    void SetTitle(const CString& title) override;
    void End(int result) override { done(result); }

    // The window of the page; null while it has not been made.
    CPageSPStateWidget* PageWidget(int index) const;
    CPageSPStateWidget* CurrentPage() const;

    void done(int result) override;

private:
    CSPSheet& m_sheet;
    QStackedWidget* m_stack;
    std::vector<CPageSPStateWidget*> m_pages;
};
