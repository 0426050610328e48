/*
 * Lets the chosen feedback decide which of two actual values, and whether the multiplier, can be
 * edited and are saved. The feedback's text is turned into a kind and each input's text into an
 * analog input mode; these three stored results drive the enabling, the rows to save and the
 * settings dialog. An actual value's button opens that dialog for its analog input and needs both
 * the value in use and an analog input chosen. The input modes must be set before the feedback is
 * evaluated.
 */
#include "CPagePIDFeedback.h"

#include <QGridLayout>
#include <QPushButton>

#include "CDialogAISettings.h"
#include "CQtWizardFields.h"
#include "CWizardSheet.h"

using secondgen::Control;
using secondgen::kLabelOnly;
using secondgen::kLabelUnitLimits;

namespace {
enum : int { kSelectionFrame, kActual1Frame, kActual2Frame };

const CString kFeedback = L"4014";
const CString kMultiplier = L"4015";
const CString kInput1 = L"4016";
const CString kInput2 = L"4017";
// Per actual value: its input, minimum and maximum.
const CString kActualRows[2][3] = {{L"4016", L"4018", L"4019"}, {L"4017", L"4020", L"4021"}};

// Any other mode means there is no analog input to edit, so the button stays grey.
bool UsesAnalogInput(int aiMode) { return aiMode == secondgen::kAI1 || aiMode == secondgen::kAI2; }
} // namespace

CPagePIDFeedback::CPagePIDFeedback()
    : CTablePage(kTemplate,
                 {
                     {kFeedback, Control::List, kLabelOnly, 7109, kSelectionFrame},
                     {kInput1, Control::List, kLabelOnly, 7110, kActual1Frame},
                     {L"4018", Control::Edit, kLabelUnitLimits, 7111, kActual1Frame},
                     {L"4019", Control::Edit, kLabelUnitLimits, 7112, kActual1Frame},
                     {kInput2, Control::List, kLabelOnly, 7113, kActual2Frame},
                     {L"4020", Control::Edit, kLabelUnitLimits, 7114, kActual2Frame},
                     {L"4021", Control::Edit, kLabelUnitLimits, 7115, kActual2Frame},
                     {kMultiplier, Control::Edit, kLabelUnitLimits, 7116, kSelectionFrame},
                 },
                 {{}, {"act1Settings"}, {"act2Settings"}}) {
    SetPicture(kScalingBitmap);
}

std::unique_ptr<CWizardPropertyPage> CPagePIDFeedback::Create() { return std::make_unique<CPagePIDFeedback>(); }

void CPagePIDFeedback::CreateExtras(QWidget* area, const std::vector<QVBoxLayout*>&) {
    const std::pair<int, const char*> buttons[] = {{kActual1Frame, "editAct1AIButton"},
                                                   {kActual2Frame, "editAct2AIButton"}};
    for (const auto& [frame, name] : buttons) {
        // A frame without a grid gets no button, and its member is left as it was.
        QGridLayout* grid = FrameGrid(frame);
        if (!grid) continue;
        // The lambda takes its own copy of the frame, because the click comes long after the loop
        // and its array are gone.
        QPushButton* button = AddButton(area, "editAI", name, [this, frame = frame] {
            if (frame == kActual1Frame) OnEditAct1AIParameters();
            else
                OnEditAct2AIParameters();
        });
        // Grey until AfterBinding has read the input and the feedback.
        button->setEnabled(false);
        // The row index rowCount() lies just below the existing rows; the button starts in column
        // 1 and spans one row and four columns.
        grid->addWidget(button, grid->rowCount(), 1, 1, 4, Qt::AlignLeft);
        (frame == kActual1Frame ? m_act1Button : m_act2Button) = Keep(std::make_unique<CQtTextField>(button));
    }
}

// The inputs first, the feedback last: an actual value the feedback does not
// use ends with its AI button grey whatever its input.
void CPagePIDFeedback::AfterBinding(CParameterGroup*, CString&) {
    OnSelchangeAct1Input();
    OnSelchangeAct2Input();
    OnSelchangeFeedbackSel();
}

