/*
 * Asks one Yes/No question and turns the answer round: for an unchanged drive, GoOnline downloads
 * unless it gets IDOK.
 */
#include "CGoOnlineDlg.h"

#include "AppTexts.h"
#include "DocumentTexts.h"
#include "IUserPrompt.h"

int CGoOnlineDlg::DoModal() {
    const int answer = m_prompt.Ask(AppTexts::Load(DocumentText::kGoOnlineQuestion),
                                    pvn::MB_YESNO | pvn::MB_ICONQUESTION, pvn::IDYES);
    return answer == pvn::IDNO ? pvn::IDOK : pvn::IDCANCEL;
}
