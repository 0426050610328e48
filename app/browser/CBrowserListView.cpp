/*
 * Builds the list from the document's parameter set and keeps it in step with drive, user and
 * refresh thread. LoadParameterTree is the hub: it drops the old thread, editor and rows, builds
 * the rows anew and starts a thread, which reports back through PostRefresh, the mailbox and
 * OnBrowserRefresh. UpdateShownRows tells that thread what to read by setting and clearing the
 * updated marks of parameters. Teardown runs in a fixed order, thread, editor, marks, then rows,
 * because each may still point into a tree about to go. Access to the tree's marks, help texts,
 * subset and edited values is made under CParameterTreeLock.
 */
#include "CBrowserListView.h"

#include <QApplication>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "AppTexts.h"
#include "BrowserImages.h"
#include "BrowserLazyTree.h"
#include "BrowserRowTexts.h"
#include "CAppSettings.h"
#include "CBrowserCommands.h"
#include "CBrowserItemDelegate.h"
#include "CBrowserModel.h"
#include "CBrowserRows.h"
#include "CBrowserSearch.h"
#include "CBrowserUi.h"
#include "CCollectingGroup.h"
#include "CDriveDoc.h"
#include "CDriveInfo.h"
#include "CMDIChildWnd.h"
#include "CMultiDocTemplate.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterTreeLock.h"
#include "CPostTarget.h"
#include "CSAPDriveTexts.h"
#include "CTarget.h"
#include "CommandIds.h"
#include "IDriveControlBar.h"
#include "IMainFrame.h"
#include "IParameterPrintView.h"
#include "PathText.h"
#include "ProgramContext.h"
#include "QtText.h"
#include "SPBrowserFlags.h"
#include "SubsetFile.h"
#include "UiThread.h"
#include "ValueText.h"

namespace {

// What the print jobs use of the view.
class BrowserPrintView : public IParameterPrintView {
public:
    explicit BrowserPrintView(CBrowserListView& view) : m_view(view) {}
    const CParameterSetList* EnsureGroupInitialized(CParameterSet* group, bool create) override {
        return browser::EnsureGroupInitialized(group, create);
    }
    void StopRefreshThread() override { m_view.StopRefreshThread(); }
    void StartRefreshThread() override { m_view.StartRefreshThread(); }

private:
    // The view owns this object through m_printView, so the reference stays valid for as long as
    // the object exists.
    CBrowserListView& m_view;
};

// A refresh rate that is not a sensible number of milliseconds is the shortest one.
unsigned RefreshInterval(int setting) { return setting > 0 ? static_cast<unsigned>(setting) : 0u; }

} // namespace

// The settings come from the argument, else from the program, else from an object the view makes
// for itself. The model must exist before the rows, which take a reference to it, and the rows
// before the settings that are passed to them further down.
CBrowserListView::CBrowserListView(CAppSettings* settings, QWidget* parent)
    : QTreeView(parent), m_settings(settings ? settings : programcontext::Settings()) {
    // From here on m_settings is not null, which the rest of the class relies on when it reads
    // widths, precision and refresh rate. m_ownSettings only holds ownership of the fallback.
    if (!m_settings) {
        m_ownSettings = std::make_unique<CAppSettings>(CString());
        m_settings = m_ownSettings.get();
    }
    setObjectName(QStringLiteral("BrowserListView"));
    m_model = new CBrowserModel(this);
    setModel(m_model);
    setItemDelegate(new CBrowserItemDelegate(this));
    m_rows = std::make_unique<CBrowserRows>(*m_model);
    m_commands = std::make_unique<CBrowserCommands>(*this);
    m_search = std::make_unique<CBrowserSearch>(*this);
    m_printView = std::make_unique<BrowserPrintView>(*this);
    m_mailbox = CPostTarget::Make(this);

    setRootIsDecorated(false);
    // Qt must not open or close anything by itself: groups open through ToggleGroup, which puts
    // rows into the model or takes them out.
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt's own editing is switched off because OnBeginInPlaceEdit decides which rows can be edited
    // and creates the editor itself.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setIconSize(QSize(browser::kImageSize, browser::kImageSize));
    // A stretched last section would override the width that SetUpColumns gives that column.
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    m_model->SetImages(browser::RowImages());
    m_model->SetToolTipSource([this](int row) {
        CString text;
        return GetToolTipText(row, text) ? ToQString(text) : QString();
    });
    SetUpColumns();
    m_rows->SetPrecision(m_settings->GetValuePrecision());
    m_rows->SetSmoothCollapse(m_settings->GetSmoothExpand() != 0, [this] { viewport()->repaint(); });
    m_rows->SetTextsRewrittenListener([this](CParameter* parameter) { NotifyMonitorView(parameter); });

    // The open editor is ended first, at once; the on-screen marks follow later from the event
    // loop.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        OnVerticalScroll();
        ScheduleShownRows();
    });
    // These two signals share one signature, so a single loop can hold both pointers. The other
    // two differ and are connected one by one.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, signal, this, [this] { ScheduleShownRows(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { ScheduleShownRows(); });
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] { ScheduleShownRows(); });
    MapCommands();
}

