/*
 * Lists a drive's I/O groups as top-level rows and imitates a tree by inserting or deleting the
 * rows below a group. FillList takes the drive's table, building it if needed, and keeps a raw
 * group pointer in each group row. ToggleSelectedGroup, reached by double click, image click or
 * key, reads the open state from the row's image number and calls ExpandGroup, which uploads the
 * items' values before it makes their rows, or CollapseGroup. The table and groups belong to the
 * drive, so OnDriveGoing drops the rows and pointers before it closes the window.
 */
#include "CIOMappingDlg.h"

#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "AppTexts.h"
#include "CDriveBuilder.h"
#include "CDriveGoingNotice.h"
#include "CWaitCursor.h"
#include "DialogHelp.h"
#include "CIOMappingTable.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterTreeLock.h"
#include "CPleaseWaitDlg.h"
#include "CSAPDriveTexts.h"
#include "CTarget.h"
#include "IOMappingRows.h"
#include "IRunningProgram.h"
#include "ProgramContext.h"
#include "QtText.h"
#include "UiThread.h"
#include "WindowPlacement.h"

// Qt resources of a static library are registered by name from outside any namespace.
static void InitIOMappingResources() { Q_INIT_RESOURCE(IOMapping); }

namespace {

constexpr UINT kIOMappingCaption = 14130, kNameColumn = 232, kTargetColumn = 233, kParameterColumn = 234,
               kNotSelected = 410, kUploadingMapping = 244;
// The least widths of the name, target and parameter columns; SizeColumns widens them where a
// heading needs more.
constexpr int kColumnWidths[] = {220, 120, 100};
constexpr WORD kAllTables = 0xFFFF;
constexpr UINT kIOMappingTemplate = 166;
// Data kept in column 0 of a row. Only group rows carry kGroupRole, which is how they are told
// from item rows; kImageRole keeps the image number, as a QIcon cannot be turned back into one.
constexpr int kGroupRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;

QIcon ImageIcon(int image) {
    // The comma expression registers the resources once, on the first call. It has to stand before
    // the icons below, whose paths lie in those resources.
    static const bool registered = (InitIOMappingResources(), true);
    (void)registered;
    static const QIcon closed(QStringLiteral(":/iomapping/group-closed.svg"));
    static const QIcon open(QStringLiteral(":/iomapping/group-open.svg"));
    static const QIcon branch(QStringLiteral(":/iomapping/branch.svg"));
    static const QIcon last(QStringLiteral(":/iomapping/last-branch.svg"));
    switch (image) {
    case CIOMappingDlg::kClosedGroup: return closed;
    case CIOMappingDlg::kOpenGroup: return open;
    case CIOMappingDlg::kItem: return branch;
    case CIOMappingDlg::kLastItem: return last;
    default: return {};
    }
}

} // namespace

CIOMappingDlg::CIOMappingDlg(CTarget* drive, QWidget* parent)
    : QDialog(parent), m_drive(drive), m_list(new QTreeWidget(this)) {
    setObjectName("IOMappingTable");
    // Closing deletes the dialog, so it has to be created with new and never on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setModal(false);
    setWindowTitle(AppTexts::LoadQ(kIOMappingCaption));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    SetUpList();
    FillList();
    SetDriveFont();
    // Measured after SetDriveFont, because the headings' widths depend on the font. With no
    // heading too wide the columns take 220 + 120 + 100 = 440 and the window 480.
    resize(SizeColumns() + 40, 420);
    WindowPlacement::CentreOnMainWindow(this);
    DialogHelp::AttachHelpKey(*this, kIOMappingTemplate);
    // Lets OnDriveGoing be called for this dialog; the destructor takes the registration back.
    CDriveGoingNotice::Register(this);
}

CIOMappingDlg::~CIOMappingDlg() { CDriveGoingNotice::Unregister(this); }

void CIOMappingDlg::OnDriveGoing(CTarget& drive) {
    // Notices about other drives are ignored, as dialogs for several drives may be open.
    if (&drive != m_drive) return;
    // The rows hold pointers to the drive's groups, so they go first.
    m_list->clear();
    // The null table is also what tells ExpandGroup, after an error box, that the drive has gone.
    m_table = nullptr;
    m_drive = nullptr;
    close();
}

void CIOMappingDlg::SetUpList() {
    m_list->setObjectName("control1127");
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({AppTexts::LoadQ(kNameColumn), AppTexts::LoadQ(kTargetColumn),
                             AppTexts::LoadQ(kParameterColumn)});
    m_list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_list->setRootIsDecorated(false);
    // All rows are top-level and have no children for Qt to expand; opening a group is done by
    // inserting rows.
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setIconSize(QSize(17, 16));
    // Both need the filter: key presses go to the list itself, mouse presses to its viewport.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { ToggleSelectedGroup(); });
}

