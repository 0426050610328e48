/*
 * Builds the opening page from a table of check boxes and turns the user's ticks into a linked run
 * of pages. CreatePageWindow makes the controls and hands views of them to AttachControls; the
 * rules then work on those views alone. A click goes to the derived page's handlers, which can use
 * AnyTicked, EnableProceed and EnableSectionBoxes. OnProceed reads the ticks, has the sheet link
 * the run and then moves on as Next does. Table row and view share one index throughout, with row
 * 0 as the guided run.
 */
#include "CStartPage.h"

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CQtWizardFields.h"
#include "CWizardSheet.h"
#include "IRunLinking.h"
#include "IWizardField.h"
#include "WizardQt.h"

// The look is copied, but the span only refers to the table, so the table must outlive the page.
CStartPage::CStartPage(std::span<const StartPageBox> boxes, const Look& look)
    : CWizardPropertyPage(kTemplate), m_boxes(boxes), m_look(look) {}

void CStartPage::AttachControls(std::vector<IWizardCheck*> boxes, IWizardField* proceed) {
    m_checks = std::move(boxes);
    m_proceed = proceed;
}

// With only the guided box ticked, 0 gives true and 1 gives false; an index past the end gives
// false.
bool CStartPage::AnyTicked(std::size_t from) const {
    for (std::size_t i = from; i < m_checks.size(); ++i)
        if (m_checks[i] && m_checks[i]->IsChecked()) return true;
    return false;
}

void CStartPage::EnableProceed(bool enable) {
    if (m_proceed) m_proceed->SetEnabled(enable);
}

// Starts at 1, so the guided box keeps its state and can still be unticked.
void CStartPage::EnableSectionBoxes(BOOL enable) {
    for (std::size_t i = 1; i < m_checks.size() && i < m_boxes.size(); ++i)
        if (m_boxes[i].usable && m_checks[i]) m_checks[i]->SetEnabled(enable);
}

void CStartPage::OnProceed() {
    auto* sheet = dynamic_cast<IRunLinking*>(GetSheet());
    if (!sheet) return;
    // The guided run wins: section ticks are not looked at when it is chosen.
    if (Assistant() && Assistant()->IsChecked()) {
        sheet->ChainAllPages();
    } else {
        std::vector<WORD> sections;
        // Sections are gathered in table order, not click order: ticking row 3, then row 1, passes
        // row 1's id first.
        for (std::size_t i = 1; i < m_checks.size() && i < m_boxes.size(); ++i)
            if (m_checks[i] && m_checks[i]->IsChecked()) sections.push_back(m_boxes[i].sectionId);
        sheet->ChainSelectedPages(&sections);
    }
    // Comes after the linking, because it opens whatever next page is set by then.
    OnNextButton();
}

QWidget* CStartPage::CreatePageWindow(QWidget* parent) {
    auto* window = new QWidget(parent);
    window->setObjectName("startPage");
    SetPageWindow(window);
    auto* layout = new QHBoxLayout(window);
    if (m_look.ownMargins) {
        layout->setContentsMargins(16, 16, 16, 12);
        layout->setSpacing(20);
    }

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
    heading->setObjectName("heading");
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + m_look.headingGrowth);
    heading->setFont(bold);
    choices->addWidget(heading);
    choices->addSpacing(m_look.gap);
    choices->addWidget(new QLabel(ToQString(TemplateText("guided")), window));

    std::vector<IWizardCheck*> checks;
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        const StartPageBox& row = m_boxes[i];
        if (i == 1) {
            choices->addSpacing(m_look.gap);
            choices->addWidget(new QLabel(ToQString(TemplateText("select")), window));
        }
        auto* box = new QCheckBox(ToQString(TemplateText(row.controlId)), window);
        box->setObjectName(row.objectName);
        box->setEnabled(row.usable);
        if (i > 0 && m_look.sectionIndent > 0) box->setContentsMargins(m_look.sectionIndent, 0, 0, 0);
        // Reacts to clicked, which Qt does not emit for setChecked, so a handler may change ticks
        // without being called again.
        QObject::connect(box, &QCheckBox::clicked, box, [this, i] {
            if (i == 0)
                OnStartUpAssistant();
            else
                OnSectionCheck();
        });
        // Unusable rows get a view too, otherwise later indexes would no longer match the table.
        checks.push_back(Keep(std::make_unique<CQtCheckField>(box)));
        choices->addWidget(box);
    }
    choices->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* proceed = new QPushButton(ToQString(TemplateText(kProceedButton)), window);
    proceed->setObjectName("proceedButton");
    proceed->setDefault(true);
    // No box is ticked yet, so it stays grey until a click handler calls EnableProceed.
    proceed->setEnabled(false);
    QObject::connect(proceed, &QPushButton::clicked, proceed, [this] { OnProceed(); });
    buttons->addWidget(proceed);
    buttons->addWidget(CreateButton(window, kCancelButton, "cancelButton", &CWizardPropertyPage::OnCancelButton));
    choices->addLayout(buttons);
    layout->addLayout(choices, 1);

    AttachControls(std::move(checks), Keep(std::make_unique<CQtTextField>(proceed)));
    return window;
}