// The thread goes first, since its timer was given this view as its client, and the mailbox is
// detached before anything a waiting post could use disappears.
CBrowserListView::~CBrowserListView() {
    DeleteRefreshThread();
    m_mailbox->Detach();
    // Deleted directly rather than with deleteLater, so the editor is gone while the rows and the
    // model it works with still exist.
    if (m_editor) delete m_editor.data();
    // Without a document the tree may already be freed, so the marks of its parameters are then
    // left alone and only the set of pointers is emptied.
    ForgetShownRows(GetDocument() != nullptr);
}

// Null both when no document is attached and when it is of another kind, so callers test the
// result before using it.
CDriveDoc* CBrowserListView::GetDriveDoc() const { return dynamic_cast<CDriveDoc*>(GetDocument()); }

bool CBrowserListView::IsOnline() const {
    const CDriveDoc* document = GetDriveDoc();
    return document && document->IsOnline();
}

void CBrowserListView::SetUpColumns() {
    std::array<QString, CBrowserModel::kColumnCount> headings;
    for (int column = 0; column < CBrowserModel::kColumnCount; ++column)
        headings[static_cast<std::size_t>(column)] = AppTexts::LoadQ(browsercolumns::kColumns[column].heading);
    // The headings have to be in the model before the widths are set below, because
    // sectionSizeHint measures the heading text.
    m_model->SetHeadings(headings);
    browsercolumns::Values widths{}, alignments{};
    m_settings->GetColumnWidths(widths);
    m_settings->GetColumnAlignments(alignments);
    m_model->SetAlignments(alignments);
    // A column is never narrower than its heading, whatever the stored width
    // (the unit column's 40 pixels hold "Unit" but not "Einheit").
    for (int column = 0; column < CBrowserModel::kColumnCount; ++column)
        header()->resizeSection(column, std::max(widths[static_cast<std::size_t>(column)], header()->sectionSizeHint(column)));
}

void CBrowserListView::MapCommands() {
    MapCommand(Cmd::ParameterSubset, [this] { m_commands->OnParameterSubset(); });
    MapCommand(Cmd::OpenAllParameters, [this] { m_commands->OnOpenAllParameters(); });
    MapCommand(Cmd::Upload, [this] { m_commands->OnUpload(); });
    MapCommand(Cmd::UploadAll, [this] { m_commands->OnUploadAll(); });
    MapCommand(Cmd::Download, [this] { m_commands->OnDownload(); });
    MapCommand(Cmd::DownloadAll, [this] { m_commands->OnDownloadAll(); });
    MapCommand(Cmd::Compare, [this] { m_commands->OnCompare(); });
    MapCommand(Cmd::Print, [this] { m_commands->OnPrint(); });
    MapCommand(Cmd::SearchParameters, [this] { m_search->OnSearchParameters(); });
    // The four transfer commands ask Enables() each time their state is updated, so nothing has to
    // be told when the selection or the connection changes.
    MapUpdate(Cmd::Upload, [this](CCmdUI& ui) { ui.Enable(m_commands->Enables().upload); });
    MapUpdate(Cmd::UploadAll, [this](CCmdUI& ui) { ui.Enable(m_commands->Enables().uploadAll); });
    MapUpdate(Cmd::Download, [this](CCmdUI& ui) { ui.Enable(m_commands->Enables().download); });
    MapUpdate(Cmd::DownloadAll, [this](CCmdUI& ui) { ui.Enable(m_commands->Enables().downloadAll); });
}

// --- the document ---

