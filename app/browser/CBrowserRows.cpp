/*
 * Turns the document's parameter tree into browser rows and keeps them current as groups open and
 * close, values are read and the drive goes on or offline. Opening a group may first read it from
 * the drive, then builds its parameter rows and hands them to the model, which places them
 * directly below the group row. The model's rows are the only record of what is open: a group row
 * is known by its blank Value text and its state by its image. Work on the tree runs under
 * CParameterTreeLock, and errors are shown through CBrowserUi.
 */
#include "CBrowserRows.h"

#include "AppTexts.h"
#include "BrowserLazyTree.h"
#include "BrowserRowTexts.h"
#include "CBrowserModel.h"
#include "CBrowserUi.h"
#include "CCollectingGroup.h"
#include "CDriveDoc.h"
#include "CParameter.h"
#include "CParameterTreeLock.h"
#include "QtText.h"

#include <array>
#include <optional>

using namespace browser;

// The texts of rows made together (Value, Unit): the rows of one unit (or of one
// value) share one text in place of a copy each, as most rows of a group do.
class CBrowserRows::SharedCellTexts {
public:
    QString Of(const CString& text) {
        // A linear search is enough for eight entries. The QString returned shares its data with
        // the kept one, as Qt strings are copied only on write.
        for (const Kept& kept : m_kept)
            if (kept.source == text) return kept.cell;
        // The entries are replaced in turn, whether or not they were used lately: once eight texts
        // have gone in, the ninth new one takes the place of the first.
        Kept& replaced = m_kept[m_next];
        m_next = (m_next + 1) % m_kept.size();
        replaced.source = text;
        replaced.cell = CBrowserModel::CellText(text);
        return replaced.cell;
    }

private:
    struct Kept {
        CString source;
        QString cell;
    };
    std::array<Kept, 8> m_kept;
    std::size_t m_next = 0;
};

namespace {
const QString kSpace = QStringLiteral(" ");

QString CellText(const CString& text) { return CBrowserModel::CellText(text); }

CBrowserModel::Row GroupRow(CParameterSet* group, const CString& name, int image) {
    CBrowserModel::Row row;
    row.object = group;
    row.image = image;
    // The blanks are what marks this as a group row: IsGroupRow looks for the space in Value. Name
    // is then written over its blank.
    row.texts.fill(kSpace);
    row.texts[browsercolumns::kName] = CellText(name);
    return row;
}

// A parameter row with the texts of the columns that make them at once (Value,
// Unit), which the refresh rules compare and rewrite; the others (Name, the
// limits) are made when the row is first read (opening every group of a large
// drive then makes texts only for the rows on screen), from what the row keeps
// now (the limits as they are now).
CBrowserModel::Row ParameterModelRow(CParameterSet* child, CParameter* parameter, bool fullIndex, bool last,
                                     bool online, int precision, CBrowserRows::SharedCellTexts& texts) {
    CBrowserModel::Row row;
    row.object = child;
    row.image = last ? kLastBranch : kBranch;
    // A child that is not a parameter gets a Name only. Its Value stays empty, not a space, so it
    // does not count as a group row and is removed with the others when the group closes.
    if (!parameter) {
        row.texts[browsercolumns::kName] = CellText(ParameterRowName(*child, fullIndex));
        return row;
    }
    const browsercolumns::CellContext context{online, fullIndex, precision};
    for (int column = 0; column < browsercolumns::kCount; ++column) {
        const browsercolumns::ColumnSpec& spec = browsercolumns::kColumns[column];
        // A later column only gets its bit set here; the model makes the text when the cell is
        // first needed. The other texts go through the shared ones.
        if (spec.later) row.deferred.columns |= CBrowserModel::Bit(column);
        else row.texts[static_cast<std::size_t>(column)] = texts.Of(spec.text(*parameter, context));
    }
    // Must be taken now, with the context of this moment, because the deferred texts are made from
    // it at some later read.
    row.deferred.kept = browsercolumns::Keep(*parameter, context);
    row.valueImage = ValueImage(*parameter, online);
    return row;
}
} // namespace

CBrowserRows::CBrowserRows(CBrowserModel& model) : m_model(model) {}

void CBrowserRows::SetSmoothCollapse(bool smooth, std::function<void()> repaint) {
    m_smoothCollapse = smooth;
    m_repaint = std::move(repaint);
}

