#include "CDefaultWizardApp.h"

#include "CDefaultWizardSheet.h"
#include "CWizardApp.h"
#include "CWizardPage1.h"
#include "CWizardPage2.h"
#include "CWizardPage3.h"
#include "WizardQt.h"

void CDefaultWizardApp::RunWizardSheet(CTarget* drive) {
    CDefaultWizardSheet sheet(m_run);
    sheet.setObjectName("wizardSheet");
    sheet.setWizardStyle(QWizard::ClassicStyle);
    sheet.setWindowTitle(ToQString(m_run.Texts().LoadString(kSheetCaptionText)));
    // The sheet owns its pages.
    auto* page1 = new CWizardPage1(m_run);
    auto* page2 = new CWizardPage2(m_run);
    auto* page3 = new CWizardPage3(m_run);
    page1->SetTarget(drive);
    page2->SetTarget(drive);
    for (CDefaultWizardPage* page : {static_cast<CDefaultWizardPage*>(page1), static_cast<CDefaultWizardPage*>(page2),
                                     static_cast<CDefaultWizardPage*>(page3)})
        sheet.addPage(page);
    // The title bar shows the active page's caption.
    QObject::connect(&sheet, &QWizard::currentIdChanged, &sheet, [&sheet](int id) {
        if (auto* page = dynamic_cast<CDefaultWizardPage*>(sheet.page(id))) sheet.setWindowTitle(page->Caption());
    });
    sheet.exec();
}
