/*
 * Lets the user pick parameters from a check tree of the source's groups into a list, then writes
 * the list back to the subset group. SetParameterSets and SetMonitorMode come first, then DoModal
 * fills the controls and runs the dialog. Rows and items carry raw pointers to objects of the
 * drive's tree, so those objects must outlive them. The list is the working copy: the subset group
 * changes only in OnOK. m_itemCount must follow the tree's contents, because OnAdd uses it to
 * bound its walk.
 */
#include "CSubsetSelectionDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <QVBoxLayout>

#include "AppTexts.h"
#include "DialogButtons.h"
#include "BrowserImages.h"
#include "BrowserLazyTree.h"
#include "BrowserRowTexts.h"
#include "CAppSettings.h"
#include "CCheckTreeCtrl.h"
#include "CCollectingGroup.h"
#include "IRunningProgram.h"
#include "CParameter.h"
#include "CParameterTreeLock.h"
#include "CSAPDriveTexts.h"
#include "CTarget.h"
#include "DialogHelp.h"
#include "QtText.h"
#include "SubsetFile.h"

namespace {
constexpr UINT kMonitorCaption = 171, kBrowserCaption = 170, kTitle = 12020, kParameterList = 12015,
               kSelectedParameters = 12016, kAddButton = 12017, kRemoveButton = 12018, kRemoveAllButton = 12019,
               kCommunicationError = 12014;
constexpr int kListColumnWidth = 200;

// Null for no item and also for an item without a stored pointer, such as the placeholder of an
// unread group.
CParameterSet* ObjectOf(const QTreeWidgetItem* item) {
    return item ? static_cast<CParameterSet*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}
CParameterSet* ObjectOf(const QListWidgetItem* item) {
    return item ? static_cast<CParameterSet*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}
} // namespace

CSubsetSelectionDlg::CSubsetSelectionDlg(CTarget* drive, QWidget* parent, CAppSettings* settings)
    : QDialog(parent), m_drive(drive), m_settings(settings) {
    if (!m_settings) {
        m_settings = IRunningProgram::Get().GetSettings();
    }
    setObjectName(QStringLiteral("SubsetSelectionDialog"));
    DialogHelp::AttachHelpKey(*this, kTemplateId);
    m_tree = new CCheckTreeCtrl(this);
    m_tree->setObjectName(QStringLiteral("SubsetTree"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("SubsetList"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setMinimumWidth(kListColumnWidth);
    const QSize icon(browser::kImageSize, browser::kImageSize);
    m_tree->setIconSize(icon);
    m_list->setIconSize(icon);

    auto* add = new QPushButton(AppTexts::LoadQ(kAddButton), this);
    auto* remove = new QPushButton(AppTexts::LoadQ(kRemoveButton), this);
    // "<<" and "All" on one line: a two-line button grows past its neighbours.
    auto* removeAll = new QPushButton(AppTexts::LoadQ(kRemoveAllButton).replace(QLatin1Char('\n'), QLatin1Char(' ')), this);
    add->setObjectName(QStringLiteral("AddButton"));
    remove->setObjectName(QStringLiteral("RemoveButton"));
    removeAll->setObjectName(QStringLiteral("RemoveAllButton"));
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {add, remove, removeAll}) buttons->addWidget(button);
    buttons->addStretch();

    QDialogButtonBox* box = DialogButtons::MakeOkCancel(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(AppTexts::LoadQ(kParameterList), this), 0, 0);
    grid->addWidget(new QLabel(AppTexts::LoadQ(kSelectedParameters), this), 0, 2);
    grid->addWidget(m_tree, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(m_list, 1, 2);
    grid->addWidget(box, 2, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    resize(560, 430);

    connect(add, &QPushButton::clicked, this, &CSubsetSelectionDlg::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CSubsetSelectionDlg::OnRemove);
    connect(removeAll, &QPushButton::clicked, this, &CSubsetSelectionDlg::OnRemoveAll);
    connect(box, &QDialogButtonBox::accepted, this, &CSubsetSelectionDlg::OnOK);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_tree, &CCheckTreeCtrl::clickedItem, this, &CSubsetSelectionDlg::OnTreeClicked);
}

CSubsetSelectionDlg::~CSubsetSelectionDlg() = default;

bool CSubsetSelectionDlg::SetParameterSets(CParameterSet* source, CCollectingGroup* subset) {
    m_source = source;
    m_subset = subset;
    return true;
}

void CSubsetSelectionDlg::SetMonitorMode(bool monitorMode) {
    m_monitorMode = monitorMode;
    // -1 means no limit. A limit of 0 is a real limit, with which OnAdd adds no row.
    m_limit = monitorMode ? (m_settings ? m_settings->GetMaxMonitoredItems() : 4) : -1;
}

CString CSubsetSelectionDlg::TreeText(CParameterSet* parameter) {
    return parameter->GetIndex() + L" " + parameter->GetName();
}

CString CSubsetSelectionDlg::ListText(CParameter* parameter) {
    // These drives get the index from GetFQParameterIndex, so a list row can read differently from
    // the tree item of the same parameter.
    if (parameter->IsSAPDrive() || parameter->IsLargeDrive())
        return parameter->GetFQParameterIndex() + L" " + parameter->GetName();
    return TreeText(parameter);
}

int CSubsetSelectionDlg::DoModal() {
    InitDialog();
    return exec() == QDialog::Accepted ? pvn::IDOK : pvn::IDCANCEL;
}

// The font goes first because the widths are measured with it, and the snapshot follows FillTree
// because it is taken from the finished items.
void CSubsetSelectionDlg::InitDialog() {
    ApplyDriveFont();
    FillList();
    FillTree();
    m_itemCount = m_tree->UpdateItemCount();
    m_tree->SaveCheckStates();
    FitListsToTexts();
    const UINT prefix = m_monitorMode && m_limit >= 1 ? kMonitorCaption : kBrowserCaption;
    setWindowTitle(AppTexts::LoadQ(prefix) + AppTexts::LoadQ(kTitle));
}

void CSubsetSelectionDlg::ApplyDriveFont() {
    CTarget* target = m_drive;
    // Without a drive the target of the source group supplies the font.
    if (!target && m_source) target = m_source->GetTarget();
    CSAPDriveTexts* texts = target ? target->GetDriveTexts() : nullptr;
    CDriveTextFont font;
    if (!texts || !texts->GetFont(font) || font.faceName.IsEmpty()) return;
    const QFont qfont(ToQString(font.faceName), font.pointSize > 0 ? font.pointSize : -1);
    m_tree->setFont(qfont);
    m_list->setFont(qfont);
}

void CSubsetSelectionDlg::FillList() {
    m_list->clear();
    if (!m_subset) return;
    CParameterTreeLock::Guard lock;
    for (std::size_t i = 0; i < m_subset->GetCount(); ++i) {
        auto* parameter = dynamic_cast<CParameter*>(m_subset->GetMember(i));
        // A member that is no CParameter gets no row, and since OnOK refills the group from the
        // rows, it would be dropped there.
        if (!parameter) continue;
        auto* row = new QListWidgetItem(browser::RowImages()[browser::kSubsetParameterImage], ToQString(ListText(parameter)));
        row->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(parameter)));
        m_list->addItem(row);
    }
}

// The callers hold the tree lock while the children are walked. New items start unchecked, and
// setting the state is also what gives them a check box.
void CSubsetSelectionDlg::AddParameterItems(QTreeWidgetItem* groupItem, CParameterSet* group) {
    const CParameterSetList* children = group->GetChildren();
    if (!children) return;
    for (const auto& child : *children) {
        auto* item = new QTreeWidgetItem(groupItem, {ToQString(TreeText(child.get()))});
        item->setIcon(0, browser::RowImages()[browser::kSubsetParameterImage]);
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(child.get())));
        CCheckTreeCtrl::SetChecked(item, false);
    }
}

