/*
 * Lets the user tick which common settings are to be printed and keeps the answer as a selection
 * of 0 and 1 values. Boxes, texts and selection members are tied together by one index, so their
 * orders must agree. The two select buttons write the selection first and copy it to the boxes;
 * "Print" copies the other way before the dialog closes.
 */
#include "CSPPrintCommonDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "CLibraryFrame.h"
#include "QtText.h"
#include "SPTextIds.h"

namespace {
QString PrintChoiceText(UINT id) { return ToQString(CLibraryFrame::LoadText(id)); }

// The boxes in the order they stand, with their choices; their texts follow one
// another from the first check box text.
constexpr int SPPrintSelection::*kChoices[CSPPrintCommonDlg::kBoxes] = {
    &SPPrintSelection::spControl,       &SPPrintSelection::commands,       &SPPrintSelection::ramp,
    &SPPrintSelection::relay,           &SPPrintSelection::analogOutputs,  &SPPrintSelection::analogInputs,
    &SPPrintSelection::triggering,      &SPPrintSelection::timedFunctions, &SPPrintSelection::supervision,
    &SPPrintSelection::timerAndCounter, &SPPrintSelection::positionCounters,
};
// The index of positionCounters in kChoices, counted from 0; it has to move with that entry.
constexpr std::size_t kPositionCountersBox = 10;
} // namespace

CSPPrintCommonDlg::CSPPrintCommonDlg(bool extendedLayout, QWidget* parent)
    : QDialog(parent), m_extendedLayout(extendedLayout) {
    setWindowTitle(PrintChoiceText(sptext::kPrintCommonCaption));
    auto* group = new QGroupBox(this);
    auto* boxes = new QVBoxLayout(group);
    // Index 3, for example, takes the fourth text from kFirstPrintChoice and stands for the relay
    // member of kChoices.
    for (std::size_t i = 0; i < kBoxes; ++i) {
        m_boxes[i] = new QCheckBox(PrintChoiceText(sptext::kFirstPrintChoice + static_cast<UINT>(i)), group);
        boxes->addWidget(m_boxes[i]);
    }
    auto* selectAll = new QPushButton(PrintChoiceText(sptext::kSelectAll), this);
    auto* unselectAll = new QPushButton(PrintChoiceText(sptext::kUnselectAll), this);
    m_print = new QPushButton(PrintChoiceText(sptext::kPrint), this);
    auto* cancel = new QPushButton(PrintChoiceText(sptext::kCancel), this);
    m_print->setDefault(true);
    connect(selectAll, &QPushButton::clicked, this, [this] { OnSelectAll(); });
    connect(unselectAll, &QPushButton::clicked, this, [this] { OnUnselectAll(); });
    connect(m_print, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {selectAll, unselectAll}) buttons->addWidget(button);
    buttons->addStretch(1);
    for (QPushButton* button : {m_print, cancel}) buttons->addWidget(button);
    auto* main = new QHBoxLayout(this);
    main->addWidget(group);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);
    // Last, because it works on the boxes made above.
    OnInitDialog();
}

bool CSPPrintCommonDlg::OnInitDialog() {
    m_boxes[kPositionCountersBox]->setVisible(m_extendedLayout);
    OnSelectAll();
    return true;
}

void CSPPrintCommonDlg::OnSelectAll() {
    for (auto choice : kChoices) m_selection.*choice = 1;
    UpdateData(false);
}

void CSPPrintCommonDlg::OnUnselectAll() {
    for (auto choice : kChoices) m_selection.*choice = 0;
    UpdateData(false);
}

// A box ticked by hand is not in m_selection until this runs with true, and a call with false
// overwrites such ticks.
void CSPPrintCommonDlg::UpdateData(bool saveAndValidate) {
    for (std::size_t i = 0; i < kBoxes; ++i) {
        if (saveAndValidate)
            m_selection.*kChoices[i] = m_boxes[i]->isChecked() ? 1 : 0;
        else
            m_boxes[i]->setChecked(m_selection.*kChoices[i] != 0);
    }
}

// The boxes are read before the dialog ends, so the caller finds the choices in GetSelection.
// "Cancel" does not come through here: the selection then holds what the last select button, or
// the opening, put there.
void CSPPrintCommonDlg::accept() {
    UpdateData(true);
    QDialog::accept();
}
