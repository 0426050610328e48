/*
 * Shows the drive's reference step and its duration as text and writes both back after checking
 * them. DoModal calls OnInitDialog to fill the fields, then runs the dialog; the OK button reaches
 * OnOK through accept. OnOK checks the step against StepRange, then the duration, and stops at the
 * first field refused, so neither value is stored unless both pass. The target and the
 * use-step-reference flag have to be set before DoModal; without a target the fields start at zero
 * and OK stores nothing.
 */
#include "CStepFunctionSettingsDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>

#include "AppTexts.h"
#include "CTarget.h"
#include "DialogHelp.h"
#include "FrameworkTexts.h"
#include "IUserPrompt.h"
#include "QtText.h"
#include "TypedValueCheck.h"
#include "ValueText.h"

namespace {
using FrameworkTexts::kCancel;
using FrameworkTexts::kOK;
constexpr UINT kStepFunctionCaption = 14010, kStepValueLabel = 14011, kDurationLabel = 14012, kMillisecondsUnit = 14013,
               kStepGroup = 14014, kNegativeDuration = 14001, kStepNotANumber = 14015, kDurationNotANumber = 14016,
               kStepBeyondRange = 14017, kStepNotANumberWithoutRange = 14018;
constexpr UINT kStepFunctionTemplate = 152;

QString StepControlName(int id) { return QStringLiteral("control%1").arg(id); }
} // namespace

CStepFunctionSettingsDlg::CStepFunctionSettingsDlg(IUserPrompt& prompt, QWidget* parent)
    : QDialog(parent), m_prompt(prompt), m_value(new QLineEdit(this)), m_duration(new QLineEdit(this)),
      m_unit(new QLabel(this)) {
    setObjectName("StepFunctionSettings");
    setWindowTitle(AppTexts::LoadQ(kStepFunctionCaption));
    // Needs the three widgets made in the initialiser list; the grid built there moves them into
    // the group box.
    BuildControls();
    DialogHelp::AttachHelpKey(*this, kStepFunctionTemplate);
}

