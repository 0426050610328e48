#pragma once
// The browser's rows and their rules, apart from the widget: the group rows of a
// parameter set (with the subset row first when the document has a subset),
// opening and closing groups, and rewriting values, images and texts from the
// parameters. It works on the browser's item model and the document; the view
// adds the keyboard, the mouse, the editor and the refresh thread.
//
// Every operation runs on the user-interface thread and holds the parameter tree
// lock while it reads or changes the tree.
#include <functional>
#include <optional>
#include <vector>

#include "CBrowserModel.h"
#include "CString.h"
#include "WinTypes.h"

class CDriveDoc;
class CParameter;
class CParameterSet;

class CBrowserRows {
public:
    explicit CBrowserRows(CBrowserModel& model);

    void SetDocument(CDriveDoc* document) { m_document = document; }
    CDriveDoc* GetDocument() const { return m_document; }
    // Decimals of the Min and Max texts (ParameterBrowser/ValuePrecision).
    void SetPrecision(int precision) { m_precision = precision; }
    // ParameterBrowser/SmoothExpand: closing a group repaints after each row.
    void SetSmoothCollapse(bool smooth, std::function<void()> repaint);
    // Told for each parameter whose texts were rewritten (the monitor view follows
    // its scaling).
    void SetTextsRewrittenListener(std::function<void(CParameter*)> listener) { m_rewritten = std::move(listener); }

    // Every row goes.
    void DeleteAllRows();
    // One closed group row for each child of the set, after the rows there are.
    void AppendGroupRows(CParameterSet* parameterSet);
    // Row 0 as the closed subset row when the document's subset group has members.
    bool InsertSubsetRowIfMembers();
    void DeleteSubsetRow();
    bool HasSubsetRow() const;

    bool ExpandGroup(int row);
    bool CollapseGroup(int row);
    // Opens every closed group row (not the subset row) as one change of the
    // list; the rows of the groups opened, as they are after.
    std::vector<int> OpenClosedGroups();
    // Opens a closed group, closes an open one unless keepOpen; false for a
    // parameter row (or an open group kept open). The collected errors are shown.
    bool ToggleGroup(int row, bool keepOpen);

    // Rewrites the shown values, first reading the whole set when upload is set.
    void RefreshValues(bool all, bool upload);
    // The Value column's image of every parameter row by the rules.
    void UpdateItemImages();
    // The Value, Unit, Min and Max texts of every parameter row (of the dynamic
    // parameters only) from its parameter.
    void RefreshItemTexts();
    void RefreshDynamicRows();
    // One parameter row's Value text (offline also the modified image).
    void ShowValue(int row, bool markModified);

    // The group (or subset) row at or above the row; -1 when none.
    int GroupRowOf(int row) const;
    bool IsOnline() const;

    // Text ids.
    static constexpr UINT kUploadingText = 244;

    // The texts of rows made together, shared between the rows where they are alike.
    class SharedCellTexts;

private:
    // The parameter rows of the group row's group, the group read first when it
    // was never read online; none when its parameters cannot be had.
    std::optional<std::vector<CBrowserModel::Row>> MakeGroupRows(int row, SharedCellTexts& texts);
    void RewriteTexts(bool onlyDynamic);
    bool FullIndexFor(CParameterSet* group) const;

    CBrowserModel& m_model;
    CDriveDoc* m_document = nullptr;
    int m_precision = 2;
    bool m_smoothCollapse = false;
    std::function<void()> m_repaint;
    std::function<void(CParameter*)> m_rewritten;
};