void CBrowserListView::OnDriveGoing(CTarget&) {
    DeleteRefreshThread();
    DeleteEditor();
    // Unlike OnDestroyView, the marks are not released here: writing them would touch parameters
    // of the drive that is going.
    ForgetShownRows(false);
    m_model->Clear();
    m_loadedRoot = nullptr;
}

void CBrowserListView::OnDestroyView() {
    // Refreshes already posted are dropped, none is accepted any more, and no
    // row points into the tree: the document may free it as soon as this returns.
    m_mailbox->Detach();
    DeleteRefreshThread();
    DeleteEditor();
    // The tree still exists at this point, so the parameters that were on screen get their updated
    // mark back before the pointers are dropped.
    ForgetShownRows(true);
    m_model->Clear();
    m_loadedRoot = nullptr;
    // A document whose connection is blocked does not hold the controls, so closing its view
    // leaves the buttons, the mapping dialog and the panel as they are.
    if (CDriveDoc* document = GetDriveDoc(); document && !document->IsConnectionBlocked()) {
        if (IMainFrame* frame = IMainFrame::Get()) {
            bool others = false;
            // Looks for another document of the same template that is still open; the button
            // update below is told when there is none.
            if (CMultiDocTemplate* docTemplate = document->GetDocTemplate())
                for (CDocument* other : docTemplate->GetDocuments())
                    if (other != document && !other->IsClosed()) others = true;
            frame->UpdateOnlineButtons(false, !others);
            if (QDialog* mapping = frame->GetIOMappingDlg()) mapping->hide();
            frame->UpdateControlPanel(0, document->GetTarget() ? document->GetDriveType() : 1);
        }
    }
}

// Safe to call again for a reload, as all that belongs to the previous rows is removed first.
// Returns false without a document or a parameter set, and in both cases the old rows stay in the
// list.
bool CBrowserListView::LoadParameterTree() {
    PVN_CHECK_UI_THREAD();
    DeleteRefreshThread();
    CDriveDoc* document = GetDriveDoc();
    if (!document) return false;
    const bool blocked = document->IsConnectionBlocked() != 0;
    // A blocked document gets no timer. StartRefreshThread, StopRefreshThread and SetEditorPause
    // test for that and then do nothing.
    if (!blocked) m_timer = std::make_unique<CBrowserTimer>(RefreshInterval(m_settings->GetBrowserRefreshRate()), this);
    CParameterSet* root = document->GetParameterSet();
    if (!root) return false;
    SetCaption(root->GetName(), blocked, document->IsOnline());
    UpdateDriveControls(root->GetName());
    DeleteEditor();
    // Marks are released only when the same set is loaded again. With a different root the old set
    // may have been freed, and its parameters must not be touched.
    ForgetShownRows(root == m_loadedRoot);
    m_rows->SetDocument(document);
    m_rows->DeleteAllRows();
    ApplyDriveFont();
    // Comes before the group rows are appended, which puts the subset row at the top.
    InsertSubsetRow();
    m_rows->AppendGroupRows(root);
    m_loadedRoot = root;
    if (m_timer && !blocked) {
        // The root and the online and monitoring flags are stored before Start, because the thread
        // reads them as soon as it runs.
        m_refreshRoot = root;
        SyncRefreshState();
        m_timer->Start();
    }
    UpdateShownRows();
    return true;
}

void CBrowserListView::OnUpdate(CView*, long hint) {
    if (hint == CDriveDoc::kOnlineChangedHint) UpdateCaption();
}

void CBrowserListView::UpdateCaption() {
    CDriveDoc* document = GetDriveDoc();
    CParameterSet* root = document ? document->GetParameterSet() : nullptr;
    if (root) SetCaption(root->GetName(), document->IsConnectionBlocked() != 0, document->IsOnline());
}

void CBrowserListView::SetCaption(const CString& name, bool offlineOnly, bool online) {
    CString caption = AppTexts::Load(kCaptionText) + name;
    // An offline document's browser names its file once it has one (opened or
    // saved), else says it is offline, beside the online one of the same set.
    const CDriveDoc* document = GetDriveDoc();
    const CString path = document ? document->GetPathName() : CString();
    // The file name is tested first, so an offline document with a path shows it even when its
    // connection is blocked. An online document that is not blocked gets no suffix at all.
    if (!online && !path.IsEmpty())
        caption += L" - " + pvn::PathText::FileName(path);
    else if (offlineOnly)
        caption += AppTexts::Load(kOfflineOnlyText);
    else if (!online) caption += AppTexts::Load(kOfflineText);
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetFrameWidget())
        frame->GetFrameWidget()->setWindowTitle(ToQString(caption));
    setWindowTitle(ToQString(caption));
}

