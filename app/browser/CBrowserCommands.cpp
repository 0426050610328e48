/*
 * Runs the browser's commands against the view's rows and the document behind them. The transfer
 * commands first make sure of a connection, and the downloads also compare the drive on the bus
 * with the document's own. They then move the data under the parameter tree lock and finish in
 * AfterTransfer, which redraws what the view shows. Failures gather in the shared error store
 * until ShowReportedErrors presents them. The commands that open dialogs or windows take their
 * data from the document and bring the rows up to date afterwards where the outcome can change
 * them.
 */
#include "CBrowserCommands.h"

#include <QMenu>
#include <QSignalBlocker>
#include <QTreeView>

#include <cstddef>

#include "AppTexts.h"
#include "BrowserLazyTree.h"
#include "BrowserRowTexts.h"
#include "CBrowserModel.h"
#include "CBrowserRows.h"
#include "CBrowserUi.h"
#include "CCollectingGroup.h"
#include "CCompareParametersDlg.h"
#include "CCompareResultsDlg.h"
#include "CDriveDoc.h"
#include "CDriveInfo.h"
#include "CErrorStorage.h"
#include "CMDIFrameWnd.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterPrintCommand.h"
#include "CParameterTreeLock.h"
#include "CSubsetSelectionDlg.h"
#include "CTarget.h"
#include "CUserPrintPrompt.h"
#include "CommandIds.h"
#include "IBrowserRowsView.h"
#include "IMainFrame.h"
#include "IUserPrompt.h"
#include "LostDrive.h"
#include "ProgramContext.h"

CBrowserCommands::CBrowserCommands(IBrowserRowsView& view) : m_view(view) {}

// The window deletes itself when the user closes it, which sets the QPointer to null, so this
// deletes only a window that is still open.
CBrowserCommands::~CBrowserCommands() { delete m_compareResults.data(); }

// Without a document the default state stands, and its blocked connection leaves all four commands
// disabled.
BrowserEnables CBrowserCommands::Enables() const {
    const CDriveDoc* document = m_view.GetDriveDoc();
    BrowserDocState state;
    if (document) {
        state.online = document->IsOnline();
        state.connectionBlocked = document->IsConnectionBlocked() != 0;
    }
    return BrowserCommandEnables(state);
}

bool CBrowserCommands::CheckConnection() {
    if (CDriveDoc::CheckConnection()) return true;
    CBrowserUi::Current().Prompt().Tell(AppTexts::Load(kNoDrives));
    return false;
}

namespace {
// The registers a register drive is identified by: type, model, serial high and
// low, OEM and HVAC flags.
constexpr const auto& kIdentifyRegisters = CDriveInfo::kIdentifyRegisters;
} // namespace

// Identifies the drive at the document's own slave address through a temporary CDriveInfo and
// compares the result with the document's, whose drive information stays untouched. An online
// document, one without a target or drive information, and a panel-link drive pass without any bus
// access.
bool CBrowserCommands::DriveOnBusFits() {
    CDriveDoc* document = m_view.GetDriveDoc();
    CTarget* target = document ? document->GetTarget() : nullptr;
    CDriveInfo* own = target ? target->GetDriveInfo() : nullptr;
    // An online document's drive is the one on the bus; a panel-link drive is not
    // identified by registers.
    if (!document || document->IsOnline() || !own || own->IsPanelLinkDrive()) return true;
    IUserPrompt& prompt = CBrowserUi::Current().Prompt();
    CDriveInfo onBus(programcontext::WorkingDirectory());
    onBus.SetIdentifyRegisters(kIdentifyRegisters[0], kIdentifyRegisters[1], kIdentifyRegisters[2],
                               kIdentifyRegisters[3], kIdentifyRegisters[4], kIdentifyRegisters[5]);
    onBus.SetSlaveAddress(own->GetSlaveAddress());
    if (!onBus.IdentifyDrive()) {
        prompt.Tell(AppTexts::Load(kNoDrives));
        return false;
    }
    // Both must match: the same type with a different model is refused like a wholly different
    // drive.
    if (onBus.GetType() == own->GetType() && onBus.GetDriveModel() == own->GetDriveModel()) return true;
    CParameterSet* root = document->GetParameterSet();
    prompt.Tell(AppTexts::LoadReplaced(kOtherFamilyOnBus, L"REPLACE", root ? root->GetName() : CString()),
                pvn::MB_ICONWARNING);
    return false;
}