void CSubsetSelectionDlg::FillTree() {
    m_tree->clear();
    if (!m_source) return;
    CParameterTreeLock::Guard lock;
    const CParameterSetList* groups = m_source->GetChildren();
    if (!groups) return;
    for (const auto& group : *groups) {
        auto* item = new QTreeWidgetItem(m_tree, {ToQString(group->GetIndex() + L"  " + group->GetName())});
        item->setIcon(0, browser::RowImages()[browser::kGroupClosed]);
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(group.get())));
        CCheckTreeCtrl::SetChecked(item, false);
        // An unread group is not fetched here; OnTreeClicked does that when the group is clicked.
        if (group->IsChildrenInitialized()) {
            AddParameterItems(item, group.get());
        } else {
            // The placeholder gives the group a child, which OnTreeClicked requires, and has no
            // stored object, so OnAdd passes over it.
            auto* placeholder = new QTreeWidgetItem(item, {AppTexts::LoadQ(kCommunicationError)});
            CCheckTreeCtrl::SetChecked(placeholder, false);
        }
    }
}

// The tree sends this after it has propagated the click, with null for a click beside the items.
// Count and snapshot are renewed at the end because replacing a placeholder shifts the positions
// of the items after it.
void CSubsetSelectionDlg::OnTreeClicked(QTreeWidgetItem* item) {
    CParameterSet* group = ObjectOf(item);
    if (item && !item->parent() && item->childCount() > 0 && group && !group->IsChildrenInitialized()) {
        // Passing true skips the offline message and goes straight to reading. On failure the
        // placeholder stays, so another click tries again.
        if (!browser::EnsureGroupInitialized(group, true)) return;
        // takeChildren hands the items over to the caller, so they must be deleted here.
        for (QTreeWidgetItem* child : item->takeChildren()) delete child;
        CParameterTreeLock::Guard lock;
        AddParameterItems(item, group);
        FitListsToTexts();
    }
    m_itemCount = m_tree->UpdateItemCount();
    m_tree->SaveCheckStates();
}