void CPagePIDFeedback::OnSelectionChange(const CString& number) {
    if (number == kFeedback) OnSelchangeFeedbackSel();
    if (number == kInput1) OnSelchangeAct1Input();
    if (number == kInput2) OnSelchangeAct2Input();
}

void CPagePIDFeedback::EnableActualValue(int value, bool enabled) {
    // Only the value fields are switched; the labels keep their state.
    for (const CString& number : kActualRows[value - 1]) Enable(Value(number), enabled);
    // Reads the mode stored by the input handler, so that handler must have run first. With the
    // value in use but an input that is not analog, its three fields are enabled and the button is
    // not.
    const int aiMode = value == 1 ? m_act1AIMode : m_act2AIMode;
    Enable(value == 1 ? m_act1Button : m_act2Button, enabled && UsesAnalogInput(aiMode));
}

void CPagePIDFeedback::OnSelchangeFeedbackSel() {
    m_feedbackKind = secondgen::FeedbackKindOf(TextOf(kFeedback));
    // Each test excludes only no value and the other value alone, so a kind that combines both
    // gives true twice. With kActualValue1 the first is true and the second false; with
    // kBothWithMultiplier both are true and 40.15 is enabled too.
    const bool first = m_feedbackKind != secondgen::kNoActualValue && m_feedbackKind != secondgen::kActualValue2;
    const bool second = m_feedbackKind != secondgen::kNoActualValue && m_feedbackKind != secondgen::kActualValue1;
    EnableActualValue(1, first);
    EnableActualValue(2, second);
    Enable(Value(kMultiplier), m_feedbackKind == secondgen::kBothWithMultiplier);
}

void CPagePIDFeedback::OnSelchangeAct1Input() {
    // Looks at the input alone, not at the feedback. That is enough for a user's choice, since the
    // input list is itself grey while the actual value is not in use.
    m_act1AIMode = secondgen::AIModeOfActualInput(TextOf(kInput1));
    Enable(m_act1Button, UsesAnalogInput(m_act1AIMode));
}

void CPagePIDFeedback::OnSelchangeAct2Input() {
    m_act2AIMode = secondgen::AIModeOfActualInput(TextOf(kInput2));
    Enable(m_act2Button, UsesAnalogInput(m_act2AIMode));
}

std::vector<CString> CPagePIDFeedback::NumbersWritten() const {
    std::vector<CString> order{kFeedback};
    // The same two tests as in OnSelchangeFeedbackSel; they must change together, or the page
    // would save fields it shows grey or leave out ones the user can edit.
    const bool first = m_feedbackKind != secondgen::kNoActualValue && m_feedbackKind != secondgen::kActualValue2;
    const bool second = m_feedbackKind != secondgen::kNoActualValue && m_feedbackKind != secondgen::kActualValue1;
    if (first)
        for (const CString& number : kActualRows[0]) order.push_back(number);
    if (second)
        for (const CString& number : kActualRows[1]) order.push_back(number);
    // The multiplier goes last, as in the constructor's rows: kBothWithMultiplier gives 4014,
    // 4016, 4018, 4019, 4017, 4020, 4021, 4015.
    if (m_feedbackKind == secondgen::kBothWithMultiplier) order.push_back(kMultiplier);
    return order;
}

BOOL CPagePIDFeedback::SaveParameters() { return SaveRowsWritten(); }

void CPagePIDFeedback::OpenAISettings(int aiMode) {
    if (!GetSheet()) return;
    // The dialog works on the same parameter root as the page. DoModal returns only once it is
    // closed; its result is not used and the page's rows are not read again here.
    CDialogAISettings dialog(GetSheet()->App(), aiMode, Root(), GetPageWindow());
    dialog.DoModal();
}

// The button is enabled only for kAI1 or kAI2, so a click passes one of these two modes.
void CPagePIDFeedback::OnEditAct1AIParameters() { OpenAISettings(m_act1AIMode); }
void CPagePIDFeedback::OnEditAct2AIParameters() { OpenAISettings(m_act2AIMode); }
