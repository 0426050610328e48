/*
 * Lays out the closing page and, when Finish is pressed, passes the call on to the sheet's earlier
 * pages through their shared base class.
 */
#include "CWizardPage3.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWizard>

CWizardPage3::CWizardPage3(CWizardApp& run) : CDefaultWizardPage(run, kCaptionText, kTemplate) {
    setObjectName("finishPage");
    auto* heading = new QLabel(TemplateText("heading"), this);
    heading->setObjectName("finishedLabel");
    heading->setAlignment(Qt::AlignCenter);
    auto* question = new QLabel(TemplateText("text"), this);
    question->setObjectName("finishText");
    question->setAlignment(Qt::AlignCenter);
    question->setWordWrap(true);
    question->setFixedWidth(150);

    auto* right = new QVBoxLayout;
    right->addStretch(1);
    right->addWidget(heading);
    right->addSpacing(8);
    right->addWidget(question);
    right->addStretch(2);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MakePicture(kPictureBitmap), 0, Qt::AlignTop);
    layout->addStretch(1);
    layout->addLayout(right);
    layout->addSpacing(20);
}

// QWizard calls this on Finish and accepts the sheet only on true.
bool CWizardPage3::validatePage() { return OnWizardFinish() != FALSE; }

BOOL CWizardPage3::OnWizardFinish() {
    QWizard* sheet = wizard();
    if (!sheet) return TRUE;
    const QList<int> ids = sheet->pageIds();
    // pageIds() is in ascending order, and stopping one short leaves out the last id: with three
    // pages, i takes 0 and 1. This page, being last, thus never calls itself endlessly. Each
    // page's result is dropped, so one failure does not stop the next page.
    for (int i = 0; i + 1 < ids.size(); ++i)
        if (auto* page = dynamic_cast<CDefaultWizardPage*>(sheet->page(ids[i]))) page->OnWizardFinish();
    return TRUE;
}