int CSubsetSelectionDlg::WidestText() const {
    const QFontMetrics treeFont(m_tree->font());
    const QFontMetrics listFont(m_list->font());
    int widest = 0;
    CParameterTreeLock::Guard lock;
    for (int row = 0; row < m_list->count(); ++row)
        widest = std::max(widest, listFont.horizontalAdvance(m_list->item(row)->text()));
    // A parameter of the tree may come into the list, where its text may be longer.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        // Each level shifts the text by one indentation: at depth 1 with 20 pixels, a text of 150
        // needs 170.
        int depth = 0;
        for (const QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent()) ++depth;
        widest = std::max(widest, treeFont.horizontalAdvance((*it)->text(0)) + depth * m_tree->indentation());
        if (auto* parameter = dynamic_cast<CParameter*>(ObjectOf(*it)))
            widest = std::max(widest, listFont.horizontalAdvance(ToQString(ListText(parameter))));
    }
    return widest;
}

void CSubsetSelectionDlg::FitListsToTexts() {
    // Room for the row's image and check box, the frame and a vertical scroll bar.
    const int extra = m_tree->iconSize().width() + 2 * style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4 * m_tree->frameWidth() + 24;
    // With a widest text of 300, an extra of 90 and an indentation of 20 the width is 410; a
    // screen 1000 wide then cuts it to 400. The cut comes last, so on a narrow screen it can go
    // below kListColumnWidth.
    int width = std::max(kListColumnWidth, WidestText() + extra + m_tree->indentation());
    // Both lists side by side, with the buttons between, stay on the screen.
    if (const QScreen* shown = screen()) width = std::min(width, shown->availableGeometry().width() * 2 / 5);
    m_tree->setMinimumWidth(width);
    m_list->setMinimumWidth(width);
    // minimumSizeHint follows the new minimum widths only once the layout is recomputed. The
    // dialog grows if needed but is not shrunk.
    if (layout()) layout()->activate();
    if (this->width() < minimumSizeHint().width()) resize(minimumSizeHint().width(), height());
}

// Duplicates are found by the shown text, ignoring case, not by the object.
bool CSubsetSelectionDlg::ListHasText(const QString& text) const {
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->text().compare(text, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Walks the tree in visit order and appends the checked parameters to the list. Boxes are cleared
// even when nothing is added: with a limit of 4, 3 rows and 2 new checked parameters, the first is
// added, the second is left out and both end unchecked.
void CSubsetSelectionDlg::OnAdd() {
    if (m_tree->topLevelItemCount() == 0) return;
    CParameterTreeLock::Guard lock;
    QTreeWidgetItem* item = m_tree->GetNextItemInOrder(true);
    for (int i = 0; i < m_itemCount && item; ++i, item = m_tree->GetNextItemInOrder(false)) {
        if (!CCheckTreeCtrl::IsChecked(item)) continue;
        CCheckTreeCtrl::SetChecked(item, false);
        auto* parameter = dynamic_cast<CParameter*>(ObjectOf(item));
        // A checked group is itself passed over; its children come next in the walk.
        if (item->childCount() > 0 || !parameter) continue;
        const QString text = ToQString(ListText(parameter));
        if ((m_limit >= 0 && m_list->count() >= m_limit) || ListHasText(text)) continue;
        auto* row = new QListWidgetItem(browser::RowImages()[browser::kSubsetParameterImage], text);
        row->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(parameter)));
        m_list->addItem(row);
    }
    // The boxes were cleared in code, so without a new snapshot the next click would find them as
    // changes.
    m_tree->SaveCheckStates();
}

void CSubsetSelectionDlg::OnRemove() {
    // selectedItems returns a list of its own, and deleting a row also takes it out of the widget,
    // so the loop is not disturbed.
    for (QListWidgetItem* row : m_list->selectedItems()) delete row;
}

void CSubsetSelectionDlg::OnRemoveAll() { m_list->clear(); }

void CSubsetSelectionDlg::OnOK() {
    if (m_subset) {
        // RemoveAll only lets the old members go, so parameters that are still in the list stay
        // valid and can be added again in row order.
        m_subset->RemoveAll();
        m_subset->SetTarget(m_drive);
        for (int row = 0; row < m_list->count(); ++row) m_subset->AddMember(ObjectOf(m_list->item(row)));
        if (!m_monitorMode) SaveSubsetFile();
    }
    accept();
}

// Needs the drive for its type name, under which the subset is stored, and the settings for the
// directory; if either is null nothing is written.
void CSubsetSelectionDlg::SaveSubsetFile() {
    if (!m_drive || !m_settings) return;
    std::vector<CParameterSet*> members;
    for (std::size_t i = 0; i < m_subset->GetCount(); ++i) members.push_back(m_subset->GetMember(i));
    CParameterTreeLock::Guard lock;
    // A failed write is not reported; the subset in memory is what counts now.
    subsetfile::WriteMembers(subsetfile::PathIn(m_settings->GetWorkingDirectory()), m_drive->GetDriveTypeName(), members);
}
