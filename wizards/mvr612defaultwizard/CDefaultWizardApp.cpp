/*
 * Builds the three pages on a sheet that lives for this one call and runs it modally until it is
 * finished or left. The drive goes to the first two pages before they are added. Each page change
 * goes through one connected handler, which retitles the sheet and then calls the page's OnShown;
 * it is connected before exec, so the first page shown passes through it too.
 */
#include "CDefaultWizardApp.h"

#include <utility>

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
    // The buttons say what the finish page's text names, in the plug-in's language.
    const std::pair<QWizard::WizardButton, const char*> buttons[] = {{QWizard::BackButton, "back"},
                                                                     {QWizard::NextButton, "next"},
                                                                     {QWizard::FinishButton, "finish"},
                                                                     {QWizard::CancelButton, "cancel"}};
    // A button whose key has no text keeps the class library's own label.
    for (const auto& [button, key] : buttons)
        if (m_run.Texts().HasTemplateText(0, key))
            sheet.setButtonText(button, ToQString(m_run.Texts().TemplateText(0, key)));
    // The sheet owns its pages.
    auto* page1 = new CWizardPage1(m_run);
    auto* page2 = new CWizardPage2(m_run);
    auto* page3 = new CWizardPage3(m_run);
    page1->SetTarget(drive);
    page2->SetTarget(drive);
    // addPage gives out rising ids, so the order of this list is the order of the run.
    for (CDefaultWizardPage* page : {static_cast<CDefaultWizardPage*>(page1), static_cast<CDefaultWizardPage*>(page2),
                                     static_cast<CDefaultWizardPage*>(page3)})
        sheet.addPage(page);
    // The title bar shows the active page's caption; the page then reads what it shows.
    QObject::connect(&sheet, &QWizard::currentIdChanged, &sheet, [&sheet](int id) {
        auto* page = dynamic_cast<CDefaultWizardPage*>(sheet.page(id));
        if (!page) return;
        sheet.setWindowTitle(page->Caption());
        page->OnShown();
    });
    sheet.exec();
}
