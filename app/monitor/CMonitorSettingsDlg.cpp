/*
 * Builds the monitoring settings window from Qt widgets and carries values between it and the
 * rules object m_logic. A click with a rule behind it runs one round: ToForm reads the controls
 * into m_form, a method of m_logic changes that form, and FromForm shows the result. Typing in the
 * coefficient and stop value edits skips the form and goes through a character filter instead.
 * Build runs in the constructor and creates the controls; InitDialog must then fill them before
 * the window is shown, which DoModal takes care of. OK closes the window only when the rules
 * accept the form, otherwise the refused edit gets the focus.
 */
#include "CMonitorSettingsDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "AppTexts.h"
#include "CAppSettings.h"
#include "DialogHelp.h"
#include "IRunningProgram.h"
#include "CMonitorBrowserServices.h"
#include "MonitorTexts.h"
#include "QtText.h"
#include "UiThread.h"

using namespace MonitorText;

namespace {
// This helper and the next dereference what the running program hands out, so its settings and
// prompt must exist before a dialog is made with the constructor that takes only a parent.
CAppSettings& ProgramSettings() { return *IRunningProgram::Get().GetSettings(); }
IUserPrompt& ProgramPrompt() { return *IRunningProgram::Get().GetPrompt(); }
QString Text(UINT id) { return AppTexts::LoadQ(id); }
} // namespace

namespace {
// The template of the monitoring settings: F1 opens its help topic.
constexpr UINT kHelpTemplate = 155;
} // namespace

CMonitorSettingsDlg::CMonitorSettingsDlg(QWidget* parent)
    : CMonitorSettingsDlg(ProgramSettings(), ProgramPrompt(), parent) {}

CMonitorSettingsDlg::CMonitorSettingsDlg(CAppSettings& settings, IUserPrompt& prompt, QWidget* parent)
    : QDialog(parent), m_logic(settings, prompt), m_decimalSeparator(QLocale::system().decimalPoint().at(0)) {
    // Read once: a change of the precision while the dialog is open does not reach the typing
    // filter.
    m_coefficientDecimals = settings.GetMonitorScalePrecision();
    m_logic.SetSignalChooser(CMonitorBrowserServices::GetSignalChooser());
    setObjectName(QStringLiteral("monitorSettings"));
    setWindowTitle(Text(kDialogTitle));
    // The widget pointers are null until Build has run, and ToForm and FromForm use them
    // unchecked.
    Build();
    DialogHelp::AttachHelpKey(*this, kHelpTemplate);
}

CMonitorSettingsDlg::~CMonitorSettingsDlg() = default;

// Makes the edit but does not place it. It has no parent yet: the layout it is added to later
// gives it one, and that parent then deletes it.
QLineEdit* CMonitorSettingsDlg::AddEdit(const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(90);
    edit->setMaximumWidth(120);
    return edit;
}

