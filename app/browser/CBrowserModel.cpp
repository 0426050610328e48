/*
 * Keeps the browser's rows as a flat list and answers a view's questions about them by row and
 * column. A deferred text is made the first time its cell is read or written, so display, lookup
 * and the cell setters work on the same finished string. The setters of a single row's texts and
 * images compare before they store and notify views only of a real change, while insertions and
 * removals run between the begin and end calls that Qt requires. Rows point to their nodes without
 * owning them, so a node has to outlive its row.
 */
#include "CBrowserModel.h"

#include <algorithm>

#include "BrowserRowTexts.h"
#include "CParameterSet.h"
#include "QtText.h"

using namespace browsercolumns;

namespace {
// The group rows' Value text (and their Unit, Min and Max), made once.
const QString& GroupRowText() {
    static const QString text = QString::fromWCharArray(browser::kGroupRowText);
    return text;
}
} // namespace

QString CBrowserModel::CellText(const CString& text) {
    const std::wstring& wide = text.str();
    // The buffer starts uninitialised because the loop writes each position; the early return
    // drops it half filled, which is harmless as it is local.
    QString cell(static_cast<qsizetype>(wide.size()), Qt::Uninitialized);
    QChar* out = cell.data();
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const auto code = static_cast<std::uint32_t>(wide[i]);
        // Surrogates (0xD800 to 0xDFFF) and codes above 0xFFFF need real conversion, since wchar_t
        // is 16 bits on some platforms and 32 on others. One such character sends the whole text
        // through ToQString.
        if (code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF)) return ToQString(text);
        out[i] = QChar(static_cast<char16_t>(code));
    }
    return cell;
}

CBrowserModel::CBrowserModel(QObject* parent) : QAbstractTableModel(parent) {
    m_alignments.fill(Qt::AlignLeft | Qt::AlignVCenter);
}

int CBrowserModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : RowCount(); }

int CBrowserModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QModelIndex CBrowserModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || !IsValid(row) || column < 0 || column >= kColumnCount) return {};
    // The node goes into the index, so code that holds an index can reach it without asking the
    // model. Rows outside the list give an invalid index instead.
    return createIndex(row, column, m_rows[static_cast<std::size_t>(row)]->object);
}

QVariant CBrowserModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !IsValid(index.row())) return {};
    const Row& row = *m_rows[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        // The blank cells of group rows are given to Qt as no text: a blank draws
        // nothing, and laying one out costs as much as a word.
        const QString& text = Cell(index.row(), column);
        // Only the display hides the space: Text still returns it, and IsGroupRow depends on it
        // being stored.
        return text == GroupRowText() ? QString() : text;
    }
    case Qt::DecorationRole: {
        // Two columns can carry an image, each from its own field of the row; -1 means none, and a
        // number past the end of the strip also draws nothing.
        const int image = column == kName ? row.image : column == kValue ? row.valueImage : -1;
        if (image < 0 || image >= static_cast<int>(m_images.size())) return {};
        return m_images[static_cast<std::size_t>(image)];
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(m_alignments[static_cast<std::size_t>(column)]);
    case Qt::FontRole: return m_hasFont ? QVariant(m_font) : QVariant();
    case Qt::ToolTipRole: {
        if (!m_toolTip) return {};
        const QString text = m_toolTip(index.row());
        // An invalid QVariant tells Qt there is no tooltip, so an empty text opens no empty box.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case kObjectRole: return QVariant::fromValue(static_cast<void*>(row.object));
    case kImageRole: return row.image;
    default: return {};
    }
}

QVariant CBrowserModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
    if (role == Qt::DisplayRole) return m_headings[static_cast<std::size_t>(section)];
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(m_alignments[static_cast<std::size_t>(section)]);
    return {};
}

