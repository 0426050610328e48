/*
 * Turns each Find Next of the dialog into one walk of the parameter tree and shows the hit in the
 * browser's list. OnFindReplace picks the group and the starting item from the focused row,
 * FindParameter walks under the tree lock, and SelectFoundItem moves the focus to the hit, so that
 * the next Find Next goes on from there. Without a hit the user is told that the end was reached.
 */
#include "CBrowserSearch.h"

#include <QTreeView>

#include "AppTexts.h"
#include "CBrowserFindDlg.h"
#include "CBrowserModel.h"
#include "CBrowserUi.h"
#include "CDriveDoc.h"
#include "CParameterGroup.h"
#include "CParameterTreeLock.h"
#include "IBrowserRowsView.h"
#include "IUserPrompt.h"
#include "QtText.h"

CBrowserSearch::~CBrowserSearch() {
    if (m_dialog) m_dialog->close();
}

void CBrowserSearch::OnSearchParameters() {
    // Only the newest dialog is remembered; an older one stays open on its own.
    m_dialog = new CBrowserFindDlg(m_lastText, true, m_view.List());
    // The lambdas keep their own dialog pointer, since m_dialog may already point to a newer
    // dialog when an older one sends its signal.
    CBrowserFindDlg* dialog = m_dialog;
    QObject::connect(dialog, &CBrowserFindDlg::findNext, m_view.List(), [this, dialog] { OnFindReplace(dialog, false); });
    QObject::connect(dialog, &CBrowserFindDlg::closing, m_view.List(), [this, dialog] { OnFindReplace(dialog, true); });
    dialog->show();
}

void CBrowserSearch::OnFindReplace(CBrowserFindDlg* dialog, bool closing) {
    if (!dialog) return;
    if (closing) {
        m_lastText = dialog->FindText();
        return;
    }
    const CString text = FromQString(dialog->FindText());
    const int row = m_view.FocusedRow();
    m_view.DeselectAll();
    CParameterSet* found = nullptr;
    if (row < 0) {
        // Nothing focused: from the top of the table, downwards whatever the dialog says.
        CDriveDoc* document = m_view.GetDriveDoc();
        found = FindParameter(document ? document->GetParameterSet() : nullptr, text, nullptr, true,
                              dialog->MatchCase(), 0);
    } else if (CParameterSet* item = m_view.Model().Object(row)) {
        // The walk covers the focused item's parent, with the item as its start; an item without a
        // parent is searched itself.
        CParameterSet* group = item->GetParent() ? item->GetParent() : item;
        found = FindParameter(group, text, item, dialog->SearchDown(), dialog->MatchCase(), 0);
    }
    if (found) SelectFoundItem(found);
    else CBrowserUi::Current().Prompt().Tell(AppTexts::Load(kEndReachedText));
}

CParameterSet* CBrowserSearch::FindParameter(CParameterSet* group, const CString& text, CParameterSet* start, bool down,
                                             bool matchCase, int flag) {
    auto* searched = dynamic_cast<CParameterGroup*>(group);
    if (!searched) return nullptr;
    auto box = CBrowserUi::Current().ShowWaitBox(AppTexts::LoadReplaced(kSearchingText, L"REPLACE", text));
    CParameterTreeLock::Guard lock;
    return searched->FindChild(text, start, down, matchCase, flag);
}

void CBrowserSearch::SelectFoundItem(CParameterSet* found) {
    CBrowserModel& model = m_view.Model();
    // A parameter has a row only while its group is open, so the group is opened first; passing
    // true keeps an already open group from being closed.
    if (!dynamic_cast<CParameterGroup*>(found)) {
        const int groupRow = model.FindRow(found->GetParent());
        if (groupRow >= 0) {
            m_view.SelectAndFocusRow(groupRow);
            m_view.ToggleGroup(groupRow, true);
            m_view.SetRowSelected(groupRow, false);
        }
    }
    // Looked up only now, since opening the group adds rows and shifts those below it.
    const int row = model.FindRow(found);
    if (row < 0) return;
    m_view.ScrollRowIntoView(row);
    m_view.SelectAndFocusRow(row);
}

CBrowserFindDlg* CBrowserSearch::GetDialog() const { return m_dialog.data(); }