bool CBrowserRows::IsOnline() const { return m_document && m_document->IsOnline(); }

void CBrowserRows::DeleteAllRows() { m_model.Clear(); }

void CBrowserRows::AppendGroupRows(CParameterSet* parameterSet) {
    if (!parameterSet) return;
    CParameterTreeLock::Guard lock;
    const CParameterSetList* groups = parameterSet->GetChildren();
    if (!groups) return;
    std::vector<CBrowserModel::Row> rows;
    rows.reserve(groups->size());
    // New group rows start closed, with no parameter rows below them, and hold a plain pointer to
    // the group that the tree owns.
    for (const auto& group : *groups) rows.push_back(GroupRow(group.get(), GroupRowName(*group), kGroupClosed));
    m_model.InsertRows(m_model.RowCount(), std::move(rows));
}

bool CBrowserRows::InsertSubsetRowIfMembers() {
    CCollectingGroup* subset = m_document ? m_document->GetSubsetGroup() : nullptr;
    if (!subset || subset->GetCount() == 0) return false;
    std::vector<CBrowserModel::Row> rows;
    rows.push_back(GroupRow(subset, AppTexts::Load(kParameterSubsetsText), kSubsetClosed));
    // The subset row goes in at row 0, so row numbers taken before this call are one too low
    // afterwards. HasSubsetRow relies on that place.
    m_model.InsertRows(0, std::move(rows));
    return true;
}

bool CBrowserRows::HasSubsetRow() const {
    // With no rows Image gives -1, so an empty browser needs no check of its own.
    const int image = m_model.Image(0);
    return image == kSubsetClosed || image == kSubsetOpen;
}

void CBrowserRows::DeleteSubsetRow() {
    if (HasSubsetRow()) m_model.RemoveRows(0, 1);
}

bool CBrowserRows::FullIndexFor(CParameterSet* group) const {
    const bool subset = m_document && group == m_document->GetSubsetGroup();
    // Only the subset group on these two kinds of drive gets full indexes; the tests on the drive
    // are reached only for that group, so a null group is harmless when there is a document.
    return subset && (group->IsLargeDrive() || group->IsSAPDrive());
}

bool CBrowserRows::ExpandGroup(int row) {
    // MakeGroupRows takes the same lock again, so the guard has to allow nesting within one
    // thread. Holding it here keeps the tree steady until the rows are in the model.
    CParameterTreeLock::Guard lock;
    SharedCellTexts texts;
    std::optional<std::vector<CBrowserModel::Row>> rows = MakeGroupRows(row, texts);
    // False means there was no node or no child list. A group with an empty list still returns
    // true and adds nothing. The group's image is left to the caller.
    if (!rows) return false;
    m_model.InsertRows(row + 1, std::move(*rows));
    CBrowserUi::Current().ShowReportedErrors();
    return true;
}

std::optional<std::vector<CBrowserModel::Row>> CBrowserRows::MakeGroupRows(int row, SharedCellTexts& texts) {
    CParameterSet* group = m_model.Object(row);
    if (!group) return std::nullopt;
    CBrowserUi& ui = CBrowserUi::Current();
    const bool online = IsOnline();
    CParameterTreeLock::Guard lock;
    if (online && !group->IsUpdated()) {
        // A large drive is not read as a whole when a group opens: the group is marked as updated
        // without an upload.
        bool read = group->IsLargeDrive();
        if (!read) {
            auto wait = ui.WaitCursor();
            read = group->DoUpload() != 0;
            if (!read) group->GetLastError(1);
        }
        // After a failed read the mark stays off, so the next opening tries again. The rows are
        // made all the same, from what the tree holds.
        if (read) group->SetUpdated(true);
        ui.ShowReportedErrors();
    }
    // Comes after the read, and its result is the child list the rows are built from; only a
    // missing list stops the opening.
    const CParameterSetList* children = EnsureGroupInitialized(group, online);
    if (!children) return std::nullopt;
    const bool subset = m_document && group == m_document->GetSubsetGroup();
    const bool fullIndex = FullIndexFor(group);
    std::vector<CBrowserModel::Row> rows;
    rows.reserve(children->size());
    for (std::size_t i = 0; i < children->size(); ++i) {
        CParameterSet* child = (*children)[i].get();
        auto* parameter = dynamic_cast<CParameter*>(child);
        // The mark set here is what makes RefreshValues rewrite the value of this parameter
        // whatever its type.
        if (subset && parameter) parameter->SetIsSubsetSelectionPar(true);
        rows.push_back(
            ParameterModelRow(child, parameter, fullIndex, i + 1 == children->size(), online, m_precision, texts));
    }
    return rows;
}