Qt::ItemFlags CBrowserModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void CBrowserModel::SetHeadings(const std::array<QString, kColumnCount>& headings) {
    m_headings = headings;
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

void CBrowserModel::SetAlignments(const std::array<int, kColumnCount>& alignments) {
    for (std::size_t i = 0; i < alignments.size(); ++i) m_alignments[i] = CellAlignment(alignments[i]);
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
    // The guard matters because with no rows index(0, 0) would be invalid, and a change notice
    // must name real cells.
    if (!m_rows.empty()) emit dataChanged(index(0, 0), index(RowCount() - 1, kColumnCount - 1), {Qt::TextAlignmentRole});
}

void CBrowserModel::SetImages(std::vector<QPixmap> images) { m_images = std::move(images); }

void CBrowserModel::SetFont(const QFont& font) {
    m_font = font;
    m_hasFont = true;
    if (!m_rows.empty()) emit dataChanged(index(0, 0), index(RowCount() - 1, kColumnCount - 1), {Qt::FontRole});
}

void CBrowserModel::Clear() {
    if (m_rows.empty()) return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void CBrowserModel::InsertRows(int at, std::vector<Row> rows) {
    if (rows.empty()) return;
    // A position outside the list is pulled to its nearest end: with 5 rows, 99 becomes 5 and
    // appends, and -1 becomes 0.
    at = std::clamp(at, 0, RowCount());
    beginInsertRows({}, at, at + static_cast<int>(rows.size()) - 1);
    std::vector<std::unique_ptr<Row>> added;
    added.reserve(rows.size());
    for (Row& row : rows) added.push_back(std::make_unique<Row>(std::move(row)));
    m_rows.insert(m_rows.begin() + at, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    endInsertRows();
}

void CBrowserModel::InsertRowRuns(std::vector<RowRun> runs) {
    std::size_t added = 0;
    for (RowRun& run : runs) {
        // Positions are clamped against the row count before any run goes in, which is the
        // numbering all runs share.
        run.before = std::clamp(run.before, 0, RowCount());
        added += run.rows.size();
    }
    if (added == 0) return;
    // A stable sort keeps runs with the same position in the order they were given; the merge
    // below needs ascending positions because it passes over the runs once.
    std::stable_sort(runs.begin(), runs.end(), [](const RowRun& a, const RowRun& b) { return a.before < b.before; });
    // Only rows move, every column alike: the views keep their selection by rows.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<std::unique_ptr<Row>> rows;
    rows.reserve(m_rows.size() + added);
    std::vector<int> newRowOf(m_rows.size());
    auto run = runs.begin();
    // Merges old rows and runs into a new list and notes where each old row lands. With 3 old rows
    // and a run of 2 before row 1, newRowOf becomes 0, 3, 4. The loop goes one step past the last
    // old row so that runs placed at the end are still taken in.
    for (std::size_t old = 0; old <= m_rows.size(); ++old) {
        for (; run != runs.end() && static_cast<std::size_t>(run->before) == old; ++run)
            for (Row& row : run->rows) rows.push_back(std::make_unique<Row>(std::move(row)));
        if (old == m_rows.size()) break;
        newRowOf[old] = static_cast<int>(rows.size());
        rows.push_back(std::move(m_rows[old]));
    }
    m_rows = std::move(rows);
    // The new indexes are made after m_rows is replaced, since index() checks the row against the
    // current list and reads the node from it. Persistent indexes must be moved before
    // layoutChanged, or selections would point at other rows.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& was : from)
        to.push_back(index(newRowOf[static_cast<std::size_t>(was.row())], was.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CBrowserModel::RemoveRows(int at, int count) {
    if (count <= 0 || !IsValid(at)) return;
    // Clips the count to the rows that exist: removing 5 from row 8 of 10 removes 2.
    count = std::min(count, RowCount() - at);
    beginRemoveRows({}, at, at + count - 1);
    m_rows.erase(m_rows.begin() + at, m_rows.begin() + at + count);
    endRemoveRows();
}

const CBrowserModel::Row& CBrowserModel::GetRow(int row) const {
    // Unlike the other readers this one throws for a row outside the list, through at(). All
    // columns are completed first, so the caller gets a row with no text outstanding.
    Row& made = *m_rows.at(static_cast<std::size_t>(row));
    for (int column = 0; column < kColumnCount; ++column) MakeDeferredText(made, column);
    return made;
}

void CBrowserModel::MakeDeferredText(Row& row, int column) {
    DeferredTexts& deferred = row.deferred;
    if (!(deferred.columns & Bit(column))) return;
    // Clearing the bit makes this a one-time step: a text written later is not replaced by the
    // deferred one on the next read.
    deferred.columns &= ~Bit(column);
    row.texts[static_cast<std::size_t>(column)] = CellText(kColumns[column].later(*row.object, deferred.kept));
}

QString& CBrowserModel::Cell(int row, int column) const {
    Row& target = *m_rows[static_cast<std::size_t>(row)];
    // A const method can change the row because m_rows holds pointers to non-const rows. No range
    // check is made here, so callers check row and column first.
    MakeDeferredText(target, column);
    return target.texts[static_cast<std::size_t>(column)];
}

CParameterSet* CBrowserModel::Object(int row) const {
    return IsValid(row) ? m_rows[static_cast<std::size_t>(row)]->object : nullptr;
}

int CBrowserModel::Image(int row) const { return IsValid(row) ? m_rows[static_cast<std::size_t>(row)]->image : -1; }

QString CBrowserModel::Text(int row, int column) const {
    if (!IsValid(row) || column < 0 || column >= kColumnCount) return {};
    return Cell(row, column);
}

void CBrowserModel::SetText(int row, int column, const QString& text) {
    if (!IsValid(row) || column < 0 || column >= kColumnCount) return;
    // Cell makes a deferred text before the comparison, so the new text is compared with what the
    // row would have shown, and the write is not undone later.
    QString& cell = Cell(row, column);
    if (cell == text) return;
    cell = text;
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void CBrowserModel::SetTexts(int row, const std::array<QString, kColumnCount>& texts, int fromColumn) {
    if (!IsValid(row)) return;
    bool changed = false;
    // Entries of texts below fromColumn are ignored, so they may be left empty. fromColumn itself
    // is not checked and must not be negative.
    for (int column = fromColumn; column < kColumnCount; ++column) {
        QString& cell = Cell(row, column);
        if (cell == texts[static_cast<std::size_t>(column)]) continue;
        cell = texts[static_cast<std::size_t>(column)];
        changed = true;
    }
    // One notice spans from fromColumn to the last column, even when just one of those cells
    // changed.
    if (changed) emit dataChanged(index(row, fromColumn), index(row, kColumnCount - 1), {Qt::DisplayRole});
}

void CBrowserModel::SetImage(int row, int image) {
    if (!IsValid(row) || m_rows[static_cast<std::size_t>(row)]->image == image) return;
    m_rows[static_cast<std::size_t>(row)]->image = image;
    const QModelIndex changed = index(row, kName);
    // kImageRole is announced too, as data() answers it from the same field.
    emit dataChanged(changed, changed, {Qt::DecorationRole, kImageRole});
}

void CBrowserModel::SetValueImage(int row, int image) {
    if (!IsValid(row) || m_rows[static_cast<std::size_t>(row)]->valueImage == image) return;
    m_rows[static_cast<std::size_t>(row)]->valueImage = image;
    const QModelIndex changed = index(row, kValue);
    emit dataChanged(changed, changed, {Qt::DecorationRole});
}

bool CBrowserModel::IsGroupRow(int row) const {
    // Reads the stored text without going through Cell, so asking never makes a deferred text. A
    // row outside the list is not a group row, which lets callers ask about the row after the last
    // one.
    return IsValid(row) && m_rows[static_cast<std::size_t>(row)]->texts[kValue] == GroupRowText();
}

int CBrowserModel::FindRow(const CParameterSet* object, int from) const {
    for (int row = std::max(from, 0); row < RowCount(); ++row)
        if (m_rows[static_cast<std::size_t>(row)]->object == object) return row;
    return -1;
}
