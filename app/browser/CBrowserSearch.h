#pragma once
// The browser's search: the modeless find dialog, and the walk through the
// document's parameter tree from the focused row upwards or downwards for a
// group or parameter whose index or name holds the text. The hit is opened,
// selected and scrolled into view.
#include <QPointer>
#include <QString>

#include "CString.h"
#include "WinTypes.h"

class CBrowserFindDlg;
class CParameterSet;
class IBrowserRowsView;

class CBrowserSearch {
public:
    explicit CBrowserSearch(IBrowserRowsView& view) : m_view(view) {}
    ~CBrowserSearch();

    // Search Parameters: a new find dialog, preset with the last text and down.
    void OnSearchParameters();
    // A notification of the dialog: Find Next, or its closing.
    void OnFindReplace(CBrowserFindDlg* dialog, bool closing);
    CParameterSet* FindParameter(CParameterSet* group, const CString& text, CParameterSet* start, bool down,
                                 bool matchCase, int flag);
    void SelectFoundItem(CParameterSet* found);

    CBrowserFindDlg* GetDialog() const;
    const QString& GetLastSearchText() const { return m_lastText; }

    static constexpr UINT kSearchingText = 12004;
    static constexpr UINT kEndReachedText = 12003;

private:
    IBrowserRowsView& m_view;
    QString m_lastText;
    QPointer<CBrowserFindDlg> m_dialog;
};
