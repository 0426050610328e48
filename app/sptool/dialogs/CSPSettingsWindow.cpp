/*
 * Builds a settings window from a layout table and reports the row whose value is to be stored.
 * Row widgets are made first, then placed into one grid per block. A list commits when the user
 * picks an entry; both kinds of control commit when they lose the focus, and the closing paths
 * commit the focused row. These ways meet in Commit, which remembers the row and text of a refused
 * value. That memory keeps the same value from being offered again and lets a second attempt to
 * close succeed.
 */
#include "CSPSettingsWindow.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "CLibraryFrame.h"
#include "QtText.h"
#include "SPTextIds.h"

namespace {
// Columns of one side of a block: label, value, then the three statics.
constexpr int kSideColumns = 6;   // five and a spacer before the next side
constexpr int kEditWidth = 96;
constexpr int kStaticWidth = 44;
constexpr int kGapHeight = 8;
constexpr int kSideSpacing = 18;
constexpr UINT kUnitHeading = 153;
constexpr UINT kMinHeading = 154;
constexpr UINT kMaxHeading = 155;

QString SettingsText(UINT id) { return ToQString(CLibraryFrame::LoadText(id)); }

QPixmap RenderPicture(const char* resource) {
    QSvgRenderer renderer{QString::fromLatin1(resource)};
    // The caller gets a null pixmap when the picture cannot be loaded, and its label stays empty.
    if (!renderer.isValid()) return {};
    QPixmap pixmap(renderer.defaultSize());
    // A new pixmap's content is undefined, so it is cleared before the picture is drawn over it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

// The grid column of the unit, minimum and maximum statics in a block.
std::array<int, 3> StaticColumns(SPColumns columns) {
    // The result is indexed by static (unit, minimum, maximum), not by column: here the unit goes
    // to column 4, behind the minimum in 2 and the maximum in 3.
    if (columns == SPColumns::MinMaxUnit) return {4, 2, 3};
    return {2, 3, 4};
}
} // namespace

// A text id takes precedence over a literal; with neither the text is empty.
CString SPText::Get() const {
    if (id != 0) return CLibraryFrame::LoadText(id);
    return literal ? CString(literal) : CString();
}

QWidget* CSPSettingsWindow::RowWidgets::Value() const {
    if (edit) return edit;
    return combo;
}

CSPSettingsWindow::CSPSettingsWindow(const SPSettingsLayout& layout, CommitHandler commit, QWidget* parent)
    : QDialog(parent), m_commit(std::move(commit)) {
    setWindowTitle(SettingsText(layout.caption));
    Build(layout);
}

CSPSettingsWindow::~CSPSettingsWindow() {
    // Nothing is handed over while the widgets go.
    m_commit = nullptr;
    // The child widgets are deleted later, by the base class's destructor, when m_rows is already
    // gone; their events must not reach eventFilter by then.
    for (const RowWidgets& row : m_rows)
        if (QWidget* value = row.Value()) value->removeEventFilter(this);
}

void CSPSettingsWindow::Build(const SPSettingsLayout& layout) {
    m_rows.resize(layout.rows.size());
    // All rows come before the blocks, because BuildBlock takes its widgets from m_rows by the
    // same index.
    for (std::size_t i = 0; i < layout.rows.size(); ++i) MakeRowWidgets(layout.rows[i], i);

    auto* blocks = new QGridLayout;
    blocks->setVerticalSpacing(8);
    blocks->setHorizontalSpacing(10);
    for (int b = 0; b < static_cast<int>(layout.blocks.size()); ++b) {
        const SPSettingsBlock& block = layout.blocks[static_cast<std::size_t>(b)];
        blocks->addWidget(BuildBlock(layout, b), block.gridRow, block.gridColumn, block.rowSpan, block.columnSpan,
                          Qt::AlignTop);
    }

    // Blocks beside a taller one stand one under the other from the top: the
    // taller one also spans a last, empty row that takes what is left.
    blocks->setRowStretch(blocks->rowCount() - 1, 1);

    auto* body = new QHBoxLayout;
    if (!layout.illustrations.empty()) body->addWidget(BuildIllustrations(layout), 0, Qt::AlignTop);
    body->addLayout(blocks, 1);

    m_close = new QPushButton(SettingsText(sptext::kClose), this);
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, [this] { CloseByUser(QDialog::Accepted); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);

    auto* main = new QVBoxLayout(this);
    main->addLayout(body);
    main->addSpacing(6);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);   // the window follows its texts, as a template would
}

QWidget* CSPSettingsWindow::BuildIllustrations(const SPSettingsLayout& layout) {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 8, 0);
    for (const SPIllustration& picture : layout.illustrations) {
        auto* image = new QLabel(panel);
        image->setPixmap(RenderPicture(picture.resource));
        image->setObjectName(QString::fromLatin1(picture.resource));
        column->addWidget(image);
        for (const SPText& note : {picture.note1, picture.note2})
            if (!note.IsEmpty()) column->addWidget(new QLabel(ToQString(note.Get()), panel));
    }
    column->addStretch(1);
    return panel;
}

