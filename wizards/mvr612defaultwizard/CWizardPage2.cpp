#include "CWizardPage2.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <QWizard>

#include "CInputHold.h"
#include "CParameter.h"
#include "CWaitCursor.h"
#include "WizardQt.h"

CWizardPage2::CWizardPage2(CWizardApp& run) : CDefaultWizardPage(run, kCaptionText, kTemplate) {
    setObjectName("macroPage");
    auto* group = new QGroupBox(TemplateText("group"), this);
    group->setObjectName("macroGroup");
    m_list = new QListWidget(group);
    m_list->setObjectName("macroList");
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSortingEnabled(true);
    (new QVBoxLayout(group))->addWidget(m_list);
    auto* hint = new QLabel(TemplateText("hint"), this);
    hint->setObjectName("macroHint");
    hint->setWordWrap(true);

    auto* right = new QVBoxLayout;
    right->addWidget(group, 1);
    right->addWidget(hint);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MakePicture(kPictureBitmap), 0, Qt::AlignTop);
    layout->addSpacing(60);
    layout->addLayout(right, 1);
    layout->addSpacing(60);
}

// The list is filled once the page is on show, not before: the user sees the
// page (grey) while its macro is read.
void CWizardPage2::OnShown() {
    if (m_initialized) return;
    m_initialized = true;
    QWizard* sheet = wizard();
    std::vector<QWidget*> held{this};
    if (sheet)
        for (const QWizard::WizardButton button :
             {QWizard::BackButton, QWizard::NextButton, QWizard::FinishButton, QWizard::CancelButton})
            held.push_back(sheet->button(button));
    CInputHold hold(sheet, held);
    FillMacroList();
}

void CWizardPage2::FillMacroList() {
    CParameter* macro = FindParameter(m_drive, kApplicationMacroNumber);
    if (!macro) return;
    bool read = false;
    std::unique_ptr<CStringArray> values;
    CString current;
    ReadStep([&] {
        read = macro->DoUpload() != 0;
        values = macro->GetValueList();
        current = macro->GetStringValue();
    });
    if (!values) return;
    for (const CString& entry : *values) m_list->addItem(ToQString(entry));
    // A macro the drive did not tell is not preselected: memory may hold another.
    if (!read) return;
    const QString shown = ToQString(current);
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->text().compare(shown, Qt::CaseInsensitive) != 0) continue;
        m_list->setCurrentRow(i);
        m_preselected = m_list->item(i)->text();
        break;
    }
}

bool CWizardPage2::HasUnsavedChanges() const {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return !selected.isEmpty() && selected.front()->text() != m_preselected;
}

BOOL CWizardPage2::OnWizardFinish() {
    DownloadMacro();
    return TRUE;
}

void CWizardPage2::DownloadMacro() {
    CParameter* macro = FindParameter(m_drive, kApplicationMacroNumber);
    if (!macro) return;
    // With no macro chosen nothing is written: the value memory holds need not
    // be the drive's.
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) return;
    const WORD old = macro->GetActualValue();
    const bool notRead = macro->IsDriveDependent();
    macro->SetValue(ToCString(selected.front()->text()));
    macro->SetDriveDependent(false);   // the user's choice, written also over a value whose read failed
    bool written = false;
    {
        CWaitCursor wait;
        written = macro->DoDownload(false) != 0;
    }
    if (written) return;
    ShowMessage(kDownloadFailedText, pvn::MB_OK);
    // Memory keeps what the drive holds.
    macro->SetValue(old, false);
    macro->SetDriveDependent(notRead);
}
