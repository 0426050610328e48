/*
 * Puts the feedback transmitter, the direction of control and the sleep function into buttons, a
 * check box and rows, and turns them into parameter writes. The buttons are wrapped as fields that
 * loading, the click handlers and saving share. Loading fills the rows first and then derives from
 * the sleep box and the sleep selection which sleep controls are enabled. Apart from opening the
 * settings dialog, a choice changes only the page's own state; SaveParameters() carries it to the
 * drive in one pass, and a failing step does not stop the later ones.
 */
#include "CPagePIDFeedback.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "CDialogAISettings.h"
#include "CParameterBinding.h"
#include "CQtWizardFields.h"
#include "FirstGenerationPageTables.h"
#include "FirstGenerationRules.h"
#include "IWizardField.h"
#include "WizardQt.h"

namespace {
using Kind = CFirstGenerationPage::Kind;
const CFirstGenerationPage::Row kSelection{L"4022", Kind::List, 7113, CParameterPage::kLabel};
const CFirstGenerationPage::Row kSleepRows[] = {
    {L"4023", Kind::Edit, 7114, CParameterPage::kWholeRow},
    {L"4024", Kind::Edit, 7115, CParameterPage::kWholeRow},
    {L"4025", Kind::Edit, 7116, CParameterPage::kWholeRow},
    {L"4026", Kind::Edit, 7118, CParameterPage::kWholeRow},
};
// The one sleep edit that is enabled separately; the other three are switched together.
constexpr const wchar_t* kSleepLevel = L"4023";
} // namespace

CPagePIDFeedback::CPagePIDFeedback() : CFirstGenerationPage(kTemplate) {}

std::unique_ptr<CWizardPropertyPage> CPagePIDFeedback::Create() { return std::make_unique<CPagePIDFeedback>(); }

void CPagePIDFeedback::CreateControls(QWidget* area) {
    QVBoxLayout* column = AddPicturesAndColumn(area, {kSleepBitmap, kWakeUpBitmap});

    QGridLayout* feedback = AddGroup(column, "feedback");
    QWidget* group = feedback->parentWidget();
    // Each button joins the group passed in. With one button group for the transmitters and one
    // for the directions, a choice in one set never clears the choice in the other.
    const auto radio = [&](UINT id, const char* name, QButtonGroup* buttons) {
        auto* button = new QRadioButton(ToQString(TemplateText(id)), group);
        button->setObjectName(name);
        buttons->addButton(button);
        return button;
    };
    auto* transmitters = new QButtonGroup(group);
    auto* directions = new QButtonGroup(group);
    feedback->addWidget(AddText(group, "transmitter"), 0, 0, 1, 2);
    QRadioButton* liveZero = radio(kLiveZero, "transmitterLiveZero", transmitters);
    QRadioButton* zeroBased = radio(kZeroBased, "transmitterZeroBased", transmitters);
    QRadioButton* other = radio(kOther, "transmitterOther", transmitters);
    feedback->addWidget(liveZero, 1, 0);
    feedback->addWidget(zeroBased, 2, 0);
    feedback->addWidget(other, 3, 0);
    QPushButton* editAI = AddPushButton(group, kEditAIButton, "editAIButton", [this] { OnEditAIParameters(); });
    editAI->setEnabled(false);
    feedback->addWidget(editAI, 3, 1, Qt::AlignLeft);
    feedback->addWidget(AddText(group, "direction"), 4, 0, 1, 2);
    // The direction buttons together show the value of 40.05, so they are named after it.
    auto* direction = new QWidget(group);
    direction->setObjectName("value4005");
    auto* directionColumn = new QVBoxLayout(direction);
    directionColumn->setContentsMargins(0, 0, 0, 0);
    QRadioButton* increase = radio(kIncrease, "directionIncrease", directions);
    QRadioButton* decrease = radio(kDecrease, "directionDecrease", directions);
    directionColumn->addWidget(increase);
    directionColumn->addWidget(decrease);
    feedback->addWidget(direction, 5, 0, 2, 1);
    // The handlers hang on clicked, which Qt emits for the user's action and not for setChecked().
    // Code that checks a button must therefore bring the dependent controls in line itself, as
    // LoadParameters() does.
    QObject::connect(liveZero, &QRadioButton::clicked, liveZero, [this] { OnTransmitterLiveZero(); });
    QObject::connect(zeroBased, &QRadioButton::clicked, zeroBased, [this] { OnTransmitterZeroBased(); });
    QObject::connect(other, &QRadioButton::clicked, other, [this] { OnTransmitterOther(); });

    QGridLayout* sleep = AddGroup(column, "sleep");
    auto* useSleep = new QCheckBox(ToQString(TemplateText(kUseSleep)), sleep->parentWidget());
    useSleep->setObjectName("useSleepFunction");
    sleep->addWidget(useSleep, 0, 0, 1, 2);
    QObject::connect(useSleep, &QCheckBox::clicked, useSleep, [this] { OnUseSleepFunction(); });
    AddRow(sleep, kSelection);
    AddColumnHeads(sleep);
    AddRows(sleep, kSleepRows);
    // The sleep list and its edits start disabled and stay so until a load or the sleep box
    // enables them.
    EnableValue(kSelection.number, false);
    EnableSleepEdits(false, false);
    OnChosen(kSelection.number, [this] { OnSelchangeSleepSelection(); });
    column->addStretch(1);

    // The members are plain pointers to fields handed over to Keep(). They are null until this
    // point, so the handlers test them before use.
    m_liveZero = Keep(std::make_unique<CQtCheckField>(liveZero));
    m_zeroBased = Keep(std::make_unique<CQtCheckField>(zeroBased));
    m_other = Keep(std::make_unique<CQtCheckField>(other));
    m_increase = Keep(std::make_unique<CQtCheckField>(increase));
    m_decrease = Keep(std::make_unique<CQtCheckField>(decrease));
    m_useSleep = Keep(std::make_unique<CQtCheckField>(useSleep));
    m_editAIButton = Keep(std::make_unique<CQtTextField>(editAI));
    // The widget itself is kept as well, for setting the keyboard focus. The QPointer turns null
    // if Qt destroys the box first.
    m_useSleepBox = useSleep;
}