void CBrowserListView::ApplyDriveFont() {
    CDriveDoc* document = GetDriveDoc();
    CTarget* target = document ? document->GetTarget() : nullptr;
    CSAPDriveTexts* texts = target ? target->GetDriveTexts() : nullptr;
    CDriveTextFont font;
    // When the drive names no font, the method leaves the current one in place, including one set
    // by an earlier load.
    if (!texts || !texts->GetFont(font) || font.faceName.IsEmpty()) return;
    // A point size of 0 or less is passed as -1, for which QFont picks its default size.
    m_driveFont = QFont(ToQString(font.faceName), font.pointSize > 0 ? font.pointSize : -1);
    m_hasDriveFont = true;
    setFont(m_driveFont);
    m_model->SetFont(m_driveFont);
}

// Returns false only when there is no target. The document's title is set even for a blocked
// document, while buttons, panel and bar are then left alone.
bool CBrowserListView::UpdateDriveControls(const CString& name) {
    CDriveDoc* document = GetDriveDoc();
    CTarget* target = document ? document->GetTarget() : nullptr;
    if (!target) return false;
    const bool blocked = document->IsConnectionBlocked() != 0;
    IMainFrame* frame = IMainFrame::Get();
    // The bar stays null without a frame or for a blocked document. If the document is online all
    // the same, the reference is uploaded from the target directly, since no bar does it.
    IDriveControlBar* bar = frame && !blocked ? frame->GetControlBar() : nullptr;
    if (!blocked && frame) {
        frame->UpdateOnlineButtons(document->IsOnline(), false);
        frame->UpdateControlPanel(target->IsRemote() ? 1 : 2, document->GetDriveType());
    }
    // The bar takes the drive's limits and the drive, reads its reference online and shows it.
    if (bar) bar->ShowDrive(target, document->IsOnline(), true);
    else if (document->IsOnline()) target->UploadReference();
    document->SetTitle(name);
    return true;
}

bool CBrowserListView::InsertSubsetRow() {
    LoadSubsetGroup();
    return m_rows->InsertSubsetRowIfMembers();
}

bool CBrowserListView::LoadSubsetGroup() {
    CDriveDoc* document = GetDriveDoc();
    CTarget* target = document ? document->GetTarget() : nullptr;
    auto* root = dynamic_cast<CParameterGroup*>(document ? document->GetParameterSet() : nullptr);
    if (!m_settings || !target || !root) return false;
    // Held while the members are looked up in the tree and until the document has the new group,
    // so the tree cannot change between the two steps.
    CParameterTreeLock::Guard lock;
    const auto members =
        subsetfile::ReadMembers(subsetfile::PathIn(m_settings->GetWorkingDirectory()), target->GetDriveTypeName(), root);
    // No list for this drive type counts as success and keeps the document's present subset group.
    // A list that was read but is empty replaces that group with an empty one.
    if (!members) return true;
    auto subset = std::make_unique<CCollectingGroup>(AppTexts::Load(CDriveDoc::kSubsetSelectionText));
    for (CParameterSet* member : *members) subset->AddMember(member);
    // Ownership of the group passes to the document; the view keeps no pointer to it.
    document->SetSubsetGroup(std::move(subset));
    return true;
}

// --- rows ---

void CBrowserListView::RefreshValues(bool all, bool upload) { m_rows->RefreshValues(all, upload); }
void CBrowserListView::UpdateItemImages() { m_rows->UpdateItemImages(); }
void CBrowserListView::RefreshItemTexts() { m_rows->RefreshItemTexts(); }
void CBrowserListView::RefreshDynamicRows() { m_rows->RefreshDynamicRows(); }

bool CBrowserListView::ExpandGroup(int row) {
    const bool result = m_rows->ExpandGroup(row);
    // The model's row signals also schedule this update, but only for later. Doing it here makes
    // the marks right by the time the caller continues; CollapseGroup and ToggleGroup do the same.
    UpdateShownRows();
    return result;
}

bool CBrowserListView::CollapseGroup(int row) {
    const bool result = m_rows->CollapseGroup(row);
    UpdateShownRows();
    return result;
}

