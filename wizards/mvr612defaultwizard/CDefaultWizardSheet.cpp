/*
 * Guards the way out of the wizard: reject lets the sheet close only when no page reports a change
 * or the user agrees to drop them.
 */
#include "CDefaultWizardSheet.h"

#include "CDefaultWizardPage.h"
#include "CInputHold.h"
#include "CWizardApp.h"
#include "IWizardPrompt.h"

CDefaultWizardSheet::CDefaultWizardSheet(CWizardApp& run) : m_run(run) {}

bool CDefaultWizardSheet::HasUnsavedChanges() const {
    for (const int id : pageIds())
        if (const auto* page = dynamic_cast<const CDefaultWizardPage*>(this->page(id)); page && page->HasUnsavedChanges())
            return true;
    return false;
}

void CDefaultWizardSheet::reject() {
    // Not while a page is read (see CInputHold).
    if (CInputHold::IsHeld(this)) return;
    // Without changes no question appears; any answer but Yes keeps the sheet open with its pages
    // untouched.
    if (HasUnsavedChanges() &&
        m_run.Prompt().Show(m_run.Texts().LoadString(kLeaveQuestionText), m_run.GetName(),
                            pvn::MB_YESNO | pvn::MB_ICONQUESTION, this) != pvn::IDYES)
        return;
    QWizard::reject();
}