void CPagePIDFeedback::EnableSleepEdits(bool level, bool others) {
    // Wrapping the number in a CString compares the text; two wchar_t pointers would compare
    // addresses.
    for (const auto& row : kSleepRows) EnableValue(row.number, CString(row.number) == kSleepLevel ? level : others);
}

// The transmitter is not read from the drive: every load shows the live-zero
// range. The sleep box follows the sleep selection the drive holds.
BOOL CPagePIDFeedback::LoadParameters() {
    CaptionNextButton();
    BOOL result = FALSE;
    if (CParameterGroup* root = Root()) {
        CString note;
        result = Bindings().Bind(Tools(), root, note);
        // Needs the bound list, so it follows Bind(). The sleep box is not yet set from the drive
        // here; the final state comes from ApplySleepCheck() below.
        OnSelchangeSleepSelection();
        if (!note.IsEmpty()) AppendNote(note);
        WORD inversion = 0;
        // The read stands left of && so that it runs even when binding has failed.
        result = Tools().ReadWordByRegister(root, L"4005", inversion) && result;
        // The direction is shown only after a fully successful load and for 0 or 1. Otherwise the
        // buttons stay as they were, and if neither is checked WriteDirection() leaves 40.05
        // alone.
        if (result && m_increase && m_decrease && inversion <= 1) {
            m_increase->SetChecked(inversion == 0);
            m_decrease->SetChecked(inversion == 1);
        }
    }
    // From here on the controls are set even without a parameter tree, so the page is consistent
    // after a failed load too. The settings button is off to match the live-zero choice made next.
    if (m_editAIButton) m_editAIButton->SetEnabled(false);
    if (m_liveZero && m_zeroBased && m_other) {
        m_liveZero->SetChecked(true);
        m_zeroBased->SetChecked(false);
        m_other->SetChecked(false);
    }
    if (m_useSleep) m_useSleep->SetChecked(ListValue(kSelection.number) != 0);
    // Must follow the setting of the box, which decides whether the list is enabled. With 40.22 at
    // 0 the box is unchecked and the list and all four edits are disabled; with another selection
    // the list is enabled and the edits follow SleepEditsFor().
    ApplySleepCheck();
    return result;
}

void CPagePIDFeedback::OnSelchangeSleepSelection() { UpdateSleepControls(); }

void CPagePIDFeedback::ApplySleepCheck() {
    EnableValue(kSelection.number, m_useSleep && m_useSleep->IsChecked());
    UpdateSleepControls();
}

// Choosing 0 in the list switches the sleep function off on the page.
void CPagePIDFeedback::UpdateSleepControls() {
    IWizardField* list = Value(kSelection.number);
    // A disabled list means that the sleep function is off, so the edits are closed whatever
    // selection the list still shows.
    if (!list || !list->IsEnabled()) {
        EnableSleepEdits(false, false);
        return;
    }
    const firstgen::SleepEdits edits = firstgen::SleepEditsFor(ListValue(kSelection.number));
    EnableSleepEdits(edits.level, edits.others);
    if (!edits.switchOff) return;
    if (m_useSleep) m_useSleep->SetChecked(false);
    // The focus moves to the box before the list is disabled; otherwise Qt would pass it from the
    // disabled list to some other control.
    if (m_useSleepBox) m_useSleepBox->setFocus();
    list->SetEnabled(false);
    EnableSleepEdits(false, false);
}