bool CBrowserListView::ToggleGroup(int row, bool keepOpen) {
    const bool result = m_rows->ToggleGroup(row, keepOpen);
    UpdateShownRows();
    return result;
}

CString CBrowserListView::GetMinText(CParameter* parameter) {
    return parameter ? browser::MinText(*parameter, m_settings->GetValuePrecision()) : CString();
}

CString CBrowserListView::GetMaxText(CParameter* parameter) {
    return parameter ? browser::MaxText(*parameter, m_settings->GetValuePrecision()) : CString();
}

void CBrowserListView::NotifyMonitorView(CParameter* parameter) {
    CDriveDoc* document = GetDriveDoc();
    if (!document) return;
    // Only the first view that shows signal scaling is told, as the loop returns after it.
    for (CView* view : document->GetViews()) {
        if (auto* monitor = dynamic_cast<ISignalScalingView*>(view)) {
            monitor->UpdateSignalScaling(parameter);
            return;
        }
    }
}

// Returns false and leaves text unchanged without a target, for a row outside the list or when
// there is no help text. The row is passed by reference but is not changed here.
bool CBrowserListView::GetToolTipText(int& row, CString& text) {
    CDriveDoc* document = GetDriveDoc();
    CTarget* target = document ? document->GetTarget() : nullptr;
    if (!target || row < 0 || row >= m_model->RowCount()) return false;
    CParameterTreeLock::Guard lock;
    const std::optional<CString> help = browser::HelpText(target->GetDriveTexts(), m_model->Object(row), m_model->Image(row));
    if (!help) return false;
    text = *help;
    return true;
}

// --- lazy groups ---

const CParameterSetList* CBrowserListView::EnsureGroupInitialized(CParameterSet* group, bool online) {
    return browser::EnsureGroupInitialized(group, online);
}

std::unique_ptr<CStringArray> CBrowserListView::EnsureValueListInitialized(CParameter* parameter, bool online) {
    return browser::EnsureValueListInitialized(parameter, online);
}

void CBrowserListView::SetCurrentGroupName(const CString& name) { browser::SetCurrentGroupName(name); }

// --- the refresh thread ---

void CBrowserListView::SyncRefreshState() {
    CDriveDoc* document = GetDriveDoc();
    m_refreshOnline = document && document->IsOnline();
    m_refreshMonitoring = document && document->IsMonitoring();
}

// Only pauses the work: the timer and the generation stay, so a refresh already posted is still
// handled. DeleteRefreshThread is the one that drops it.
void CBrowserListView::StopRefreshThread() {
    if (m_timer) m_timer->Stop();
}

void CBrowserListView::StartRefreshThread() {
    if (!m_timer) return;
    SyncRefreshState();
    // A thread restarted while an editor is visible starts paused, so the new start does not undo
    // the pause that editing asked for.
    m_timer->SetPaused(m_editor && m_editor->isVisible());
    m_timer->Start();
}

void CBrowserListView::DeleteRefreshThread() {
    if (!m_timer) return;
    m_timer->Stop();
    m_timer.reset();
    m_refreshRoot = nullptr;
    // What the stopped thread posted is for rows that may go now.
    ++m_refreshGeneration;
}

void CBrowserListView::PostRefresh() {
    // The refresh carries the generation of the rows it was read for: rows built
    // again since, or a thread stopped since, make it stale and it is dropped.
    m_mailbox->Post([this, generation = m_refreshGeneration.load()] {
        // For example, a post made under generation 3 finds 4 here once DeleteRefreshThread has
        // run, and does nothing.
        if (generation == m_refreshGeneration.load()) OnBrowserRefresh();
    });
}

void CBrowserListView::OnBrowserRefresh() {
    ++m_refreshMessages;
    // The document's state is copied again before the rows are redrawn, so a change of online or
    // monitoring state reaches the thread with the next message at the latest.
    SyncRefreshState();
    RefreshValues(false, false);
}

void CBrowserListView::SetEditorPause(bool paused) {
    if (m_timer) m_timer->SetPaused(paused);
}

// --- rows on screen ---

void CBrowserListView::ScheduleShownRows() {
    if (m_shownUpdatePending) return;
    m_shownUpdatePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the update, so a change that happens during it can queue another one.
            m_shownUpdatePending = false;
            UpdateShownRows();
        },
        Qt::QueuedConnection);
}

