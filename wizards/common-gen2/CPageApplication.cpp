/*
 * Lets the user choose the application macro and the motor control mode, and writes each choice to
 * the drive at once. The page keeps the macro in force with its text, the control mode that macro
 * implies and the mode read from the drive; comparing the two modes decides whether a question and
 * a re-identification are needed. LoadParameters fills this state, the macro list and the radio
 * buttons change it, and both ways of changing the mode end in a reload. The display switches
 * between the macro's view, set by UpdateApplicationBranch, and the drive's own mode, set by
 * ShowControlMode.
 */
#include "CPageApplication.h"

#include <functional>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QVBoxLayout>

#include "CParameter.h"
#include "CParameterBinding.h"
#include "CQtWizardFields.h"
#include "CSheetWizard.h"
#include "CWizardApp.h"
#include "CWizardStringTable.h"
#include "IWizardField.h"
#include "IWizardPrompt.h"
#include "SecondGenerationTables.h"
#include "WizardQt.h"

namespace {
const CString kMacro = L"9902";

// A view that is not there is passed over, so the rules also run when no controls were created.
void Tick(IWizardCheck* box, bool ticked) {
    if (box) box->SetChecked(ticked);
}
} // namespace

CPageApplication::CPageApplication()
    : CTablePage(kTemplate, {{kMacro, secondgen::Control::List, secondgen::kLabelOnly, 7064}}) {
    // Until a run over chosen sections says otherwise, the macro routes the run.
    SetGuided(1);
}

std::unique_ptr<CWizardPropertyPage> CPageApplication::Create() { return std::make_unique<CPageApplication>(); }

// Null as long as the macro has not been found; the methods that use it then do nothing.
CParameter* CPageApplication::MacroParameter() const {
    return IsFound(kMacro) ? CParameterBinding::FindParameter(Root(), kMacro) : nullptr;
}

// Looked up anew on each call, so no pointer is held across a re-identification.
CParameter* CPageApplication::ControlModeParameter() const {
    return m_controlModeFound ? CParameterBinding::FindParameter(Root(), secondgen::kControlModeNumber) : nullptr;
}

// Runs on the first load and again after each successful re-identification. The macro is bound
// first, because OnSelchangeMacro reads its text from the bound list.
BOOL CPageApplication::LoadParameters() {
    CaptionNextButton();
    CParameterGroup* root = Root();
    if (!root) return FALSE;
    CWizardSheet* sheet = GetSheet();
    CString note;
    BOOL result = Bindings().Bind(sheet->Tools(), root, note);
    // The first load takes the drive's macro as the macro in force.
    if (m_macroControlMode == 0) OnSelchangeMacro();
    m_controlModeFound = CParameterBinding::FindParameter(root, secondgen::kControlModeNumber) != nullptr;
    if (m_controlModeFound) {
        result = UploadControlMode();
    } else {
        // Has to come after the macro has been taken over above, since UpdateApplicationBranch
        // enables this button.
        Enable(m_changeButton, false);
        note += sheet->Tools().MissingParameterLine(secondgen::kControlModeNumber);
    }
    // The drive's own mode beside the macro's, when they differ.
    if (result && m_macroControlMode != m_driveControlMode) ShowControlMode();
    if (!note.IsEmpty()) AppendNote(note);
    return result;
}

// A failed read leaves the mode known so far in place.
BOOL CPageApplication::UploadControlMode() {
    CParameter* mode = ControlModeParameter();
    if (!mode || !GetSheet()) return FALSE;
    if (!GetSheet()->Tools().UploadParameter(mode)) return FALSE;
    const int value = mode->GetValue();
    // A value outside kVectorSpeed to kScalar is kept as 0, meaning unknown, and ShowControlMode
    // then leaves the display alone.
    m_driveControlMode = value >= secondgen::kVectorSpeed && value <= secondgen::kScalar ? value : 0;
    return TRUE;
}

// Sets only the mode to compare with, not the texts or the route, so it can be tried for a macro
// not yet written and taken back.
void CPageApplication::SetMacroControlMode(int macro) {
    if (MacroParameter()) m_macroControlMode = secondgen::ControlModeOfMacro(macro);
}

// Number and text are kept together: the number is compared with a new choice, the text selects
// the old entry again after a refusal.
void CPageApplication::TakeMacroInForce(int macro, const CString& text) {
    m_macroInForce = macro;
    m_macroTextInForce = text;
}