int CIOMappingDlg::SizeColumns() {
    // A heading wider than its column (in the list's font, the drive's when it
    // has one) widens the column to its text.
    int total = 0;
    for (int column = 0; column < 3; ++column) {
        m_list->setColumnWidth(column, std::max(kColumnWidths[column], m_list->header()->sectionSizeHint(column)));
        total += m_list->columnWidth(column);
    }
    return total;
}

void CIOMappingDlg::SetDriveFont() {
    CSAPDriveTexts* texts = m_drive ? m_drive->GetDriveTexts() : nullptr;
    CDriveTextFont font;
    // Without drive texts or a named font the list keeps the font it has.
    if (!texts || !texts->GetFont(font) || font.faceName.IsEmpty()) return;
    // A point size of -1 lets QFont choose its default size.
    m_list->setFont(QFont(ToQString(font.faceName), font.pointSize > 0 ? font.pointSize : -1));
}

void CIOMappingDlg::FillList() {
    PVN_CHECK_UI_THREAD();
    // A table built anew would free the one another window on the drive lists.
    if (!m_table && m_drive) m_table = m_drive->GetIOMappingTable();
    if (!m_table && m_drive) {
        CDriveBuilder builder(programcontext::WorkingDirectory());
        builder.SetTarget(m_drive);
        CPleaseWaitDlg wait;
        wait.ShowResourceText(kUploadingMapping);
        {
            // The build reads groups' children from the drive into the tree.
            const CParameterTreeLock::Guard lock;
            if (builder.BuildIOMappingTable(kAllTables)) m_table = m_drive->GetIOMappingTable();
        }
        wait.Close();
    }
    CParameterGroup* root = m_table ? m_table->GetIORoot() : nullptr;
    // With no drive, or when the table could not be built, the list stays empty.
    if (!root) return;
    for (const auto& child : root->Children()) {
        auto* group = dynamic_cast<CParameterGroup*>(child.get());
        if (!group) continue;
        auto* row = new QTreeWidgetItem(m_list, QStringList{ToQString(IOMappingRows::GroupText(*group)), {}, {}});
        // The pointer travels as an integer and GroupOf casts it back. It owns nothing and holds
        // good only as long as the table's tree.
        row->setData(0, kGroupRole, QVariant::fromValue(reinterpret_cast<quintptr>(group)));
        SetImage(row, kClosedGroup);
    }
}

void CIOMappingDlg::SetImage(QTreeWidgetItem* row, int image) {
    // Number and icon are set together, since ToggleSelectedGroup goes by the number and the user
    // by the icon.
    row->setData(0, kImageRole, image);
    row->setIcon(0, ImageIcon(image));
}

CParameterGroup* CIOMappingDlg::GroupOf(QTreeWidgetItem* row) const {
    // An item row has no data under this role, which reads as 0 and so comes back as null.
    return row ? reinterpret_cast<CParameterGroup*>(row->data(0, kGroupRole).value<quintptr>()) : nullptr;
}

int CIOMappingDlg::RowCount() const { return m_list->topLevelItemCount(); }

QStringList CIOMappingDlg::RowTexts(int row) const {
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    return item ? QStringList{item->text(0), item->text(1), item->text(2)} : QStringList{};
}

int CIOMappingDlg::RowImage(int row) const {
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    // Missing data would read as 0, which is kClosedGroup, so a new row has to go through
    // SetImage.
    return item ? item->data(0, kImageRole).toInt() : -1;
}

// Opening and closing

void CIOMappingDlg::ToggleSelectedGroup() {
    QTreeWidgetItem* selected = m_list->currentItem();
    if (!selected || !GroupOf(selected)) return;
    const int row = m_list->indexOfTopLevelItem(selected);
    if (RowImage(row) == kClosedGroup) {
        ExpandGroup(row);
        SetImage(selected, kOpenGroup);
    } else {
        CollapseGroup(row);
        SetImage(selected, kClosedGroup);
    }
}

void CIOMappingDlg::UploadItem(CParameterGroup& item) {
    // ReadItem has released the tree lock when it returns, so the error box does not hold up the
    // refresh threads while it is open.
    if (!ReadItem(item))
        IRunningProgram::Get().ShowReportedErrors();
}

bool CIOMappingDlg::ReadItem(CParameterGroup& item) {
    // The values are written as the browsers' refresh threads may read them.
    const CParameterTreeLock::Guard lock;
    bool uploaded = true;
    // On a large drive each parameter is uploaded by its own group and index; otherwise the item
    // uploads as a whole.
    if (item.IsLargeDrive()) {
        for (const auto& child : item.Children()) {
            auto* parameter = dynamic_cast<CParameter*>(child.get());
            if (!parameter) continue;
            WORD group = 0, index = 0;
            parameter->GetLargeDriveParameter(group, index);
            // DoUpload stands left of the && so that it still runs after an earlier failure. One
            // failed parameter makes the result false but does not keep the others from being
            // read.
            uploaded = parameter->DoUpload(group, index) != 0 && uploaded;
        }
    } else {
        uploaded = item.DoUpload() != 0;
    }
    return uploaded;
}