// The transfers call this once their tree lock is released, after failures too, because part of
// the rows may have changed by then. Only the early returns, where nothing was transferred, skip
// it.
void CBrowserCommands::AfterTransfer() {
    m_view.UpdateItemImages();
    m_view.RefreshValues(true, false);
}

// Reads the selected rows one by one; a row that fails reports its errors and the loop goes on
// with the next. The connection is checked before the selection, so with no drive answering the
// user hears of that first.
void CBrowserCommands::OnUpload() {
    CBrowserUi& ui = CBrowserUi::Current();
    auto wait = ui.WaitCursor();
    if (!CheckConnection()) return;
    const std::vector<int> rows = m_view.SelectedRows();
    if (rows.empty()) {
        ui.Prompt().Tell(AppTexts::Load(kNothingSelected));
        return;
    }
    const bool online = m_view.IsOnline();
    {
        // The block ends the lock before AfterTransfer refreshes the view.
        CParameterTreeLock::Guard lock;
        for (int row : rows) {
            CParameterSet* object = m_view.Model().Object(row);
            if (!object) continue;
            if (!object->IsChildrenInitialized()) {
                // A group never opened: its parameters are made and read, not shown.
                browser::EnsureGroupInitialized(object, online);
                object->SetModified(false);
                continue;
            }
            // A read that fails marks what it did not read as not read; the
            // marks of the user's own changes stay as they are.
            if (object->DoUpload()) {
                // A read can succeed and still leave the code 0x8002. The modified mark then
                // stays, although no error is shown; any other code clears it.
                if (object->TakeLastErrorCode() != kFellBackToSingleReads) object->SetModified(false);
            } else {
                // With 1 as argument the object's reason goes to the error store, which the next
                // call shows.
                object->GetLastError(1);
                ui.ShowReportedErrors();
            }
        }
    }
    AfterTransfer();
}

namespace {
// The values a download of the row's object writes: its parameters the drive
// does not compute and that were read, of the groups read so far.
std::size_t ValuesToWrite(CParameterSet& object) {
    // A parameter counts as one value or none, and a group as the sum of its children, nested
    // groups included. A group of five parameters, of which two are computed by the drive and one
    // was not read, gives 2. An object of another kind gives 0.
    if (auto* parameter = dynamic_cast<CParameter*>(&object))
        return parameter->IsComputedByDrive() || parameter->IsDriveDependent() ? 0 : 1;
    std::size_t count = 0;
    if (auto* group = dynamic_cast<CParameterGroup*>(&object))
        for (const auto& child : group->Children()) count += ValuesToWrite(*child);
    return count;
}
}   // namespace

void CBrowserCommands::OnDownload() {
    CBrowserUi& ui = CBrowserUi::Current();
    auto wait = ui.WaitCursor();
    // The order matters: the user confirms before the bus is touched, and the drive is identified
    // only over a connection that was just checked. The first refusal ends the command with
    // nothing written.
    if (!ui.ConfirmAction(kConfirmDownload) || !CheckConnection() || !DriveOnBusFits()) return;
    const std::vector<int> rows = m_view.SelectedRows();
    if (rows.empty()) {
        ui.Prompt().Tell(AppTexts::Load(kNothingSelected));
        return;
    }
    {
        CParameterTreeLock::Guard lock;
        // Counts by index because a lost drive needs the position of the failed row to find those
        // after it.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            CParameterSet* object = m_view.Model().Object(rows[i]);
            if (!object) continue;
            if (object->DoDownload(false)) {
                object->SetModified(false);
                continue;
            }
            object->GetLastError(1);
            // A drive declared lost takes nothing more: the rows left are told in one line.
            if (lostdrive::IsDeclared()) {
                std::size_t left = 0;
                // Starts behind the failed row, whose own error was stored above. With five rows
                // and the loss at i = 1, rows 2, 3 and 4 are counted. If they hold no value to
                // write, no extra line is added.
                for (std::size_t j = i + 1; j < rows.size(); ++j)
                    if (CParameterSet* rest = m_view.Model().Object(rows[j])) left += ValuesToWrite(*rest);
                if (left > 0) CErrorStorage::AddError(lostdrive::RestNotWrittenText(left));
                ui.ShowReportedErrors();
                break;
            }
            // The drive still answers, so only this row failed: its errors are shown and the next
            // row is tried.
            ui.ShowReportedErrors();
        }
    }
    AfterTransfer();
}

