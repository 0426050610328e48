/*
 * Runs the state sheet as a modal dialog over a stack of page widgets. DoModal opens the sheet on
 * a local dialog and closes it again before that dialog is destroyed, so the pages drop their
 * views in time.
 */
#include "CSPSheetWindow.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include "CPageSPStateWidget.h"
#include "DialogHelp.h"
#include "QtText.h"

CSPSheetWindow::CSPSheetWindow(CSPSheet& sheet, QWidget* parent)
    : QDialog(parent), m_sheet(sheet), m_stack(new QStackedWidget(this)),
      m_pages(static_cast<std::size_t>(sheet.GetPageCount()), nullptr) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_stack);
    setWindowTitle(ToQString(sheet.GetTitle()));
    DialogHelp::AttachHelpKey(*this, CPageSPState::kTemplateId);
}

int CSPSheetWindow::DoModal(CSPSheet& sheet, QWidget* parent) {
    if (sheet.GetPageCount() == 0) return 0;
    CSPSheetWindow window(sheet, parent);
    sheet.Open(window);
    const int result = window.exec();
    sheet.Close();
    return result;
}

ISPStatePageView* CSPSheetWindow::PageView(int index) {
    CPageSPState* page = m_sheet.GetPage(index);
    if (!page) return nullptr;
    // A reference to the slot, so the widget made below is kept for the next call. The vector is
    // sized once from the page count, and a page added to the sheet later would make at() throw.
    CPageSPStateWidget*& widget = m_pages.at(static_cast<std::size_t>(index));
    if (!widget) {
        widget = new CPageSPStateWidget(*page, m_stack);
        m_stack->addWidget(widget);
    }
    return widget;
}

void CSPSheetWindow::ShowPage(int index) {
    if (CPageSPStateWidget* widget = PageWidget(index)) m_stack->setCurrentWidget(widget);
}

void CSPSheetWindow::SetTitle(const CString& title) { setWindowTitle(ToQString(title)); }

CPageSPStateWidget* CSPSheetWindow::PageWidget(int index) const {
    return index >= 0 && index < static_cast<int>(m_pages.size()) ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

CPageSPStateWidget* CSPSheetWindow::CurrentPage() const {
    // The cast holds because PageView is the one place that adds to the stack.
    return static_cast<CPageSPStateWidget*>(m_stack->currentWidget());
}

void CSPSheetWindow::done(int result) {
    // Must come before the base call: the page still has its view and parameters here, as the
    // sheet is closed only after exec returns.
    if (CPageSPStateWidget* page = CurrentPage()) page->CommitFocused();
    QDialog::done(result);
}