QWidget* CSPSettingsWindow::BuildBlock(const SPSettingsLayout& layout, int blockIndex) {
    const SPSettingsBlock& block = layout.blocks[static_cast<std::size_t>(blockIndex)];
    QWidget* frame = block.framed ? new QGroupBox(ToQString(block.title.Get()), this) : new QWidget(this);
    auto* grid = new QGridLayout(frame);
    m_blocks.push_back({grid, block.gridColumn});
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    if (!block.framed) grid->setContentsMargins(0, 0, 0, 0);
    const std::array<int, 3> statics = StaticColumns(block.columns);

    std::array<int, 2> line{0, 0};
    std::array<bool, 2> headed{false, false};
    bool twoSides = false;
    for (std::size_t i = 0; i < layout.rows.size(); ++i) {
        const SPSettingsRow& row = layout.rows[i];
        if (row.block != blockIndex) continue;
        const int side = row.side == 0 ? 0 : 1;
        twoSides = twoSides || side == 1;
        // The left side begins at column 0, the right one at column 6.
        const int first = side * kSideColumns;
        int& at = line[static_cast<std::size_t>(side)];
        // The gap is an empty grid line of its own, so the row moves down by one.
        if (row.gapBefore) grid->setRowMinimumHeight(at++, kGapHeight);
        // The headings stand once per side, directly above the first row that has limits; rows
        // before it stay above them.
        if (row.limits && !headed[static_cast<std::size_t>(side)]) {
            const UINT headings[3] = {kUnitHeading, kMinHeading, kMaxHeading};
            for (int h = 0; h < 3; ++h)
                grid->addWidget(new QLabel(SettingsText(headings[h]), frame), at, first + statics[h]);
            headed[static_cast<std::size_t>(side)] = true;
            ++at;
        }
        const RowWidgets& widgets = m_rows[i];
        grid->addWidget(widgets.label, at, first);
        grid->addWidget(widgets.Value(), at, first + 1);
        // The three statics are made together or not at all, so testing one is enough.
        if (widgets.unit) {
            QLabel* const beside[3] = {widgets.unit, widgets.minimum, widgets.maximum};
            for (int s = 0; s < 3; ++s) grid->addWidget(beside[s], at, first + statics[s]);
        }
        ++at;
    }
    if (twoSides) grid->setColumnMinimumWidth(kSideColumns - 1, kSideSpacing);
    // Rows keep their natural widths; a wider block leaves the room at its right.
    grid->setColumnStretch(2 * kSideColumns, 1);
    return frame;
}

// Gives blocks that stand in the same grid column equal column widths, so that their fields line
// up. It measures first and sets afterwards: with labels 80 and 120 wide in two such blocks, both
// label columns become 120. It can be repeated after texts or visible rows have changed.
void CSPSettingsWindow::AlignColumns() {
    for (int column = 0; column < 2 * kSideColumns; ++column) {
        if (column % kSideColumns == kSideColumns - 1) continue;   // the space between two sides
        std::vector<int> widest(m_blocks.size(), 0);
        for (std::size_t b = 0; b < m_blocks.size(); ++b) {
            QGridLayout* grid = m_blocks[b].grid;
            // Drops the width of an earlier run, so that a column whose content is now hidden can
            // shrink.
            grid->setColumnMinimumWidth(column, 0);
            for (int row = 0; row < grid->rowCount(); ++row) {
                QLayoutItem* item = column < grid->columnCount() ? grid->itemAtPosition(row, column) : nullptr;
                // A hidden widget's item counts as empty and does not widen the column.
                if (item && !item->isEmpty()) widest[b] = std::max(widest[b], item->sizeHint().width());
            }
        }
        for (std::size_t b = 0; b < m_blocks.size(); ++b) {
            int width = 0;
            for (std::size_t other = 0; other < m_blocks.size(); ++other)
                if (m_blocks[other].gridColumn == m_blocks[b].gridColumn) width = std::max(width, widest[other]);
            if (width > 0) m_blocks[b].grid->setColumnMinimumWidth(column, width);
        }
    }
}

void CSPSettingsWindow::MakeRowWidgets(const SPSettingsRow& row, std::size_t index) {
    RowWidgets& widgets = m_rows[index];
    // A row without a label of its own starts with its parameter number.
    const SPText label = row.label.IsEmpty() ? SPText(row.number) : row.label;
    widgets.label = new QLabel(ToQString(label.Get()), this);
    if (row.kind == SPRowKind::Combo) {
        widgets.combo = new QComboBox(this);
        widgets.combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        widgets.combo->setMinimumWidth(kEditWidth);
        // activated comes from the user's choice, not from the program filling the list or
        // selecting an entry, so a load does not store values back.
        connect(widgets.combo, &QComboBox::activated, this, [this, index] { Commit(static_cast<int>(index)); });
    } else {
        widgets.edit = new QLineEdit(this);
        widgets.edit->setFixedWidth(kEditWidth);
    }
    widgets.Value()->installEventFilter(this);
    widgets.Value()->setObjectName(QString::fromWCharArray(row.number));
    // Without limits the three pointers stay null, which BuildBlock tests.
    if (!row.limits) return;
    QLabel** statics[3] = {&widgets.unit, &widgets.minimum, &widgets.maximum};
    const SPText texts[3] = {row.unit, row.minimum, row.maximum};
    for (int s = 0; s < 3; ++s) {
        *statics[s] = new QLabel(ToQString(texts[s].Get()), this);
        (*statics[s])->setMinimumWidth(kStaticWidth);
    }
}

