#include "CPageWizard.h"

#include <vector>

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CQtWizardFields.h"
#include "CSheetWizard.h"
#include "IWizardField.h"
#include "WizardQt.h"

namespace {
constexpr std::size_t kOptionModulesBox = 4;
} // namespace

CPageWizard::CPageWizard() : CWizardPropertyPage(kTemplate) {}

std::unique_ptr<CWizardPropertyPage> CPageWizard::Create() { return std::make_unique<CPageWizard>(); }

void CPageWizard::AttachControls(const Boxes& boxes, IWizardField* proceed) {
    m_boxes = boxes;
    m_proceed = proceed;
}

// "Proceed >" is usable as long as any box, the guided run's included, is ticked.
void CPageWizard::OnSectionCheck() {
    bool ticked = false;
    for (IWizardCheck* box : m_boxes) ticked = ticked || (box && box->IsChecked());
    if (m_proceed) m_proceed->SetEnabled(ticked);
}

void CPageWizard::OnStartUpAssistant() {
    const bool guided = Assistant() && Assistant()->IsChecked();
    if (m_proceed) m_proceed->SetEnabled(guided);
    EnableSections(!guided);
}

void CPageWizard::EnableSections(BOOL enable) {
    for (std::size_t i = 1; i < m_boxes.size(); ++i)
        if (i != kOptionModulesBox && m_boxes[i]) m_boxes[i]->SetEnabled(enable);
    OnSectionCheck();
}

void CPageWizard::OnProceed() {
    auto* sheet = dynamic_cast<CSheetWizard*>(GetSheet());
    if (!sheet) return;
    if (Assistant() && Assistant()->IsChecked()) {
        sheet->ChainAllPages();
    } else {
        std::vector<WORD> sections;
        for (std::size_t i = 1; i < m_boxes.size(); ++i)
            if (m_boxes[i] && m_boxes[i]->IsChecked()) sections.push_back(firstgen::kStartBoxes[i].sectionId);
        sheet->ChainSelectedPages(&sections);
    }
    OnNextButton();
}

QWidget* CPageWizard::CreatePageWindow(QWidget* parent) {
    auto* window = new QWidget(parent);
    window->setObjectName("startPage");
    SetPageWindow(window);
    auto* layout = new QHBoxLayout(window);

    auto* pictures = new QVBoxLayout;
    for (const UINT id : {kLeftBitmap, kRightBitmap}) {
        auto* picture = new QLabel(window);
        picture->setObjectName(QString("bitmap%1").arg(id));
        if (GetSheet()) picture->setPixmap(GetSheet()->LoadBitmap(id));
        pictures->addWidget(picture);
    }
    pictures->addStretch(1);
    layout->addLayout(pictures);

    auto* choices = new QVBoxLayout;
    auto* heading = new QLabel(ToQString(TemplateText("heading")), window);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    heading->setFont(bold);
    choices->addWidget(heading);
    choices->addSpacing(12);
    choices->addWidget(new QLabel(ToQString(TemplateText("guided")), window));

    Boxes boxes{};
    for (std::size_t i = 0; i < firstgen::kStartBoxCount; ++i) {
        const firstgen::StartBox& row = firstgen::kStartBoxes[i];
        if (i == 1) {
            choices->addSpacing(12);
            choices->addWidget(new QLabel(ToQString(TemplateText("select")), window));
        }
        auto* box = new QCheckBox(ToQString(TemplateText(row.controlId)), window);
        box->setObjectName(row.objectName);
        box->setEnabled(row.enabled);
        QObject::connect(box, &QCheckBox::clicked, box, [this, i] {
            if (i == 0)
                OnStartUpAssistant();
            else
                OnSectionCheck();
        });
        boxes[i] = Keep(std::make_unique<CQtCheckField>(box));
        choices->addWidget(box);
    }
    choices->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* proceed = new QPushButton(ToQString(TemplateText(kProceedButton)), window);
    proceed->setObjectName("proceedButton");
    proceed->setDefault(true);
    proceed->setEnabled(false);
    QObject::connect(proceed, &QPushButton::clicked, proceed, [this] { OnProceed(); });
    buttons->addWidget(proceed);
    buttons->addWidget(CreateButton(window, kCancelButton, "cancelButton", &CWizardPropertyPage::OnCancelButton));
    choices->addLayout(buttons);
    layout->addLayout(choices, 1);

    AttachControls(boxes, Keep(std::make_unique<CQtTextField>(proceed)));
    return window;
}
