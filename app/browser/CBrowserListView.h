#pragma once
// The parameter browser: the view of a drive document's parameter set as a list
// of groups (the subset row first when the document has a subset) whose
// parameters show below a group the user opened, with value, unit and limits.
// Values are edited in place; online, a refresh thread keeps the signals and the
// subset parameters current. The rules of the rows live in CBrowserRows, the
// editor's commit in CommitValueEdit, the commands in CBrowserCommands and the
// search in CBrowserSearch; this class binds them to the list, the keyboard, the
// mouse, the document and the program.
//
// The refresh thread reads only the parameters whose rows are on screen: a
// parameter's updated mark is clear exactly while one of its rows is on screen.
#include <QPointer>
#include <QTreeView>
#include <atomic>
#include <memory>
#include <unordered_set>
#include <vector>

#include "BrowserValueCommit.h"
#include "CBrowserTimer.h"
#include "CBrowserValueCombo.h"
#include "CParameterSet.h"
#include "CString.h"
#include "CView.h"
#include "IBrowserRowsView.h"
#include "IBrowserView.h"
#include "IDriveGoingListener.h"
#include "ISignalScalingView.h"

class CAppSettings;
class CBrowserCommands;
class CBrowserModel;
class CBrowserRows;
class CBrowserSearch;
class CDriveDoc;
class CParameter;
class CPostTarget;
class IParameterPrintView;