// Compares the parameters now on screen with those of the last call and changes only the marks
// that differ. A hidden view or an empty list gives an empty set, which releases every mark held
// so far.
void CBrowserListView::UpdateShownRows() {
    std::unordered_set<CParameterSet*> shown;
    const int count = m_model->RowCount();
    if (isVisible() && count > 0) {
        // indexAt gives row -1 where there is no row. With 5 rows in a viewport that has room for
        // 20, the lower point hits nothing and last becomes 4, the final row.
        int first = indexAt(QPoint(1, 1)).row();
        int last = indexAt(QPoint(1, viewport()->height() - 1)).row();
        if (first < 0) first = 0;
        if (last < 0) last = count - 1;
        for (int row = first; row <= last && row < count; ++row)
            if (!m_model->IsGroupRow(row))
                if (CParameterSet* object = m_model->Object(row)) shown.insert(object);
    }
    // The usual case after small changes; leaving here avoids taking the tree lock for nothing.
    if (shown == m_shown) return;
    CParameterTreeLock::Guard lock;
    // If rows 3 to 10 were shown and now rows 4 to 11 are, the parameter of row 3 is marked
    // updated, that of row 11 is unmarked so the thread reads it, and those between are not
    // touched.
    for (CParameterSet* parameter : m_shown)
        if (!shown.count(parameter)) parameter->SetUpdated(true);
    for (CParameterSet* parameter : shown)
        if (!m_shown.count(parameter)) parameter->SetUpdated(false);
    m_shown = std::move(shown);
}

// Pass true only while the parameters in m_shown still exist, since their marks are then written.
// With false the pointers are dropped without being followed.
void CBrowserListView::ForgetShownRows(bool releaseMarks) {
    if (releaseMarks && !m_shown.empty()) {
        CParameterTreeLock::Guard lock;
        for (CParameterSet* parameter : m_shown) parameter->SetUpdated(true);
    }
    m_shown.clear();
}

void CBrowserListView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    ScheduleShownRows();
}

// --- selection ---

int CBrowserListView::FocusedRow() const {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !selectionModel()) return -1;
    return current.row();
}