// Finds the row by its value control or by a widget inside it, since the focus may be on such a
// child. A null widget, a label or the "Close" button gives -1, which Commit accepts as nothing to
// store.
int CSPSettingsWindow::RowOf(const QObject* widget) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const QWidget* value = m_rows[i].Value();
        if (!value || !widget) continue;
        if (value == widget) return static_cast<int>(i);
        if (widget->isWidgetType() && value->isAncestorOf(static_cast<const QWidget*>(widget)))
            return static_cast<int>(i);
    }
    return -1;
}

// True means the window may go on: the value was accepted, no row was meant, or the handler is
// already gone.
bool CSPSettingsWindow::Commit(int row) {
    if (row < 0 || !m_commit) return true;
    if (m_commit(static_cast<std::size_t>(row))) {
        // Only this row's refusal is settled; one remembered for another row stays.
        if (m_refused.row == row) m_refused = {};
        return true;
    }
    // The text is read after the handler has run, so it is what the field shows now.
    m_refused = {row, ValueText(row)};
    return false;
}

QString CSPSettingsWindow::ValueText(int row) const {
    const RowWidgets& widgets = m_rows.at(static_cast<std::size_t>(row));
    return widgets.edit ? widgets.edit->text() : widgets.combo ? widgets.combo->currentText() : QString();
}

// True while the field still holds exactly the refused text. If "99" was refused and the user
// types "98", this is false and the new value is offered. The test for a negative row comes first,
// as ValueText would throw on it.
bool CSPSettingsWindow::RefusalTold(int row) const {
    return row >= 0 && m_refused.row == row && m_refused.text == ValueText(row);
}

void CSPSettingsWindow::KeepForCorrection(int row) {
    const RowWidgets& widgets = m_rows.at(static_cast<std::size_t>(row));
    // This may run from a timer, when the window has been closed in the meantime.
    if (!widgets.Value() || !isVisible()) return;
    widgets.Value()->setFocus(Qt::OtherFocusReason);
    if (widgets.edit) widgets.edit->selectAll();
}

bool CSPSettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    // A value list's open popup takes the focus only for a moment; that is no
    // leave, nor is a box the program shows over the window meanwhile.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const int row = RowOf(watched);
        // The order matters: a refusal already told stops the test before Commit, so leaving the
        // field again does not repeat it.
        if (reason != Qt::PopupFocusReason && !RefusalTold(row) && !Commit(row))
            // Back to the field once the focus has settled where the user sent it.
            QTimer::singleShot(0, this, [this, row] { KeepForCorrection(row); });
    }
    // The event is passed on, so the control still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

void CSPSettingsWindow::keyPressEvent(QKeyEvent* event) {
    // Esc is no undo: it takes the same way as "Close" and stores a value just typed. The dialog's
    // own handling would end in done, which does not wait for a correction.
    if (event->matches(QKeySequence::Cancel)) {
        CloseByUser(QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(event);
}

void CSPSettingsWindow::closeEvent(QCloseEvent* event) {
    // A close from the window system is held back and treated as the user's; CloseByUser then ends
    // the dialog if it may. One made by the program goes on to the base class.
    if (event->spontaneous() && isVisible()) {
        event->ignore();
        CloseByUser(QDialog::Rejected);
        return;
    }
    QDialog::closeEvent(event);
}

void CSPSettingsWindow::CloseByUser(int result) {
    // A refused value still in its field is the one in question, wherever the
    // focus went (the click on "Close" that left the field took it).
    const int row = RefusalTold(m_refused.row) ? m_refused.row : RowOf(focusWidget());
    // Told already: the user has seen the refusal and closes; the value stays unstored.
    if (RefusalTold(row)) {
        // The base's done is called by name, because this class's own would look at the focused
        // row and might commit it.
        QDialog::done(result);
        return;
    }
    // The first refusal ends here with the window open. Commit has remembered it, so closing again
    // with the text unchanged takes the branch above.
    if (!Commit(row)) {
        KeepForCorrection(row);
        return;
    }
    QDialog::done(result);
}

void CSPSettingsWindow::done(int result) {
    // The program's own closing: a value typed last is stored, unless it was
    // refused already.
    const int row = RowOf(focusWidget());
    // The result is not looked at: this way of closing cannot be held up, and a value refused now
    // stays unstored. With no row focused Commit gets -1 and does nothing.
    if (!RefusalTold(row)) Commit(row);
    QDialog::done(result);
}