// Creates the widgets, nests the layouts and connects the signals last. The connections use
// clicked, activated and textEdited, which Qt sends for user actions and not for setChecked,
// setCurrentIndex or setText, so FromForm can fill the controls without starting another step.
void CMonitorSettingsDlg::Build() {
    const auto digits = [](QLineEdit* edit, const char* pattern) {
        // The edit is the validator's parent and deletes it. The patterns also match an empty
        // text, so a field can be cleared while typing; whether the value is acceptable is decided
        // on OK.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), edit));
    };
    // Sampling and axes, for all signals.
    auto* general = new QGridLayout;
    m_interval = AddEdit("interval");
    digits(m_interval, "\\d*");
    m_amount = AddEdit("amount");
    digits(m_amount, "\\d*");
    m_manualY = new QRadioButton(Text(kManualYAxis));
    m_manualY->setObjectName(QStringLiteral("manualYAxis"));
    m_autoY = new QRadioButton(Text(kAutoYAxis));
    m_autoY->setObjectName(QStringLiteral("autoYAxis"));
    // In an exclusive group Qt would uncheck Manual before Auto's click arrives, and OnAutoYAxis,
    // which looks at form.manualYAxis, would not remember the typed limits. Exclusive groups also
    // refuse to uncheck their checked button from code, while the form may ask for both off, as it
    // does without a monitor view.
    auto* yChoice = new QButtonGroup(this);
    yChoice->setExclusive(false);   // the rules decide which is checked
    yChoice->addButton(m_manualY);
    yChoice->addButton(m_autoY);
    m_maxY = AddEdit("maxY");
    digits(m_maxY, "\\d*");
    m_minY = AddEdit("minY");
    digits(m_minY, "-?\\d*");
    // No filter on the length: a typed "1.5" stays as typed, and OK refuses it
    // by name, where dropping the point would have made it 15 without a word.
    m_xAxisLength = AddEdit("xAxisLength");
    m_pointMarks = new QCheckBox(Text(kPointMarks));
    m_pointMarks->setObjectName(QStringLiteral("pointMarks"));
    int row = 0;
    // Puts a caption and its field on one row; row moves on only with the second addWidget. The
    // caption joins m_generalControls here so that it greys with its field, which the loop below
    // adds.
    const auto addRow = [&](UINT label, QWidget* field) {
        auto* caption = new QLabel(Text(label));
        general->addWidget(caption, row, 0);
        general->addWidget(field, row++, 1);
        m_generalControls.push_back(caption);
    };
    addRow(kSampleIntervalLabel, m_interval);
    addRow(kSampleAmountLabel, m_amount);
    general->addWidget(m_manualY, row++, 0, 1, 2);
    general->addWidget(m_autoY, row++, 0, 1, 2);
    addRow(kMaxYLabel, m_maxY);
    addRow(kMinYLabel, m_minY);
    addRow(kXAxisLengthLabel, m_xAxisLength);
    general->addWidget(m_pointMarks, row++, 0, 1, 2);
    // The empty row after the last one takes the spare height, which keeps the fields together at
    // the top.
    general->setRowStretch(row, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{m_interval, m_amount, m_manualY, m_autoY, m_maxY, m_minY,
                                                      m_xAxisLength, m_pointMarks})
        m_generalControls.push_back(w);

    // The chosen signals and each one's coefficient and stop.
    m_signalGroup = new QGroupBox(Text(kSignalSettings));
    auto* signalLayout = new QVBoxLayout(m_signalGroup);
    auto* choice = new QHBoxLayout;
    m_signals = new QComboBox;
    m_signals->setObjectName(QStringLiteral("signals"));
    m_signals->setMinimumWidth(220);
    m_select = new QPushButton(Text(kSelect));
    m_select->setObjectName(QStringLiteral("select"));
    choice->addWidget(m_signals, 1);
    choice->addWidget(m_select);
    signalLayout->addLayout(choice);
    // Holds the name, coefficient and stop controls so that one setEnabled greys them together.
    // The signal list and the Select button stay outside it: with no signal chosen, Select must
    // still work.
    m_signalPart = new QWidget;
    auto* part = new QVBoxLayout(m_signalPart);
    part->setContentsMargins(0, 0, 0, 0);
    m_signalName = new QLabel;
    m_signalName->setObjectName(QStringLiteral("signalName"));
    part->addWidget(m_signalName);

    auto* coefficientBox = new QGroupBox(Text(kCoefficientSettings));
    auto* coefficientLayout = new QGridLayout(coefficientBox);
    m_manualCoefficient = new QRadioButton(Text(kManualCoefficient));
    m_manualCoefficient->setObjectName(QStringLiteral("manualCoefficient"));
    m_autoCoefficient = new QRadioButton(Text(kAutoCoefficient));
    m_autoCoefficient->setObjectName(QStringLiteral("autoCoefficient"));
    auto* coefficientChoice = new QButtonGroup(this);
    // Not exclusive, for the same reason as the y axis pair: a click on a button that is already
    // checked unchecks it, and the rule run by Step checks it again.
    coefficientChoice->setExclusive(false);
    coefficientChoice->addButton(m_manualCoefficient);
    coefficientChoice->addButton(m_autoCoefficient);
    m_coefficient = AddEdit("coefficient");
    coefficientLayout->addWidget(m_manualCoefficient, 0, 0, 1, 2);
    coefficientLayout->addWidget(m_autoCoefficient, 1, 0, 1, 2);
    coefficientLayout->addWidget(new QLabel(Text(kCoefficientLabel)), 2, 0);
    coefficientLayout->addWidget(m_coefficient, 2, 1);
    part->addWidget(coefficientBox);

    auto* stopBox = new QGroupBox(Text(kMonitorStopping));
    auto* stopLayout = new QGridLayout(stopBox);
    m_stopManually = new QRadioButton(Text(kStopManually));
    m_stopManually->setObjectName(QStringLiteral("stopManually"));
    m_afterConditions = new QRadioButton(Text(kAfterConditions));
    m_afterConditions->setObjectName(QStringLiteral("afterConditions"));
    auto* stopChoice = new QButtonGroup(this);
    stopChoice->setExclusive(false);
    stopChoice->addButton(m_stopManually);
    stopChoice->addButton(m_afterConditions);
    m_stopCondition = new QComboBox;
    m_stopCondition->setObjectName(QStringLiteral("stopCondition"));
    // The item order is part of the stored data: the index goes through the form to
    // SetStopCondition as it is, 0 for rising and 1 for falling. Reordering the items would turn
    // existing stop conditions around.
    m_stopCondition->addItem(Text(kStopRisesTo));
    m_stopCondition->addItem(Text(kStopFallsTo));
    // No validator here or on the coefficient: FilterTyped removes unsuitable characters as they
    // are typed, and ReadNumber judges the whole text later.
    m_stopValue = AddEdit("stopValue");
    m_stopDuration = AddEdit("stopDuration");
    digits(m_stopDuration, "\\d*");
    stopLayout->addWidget(m_stopManually, 0, 0, 1, 4);
    stopLayout->addWidget(m_afterConditions, 1, 0, 1, 4);
    stopLayout->addWidget(m_stopCondition, 2, 0, 1, 2);
    stopLayout->addWidget(m_stopValue, 2, 2, 1, 2);
    stopLayout->addWidget(new QLabel(Text(kAfter)), 3, 0);
    stopLayout->addWidget(m_stopDuration, 3, 1, 1, 2);
    stopLayout->addWidget(new QLabel(Text(kMilliseconds)), 3, 3);
    part->addWidget(stopBox);
    signalLayout->addWidget(m_signalPart);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(Text(kOk), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(Text(kCancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    // accept and reject are virtual, so these connections reach the overrides below, where the
    // rules have their say.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* columns = new QHBoxLayout;
    auto* generalBox = new QWidget;
    // The grid was filled before it had a widget. Installing it makes generalBox the parent of its
    // fields, and the outer layout then brings both columns under the dialog, which deletes them.
    generalBox->setLayout(general);
    columns->addWidget(generalBox);
    columns->addWidget(m_signalGroup, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    connect(m_select, &QPushButton::clicked, this, [this] {
        Step(&CMonitorSettingsLogic::OnSelectSignals);
        FocusRefused();
    });
    // The box already shows the new entry when this runs, so ToForm puts the new index into
    // m_form.signal. The entry left behind is known only to m_logic, which stores the controls
    // there. On a refusal it sets form.signal back and FromForm turns the box back.
    connect(m_signals, qOverload<int>(&QComboBox::activated), this, [this](int picked) {
        ToForm();
        m_logic.OnSignalChanged(m_form, picked);
        FromForm();
        FocusRefused();
    });
    connect(m_stopManually, &QRadioButton::clicked, this, [this] { Step(&CMonitorSettingsLogic::OnStopManually); });
    connect(m_afterConditions, &QRadioButton::clicked, this,
            [this] { Step(&CMonitorSettingsLogic::OnStopAfterConditions); });
    connect(m_manualCoefficient, &QRadioButton::clicked, this,
            [this] { Step(&CMonitorSettingsLogic::OnManualCoefficient); });
    connect(m_autoCoefficient, &QRadioButton::clicked, this, [this] { Step(&CMonitorSettingsLogic::OnAutoCoefficient); });
    connect(m_manualY, &QRadioButton::clicked, this, [this] { Step(&CMonitorSettingsLogic::OnManualYAxis); });
    connect(m_autoY, &QRadioButton::clicked, this, [this] { Step(&CMonitorSettingsLogic::OnAutoYAxis); });
    connect(m_coefficient, &QLineEdit::textEdited, this, [this] { FilterTyped(m_coefficient, m_coefficientDecimals); });
    connect(m_stopValue, &QLineEdit::textEdited, this,
            [this] { FilterTyped(m_stopValue, CMonitorSettingsLogic::kStopValueDecimals); });
}

// Hands the text and caret to the rules after each edit by the user. With two decimals, an "x"
// typed behind "1" arrives as "1x" with caret 2 and comes back as "1" with caret 1.
void CMonitorSettingsDlg::FilterTyped(QLineEdit* edit, int decimals) {
    const auto kept = CMonitorSettingsLogic::FilterTypedCharacter(FromQString(edit->text()), edit->cursorPosition(),
                                                                  m_decimalSeparator.unicode(), decimals);
    const QString text = ToQString(kept.text);
    // An accepted text is left alone, since setText would clear the undo history and move the
    // caret to the end. That move is also why the caret is set after the text below.
    if (text == edit->text()) return;
    edit->setText(text);
    edit->setCursorPosition(kept.caret);
}

// The common round for the buttons. ToForm must come first, or text typed since the last round
// would be overwritten by FromForm with the older form.
void CMonitorSettingsDlg::Step(void (CMonitorSettingsLogic::*step)(MonitorSettingsForm&)) {
    ToForm();
    (m_logic.*step)(m_form);
    FromForm();
}

// SetTarget and SetMonitorView have to be called before this, because InitDialog reads the drive
// and the view when it fills the form.
int CMonitorSettingsDlg::DoModal() {
    InitDialog();
    return exec();
}

void CMonitorSettingsDlg::InitDialog() {
    PVN_CHECK_UI_THREAD();
    if (!m_logic.OnInitDialog(m_form)) return;
    FromForm();
}

// Takes over what the user can change. The signal texts, the enabled flags and the focus belong to
// the rules and keep the values they gave them.
void CMonitorSettingsDlg::ToForm() {
    m_form.interval = FromQString(m_interval->text());
    m_form.amount = FromQString(m_amount->text());
    m_form.maxY = FromQString(m_maxY->text());
    m_form.minY = FromQString(m_minY->text());
    m_form.xAxisLength = FromQString(m_xAxisLength->text());
    m_form.coefficient = FromQString(m_coefficient->text());
    m_form.stopValue = FromQString(m_stopValue->text());
    m_form.stopDuration = FromQString(m_stopDuration->text());
    m_form.manualYAxis = m_manualY->isChecked();
    m_form.autoYAxis = m_autoY->isChecked();
    m_form.pointMarks = m_pointMarks->isChecked();
    m_form.manualCoefficient = m_manualCoefficient->isChecked();
    m_form.autoCoefficient = m_autoCoefficient->isChecked();
    m_form.stopManually = m_stopManually->isChecked();
    m_form.afterConditions = m_afterConditions->isChecked();
    // An empty list gives -1, which is also how the rules mark that no signal is shown.
    m_form.signal = m_signals->currentIndex();
    m_form.stopCondition = m_stopCondition->currentIndex();
}

void CMonitorSettingsDlg::FromForm() {
    // Clearing and refilling the list passes through several indexes. The blockers keep these from
    // being announced and let the signals through again when the method ends.
    const QSignalBlocker blockSignals(m_signals);
    const QSignalBlocker blockCondition(m_stopCondition);
    m_interval->setText(ToQString(m_form.interval));
    m_amount->setText(ToQString(m_form.amount));
    m_maxY->setText(ToQString(m_form.maxY));
    m_minY->setText(ToQString(m_form.minY));
    m_xAxisLength->setText(ToQString(m_form.xAxisLength));
    m_coefficient->setText(ToQString(m_form.coefficient));
    m_stopValue->setText(ToQString(m_form.stopValue));
    m_stopDuration->setText(ToQString(m_form.stopDuration));
    m_signalName->setText(ToQString(m_form.signalName));
    m_manualY->setChecked(m_form.manualYAxis);
    m_autoY->setChecked(m_form.autoYAxis);
    m_pointMarks->setChecked(m_form.pointMarks);
    m_manualCoefficient->setChecked(m_form.manualCoefficient);
    m_autoCoefficient->setChecked(m_form.autoCoefficient);
    m_stopManually->setChecked(m_form.stopManually);
    m_afterConditions->setChecked(m_form.afterConditions);
    m_signals->clear();
    for (const CString& entry : m_form.signalList) m_signals->addItem(ToQString(entry));
    // Adding the first item to an empty box selects it, so the index is set after the list is
    // complete. An index of -1 leaves the box without a selection.
    m_signals->setCurrentIndex(m_form.signal);
    m_stopCondition->setCurrentIndex(m_form.stopCondition);

    const bool part = m_form.signalControlsEnabled;
    m_signals->setEnabled(m_form.signalListEnabled);
    m_signalPart->setEnabled(part);
    // m_generalControls also contains the two y limit edits. They are switched with the rest here
    // and narrowed by yLimitsEnabled afterwards; the other way round, this loop would enable them
    // under Auto Y-axis.
    for (QWidget* control : m_generalControls) control->setEnabled(part);
    m_maxY->setEnabled(part && m_form.yLimitsEnabled);
    m_minY->setEnabled(part && m_form.yLimitsEnabled);
    m_coefficient->setEnabled(part && m_form.coefficientEnabled);
    m_stopCondition->setEnabled(part && m_form.stopControlsEnabled);
    m_stopValue->setEnabled(part && m_form.stopControlsEnabled);
    m_stopDuration->setEnabled(part && m_form.stopControlsEnabled);
}

// On a refusal the form is shown before the focus is set, because FromForm replaces the texts and
// would drop the selection FocusRefused makes.
void CMonitorSettingsDlg::accept() {
    ToForm();
    if (!m_logic.OnOK(m_form)) {
        FromForm();
        FocusRefused();
        return;
    }
    QDialog::accept();
}

void CMonitorSettingsDlg::FocusRefused() {
    using Field = MonitorSettingsForm::Field;
    QLineEdit* edit = nullptr;
    switch (m_form.focus) {
    case Field::Amount: edit = m_amount; break;
    case Field::Interval: edit = m_interval; break;
    case Field::MaxY: edit = m_maxY; break;
    case Field::MinY: edit = m_minY; break;
    case Field::XAxisLength: edit = m_xAxisLength; break;
    case Field::Coefficient: edit = m_coefficient; break;
    case Field::StopValue: edit = m_stopValue; break;
    case Field::None: break;
    }
    // No refused field: the focus stays where the user has it.
    if (!edit) return;
    edit->setFocus();
    edit->selectAll();
}

// Qt also calls this for Esc and for closing the window, so the working copies are dropped on
// those ways out too.
void CMonitorSettingsDlg::reject() {
    m_logic.OnCancel();
    QDialog::reject();
}