// Sets the route again from the macro in force, without touching the display. Nothing happens
// before a first macro was taken or while the macro does not route the run.
void CPageApplication::ReapplyApplicationBranch() {
    auto* sheet = dynamic_cast<CSheetWizard*>(GetSheet());
    if (sheet && GetGuided() && m_macroInForce != kNoMacro)
        sheet->SetApplicationBranch(secondgen::BranchKindOfMacro(m_macroInForce));
}

// To be called only with a macro the drive has, as it changes the route of the guided run as well
// as the texts.
void CPageApplication::UpdateApplicationBranch(int macro) {
    if (!MacroParameter() || !GetSheet()) return;
    const CWizardStringTable& texts = GetSheet()->Texts();
    m_macroControlMode = secondgen::ControlModeOfMacro(macro);
    // Torque is one of the vector modes, so a torque macro shows the vector text together with the
    // torque text.
    const bool vector = m_macroControlMode != secondgen::kScalar;
    const bool torque = m_macroControlMode == secondgen::kVectorTorque;
    if (m_modeText) m_modeText->SetText(texts.LoadString(vector ? secondgen::kVectorText : secondgen::kScalarText));
    if (m_referenceText)
        m_referenceText->SetText(texts.LoadString(torque ? secondgen::kTorqueText : secondgen::kSpeedText));
    if (auto* sheet = dynamic_cast<CSheetWizard*>(GetSheet()); sheet && GetGuided())
        sheet->SetApplicationBranch(secondgen::BranchKindOfMacro(macro));
    // Back to the macro's view.
    for (IWizardCheck* box : {m_scalar, m_vector, m_speed, m_torque}) Enable(box, false);
    for (IWizardCheck* line : m_lines) Tick(line, false);
    Enable(m_referenceFrame, false);
    for (IWizardField* field : {m_modeText, m_referenceText, m_changeButton}) Enable(field, true);
}

// The value given is written also over one whose read failed (marked not
// read); a failed write leaves value and mark as they were.
bool CPageApplication::WriteNow(CParameter& parameter, const CString& text) {
    // Value and mark are noted before SetValue changes them. Without putting both back after a
    // failed download, the page would go on with a value the drive did not take.
    const DWORD before = parameter.GetDWValue();
    const bool notRead = parameter.IsDriveDependent();
    if (!parameter.SetValue(text)) return false;
    parameter.SetDriveDependent(false);
    if (parameter.DoDownload(false)) return true;
    parameter.SetDWValue(before, false);
    parameter.SetDriveDependent(notRead);
    return false;
}

// The same steps for a number; the control mode is written this way, the macro by its text.
bool CPageApplication::WriteNow(CParameter& parameter, WORD value) {
    const DWORD before = parameter.GetDWValue();
    const bool notRead = parameter.IsDriveDependent();
    if (!parameter.SetValue(value, false)) return false;
    parameter.SetDriveDependent(false);
    if (parameter.DoDownload(false)) return true;
    parameter.SetDWValue(before, false);
    parameter.SetDriveDependent(notRead);
    return false;
}

// Any answer but Yes counts as No, and so does a missing sheet, so a change that needs consent is
// not made without it.
bool CPageApplication::Ask(UINT question) {
    CWizardSheet* sheet = GetSheet();
    if (!sheet) return false;
    return sheet->Prompt().Show(sheet->Texts().LoadString(question), sheet->App().GetName(),
                                pvn::MB_YESNO | pvn::MB_ICONQUESTION, GetPageWindow()) == pvn::IDYES;
}

// A failed re-identification ends the run (its message has been shown).
bool CPageApplication::Reidentify() {
    CWizardSheet* sheet = GetSheet();
    if (!sheet) return false;
    // Lives until the method returns, so it spans the re-identification and also the ending of the
    // run after a failure.
    const IPageHost::InputHold hold(sheet);
    if (sheet->App().ReidentifyDrive(sheet->GetTarget())) return true;
    // After false the callers skip the reload, because the sheet has just been told to end.
    sheet->EndWizard(WIZ_END_CANCEL);
    return false;
}

void CPageApplication::OnSelectionChange(const CString& number) {
    if (number == kMacro) OnSelchangeMacro();
}