class CBrowserListView : public QTreeView,
                         public CView,
                         public IBrowserView,
                         public IBrowserRowsView,
                         public IDriveGoingListener,
                         public IBrowserRefreshClient,
                         public IValueEditorOwner,
                         private IValueCommitHost {
    Q_OBJECT
public:
    static constexpr unsigned WM_APP_BROWSER_REFRESH = 0x8000 + 7;
    static constexpr UINT kCaptionText = 170;        // "Parameter Browser - "
    static constexpr UINT kOfflineOnlyText = 12000;  // " - Offline only"
    static constexpr UINT kOfflineText = 12021;      // " - Offline"

    // The settings are the application's unless given.
    explicit CBrowserListView(CAppSettings* settings = nullptr, QWidget* parent = nullptr);
    ~CBrowserListView() override;

    // CView
    QWidget* GetWidget() override { return this; }
    void OnMainFrameClosing() override { DeleteRefreshThread(); }
    void OnDestroyView() override;
    // The document went online or offline: the caption follows.
    void OnUpdate(CView* sender, long hint) override;
    // The caption anew from the document: its set's name, and offline its file or that it is offline.
    void UpdateCaption();
    // IBrowserRowsView
    QTreeView* List() override { return this; }
    CDriveDoc* GetDriveDoc() const override;
    CAppSettings* GetSettings() const override { return m_settings; }
    // The document's drive goes: nothing of its tree is touched any more.
    void OnDriveGoing(CTarget& drive) override;

    // Operations other windows call.
    bool LoadParameterTree() override;
    void RefreshValues(bool all, bool upload) override;
    void UpdateItemImages() override;
    void RefreshItemTexts() override;
    void RefreshDynamicRows() override;
    void StopRefreshThread() override;
    void StartRefreshThread() override;
    void DeleteRefreshThread();
    static const CParameterSetList* EnsureGroupInitialized(CParameterSet* group, bool online);
    static std::unique_ptr<CStringArray> EnsureValueListInitialized(CParameter* parameter, bool online);
    static void SetCurrentGroupName(const CString& name);
    // What the print jobs use of the view.
    IParameterPrintView* GetPrintView() const override { return m_printView.get(); }

    // Rows.
    bool ExpandGroup(int row) override;
    bool CollapseGroup(int row) override;
    bool ToggleGroup(int row, bool keepOpen) override;
    bool InsertSubsetRow() override;
    bool LoadSubsetGroup();
    bool UpdateDriveControls(const CString& name);
    CString GetMinText(CParameter* parameter);
    CString GetMaxText(CParameter* parameter);
    void NotifyMonitorView(CParameter* parameter);
    bool GetToolTipText(int& row, CString& text);

    // In-place editing.
    bool OnBeginInPlaceEdit(int row);
    void OnEndInPlaceEdit() override;
    void HideEditor() override;
    static bool IsControlModeParameter(CParameter* parameter) { return ::IsControlModeParameter(parameter); }
    CBrowserValueCombo* GetEditor() const { return m_editor.data(); }
    // Commits an editor whose edit has not ended, then lets it go.
    void EndEditorAndDelete();

    // The refresh message: new values were read.
    void OnBrowserRefresh();
    // How many refresh messages the view has handled.
    int GetRefreshMessageCount() const { return m_refreshMessages; }

    // Rows as the user sees them.
    CBrowserModel& Model() const override { return *m_model; }
    CBrowserRows& Rows() const override { return *m_rows; }
    CBrowserCommands& Commands() const { return *m_commands; }
    CBrowserSearch& Search() const { return *m_search; }
    int FocusedRow() const override;
    std::vector<int> SelectedRows() const override;
    void SetRowSelected(int row, bool selected) override;
    // Several rows at once, one change of the selection.
    void SetRowsSelected(const std::vector<int>& rows, bool selected) override;
    // The row becomes selected and focused and is scrolled into view.
    void SelectAndFocusRow(int row) override;
    void DeselectAll() override;
    void ScrollRowIntoView(int row) override;
    bool IsOnline() const override;
    CBrowserTimer* GetRefreshThread() const { return m_timer.get(); }
    // Brings the rows' on-screen marks up to date (also done on its own after
    // every change of the list, scrolling and resizing).
    void UpdateShownRows() override;
    // The parameters whose rows are on screen now.
    const std::unordered_set<CParameterSet*>& ShownParameters() const { return m_shown; }

    // IBrowserRefreshClient (refresh thread)
    CParameterSet* RefreshRoot() override { return m_refreshRoot.load(); }
    bool RefreshOnline() override { return m_refreshOnline.load(); }
    bool RefreshMonitoring() override { return m_refreshMonitoring.load(); }
    void PostRefresh() override;

    // IValueEditorOwner
    bool IsEditorOnline() override { return IsOnline(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // IValueCommitHost
    bool IsDocumentOnline() override { return IsOnline(); }
    IUserPrompt& Prompt() override;
    bool ConfirmValueChange() override;
    void ShowReportedErrors() override;
    void SetValuesModified() override;
    void ReloadParameterStructure(CTarget& target) override;
    void ShowEditedValue(bool markModified) override;
    void PostReidentify() override;

    void SetUpColumns();
    void MapCommands();
    void SetCaption(const CString& name, bool offlineOnly, bool online);
    void ApplyDriveFont();
    void SyncRefreshState();
    void ForgetShownRows(bool releaseMarks);
    void ScheduleShownRows();
    void OnVerticalScroll();
    void OnKeyAfterList(QKeyEvent* event);
    void DeleteEditor();
    void SetEditorPause(bool paused);

    CAppSettings* m_settings;
    std::unique_ptr<CAppSettings> m_ownSettings;
    CBrowserModel* m_model;
    std::unique_ptr<CBrowserRows> m_rows;
    std::unique_ptr<CBrowserCommands> m_commands;
    std::unique_ptr<CBrowserSearch> m_search;
    std::unique_ptr<IParameterPrintView> m_printView;
    std::unique_ptr<CBrowserTimer> m_timer;
    QPointer<CBrowserValueCombo> m_editor;
    std::shared_ptr<CPostTarget> m_mailbox;
    std::atomic<CParameterSet*> m_refreshRoot{nullptr};
    std::atomic<bool> m_refreshOnline{false};
    std::atomic<bool> m_refreshMonitoring{false};
    // Which refresh thread's posts the rows take; a new number drops older posts.
    std::atomic<unsigned> m_refreshGeneration{0};
    std::unordered_set<CParameterSet*> m_shown;
    CParameterSet* m_loadedRoot = nullptr;   // the set the rows were built from
    bool m_shownUpdatePending = false;
    int m_refreshMessages = 0;
    bool m_hasDriveFont = false;
    QFont m_driveFont;
};