std::vector<int> CBrowserRows::OpenClosedGroups() {
    std::vector<CBrowserModel::RowRun> runs;
    std::vector<int> opened;
    {
        CParameterTreeLock::Guard lock;
        SharedCellTexts texts;
        for (int row = 0; row < m_model.RowCount(); ++row) {
            // The subset row has a closed image of its own, so it is passed over here and stays as
            // it is.
            if (!m_model.IsGroupRow(row) || m_model.Image(row) != kGroupClosed) continue;
            opened.push_back(row);
            std::optional<std::vector<CBrowserModel::Row>> rows = MakeGroupRows(row, texts);
            // The rows are only collected in this loop, so row numbers stay those of the list
            // before any insertion, as InsertRowRuns expects.
            if (rows) runs.push_back({row + 1, std::move(*rows)});
            CBrowserUi::Current().ShowReportedErrors();
        }
    }
    // Where the opened groups are once the rows of those above them are in.
    std::size_t run = 0;
    int added = 0;
    // Each opened row moves down by the sizes of the runs placed at or above it. Groups at rows 0,
    // 1 and 2 with 3, 2 and 4 children have runs before rows 1, 2 and 3, and end up at rows 0, 4
    // and 7.
    for (int& row : opened) {
        for (; run < runs.size() && runs[run].before <= row; ++run) added += static_cast<int>(runs[run].rows.size());
        row += added;
    }
    // The runs must go in before the images are set, because opened now holds the row numbers that
    // apply after the insertion. A group whose rows could not be made gets the open image too.
    m_model.InsertRowRuns(std::move(runs));
    for (int row : opened) m_model.SetImage(row, kGroupOpen);
    CBrowserUi::Current().ShowReportedErrors();
    return opened;
}

bool CBrowserRows::CollapseGroup(int row) {
    // A group row directly below means there is nothing to take away. For the last row of the list
    // the test is false, the count stays 0 and RemoveRows does nothing.
    if (m_model.IsGroupRow(row + 1)) return false;
    int count = 0;
    while (row + 1 + count < m_model.RowCount() && !m_model.IsGroupRow(row + 1 + count)) ++count;
    if (m_smoothCollapse) {
        for (int i = 0; i < count; ++i) {
            // Removes the same position each time, since the rows below move up by one after each
            // removal.
            m_model.RemoveRows(row + 1, 1);
            if (m_repaint) m_repaint();
        }
    } else {
        m_model.RemoveRows(row + 1, count);
    }
    return true;
}

bool CBrowserRows::ToggleGroup(int row, bool keepOpen) {
    const int image = m_model.Image(row);
    bool result = false;
    if (image == kGroupClosed || image == kSubsetClosed) {
        ExpandGroup(row);
        // Adding 1 requires each open image to follow directly after its closed one, for groups
        // and the subset alike; closing subtracts 1 by the same rule. The image changes even if
        // ExpandGroup added no rows.
        m_model.SetImage(row, image + 1);
        result = true;
    } else if ((image == kGroupOpen || image == kSubsetOpen) && !keepOpen) {
        CollapseGroup(row);
        m_model.SetImage(row, image - 1);
        result = true;
    }
    // Runs on every path, including the one where keepOpen leaves an open group alone and the
    // result is false.
    CBrowserUi::Current().ShowReportedErrors();
    return result;
}