// The route, the texts and the macro's control mode follow only a macro the
// drive took: after a refusal or "No" the list shows the macro in force again.
void CPageApplication::OnSelchangeMacro() {
    CParameter* macro = MacroParameter();
    if (!macro) return;
    const CString text = TextOf(kMacro);
    const int value = macro->GetValueListIndex(text);
    // The first macro seen is the drive's own, so it is taken over without a question or a write.
    if (m_macroInForce == kNoMacro) {
        TakeMacroInForce(value, text);
        UpdateApplicationBranch(value);
        return;
    }
    // Undoes both things a refused choice has changed by then: the list's selection and the
    // control mode set for the comparison.
    const auto backToMacroInForce = [this] {
        if (IWizardChoice* list = List(kMacro)) list->SelectString(m_macroTextInForce);
        SetMacroControlMode(m_macroInForce);
    };
    // The macro in force counts as a change too when the drive's mode has been moved away from it,
    // since writing it then is a way back to the macro's mode.
    if (value != m_macroInForce || m_driveControlMode != m_macroControlMode) {
        // Must come before the comparison below, which is about the mode of the newly chosen macro
        // and not of the old one.
        SetMacroControlMode(value);
        if (m_driveControlMode == m_macroControlMode) {
            // The drive keeps its parameter structure: written at once, no question.
            if (WriteNow(*macro, text)) {
                TakeMacroInForce(value, text);
                UpdateApplicationBranch(value);
            } else {
                LoadParameters();
                ShowNote();
            }
        } else if (!Ask(secondgen::kMacroChangeQuestion)) {
            backToMacroInForce();
            return;
        } else if (WriteNow(*macro, text)) {
            TakeMacroInForce(value, text);
            UpdateApplicationBranch(value);
            // The new macro is taken over before this, so the reload compares the drive's mode
            // with the macro now in force.
            if (Reidentify()) {
                LoadParameters();
                ShowNote();
            }
        } else {
            if (GetSheet()) GetSheet()->Tools().ShowParameterError(macro);
            backToMacroInForce();
        }
    }
    // Reached after a write, a failed write or an unchanged choice, but not after "No". It comes
    // last because the reload may have disabled the button through ShowControlMode.
    if (ControlModeParameter()) Enable(m_changeButton, true);
}

// Lights one of the two paths in the drawing and darkens the other. The output line belongs to
// both, so it is left to ShowControlMode.
void CPageApplication::ShowPath(bool scalar, bool vector) {
    Tick(m_lines[kScalarDown], scalar);
    Tick(m_lines[kScalarAcross], scalar);
    Tick(m_lines[kVectorDown], vector);
    Tick(m_lines[kVectorFromFrame], vector);
    Tick(m_lines[kVectorAcross], vector);
}

// Reached from the change button and from a load that finds the drive's mode differing from the
// macro's. It greys the macro's texts and button and opens the radio buttons, the reverse of what
// UpdateApplicationBranch does.
void CPageApplication::ShowControlMode() {
    if (!ControlModeParameter() || m_driveControlMode == 0) return;
    for (IWizardField* field : {m_changeButton, m_referenceText, m_modeText}) Enable(field, false);
    Enable(m_scalar, true);
    Enable(m_vector, true);
    Tick(m_lines[kOutput], true);
    const bool scalar = m_driveControlMode == secondgen::kScalar;
    // The choice between speed and torque is open only in vector control.
    Enable(m_referenceFrame, !scalar);
    ShowPath(scalar, !scalar);
    Tick(m_scalar, scalar);
    Tick(m_vector, !scalar);
    Enable(m_speed, !scalar);
    Enable(m_torque, !scalar);
    // In scalar control the reference is the speed (frequency), shown greyed.
    Tick(m_speed, m_driveControlMode != secondgen::kVectorTorque);
    Tick(m_torque, m_driveControlMode == secondgen::kVectorTorque);
}

// The order matters: the mode is written, the drive identified again, and only then are the
// parameters read, as a change between scalar and vector alters the parameter structure.
void CPageApplication::ChangeControlModeAndReidentify(int mode) {
    CParameter* parameter = ControlModeParameter();
    if (!parameter || !GetSheet()) return;
    if (!WriteNow(*parameter, static_cast<WORD>(mode))) {
        GetSheet()->Tools().ShowParameterError(parameter);
        return;
    }
    if (!Reidentify()) return;
    LoadParameters();
    ShowNote();
    // The radio buttons are already open here, so the button has nothing left to show.
    Enable(m_changeButton, false);
}