std::vector<int> CBrowserListView::SelectedRows() const {
    std::vector<int> rows;
    if (!selectionModel()) return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
    // Qt returns the selected rows in no promised order; callers get them from top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CBrowserListView::SetRowSelected(int row, bool selected) {
    if (row < 0 || row >= m_model->RowCount()) return;
    selectionModel()->select(m_model->index(row, 0), (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                                         QItemSelectionModel::Rows);
}

void CBrowserListView::SetRowsSelected(const std::vector<int>& rows, bool selected) {
    QItemSelectionModel* model = selectionModel();
    QItemSelection selection;
    for (int row : rows) {
        if (row < 0 || row >= m_model->RowCount()) continue;
        // Rows already so are left out: the change is then as small as it can be.
        const bool already = selected ? model->isRowSelected(row) : !model->rowIntersectsSelection(row);
        // Column 0 stands for the whole row; the Rows flag in the select call below widens it to
        // all columns. Collecting first means a single change of the selection however many rows
        // are given.
        if (!already) selection.select(m_model->index(row, 0), m_model->index(row, 0));
    }
    if (selection.isEmpty()) return;
    model->select(selection, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                 QItemSelectionModel::Rows);
}

void CBrowserListView::SelectAndFocusRow(int row) {
    if (row < 0 || row >= m_model->RowCount()) return;
    // NoUpdate moves the focus without touching the selection, so rows already selected stay
    // selected. A caller that wants only this row has to deselect the others itself.
    selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
    SetRowSelected(row, true);
    ScrollRowIntoView(row);
}

void CBrowserListView::DeselectAll() {
    selectionModel()->clearSelection();
    // Clearing the selection leaves the current index alone, so it is reset too; FocusedRow then
    // gives -1.
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void CBrowserListView::ScrollRowIntoView(int row) {
    if (row < 0 || row >= m_model->RowCount()) return;
    scrollTo(m_model->index(row, 0), QAbstractItemView::EnsureVisible);
    UpdateShownRows();
}

// --- in-place editing ---

bool CBrowserListView::OnBeginInPlaceEdit(int row) {
    if (row < 0 || row >= m_model->RowCount() || m_model->IsGroupRow(row)) return false;
    auto* parameter = dynamic_cast<CParameter*>(m_model->Object(row));
    if (!parameter) return false;
    const int type = parameter->GetType();
    if (type == CParameter::kSignal || type == CParameter::kHexadecimal || type == CParameter::kTimeSignal) return false;
    // Scrolling comes before the new editor is made, because OnVerticalScroll ends whatever editor
    // is open. It also has to come before the cell's rectangle is taken.
    ScrollRowIntoView(row);
    EndEditorAndDelete();
    viewport()->repaint();
    // A value list on such a drive offers nothing to choose when its range truncates to 0, for
    // example with both limits at 3. The previous editor has been ended by then, even though no
    // new one opens.
    if (parameter->IsValueList() && parameter->IsLargeDrive() &&
        valuetext::Truncate(parameter->GetMaxValue() - parameter->GetMinValue()) == 0)
        return false;
    auto* editor = new CBrowserValueCombo(parameter, this, row, viewport());
    // Stored before Create, so that DeleteEditor can remove the editor and lift the pause if
    // Create fails.
    m_editor = editor;
    SetEditorPause(true);
    const QRect cell = visualRect(m_model->index(row, browsercolumns::kValue));
    if (!editor->Create(cell, m_hasDriveFont ? m_driveFont : font())) {
        DeleteEditor();
        return false;
    }
    editor->Activate();
    return true;
}

void CBrowserListView::OnEndInPlaceEdit() {
    // A disabled editor is not committed. HideEditor enables it again.
    if (!m_editor || !m_editor->isEnabled()) return;
    CParameter* parameter = m_editor->GetParameter();
    if (!parameter) return;
    SetEditorPause(true);
    // A copy of what the editor holds, so the commit does not depend on the editor, which the
    // calls back into this view may hide.
    const ValueEditorState state = m_editor->State();
    CParameterTreeLock::Guard lock;
    CommitValueEdit(*parameter, state, *this);
}

// The editor object is kept and only hidden, so m_editor stays set, the refresh goes on and the
// keyboard returns to the list. DeleteEditor is what lets it go.
void CBrowserListView::HideEditor() {
    if (m_editor) {
        m_editor->hide();
        m_editor->setEnabled(true);
    }
    SetEditorPause(false);
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void CBrowserListView::DeleteEditor() {
    if (!m_editor) return;
    CBrowserValueCombo* editor = m_editor.data();
    // Cleared before hide, which can move the focus and lead back into this class; such a call
    // then finds no editor. deleteLater is used because the call may come from one of the editor's
    // own event handlers.
    m_editor = nullptr;
    editor->hide();
    editor->deleteLater();
    SetEditorPause(false);
}

void CBrowserListView::EndEditorAndDelete() {
    // An edit that has already ended is not committed a second time.
    if (m_editor && !m_editor->IsEditEnded()) OnEndInPlaceEdit();
    DeleteEditor();
}

void CBrowserListView::OnVerticalScroll() {
    if (m_editor) EndEditorAndDelete();
}

IUserPrompt& CBrowserListView::Prompt() { return CBrowserUi::Current().Prompt(); }

bool CBrowserListView::ConfirmValueChange() { return CBrowserUi::Current().ConfirmAction(valuecommit::kConfirmChange); }

void CBrowserListView::ShowReportedErrors() { CBrowserUi::Current().ShowReportedErrors(); }

void CBrowserListView::SetValuesModified() {
    if (CDriveDoc* document = GetDriveDoc()) document->SetValuesModified(true);
}

void CBrowserListView::ReloadParameterStructure(CTarget& target) {
    // Held until the method returns, so the wait box covers both the reload and the rewriting of
    // the texts.
    auto box = CBrowserUi::Current().ShowWaitBox(AppTexts::Load(valuecommit::kRefreshingParameters));
    bool changed = false;
    target.ReloadParameterStructure(changed);
    RefreshItemTexts();
}

void CBrowserListView::ShowEditedValue(bool markModified) {
    if (!m_editor) return;
    int row = m_editor->GetRow();
    // Rows may have been inserted or removed since the editor opened. If it opened on row 7 and
    // two rows came in above, row 7 holds another object and the parameter is found again at row
    // 9.
    if (m_model->Object(row) != m_editor->GetParameter()) row = m_model->FindRow(m_editor->GetParameter());
    m_rows->ShowValue(row, markModified);
}

void CBrowserListView::PostReidentify() { CBrowserUi::Current().PostReidentify(); }

// --- keyboard, mouse and focus ---

void CBrowserListView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Right:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: break;
    default: QTreeView::keyPressEvent(event); break;
    }
    OnKeyAfterList(event);
    event->accept();
}

void CBrowserListView::OnKeyAfterList(QKeyEvent* event) {
    const int key = event->key();
    const bool ret = key == Qt::Key_Return || key == Qt::Key_Enter;
    // count() is the number of key presses merged into one event. Two toggles cancel out, so 2
    // does nothing and 3 acts once.
    const bool odd = event->count() % 2 == 1;
    const int row = FocusedRow();
    if ((key == Qt::Key_Right || key == Qt::Key_Left || ret) && row >= 0) {
        // Read once, before anything is toggled. Return on a closed group opens it, and the second
        // test below still sees the closed image and does not close it again.
        const int image = m_model->Image(row);
        if ((key == Qt::Key_Right || ret) && odd) {
            if (image == browser::kGroupClosed || image == browser::kSubsetClosed) {
                ToggleGroup(row, false);
            } else if (key == Qt::Key_Right && browser::IsOpenGroupImage(image) && row + 1 < m_model->RowCount()) {
                // Deselected first, because SelectAndFocusRow adds to the selection instead of
                // replacing it.
                SetRowSelected(row, false);
                SelectAndFocusRow(row + 1);
            }
        }
        if ((key == Qt::Key_Left || ret) && odd) {
            if (browser::IsOpenGroupImage(image)) {
                ToggleGroup(row, false);
            } else if (key == Qt::Key_Left && image > browser::kSubsetOpen) {
                // Left on a row below a group moves to the row of its group; a result below 0
                // means there is none, and the focus stays.
                const int group = m_rows->GroupRowOf(row);
                if (group >= 0) SelectAndFocusRow(group);
            }
        }
    } else if (ret || key == Qt::Key_Right || key == Qt::Key_Left) {
        // With no focused row these keys have nothing to act on, so an open editor is left as it
        // is.
        return;
    }
    if (ret) {
        // A group row is refused by OnBeginInPlaceEdit, so after Return has toggled a group no
        // editor opens.
        if (OnBeginInPlaceEdit(FocusedRow()) && m_editor) m_editor->Activate();
    } else {
        EndEditorAndDelete();
    }
    ShowReportedErrors();
}

void CBrowserListView::mousePressEvent(QMouseEvent* event) {
    // Committed before Qt handles the click, while the focus and the selection are still those of
    // the edited row.
    EndEditorAndDelete();
    QTreeView::mousePressEvent(event);
}

void CBrowserListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    const int row = FocusedRow();
    // ToggleGroup comes first; a row on which it does nothing is taken as one to edit. With no
    // focused row, OnBeginInPlaceEdit refuses -1.
    if (!ToggleGroup(row, false)) OnBeginInPlaceEdit(row);
}