void CBrowserRows::RefreshValues(bool all, bool upload) {
    CParameterSet* root = m_document ? m_document->GetParameterSet() : nullptr;
    CBrowserUi& ui = CBrowserUi::Current();
    CParameterTreeLock::Guard lock;
    if (upload && root) {
        auto box = ui.ShowWaitBox(AppTexts::Load(kUploadingText));
        // A failed read keeps the modified marks: what was not read is still the
        // user's, and the set is only as the drive has it after a read that worked.
        if (root->DoUpload()) {
            root->SetModified(false);
        } else {
            root->GetLastError(1);
            ui.ShowReportedErrors();
        }
    }
    const bool online = IsOnline();
    // Converted in the same way as the cells, so that it can be compared directly with the text a
    // row shows.
    const QString notRead = CellText(AppTexts::Load(kNotReadText));
    for (int row = 1; row < m_model.RowCount(); ++row) {
        CParameterSet* object = m_model.Object(row);
        if (!object) continue;
        if (m_model.IsGroupRow(row)) {
            // With upload set, the group is marked as updated, so opening it again does not start
            // another read.
            if (upload) object->SetUpdated(true);
            continue;
        }
        auto* parameter = dynamic_cast<CParameter*>(object);
        // Offline, values are rewritten only when all is set, which makes the last test below
        // matter only online.
        if (!parameter || !(online || all)) continue;
        if (!online && parameter->IsDriveDependent()) continue;   // keeps "Drive Dependant"
        // A row that shows "Not read" shows the value once a read gave it, and a
        // row whose value became unknown says so, whatever kind of row it is.
        const bool shownNotRead = online && m_model.Text(row, browsercolumns::kValue) == notRead;
        // The final comparison finds rows whose text and state disagree. A row showing "Not read"
        // that is still drive dependent is left alone; one that no longer is gets its value, and
        // one that has become so gets its text rewritten.
        if (parameter->GetIsSubsetSelectionPar() || parameter->GetType() > 1 || all ||
            shownNotRead != parameter->IsDriveDependent())
            m_model.SetText(row, browsercolumns::kValue, CellText(ValueText(*parameter, online)));
    }
}

void CBrowserRows::UpdateItemImages() {
    const bool online = IsOnline();
    CParameterTreeLock::Guard lock;
    for (int row = 0; row < m_model.RowCount(); ++row) {
        if (m_model.IsGroupRow(row)) continue;
        auto* parameter = dynamic_cast<CParameter*>(m_model.Object(row));
        if (!parameter) continue;
        // The image follows the rules both ways: a row that is written, read or
        // back online loses the mark it had.
        m_model.SetValueImage(row, ValueImage(*parameter, online));
        // Only drive dependent rows have their text rewritten here; other values wait for
        // RefreshValues or a rewrite of all texts.
        if (parameter->IsDriveDependent())
            m_model.SetText(row, browsercolumns::kValue, CellText(ValueText(*parameter, online)));
    }
}

void CBrowserRows::RewriteTexts(bool onlyDynamic) {
    CParameterTreeLock::Guard lock;
    for (int row = 1; row < m_model.RowCount(); ++row) {
        if (m_model.IsGroupRow(row)) continue;
        auto* parameter = dynamic_cast<CParameter*>(m_model.Object(row));
        if (!parameter || (onlyDynamic && !parameter->IsDynamicParameter())) continue;
        // Every text but the Name, which changes only with the structure.
        const browsercolumns::CellContext context{IsOnline(), false, m_precision};
        std::array<QString, CBrowserModel::kColumnCount> texts;
        for (int column = browsercolumns::kName + 1; column < browsercolumns::kCount; ++column)
            texts[static_cast<std::size_t>(column)] =
                ToQString(browsercolumns::kColumns[column].text(*parameter, context));
        // The Name entry of texts is still empty, and starting after it keeps the row's own Name.
        // Limits not yet made are made first and then compared with the new ones.
        m_model.SetTexts(row, texts, browsercolumns::kName + 1);
        // Called once the row's texts are in the model, for each parameter handled, even if no
        // text differed.
        if (m_rewritten) m_rewritten(parameter);
    }
}

void CBrowserRows::RefreshItemTexts() { RewriteTexts(false); }

void CBrowserRows::RefreshDynamicRows() { RewriteTexts(true); }

void CBrowserRows::ShowValue(int row, bool markModified) {
    auto* parameter = dynamic_cast<CParameter*>(m_model.Object(row));
    if (!parameter) return;
    CParameterTreeLock::Guard lock;
    m_model.SetText(row, browsercolumns::kValue, ToQString(ValueText(*parameter, IsOnline())));
    // Without markModified the image stays as it was; this never takes a mark away.
    if (markModified) m_model.SetValueImage(row, kModified);
}

int CBrowserRows::GroupRowOf(int row) const {
    // Walks upwards to the nearest row with a group image, so a group row gives itself. A
    // parameter at row 6 under a group at row 4 gives 4, and a negative row gives -1.
    for (; row >= 0; --row)
        if (IsGroupImage(m_model.Image(row))) return row;
    return -1;
}
