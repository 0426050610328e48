/*
 * Lets the user pick signals in a modal dialog that works on a temporary group, filled from
 * `chosen` and copied back only on OK, so cancelling leaves the caller's list unchanged.
 */
#include "CSubsetSignalChooser.h"

#include <QApplication>

#include "CCollectingGroup.h"
#include "CParameter.h"
#include "CSubsetSelectionDlg.h"

bool CSubsetSignalChooser::ChooseSignals(CParameterSet* root, std::vector<CParameter*>& chosen, int) {
    // The dialog's limit in monitor mode is the settings' number of monitored items.
    CCollectingGroup group(L"");
    for (CParameter* parameter : chosen) group.AddMember(parameter);
    CSubsetSelectionDlg dialog(nullptr, QApplication::activeModalWidget());
    dialog.SetMonitorMode(true);
    dialog.SetParameterSets(root, &group);
    const bool confirmed = dialog.DoModal() == pvn::IDOK;
    if (confirmed) {
        chosen.clear();
        for (std::size_t i = 0; i < group.GetCount(); ++i)
            if (auto* parameter = dynamic_cast<CParameter*>(group.GetMember(i))) chosen.push_back(parameter);
    }
    // Empties the group before it goes out of scope; the parameters outlive it.
    group.RemoveAll();
    return confirmed;
}
