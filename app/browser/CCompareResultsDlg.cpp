#include "CCompareResultsDlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "AppTexts.h"
#include "BrowserImages.h"
#include "DialogHelp.h"
#include "QtText.h"

namespace {
constexpr UINT kCaption = 13106;
constexpr UINT kClose = 14070;
} // namespace

CCompareResultsDlg::CCompareResultsDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("CompareResults"));
    setWindowTitle(AppTexts::LoadQ(kCaption));
    setModal(false);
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
    m_close->setText(AppTexts::LoadQ(kClose));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(6, 0, 6, 6);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    resize(kNameWidth + 2 * kValueWidth + 24, 320);
    DialogHelp::AttachHelpKey(*this, kTemplateId);
}

void CCompareResultsDlg::FillList(const comparison::CompareRows& rows) {
    if (rows.empty()) return;
    const comparison::CompareRow& header = rows.front();
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({ToQString(header.name), ToQString(header.browser), ToQString(header.other)});
    m_list->header()->setDefaultAlignment(Qt::AlignLeft);
    m_list->header()->show();
    m_list->setColumnWidth(0, kNameWidth);
    m_list->setColumnWidth(1, kValueWidth);
    m_list->setColumnWidth(2, kValueWidth);
    for (std::size_t i = 1; i < rows.size(); ++i)
        new QTreeWidgetItem(m_list, {ToQString(rows[i].name), ToQString(rows[i].browser), ToQString(rows[i].other)});
}