// Checking the box opens only the list; the edits follow when a selection is chosen.
// UpdateSleepControls() is not called here because, with the list still at 0, it would uncheck the
// box again at once.
void CPagePIDFeedback::OnUseSleepFunction() {
    const bool use = m_useSleep && m_useSleep->IsChecked();
    EnableValue(kSelection.number, use);
    if (!use) EnableSleepEdits(false, false);
}

void CPagePIDFeedback::OnTransmitterLiveZero() {
    if (m_editAIButton) m_editAIButton->SetEnabled(false);
}

void CPagePIDFeedback::OnTransmitterZeroBased() {
    if (m_editAIButton) m_editAIButton->SetEnabled(false);
}

// The mode is set along with enabling the button, so the dialog opened from it works on the analog
// input meant here.
void CPagePIDFeedback::OnTransmitterOther() {
    m_aiMode = firstgen::kAI2;
    if (m_editAIButton) m_editAIButton->SetEnabled(true);
}

void CPagePIDFeedback::OnEditAIParameters() {
    if (!GetSheet()) return;
    CDialogAISettings dialog(*GetSheet(), m_aiMode, Root());
    dialog.DoModal(GetPageWindow());
}

// "Other" leaves the analog input's scaling to its settings dialog.
BOOL CPagePIDFeedback::WriteTransmitterRange(CParameterGroup* root) {
    if (!m_liveZero || !m_zeroBased || !m_other) return TRUE;
    // A range counts as chosen only when its button is the single one checked. Any other
    // combination writes nothing and still counts as success.
    const bool liveZero = m_liveZero->IsChecked() && !m_zeroBased->IsChecked() && !m_other->IsChecked();
    const bool zeroBased = m_zeroBased->IsChecked() && !m_liveZero->IsChecked() && !m_other->IsChecked();
    if (!liveZero && !zeroBased) return TRUE;
    // Live zero writes 20 to 13.04 and 100 to 13.05, zero-based writes 0 and 100. Both writes are
    // made before the results are joined, so a refused minimum does not hold back the maximum.
    const BOOL minimum = Tools().WriteStringByRegister(root, L"1304", liveZero ? L"20" : L"0");
    const BOOL maximum = Tools().WriteStringByRegister(root, L"1305", L"100");
    return minimum && maximum;
}

BOOL CPagePIDFeedback::WriteDirection(CParameterGroup* root) {
    // Both buttons checked or both unchecked give no direction, so the drive keeps its value.
    // Otherwise increase writes 0 and decrease 1, the same mapping LoadParameters() reads.
    if (!m_increase || !m_decrease || m_increase->IsChecked() == m_decrease->IsChecked()) return TRUE;
    WORD inversion = m_decrease->IsChecked() ? 1 : 0;
    return Tools().WriteWordByRegister(root, L"4005", inversion);
}

BOOL CPagePIDFeedback::WriteSleepFunction(CParameterGroup* root) {
    BOOL result = TRUE;
    if (m_useSleep) {
        if (m_useSleep->IsChecked()) {
            result = SaveRows(root, {kSelection.number});
        } else {
            // When the user unchecks the box the list can still show another selection, so 0 is
            // written straight to 40.22 instead of saving the list.
            WORD off = 0;
            result = Tools().WriteWordByRegister(root, kSelection.number, off);
        }
    }
    firstgen::Numbers edits;
    for (const auto& row : kSleepRows) edits.emplace_back(row.number);
    // The edits are handed over after the selection, whether the function is on or off and even if
    // the selection failed.
    return SaveRows(root, edits) && result;
}

BOOL CPagePIDFeedback::SaveParameters() {
    if (!GetSheet()) return TRUE;
    CParameterGroup* root = Root();
    BOOL result = WriteTransmitterRange(root);
    // Each call stands left of && so that every step runs; one refusal makes the whole result
    // FALSE.
    result = WriteDirection(root) && result;
    // The panel shows the controller's set point and feedback.
    for (const auto& [number, signal] : {std::pair{L"3401", WORD(128)}, {L"3408", WORD(130)}}) {
        WORD value = signal;
        result = Tools().WriteWordByRegister(root, number, value) && result;
    }
    return WriteSleepFunction(root) && result;
}
