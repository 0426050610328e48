/*
 * Shows the rows of a finished comparison as three columns in a modeless window. The constructor
 * leaves the list without columns and its header hidden; FillList then takes the first row as the
 * headings and makes one item of each row after it, fitting columns and window to the headings.
 * FillList adds to the list without clearing it, so a second call would put its rows below the
 * earlier ones.
 */
#include "CCompareResultsDlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "AppTexts.h"
#include "BrowserImages.h"
#include "DialogHelp.h"
#include "QtText.h"

namespace {
constexpr UINT kCompareResultsCaption = 13106;
constexpr UINT kCloseText = 14070;
// The window's width beyond its columns: frame and list borders.
constexpr int kFrameWidth = 24;
} // namespace

CCompareResultsDlg::CCompareResultsDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("CompareResults"));
    setWindowTitle(AppTexts::LoadQ(kCompareResultsCaption));
    setModal(false);
    // Indexing an empty image list would be out of range; without images the window keeps its
    // default icon.
    if (!browser::RowImages().empty()) setWindowIcon(QIcon(browser::RowImages()[browser::kSubsetParameterImage]));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("CompareResultsList"));
    m_list->setRootIsDecorated(false);
    m_list->setSortingEnabled(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setColumnCount(0);
    m_list->header()->hide();
    // Close and Escape put the window away.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_close = buttons->button(QDialogButtonBox::Close);
    m_close->setText(AppTexts::LoadQ(kCloseText));
    // QDialogButtonBox gives its Close button the reject role, so a click arrives here as
    // rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(6, 0, 6, 6);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    // The starting width is 300 + 2 * 100 + 24 = 524; FillList may widen it.
    resize(kNameWidth + 2 * kValueWidth + kFrameWidth, 320);
    DialogHelp::AttachHelpKey(*this, kTemplateId);
}

void CCompareResultsDlg::FillList(const comparison::CompareRows& rows) {
    if (rows.empty()) return;
    const comparison::CompareRow& header = rows.front();
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({ToQString(header.name), ToQString(header.browser), ToQString(header.other)});
    m_list->header()->setDefaultAlignment(Qt::AlignLeft);
    m_list->header()->show();
    // A heading longer than its column's width (the German ones) widens the
    // column to its text, and the window with it.
    const int widths[] = {kNameWidth, kValueWidth, kValueWidth};
    int total = 0;
    for (int column = 0; column < 3; ++column) {
        // The labels must be set by now, since the size hint is measured from them. If the second
        // heading needs 130, the columns take 300 + 130 + 100 = 530.
        m_list->setColumnWidth(column, std::max(widths[column], m_list->header()->sectionSizeHint(column)));
        total += m_list->columnWidth(column);
    }
    // Only ever widens: with that total of 530 the window needs 554, and a window already wider
    // stays as it is.
    if (total + kFrameWidth > width()) resize(total + kFrameWidth, height());
    // Row 0 went into the headings. Giving the list as parent appends the item and makes the list
    // its owner.
    for (std::size_t i = 1; i < rows.size(); ++i)
        new QTreeWidgetItem(m_list, {ToQString(rows[i].name), ToQString(rows[i].browser), ToQString(rows[i].other)});
}