// Reads the whole set from its root. A document without a parameter set reads nothing but still
// refreshes the view, and errors are shown last, after that refresh.
void CBrowserCommands::OnUploadAll() {
    CBrowserUi& ui = CBrowserUi::Current();
    auto wait = ui.WaitCursor();
    if (!CheckConnection()) return;
    CDriveDoc* document = m_view.GetDriveDoc();
    if (CParameterSet* root = document ? document->GetParameterSet() : nullptr) {
        CParameterTreeLock::Guard lock;
        bool read = false;
        // A large drive takes its own path through CDriveDoc, without the wait box made here; for
        // the others the box stays up until the else block ends.
        if (root->IsLargeDrive()) {
            read = CDriveDoc::UploadAllParameters(root);
        } else {
            auto box = ui.ShowWaitBox(AppTexts::Load(kUploading));
            read = root->DoUpload() != 0;
            if (!read) root->GetLastError(1);
        }
        // One mark call on the root stands for the whole set, so it needs the complete read to
        // have worked.
        if (read) root->SetModified(false);
    }
    AfterTransfer();
    ui.ShowReportedErrors();
}

// Writes the whole set from its root after the same three checks as OnDownload. Here the wait
// cursor starts only after the question and the checks.
void CBrowserCommands::OnDownloadAll() {
    CBrowserUi& ui = CBrowserUi::Current();
    if (!ui.ConfirmAction(kConfirmDownload) || !CheckConnection() || !DriveOnBusFits()) return;
    auto wait = ui.WaitCursor();
    CDriveDoc* document = m_view.GetDriveDoc();
    if (CParameterSet* root = document ? document->GetParameterSet() : nullptr) {
        CParameterTreeLock::Guard lock;
        bool written = false;
        {
            // The inner block takes the wait box down before one of the messages below appears.
            auto box = ui.ShowWaitBox(AppTexts::Load(kDownloading));
            written = root->DoDownload(false) != 0;
        }
        if (written) {
            root->SetModified(false);
            ui.Prompt().Tell(AppTexts::Load(kDownloaded), pvn::MB_ICONINFORMATION);
        } else {
            // What was not written keeps its mark, so that it is known and written again.
            const CString errors = root->GetLastError(0);
            if (!errors.IsEmpty()) {
                ui.Prompt().Tell(AppTexts::Load(kDownloadFinishedWithErrors) + L"\n");
                CErrorStorage::AddError(errors);
            }
            ui.ShowReportedErrors();
        }
    }
    AfterTransfer();
}

// Works in two passes: first every group's parameters are made, then the closed rows are opened.
// An error in the first pass ends the command before any row is opened.
void CBrowserCommands::OnOpenAllParameters() {
    CDriveDoc* document = m_view.GetDriveDoc();
    CTarget* target = document ? document->GetTarget() : nullptr;
    if (!target) return;
    CBrowserUi& ui = CBrowserUi::Current();
    const bool online = document->IsOnline();
    // Background reading is paused only where it can be running against this drive: online, with
    // the connection not blocked and no SAP drive. The choice is kept in a constant so that
    // stopping and resuming match.
    const bool pause = !document->IsConnectionBlocked() && online && !target->IsSAPDrive();
    if (pause) {
        auto wait = ui.WaitCursor();
        m_view.StopRefreshThread();
        target->StopStatusUpdate();
    }
    // Both ways out after the pause must call this; a new return added below needs it too, or
    // refresh and status update stay stopped.
    auto resume = [&] {
        if (!pause) return;
        auto wait = ui.WaitCursor();
        m_view.StartRefreshThread();
        target->StartStatusUpdate();
    };
    if (CParameterSet* root = document->GetParameterSet()) {
        if (const CParameterSetList* groups = root->GetChildren()) {
            for (std::size_t i = 0; i < groups->size(); ++i) {
                browser::EnsureGroupInitialized((*groups)[i].get(), online);
                // The store is asked after each group, so the group that failed is the last one
                // tried, and the general message follows its own error.
                if (CErrorStorage::IsError()) {
                    CErrorStorage::AddError(AppTexts::Load(kGroupInfoError));
                    ui.ShowReportedErrors();
                    resume();
                    return;
                }
            }
        }
    }
    m_view.SetRowSelected(0, true);
    {
        // The groups opened end deselected (each was selected while it opened);
        // the list is drawn, and the rows on screen marked, once all are open.
        const QSignalBlocker quiet(m_view.List()->selectionModel());
        m_view.SetRowsSelected(m_view.Rows().OpenClosedGroups(), false);
    }
    // With the selection signals blocked the list does not hear of the changes, so the repaint is
    // asked for here.
    m_view.List()->viewport()->update();
    m_view.UpdateShownRows();
    resume();
}

