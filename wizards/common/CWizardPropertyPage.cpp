#include "CWizardPropertyPage.h"

#include <optional>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "CParameterBinding.h"
#include "CQtWizardFields.h"
#include "CWaitCursor.h"
#include "CWizardStringTable.h"
#include "IPageHost.h"
#include "IWizardPrompt.h"
#include "WizardQt.h"

CWizardPropertyPage::CWizardPropertyPage(UINT templateId) : m_templateId(templateId) {}

CWizardPropertyPage::~CWizardPropertyPage() = default;

BOOL CWizardPropertyPage::OnSetActive() {
    if (m_host) m_host->SetWindowText(m_title);
    {
        IPageHost::PageStep step(m_host);
        if (m_host) m_host->ReadForPage({NumbersShown(), NumbersShownWithoutLists(), NumbersReadByRules()});
        LoadParameters();
        if (m_host) m_host->Tools().ForgetReadAhead();
    }
    NoteShownValues();
    // The page is read: it takes the user's input from now on, and what came
    // while it was read is dropped.
    if (m_host) m_host->ReleaseInput();
    // The page is on show now; the note comes after, over the filled page.
    ShowNote();
    return TRUE;
}

BOOL CWizardPropertyPage::OnKillActive() {
    OnLeavePage();
    return TRUE;
}

// Whether Next finishes is decided before saving; the page it opens is the one
// linked after saving, so a page that re-links its run while saving goes on to
// the new one.
void CWizardPropertyPage::OnNextButton() {
    if (!m_host) return;
    const IPageHost::InputHold hold(m_host);
    CWaitCursor wait;
    const bool finishes = m_nextPage == WIZ_PAGE_FINISH;
    if (!Save()) return;
    if (finishes)
        m_host->EndWizard(WIZ_END_FINISH);
    else
        m_host->SetActivePage(m_nextPage);
}

// Back writes the page too: a page whose values cannot be saved is not left.
void CWizardPropertyPage::OnBackButton() {
    if (!m_host) return;
    const IPageHost::InputHold hold(m_host);
    CWaitCursor wait;
    if (Save()) m_host->SetActivePage(m_previousPage);
}

// Apply writes and then shows the drive's values again, also after a refusal.
void CWizardPropertyPage::OnApplyButton() {
    const IPageHost::InputHold hold(m_host);
    CWaitCursor wait;
    Save();
    OnSetActive();
}

// Every field is checked before anything of the page is written: a page never
// writes some of its values and then refuses another. What did not go as asked
// is told in one box, every field in it.
BOOL CWizardPropertyPage::Save() {
    std::optional<CParameterBinding::Report> report;
    if (m_host) report.emplace(m_host->Tools());
    if (!CheckFields()) return FALSE;
    IPageHost::PageStep step(m_host);
    return SaveParameters();
}

void CWizardPropertyPage::OnCancelButton() {
    if (m_host) m_host->CancelWizard();
}

BOOL CWizardPropertyPage::SaveParameters() { return FALSE; }

BOOL CWizardPropertyPage::CheckFields() { return TRUE; }

BOOL CWizardPropertyPage::LoadParameters() { return FALSE; }

BOOL CWizardPropertyPage::OnLeavePage() { return FALSE; }

BOOL CWizardPropertyPage::ShowNote() {
    if (!m_note.IsEmpty() && m_host)
        m_host->Prompt().Show(m_note, m_title, pvn::MB_OK | pvn::MB_ICONINFORMATION, m_window);
    m_note.Empty();
    return TRUE;
}

CString CWizardPropertyPage::TemplateText(const std::string& control) const {
    return m_host ? m_host->Texts().TemplateText(m_templateId, control) : CString();
}

QPushButton* CWizardPropertyPage::CreateButton(QWidget* parent, UINT control, const char* objectName,
                                               void (CWizardPropertyPage::*handler)()) {
    auto* button = new QPushButton(ToQString(TemplateText(control)), parent);
    button->setObjectName(objectName);
    QObject::connect(button, &QPushButton::clicked, button, [this, handler] { (this->*handler)(); });
    return button;
}

void CWizardPropertyPage::CreateControls(QWidget*) {}

QWidget* CWizardPropertyPage::CreatePageWindow(QWidget* parent) {
    auto* window = new QWidget(parent);
    SetPageWindow(window);
    auto* layout = new QVBoxLayout(window);
    auto* area = new QWidget(window);
    area->setObjectName("controlArea");
    layout->addWidget(area, 1);
    PrepareControlArea(area);
    CreateControls(area);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CreateButton(window, kApplyButton, "applyButton", &CWizardPropertyPage::OnApplyButton));
    buttons->addWidget(CreateButton(window, kBackButton, "backButton", &CWizardPropertyPage::OnBackButton));
    QPushButton* next = CreateButton(window, kNextButton, "nextButton", &CWizardPropertyPage::OnNextButton);
    next->setDefault(true);
    buttons->addWidget(next);
    buttons->addWidget(CreateButton(window, kCancelButton, "cancelButton", &CWizardPropertyPage::OnCancelButton));
    layout->addLayout(buttons);
    SetNextButton(Keep(std::make_unique<CQtTextField>(next)));
    return window;
}