// The tick has already moved when this runs, so after "No" both buttons have to be set back by
// hand.
void CPageApplication::OnScalarClicked() {
    if (m_driveControlMode != secondgen::kScalar && !Ask(secondgen::kControlModeQuestion)) {
        Tick(m_scalar, false);
        Tick(m_vector, true);
        return;
    }
    ShowPath(true, false);
    for (IWizardField* field : {static_cast<IWizardField*>(m_referenceFrame), static_cast<IWizardField*>(m_speed),
                                static_cast<IWizardField*>(m_torque)})
        Enable(field, false);
    ChangeControlModeAndReidentify(secondgen::kScalar);
}

void CPageApplication::OnVectorClicked() {
    // In either vector mode there is nothing to change, and going on would turn a torque setting
    // into speed.
    if (m_driveControlMode != secondgen::kScalar) return;
    if (!Ask(secondgen::kControlModeQuestion)) {
        Tick(m_scalar, true);
        Tick(m_vector, false);
        return;
    }
    Enable(m_referenceFrame, true);
    ShowPath(false, true);
    Enable(m_speed, true);
    Enable(m_torque, true);
    // Vector control is entered with speed as its reference, matching the mode written below;
    // torque is a second choice made afterwards.
    Tick(m_speed, true);
    Tick(m_torque, false);
    ChangeControlModeAndReidentify(secondgen::kVectorSpeed);
}

void CPageApplication::OnSpeedClicked() { OnReferenceClicked(secondgen::kVectorSpeed); }

void CPageApplication::OnTorqueClicked() { OnReferenceClicked(secondgen::kVectorTorque); }

// Between the two vector modes the parameter structure stays: no question.
void CPageApplication::OnReferenceClicked(int mode) {
    // After a successful write the mode is read back, so that m_driveControlMode, which later
    // macro changes are compared with, follows the drive.
    CParameter* parameter = ControlModeParameter();
    if (!parameter || !GetSheet()) return;
    if (WriteNow(*parameter, static_cast<WORD>(mode)))
        UploadControlMode();
    else
        GetSheet()->Tools().ShowParameterError(parameter);
}

QWidget* CPageApplication::CreatePageWindow(QWidget* parent) {
    // The base class builds the window and its button; deleting the button also takes it out of
    // its parent, and a null result from findChild does no harm.
    QWidget* window = CTablePage::CreatePageWindow(parent);
    // The page writes as the user chooses: it has no Apply.
    delete window->findChild<QPushButton*>("applyButton");
    return window;
}

namespace {
// A radio button whose click leaves it ticked and its partner unticked before
// the handler runs, as a pair of radio buttons does.
QRadioButton* Radio(QWidget* parent, const QString& text, const char* name) {
    auto* radio = new QRadioButton(text, parent);
    radio->setObjectName(name);
    // Qt does not let the ticked button of an auto-exclusive group be unticked by code, which Tick
    // has to do; Pair takes over the exclusion instead.
    radio->setAutoExclusive(false);
    radio->setEnabled(false);
    return radio;
}

// Qt sends clicked for a user's click but not for setChecked, so Tick can set these buttons
// without starting a handler and its write to the drive.
void Pair(QRadioButton* first, QRadioButton* second, std::function<void()> onFirst, std::function<void()> onSecond) {
    QObject::connect(first, &QRadioButton::clicked, first, [=] {
        // A click on a button already ticked would untick it, as the exclusion is off; this ticks
        // it again.
        first->setChecked(true);
        second->setChecked(false);
        onFirst();
    });
    QObject::connect(second, &QRadioButton::clicked, second, [=] {
        second->setChecked(true);
        first->setChecked(false);
        onSecond();
    });
}
} // namespace