// Online, the values are refreshed before the dialog opens, so that the comparison starts from the
// drive's present values.
void CBrowserCommands::OnCompare() {
    CBrowserUi& ui = CBrowserUi::Current();
    if (m_view.IsOnline()) {
        auto wait = ui.WaitCursor();
        m_view.RefreshValues(true, true);
    }
    CDriveDoc* document = m_view.GetDriveDoc();
    CCompareParametersDlg compare(document, document && document->IsOnline(), nullptr, &ui.Prompt());
    if (compare.DoModal() != pvn::IDOK) return;
    // One results window per view: a new comparison replaces the last one.
    delete m_compareResults.data();
    m_compareResults = new CCompareResultsDlg(m_view.List());
    // Closing the window deletes it and clears m_compareResults, so the delete above never meets a
    // window that is already gone.
    m_compareResults->setAttribute(Qt::WA_DeleteOnClose);
    m_compareResults->show();
    // The new window takes the keys (Escape closes it), whatever the window
    // system makes of a window shown just after a modal dialog closed.
    m_compareResults->raise();
    m_compareResults->activateWindow();
    m_compareResults->FillList(compare.GetRows());
}

void CBrowserCommands::OnPrint() {
    CDriveDoc* document = m_view.GetDriveDoc();
    CParameterSet* root = document ? document->GetParameterSet() : nullptr;
    if (!root) return;
    CUserPrintPrompt prompt(CBrowserUi::Current().Prompt(), m_view.List());
    CParameterPrintCommand::Execute(root, document->GetTarget(), m_view.GetPrintView(), prompt, m_view.IsOnline());
}

// Lets the user choose the members of the subset group and then brings its row, which stands at
// row 0, into line with the result. The group is made on first use and stays with the document.
void CBrowserCommands::OnParameterSubset() {
    CDriveDoc* document = m_view.GetDriveDoc();
    if (!document) return;
    if (!document->GetSubsetGroup())
        document->SetSubsetGroup(std::make_unique<CCollectingGroup>(AppTexts::Load(CDriveDoc::kSubsetSelectionText)));
    CSubsetSelectionDlg dialog(document->GetTarget(), m_view.List(), m_view.GetSettings());
    dialog.SetParameterSets(document->GetParameterSet(), document->GetSubsetGroup());
    CBrowserRows& rows = m_view.Rows();
    const bool shown = rows.HasSubsetRow();
    bool wasOpen = false;
    // An open subset row is collapsed before its members can change; wasOpen remembers to open it
    // again.
    if (document->GetSubsetGroup()->GetCount() > 0 && shown) wasOpen = m_view.CollapseGroup(0);
    {
        // The present members lose their subset mark before the dialog runs, and the lock is
        // released before it, since DoModal waits for the user.
        CParameterTreeLock::Guard lock;
        CCollectingGroup* subset = document->GetSubsetGroup();
        for (std::size_t i = 0; i < subset->GetCount(); ++i)
            if (auto* parameter = dynamic_cast<CParameter*>(subset->GetMember(i))) parameter->SetIsSubsetSelectionPar(false);
    }
    dialog.DoModal();
    // The group is fetched again because the dialog may have changed it. An empty group loses its
    // row, a filled one without a row gets one, and one whose row was open is expanded again with
    // the new members.
    CCollectingGroup* subset = document->GetSubsetGroup();
    if (!subset || subset->GetCount() == 0) {
        if (shown) rows.DeleteSubsetRow();
    } else if (!shown) {
        m_view.InsertSubsetRow();
    } else if (wasOpen) {
        m_view.ExpandGroup(0);
    }
    m_view.UpdateShownRows();
}

void CBrowserCommands::OnRightClick(const QPoint& globalPosition) {
    if (m_view.SelectedRows().empty()) return;
    IMainFrame* mainFrame = IMainFrame::Get();
    if (!mainFrame) return;
    CMDIFrameWnd* frame = mainFrame->GetFrameWindow();
    QMenu menu(m_view.List());
    menu.setObjectName(QStringLiteral("BrowserContextMenu"));
    // The commands come back through the frame's routing to the active view.
    menu.addAction(frame->MakeCommandAction(Cmd::Upload, AppTexts::LoadQ(kUploadMenuText), &menu));
    menu.addAction(frame->MakeCommandAction(Cmd::UploadAll, AppTexts::LoadQ(kUploadAllMenuText), &menu));
    // Runs after both actions exist and before the menu opens, so that they appear with their
    // current enabled state.
    frame->UpdateCommandUI();
    menu.exec(globalPosition);
}