void CIOMappingDlg::ExpandGroup(int row) {
    QTreeWidgetItem* groupRow = m_list->topLevelItem(row);
    CParameterGroup* group = GroupOf(groupRow);
    if (!group || !m_table) return;
    std::vector<CParameterGroup*> items;
    for (const auto& child : group->Children())
        if (auto* item = dynamic_cast<CParameterGroup*>(child.get())) items.push_back(item);
    // The values are read first, so that the rows show what the drive holds now.
    for (CParameterGroup* item : items) {
        const CWaitCursor wait;
        UploadItem(*item);
        // The errors' box lets events through: the drive may have gone meanwhile.
        if (!m_table) return;
    }
    const CString notSelected = AppTexts::Load(kNotSelected);
    std::vector<IOMappingRows::Row> rows;
    {
        // Taken anew for making the texts, as the uploads above held the lock only item by item.
        const CParameterTreeLock::Guard lock;
        for (CParameterGroup* item : items) {
            const std::vector<IOMappingRows::Row> itemRows =
                IOMappingRows::ItemRows(*item, m_table->GetActiveIOParameter(item), notSelected);
            rows.insert(rows.end(), itemRows.begin(), itemRows.end());
        }
    }
    // For a group at row 2 with three lines, they go in at rows 3, 4 and 5, and the third gets the
    // last-branch image. With no lines nothing is inserted.
    int at = row + 1;
    for (std::size_t i = 0; i < rows.size(); ++i, ++at) {
        auto* line = new QTreeWidgetItem(
            QStringList{ToQString(rows[i].name), ToQString(rows[i].targetSource), ToQString(rows[i].parameter)});
        m_list->insertTopLevelItem(at, line);
        SetImage(line, i + 1 == rows.size() ? kLastItem : kItem);
    }
}

void CIOMappingDlg::CollapseGroup(int row) {
    // The index stays at row + 1 because the rows below move up with each removal. The loop ends
    // at the next group row or at the end of the list.
    while (QTreeWidgetItem* next = m_list->topLevelItem(row + 1)) {
        if (GroupOf(next)) break;
        // takeTopLevelItem hands the item over to the caller, so it must be deleted here.
        delete m_list->takeTopLevelItem(row + 1);
    }
}

// Keys

bool CIOMappingDlg::IsToggleKey(int key) const {
    // Right and Left are not tied to a direction: either one opens a closed group and closes an
    // open one.
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Right || key == Qt::Key_Left;
}

bool CIOMappingDlg::IsOnGroupImage(QTreeWidgetItem* row, const QPoint& point) const {
    if (!row || !GroupOf(row)) return false;
    QStyleOptionViewItem option;
    option.initFrom(m_list);
    option.rect = m_list->visualItemRect(row);
    // The item's rectangle spans all columns; the style needs that of the first column alone to
    // place the image as it is drawn.
    option.rect.setWidth(m_list->columnWidth(0));
    option.features = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
    option.icon = row->icon(0);
    option.decorationSize = m_list->iconSize();
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.text = row->text(0);
    const QRect image = m_list->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, m_list);
    // Two pixels on each side make the small image easier to hit.
    return image.adjusted(-2, -2, 2, 2).contains(point);
}

bool CIOMappingDlg::eventFilter(QObject* watched, QEvent* event) {
    // One click on a group's "+" or "-" image opens or closes it, as on the key;
    // the second click of a double click there is that click's, not another toggle.
    if (watched == m_list->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        QTreeWidgetItem* row = m_list->itemAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && IsOnGroupImage(row, mouse->position().toPoint())) {
            if (event->type() == QEvent::MouseButtonPress) {
                // The press is kept from the list, which therefore will not move the current row
                // itself, and ToggleSelectedGroup works on the current row.
                m_list->setCurrentItem(row);
                ToggleSelectedGroup();
            }
            // Swallowing the double click too keeps itemDoubleClicked from toggling the group
            // again.
            return true;
        }
    }
    // The key also gets the list's own handling afterwards.
    if (watched == m_list && event->type() == QEvent::KeyPress && IsToggleKey(static_cast<QKeyEvent*>(event)->key())) {
        ToggleSelectedGroup();
        // If the list ignores the key, Qt passes the same event object on to the dialog, and
        // keyPressEvent knows it by its address. The pointer is only compared, never followed.
        m_toggledBy = event;
    }
    return QDialog::eventFilter(watched, event);
}

void CIOMappingDlg::keyPressEvent(QKeyEvent* event) {
    // A key the list passed on has opened or closed the group already.
    const bool toggled = m_toggledBy == event;
    // Cleared at once, so that a later event at the same address is not taken for this one.
    m_toggledBy = nullptr;
    if (IsToggleKey(event->key())) {
        if (!toggled) ToggleSelectedGroup();
        // Ends the key here, so that Enter does not go on to QDialog's handling of default
        // buttons.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