void CStepFunctionSettingsDlg::BuildControls() {
    m_value->setObjectName(StepControlName(kStepValue));
    m_duration->setObjectName(StepControlName(kStepDuration));
    m_unit->setObjectName(StepControlName(kUnit));
    for (QLineEdit* edit : {m_value, m_duration}) {
        edit->setAlignment(Qt::AlignRight);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000.00")) + 12);
    }
    // The unit is filled in only by OnInitDialog, after the size is fixed below, so room for it is
    // reserved now.
    m_unit->setMinimumWidth(m_unit->fontMetrics().horizontalAdvance(QStringLiteral("rpm  ")));

    auto* step = new QGroupBox(AppTexts::LoadQ(kStepGroup), this);
    auto* grid = new QGridLayout(step);
    grid->addWidget(new QLabel(AppTexts::LoadQ(kStepValueLabel), step), 0, 0);
    grid->addWidget(m_value, 0, 1);
    grid->addWidget(m_unit, 0, 2);
    grid->addWidget(new QLabel(AppTexts::LoadQ(kDurationLabel), step), 1, 0);
    grid->addWidget(m_duration, 1, 1);
    grid->addWidget(new QLabel(AppTexts::LoadQ(kMillisecondsUnit), step), 1, 2);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    buttons->addButton(AppTexts::LoadQ(kOK), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(AppTexts::LoadQ(kCancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CStepFunctionSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CStepFunctionSettingsDlg::reject);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(step, 1);
    layout->addWidget(buttons, 0, Qt::AlignTop);
    setFixedSize(sizeHint());
}

std::optional<double> CStepFunctionSettingsDlg::ParseStepValue(const CString& text) {
    return valuetext::ReadTypedNumber(text);
}

std::optional<long> CStepFunctionSettingsDlg::ParseDuration(const CString& text) {
    const std::optional<long long> duration = valuetext::ReadTypedInteger(text);
    // The bounds are tested before the cast because long has 32 bits on some platforms: 2147483648
    // gives nullopt. Negative numbers within 32 bits pass here and are turned down in OnOK.
    if (!duration || *duration < INT32_MIN || *duration > INT32_MAX) return std::nullopt;
    return static_cast<long>(*duration);
}

QString CStepFunctionSettingsDlg::UnitText() const { return m_unit->text(); }

int CStepFunctionSettingsDlg::DoModal() {
    OnInitDialog();
    // The result is QDialog's own code, Accepted or Rejected, not IDOK or IDCANCEL.
    return exec();
}

void CStepFunctionSettingsDlg::OnInitDialog() {
    double step = 0.0;
    long duration = 0;
    CString unit;
    if (m_target) {
        // Only the step depends on the flag; duration and unit come from the drive either way.
        if (m_useStepReference) step = m_target->GetStepReference();
        duration = m_target->GetStepDuration();
        unit = m_target->GetReferenceUnit();
    }
    // Two decimals are shown, so a step of 12.346 reads 12.35, and OK works from that text even if
    // the user leaves it untouched.
    m_value->setText(ToQString(CString::FormatC(L"%.2f", step)));
    m_duration->setText(ToQString(CString::FormatC(L"%ld", duration)));
    m_unit->setText(ToQString(unit));
}

// A duration that is no whole number is refused, never read as 0: the user is
// told which field and what it holds, and the dialog stays with the text.
bool CStepFunctionSettingsDlg::TellNotANumber(UINT message, UINT label, const QLineEdit& field) {
    CString text = AppTexts::LoadReplaced(message, L"REPLACENAME", AppTexts::Load(label));
    // The typed text goes in last, so the REPLACENAME pass never searches it.
    text.Replace(L"REPLACETEXT", FromQString(field.text()));
    m_prompt.Tell(text, pvn::MB_ICONWARNING);
    return false;
}

valuetext::TypedRange CStepFunctionSettingsDlg::StepRange() const {
    if (!m_target) return {};
    const valuetext::TypedRange reference = valuetext::ReferenceRange(*m_target);
    if (!reference.bounded) return {};
    // A step can at most go from one limit to the other: limits of -1500 and 1500 give a span of
    // 3000, so steps from -3000 to 3000 are in range.
    const double span = reference.maximum - reference.minimum;
    return {true, -span, span, reference.unit};
}

// The step is checked as every typed value is (valuetext::CheckTyped): a text
// that is no number, or a step larger than the reference's whole range, is
// refused with the range and the dialog stays with the text.
void CStepFunctionSettingsDlg::OnOK() {
    const CString typed = FromQString(m_value->text());
    const valuetext::TypedRange range = StepRange();
    const valuetext::TypedCheck step = valuetext::CheckTyped(typed, range);
    if (!step.IsTaken()) {
        // Starts from the shared wording and replaces the three texts particular to a step.
        valuetext::RefusalWords words = valuetext::LibraryRefusalWords();
        words.notANumberInRange = AppTexts::Load(kStepNotANumber);
        words.notANumber = AppTexts::Load(kStepNotANumberWithoutRange);
        words.outOfRange = AppTexts::Load(kStepBeyondRange);
        m_prompt.Tell(valuetext::RefusalText(words, step, AppTexts::Load(kStepValueLabel), typed, range),
                      pvn::MB_ICONWARNING);
        m_value->setFocus(Qt::OtherFocusReason);
        return;
    }
    const std::optional<long> duration = ParseDuration(FromQString(m_duration->text()));
    if (!duration) {
        TellNotANumber(kDurationNotANumber, kDurationLabel, *m_duration);
        return;
    }
    if (*duration < 0) {
        m_prompt.Tell(AppTexts::Load(kNegativeDuration));
        return;
    }
    if (m_target) {
        m_target->SetStepReference(step.number);
        // ParseDuration has kept the number within 32 bits, so this cast loses nothing.
        m_target->SetStepDuration(static_cast<std::int32_t>(*duration));
    }
    // An unqualified accept would enter OnOK again.
    QDialog::accept();
}
