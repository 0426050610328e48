/*
 * Gives the default wizard's pages their way to the run's texts, pictures and prompt and to the
 * drive's parameters. Texts come by string id or, for a control, from the page's own template;
 * both message functions end in the run's prompt with this page as the parent. Parameters are
 * looked up from the drive's root on each call, so no pointer to one is kept here.
 */
#include "CDefaultWizardPage.h"

#include <QLabel>

#include "CParameterBinding.h"
#include "CParameterGroup.h"
#include "CStepRunner.h"
#include "CTarget.h"
#include "CWaitCursor.h"
#include "CWizardApp.h"
#include "IWizardPrompt.h"
#include "WizardQt.h"

namespace {
// The picture's place at the left of every page, in pixels.
constexpr int kPictureWidth = 134;
constexpr int kPictureHeight = 224;
} // namespace

CDefaultWizardPage::CDefaultWizardPage(CWizardApp& run, UINT captionId, UINT templateId)
    : m_run(run), m_captionId(captionId), m_templateId(templateId) {}

QString CDefaultWizardPage::Caption() const { return Text(m_captionId); }

QString CDefaultWizardPage::Text(UINT id) const { return ToQString(m_run.Texts().LoadString(id)); }

QString CDefaultWizardPage::TemplateText(const char* control) const {
    return ToQString(m_run.Texts().TemplateText(m_templateId, control));
}

void CDefaultWizardPage::ReadStep(const std::function<void()>& reads) {
    CWaitCursor wait;
    // wizard() is null until the page has been added to a sheet.
    CStepRunner::Run(wizard(), Caption(), Text(kStepText), reads);
}

int CDefaultWizardPage::ShowMessage(UINT id, UINT style) { return ShowMessage(m_run.Texts().LoadString(id), style); }

int CDefaultWizardPage::ShowMessage(const CString& text, UINT style) {
    return m_run.Prompt().Show(text, m_run.GetName(), style, this);
}

QLabel* CDefaultWizardPage::MakePicture(UINT bitmapId) {
    auto* picture = new QLabel(this);
    picture->setObjectName("picture");
    picture->setFixedSize(kPictureWidth, kPictureHeight);
    picture->setScaledContents(true);
    picture->setPixmap(m_run.LoadBitmap(bitmapId));
    return picture;
}

CParameterGroup* CDefaultWizardPage::ParameterRoot(CTarget* drive) {
    CParameterSet* root = nullptr;
    // The drive is tested before it is used; a root that is not a CParameterGroup gives null as
    // well.
    if (!drive || !drive->GetParameterSet(root)) return nullptr;
    return dynamic_cast<CParameterGroup*>(root);
}

CParameter* CDefaultWizardPage::FindParameter(CTarget* drive, const CString& number) {
    return CParameterBinding::FindParameter(ParameterRoot(drive), number);
}