// Builds the macro row, the line of texts, the change button and the frame, and ends by wrapping
// the widgets in the views the rules work on.
void CPageApplication::CreateControls(QWidget* area) {
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(16, 16, 16, 0);
    auto* macroGrid = new QGridLayout;
    column->addLayout(macroGrid);
    CreateRow(macroGrid, Rows()[0]);
    // The list beside its label, the room left over on the right.
    macroGrid->setColumnStretch(0, 0);
    macroGrid->setColumnMinimumWidth(0, 180);
    macroGrid->setColumnStretch(2, 1);

    auto text = [this](const std::string& key) { return ToQString(TemplateText(key)); };
    auto* uses = new QHBoxLayout;
    auto* modeText = new QLabel(text(std::to_string(kMacroModeText)), area);
    modeText->setObjectName("macroControlMode");
    auto* referenceText = new QLabel(text(std::to_string(kMacroReferenceText)), area);
    referenceText->setObjectName("macroReference");
    QFont bold = modeText->font();
    bold.setBold(true);
    modeText->setFont(bold);
    referenceText->setFont(bold);
    uses->addWidget(new QLabel(text("macroUses"), area));
    uses->addWidget(modeText);
    uses->addWidget(new QLabel(text("motorControlAnd"), area));
    uses->addWidget(referenceText);
    uses->addWidget(new QLabel(text("reference"), area));
    uses->addStretch(1);
    column->addSpacing(12);
    column->addLayout(uses);

    auto* change = new QHBoxLayout;
    change->addWidget(new QLabel(text("toChange"), area));
    auto* changeButton = new QPushButton(text(std::to_string(kChangeButton)), area);
    changeButton->setObjectName("changeButton");
    QObject::connect(changeButton, &QPushButton::clicked, changeButton, [this] { ShowControlMode(); });
    change->addWidget(changeButton);
    change->addStretch(1);
    column->addLayout(change);
    column->addSpacing(12);

    // The motor control frame: the mode's radio buttons over the drawing of
    // the two paths to the output.
    auto* frame = new QGroupBox(text("motorControl"), area);
    frame->setFixedSize(500, 270);
    auto* caption = new QLabel(text("motorControlMode"), frame);
    caption->setGeometry(20, 28, 300, 20);
    QRadioButton* scalar = Radio(frame, text(std::to_string(kScalarButton)), "scalarButton");
    scalar->setGeometry(40, 54, 120, 22);
    QRadioButton* vector = Radio(frame, text(std::to_string(kVectorButton)), "vectorButton");
    vector->setGeometry(260, 54, 120, 22);
    auto* referenceFrame = new QGroupBox(text(std::to_string(kReferenceTypeFrame)), frame);
    referenceFrame->setObjectName("referenceTypeFrame");
    // Its top edge at 106 and its bottom at 106 + 64 = 170 are where the vector lines end and
    // start again; a new size has to be carried over to them.
    referenceFrame->setGeometry(190, 106, 240, 64);
    referenceFrame->setEnabled(false);
    QRadioButton* speed = Radio(referenceFrame, text(std::to_string(kSpeedButton)), "speedButton");
    speed->setGeometry(14, 28, 100, 22);
    QRadioButton* torque = Radio(referenceFrame, text(std::to_string(kTorqueButton)), "torqueButton");
    torque->setGeometry(118, 28, 118, 22);
    Pair(scalar, vector, [this] { OnScalarClicked(); }, [this] { OnVectorClicked(); });
    Pair(speed, torque, [this] { OnSpeedClicked(); }, [this] { OnTorqueClicked(); });

    // The position in this array is the index ShowPath uses. The scalar path goes down at x 60 and
    // across to x 452, the vector path passes through the reference frame and across at y 188, and
    // both meet the output line at x 450.
    const std::pair<UINT, QRect> lines[kLineCount] = {
        {7333, QRect(60, 80, 2, 128)},  {7334, QRect(60, 206, 392, 2)}, {7335, QRect(300, 80, 2, 26)},
        {7336, QRect(300, 170, 2, 20)}, {7337, QRect(300, 188, 152, 2)}, {7339, QRect(450, 188, 2, 70)},
    };
    for (std::size_t i = 0; i < std::size(lines); ++i) m_lines[i] = AddLine(frame, lines[i].first, lines[i].second);
    column->addWidget(frame);
    column->addStretch(1);

    // Keep takes over each view, and the members only point at it. The reference frame and the
    // change button are wrapped as text fields, as they are only enabled and disabled.
    m_modeText = Keep(std::make_unique<CQtTextField>(modeText));
    m_referenceText = Keep(std::make_unique<CQtTextField>(referenceText));
    m_changeButton = Keep(std::make_unique<CQtTextField>(changeButton));
    m_scalar = Keep(std::make_unique<CQtCheckField>(scalar));
    m_vector = Keep(std::make_unique<CQtCheckField>(vector));
    m_speed = Keep(std::make_unique<CQtCheckField>(speed));
    m_torque = Keep(std::make_unique<CQtCheckField>(torque));
    m_referenceFrame = Keep(std::make_unique<CQtTextField>(referenceFrame));
}