void CBrowserListView::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    CDriveDoc* document = GetDriveDoc();
    CTarget* target = document ? document->GetTarget() : nullptr;
    // While another document is online the controls stay with its drive.
    const bool otherOnline = target && document->IsConnectionBlocked() && document->OnlineConnectionHolder();
    if (IMainFrame* frame = IMainFrame::Get(); frame && target && !otherOnline) {
        // The panel state is 0 for a blocked document, 2 for a local drive and 1 for any other.
        const int state = document->IsConnectionBlocked() ? 0 : target->IsLocal() ? 2 : 1;
        CDriveInfo* info = target->GetDriveInfo();
        frame->UpdateControlPanel(state, info ? info->GetType() : 0);
    }
    if (!document) return;
    SPBrowserFlags& flags = document->BrowserFlags();
    // Changes noted while the view was in the background are caught up here; without the flag,
    // gaining the focus costs no refresh.
    if (!flags.refreshPending) return;
    if (flags.reloadPending) {
        // Cleared before the load, so focus coming back in the meantime does not start a second
        // one. The images and all values are then refreshed whether or not the tree was reloaded.
        flags.reloadPending = 0;
        LoadParameterTree();
    }
    flags.refreshPending = 0;
    UpdateItemImages();
    RefreshValues(true, false);
}

void CBrowserListView::contextMenuEvent(QContextMenuEvent* event) { m_commands->OnRightClick(event->globalPos()); }
