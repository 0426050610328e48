#include "CSheetWindow.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include "CWizardSheet.h"
#include "WizardConstants.h"
#include "WizardQt.h"

namespace {
// A page's room: 505 x 326 dialog units of the 8-point dialog font.
constexpr int kPageWidth = 760;
constexpr int kPageHeight = 530;
} // namespace

CSheetWindow::CSheetWindow(CWizardSheet& sheet, const CString& caption)
    : m_sheet(sheet), m_pages(new QStackedWidget(this)) {
    setObjectName("wizardSheet");
    m_pages->setObjectName("pageArea");
    m_pages->setMinimumSize(kPageWidth, kPageHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    SetCaption(caption);
}

QWidget* CSheetWindow::PageArea() const { return m_pages; }

// A page without a window of its own gets an empty one, so positions stay page
// indexes. A page that needs more than the page's room widens the room, so no
// page is shown cut.
void CSheetWindow::AddPage(QWidget* page) {
    if (page) m_pages->setMinimumSize(m_pages->minimumSize().expandedTo(page->minimumSizeHint()));
    m_pages->addWidget(page ? page : new QWidget(m_pages));
}

void CSheetWindow::ShowPage(int index) { m_pages->setCurrentIndex(index); }

void CSheetWindow::SetCaption(const CString& caption) { setWindowTitle(ToQString(caption)); }

// Escape and the window's close button end the run as Cancel does.
void CSheetWindow::reject() { m_sheet.EndWizard(WIZ_END_CANCEL); }
