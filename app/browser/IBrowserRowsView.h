#pragma once
// What the browser's commands (CBrowserCommands) and search (CBrowserSearch) use
// of the view they belong to: its list window, document and settings, its rows
// and their selection, and its refresh. The view (CBrowserListView) is the one
// implementation; the commands and the search know only this.
// User-interface thread only.
#include <vector>

class CAppSettings;
class CBrowserModel;
class CBrowserRows;
class CDriveDoc;
class IParameterPrintView;
class QTreeView;

class IBrowserRowsView {
public:
    virtual ~IBrowserRowsView() = default;

    // The list window: the parent of the dialogs and menus the commands open.
    virtual QTreeView* List() = 0;
    virtual CDriveDoc* GetDriveDoc() const = 0;
    virtual CAppSettings* GetSettings() const = 0;
    virtual IParameterPrintView* GetPrintView() const = 0;
    virtual bool IsOnline() const = 0;

    // Rows.
    virtual CBrowserModel& Model() const = 0;
    virtual CBrowserRows& Rows() const = 0;
    virtual int FocusedRow() const = 0;
    virtual std::vector<int> SelectedRows() const = 0;
    virtual void SetRowSelected(int row, bool selected) = 0;
    virtual void SetRowsSelected(const std::vector<int>& rows, bool selected) = 0;
    virtual void SelectAndFocusRow(int row) = 0;
    virtual void DeselectAll() = 0;
    virtual void ScrollRowIntoView(int row) = 0;
    virtual void UpdateShownRows() = 0;
    virtual bool ExpandGroup(int row) = 0;
    virtual bool CollapseGroup(int row) = 0;
    virtual bool ToggleGroup(int row, bool keepOpen) = 0;
    virtual bool InsertSubsetRow() = 0;

    // Values and the refresh thread.
    virtual void RefreshValues(bool all, bool upload) = 0;
    virtual void UpdateItemImages() = 0;
    virtual void StopRefreshThread() = 0;
    virtual void StartRefreshThread() = 0;
};
