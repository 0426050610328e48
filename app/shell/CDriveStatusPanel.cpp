/*
 * Carries what the drive's status thread reports into the panel's labels on the UI thread. Each
 * report goes through Store into a one-place mailbox; the posted call takes it out in
 * ShowNewestSample, which ends in ShowSample or ShowUnknown. Between reports, FollowPicture
 * compares the shown state with the age of the drive's picture and withdraws or restores it. Three
 * flags steer the display: m_enabled and m_unknown decide whether values are greyed, and m_aged
 * marks a state withdrawn only for its age. AttachTarget starts this flow, DetachTarget pauses it
 * with the drive still stored, and Detach forgets the drive.
 */
#include "CDriveStatusPanel.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "AppTexts.h"
#include "CControlPanel.h"
#include "CDriveInfo.h"
#include "CDrivePicture.h"
#include "CMDIFrameWnd.h"
#include "CPostTarget.h"
#include "CTarget.h"
#include "CommandIds.h"
#include "DriveToolbarState.h"
#include "IMainFrame.h"
#include "QtText.h"
#include "ShellIcons.h"
#include "UiThread.h"

namespace {

// Controls of the panel, by the ids of its template.
constexpr int kStateText = 1005, kStatusLine = 1007, kControlMode = 1008, kRun = 1009, kDirection = 1010,
              kFrequency = 1017, kCurrent = 1018, kPower = 1021, kSpeed = 1022, kStatusBinary = 1011,
              kStatusHex = 1012, kControlBinary = 1013, kControlHex = 1014, kFaultBox = 1063;
// Texts of the panel.
constexpr UINT kNoDrive = 11100, kNoStatus = 11101, kNoValue = 11109, kAdvancedStatus = 11110, kStatusWord = 11111,
               kControlWord = 11112, kMonitor = 11113, kWizard = 11114, kFrequencyLabel = 11115,
               kCurrentLabel = 11116, kPowerLabel = 11117, kSpeedLabel = 11118, kDriveGroup = 11119,
               kOperatingPoint = 11120;
// Used for the icon label's fixed size and for the pixmap drawn in it, so the two have to stay
// equal.
constexpr int kStateIconSize = 14;

} // namespace

// The listener

CStatusPanelListener::CStatusPanelListener(CDriveStatusPanel* panel)
    : m_panel(panel), m_mailbox(CPostTarget::Make(panel)) {}

void CStatusPanelListener::StatusUpdated(bool reserved, bool running, bool forward, bool warning, bool fault,
                                         CString faultText, WORD statusWord, WORD statusWordExtension,
                                         WORD controlWord, WORD controlWordExtension, CString frequency,
                                         CString current, CString power, CString speed) {
    // The sample is filled by position. Neighbouring values share a type (five flags, four words,
    // four value texts), so a swapped pair would compile and show under the wrong label.
    StatusSample sample{reserved,  running,   forward,       warning,         fault,
                        faultText, statusWord, statusWordExtension, controlWord, controlWordExtension,
                        frequency, current,   power,         speed};
    Store({std::move(sample)});
}

// Stores a Told without a sample, which is not the same as an empty mailbox: TakeSample returns
// it, and the panel then shows the state as not known.
void CStatusPanelListener::StatusUnknown() { Store({}); }

// The newest report wins. If three samples come while the UI thread is busy, the first posts a
// call, the second and third find m_posted set and only replace m_told, and the one call shows the
// third.
void CStatusPanelListener::Store(Told told) {
    bool post = false;
    {
        std::lock_guard lock(m_mutex);
        m_told = std::move(told);
        // Decided under the same lock under which TakeSample clears m_posted, so a report is
        // either taken by the call on its way or posts a new one.
        post = !m_posted;
        m_posted = true;
    }
    // One call is on its way at a time; it shows what was told last when it runs.
    if (post && !m_mailbox->Post([panel = m_panel] { panel->OnSamplePosted(); })) {
        // The post was refused, so no call will come to clear the flag. Left set, it would keep
        // later reports from posting at all.
        std::lock_guard lock(m_mutex);
        m_posted = false;
    }
}

void CStatusPanelListener::Detach() { m_mailbox->Detach(); }

// Clears m_posted before anything is displayed, so a report stored during the display posts its
// own call. When ShowNewestSample was called directly, the call still queued finds the mailbox
// empty and shows nothing.
std::optional<CStatusPanelListener::Told> CStatusPanelListener::TakeSample() {
    std::lock_guard lock(m_mutex);
    m_posted = false;
    std::optional<Told> told = std::move(m_told);
    // Moving from an optional leaves it engaged, so without the reset the next take would return a
    // moved-from report as new.
    m_told.reset();
    return told;
}

// The panel

CDriveStatusPanel::CDriveStatusPanel(QWidget* parent) : QWidget(parent), m_listener(this) {
    setObjectName("DriveStatusPanel");
    BuildControls();
    // No frame is set yet, so this reaches only the panel's own label and icon.
    SetDriveState(DriveStatusTexts::kNotAvailable);
    // Only created here; AttachTarget starts it with the status period. It is not stopped on a
    // detach, where FollowPicture returns at once for want of a drive.
    m_pictureLook = new QTimer(this);
    connect(m_pictureLook, &QTimer::timeout, this, [this] { FollowPicture(); });
}

CDriveStatusPanel::~CDriveStatusPanel() {
    // Comes first, so that no posted call is still to reach the panel while it is being destroyed.
    m_listener.Detach();
    // The drive must not call a listener that is gone.
    if (m_drive) {
        m_drive->StopStatusUpdate();
        m_drive->RemoveStatusListener();
    }
}

QLabel* CDriveStatusPanel::AddValue(int controlId, UINT initialText) {
    auto* label = new QLabel(AppTexts::LoadQ(initialText), this);
    // The object name is the key by which Control finds the label again; the id given here has to
    // be the one later passed to SetText.
    label->setObjectName(QStringLiteral("control%1").arg(controlId));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void CDriveStatusPanel::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    auto* drive = new QGroupBox(AppTexts::LoadQ(kDriveGroup), this);
    auto* driveLayout = new QVBoxLayout(drive);
    auto* stateRow = new QHBoxLayout;
    m_stateIcon = new QLabel(drive);
    m_stateIcon->setObjectName("control1006");
    m_stateIcon->setFixedSize(kStateIconSize, kStateIconSize);
    QLabel* stateText = AddValue(kStateText, kNoDrive);
    QFont bold = stateText->font();
    bold.setBold(true);
    stateText->setFont(bold);
    stateRow->addWidget(m_stateIcon);
    stateRow->addWidget(stateText, 1);
    driveLayout->addLayout(stateRow);
    driveLayout->addWidget(AddValue(kStatusLine, kNoStatus));
    driveLayout->addWidget(AddValue(kControlMode, DriveStatusTexts::kRemoteText));
    driveLayout->addWidget(AddValue(kRun, DriveStatusTexts::kStoppedText));
    driveLayout->addWidget(AddValue(kDirection, DriveStatusTexts::kForwardText));
    layout->addWidget(drive);

    auto* values = new QGroupBox(AppTexts::LoadQ(kOperatingPoint), this);
    // Kept as a member because the caption beside a value is found through this layout, by
    // LabelText and ShowValueLabels.
    m_values = new QFormLayout(values);
    m_values->addRow(AppTexts::LoadQ(kFrequencyLabel), AddValue(kFrequency, kNoValue));
    m_values->addRow(AppTexts::LoadQ(kCurrentLabel), AddValue(kCurrent, kNoValue));
    m_values->addRow(AppTexts::LoadQ(kPowerLabel), AddValue(kPower, kNoValue));
    m_values->addRow(AppTexts::LoadQ(kSpeedLabel), AddValue(kSpeed, kNoValue));
    layout->addWidget(values);

    m_faultText = new QLabel(this);
    m_faultText->setObjectName(QStringLiteral("control%1").arg(kFaultBox));
    m_faultText->setWordWrap(true);
    m_faultText->setFrameShape(QFrame::StyledPanel);
    m_faultText->hide();
    layout->addWidget(m_faultText);

    m_advanced = new QGroupBox(AppTexts::LoadQ(kAdvancedStatus), this);
    m_advanced->setObjectName("AdvancedStatus");
    // Shown at first; the frame hides it once when it creates the panel.
    m_advanced->setProperty("pvnShown", true);
    auto* words = new QVBoxLayout(m_advanced);
    auto* status = new QGroupBox(AppTexts::LoadQ(kStatusWord), m_advanced);
    auto* statusLayout = new QVBoxLayout(status);
    statusLayout->addWidget(AddValue(kStatusBinary, 0));
    statusLayout->addWidget(AddValue(kStatusHex, 0));
    auto* control = new QGroupBox(AppTexts::LoadQ(kControlWord), m_advanced);
    auto* controlLayout = new QVBoxLayout(control);
    controlLayout->addWidget(AddValue(kControlBinary, 0));
    controlLayout->addWidget(AddValue(kControlHex, 0));
    words->addWidget(status);
    words->addWidget(control);
    // A fixed-width font keeps each digit of the words in its place when the values change. The
    // labels were made just above, so the lookup cannot come back null here.
    for (int id : {kStatusBinary, kStatusHex, kControlBinary, kControlHex})
        Control(id)->setFont(QFont(QStringLiteral("DejaVu Sans Mono")));
    layout->addWidget(m_advanced);

    auto* buttons = new QHBoxLayout;
    m_monitor = new QPushButton(AppTexts::LoadQ(kMonitor), this);
    m_monitor->setObjectName("button32809");
    m_wizard = new QPushButton(AppTexts::LoadQ(kWizard), this);
    m_wizard->setObjectName("button1002");
    connect(m_monitor, &QPushButton::clicked, this, [this] { SendCommand(Cmd::MonitorWindow); });
    connect(m_wizard, &QPushButton::clicked, this, [this] { SendCommand(Cmd::LaunchWizard); });
    buttons->addWidget(m_monitor);
    buttons->addWidget(m_wizard);
    layout->addLayout(buttons);
    layout->addStretch();
    setMinimumWidth(200);
}

QLabel* CDriveStatusPanel::Control(int controlId) const {
    // The search goes through all levels of children, so it still finds labels that the layouts
    // moved into group boxes. An id without a label gives null, which Text and SetText allow for.
    return findChild<QLabel*>(QStringLiteral("control%1").arg(controlId));
}

QString CDriveStatusPanel::Text(int controlId) const {
    const QLabel* label = Control(controlId);
    return label ? label->text() : QString();
}

QString CDriveStatusPanel::LabelText(int controlId) const {
    const auto* label = qobject_cast<const QLabel*>(m_values->labelForField(Control(controlId)));
    return label ? label->text() : QString();
}

void CDriveStatusPanel::ShowValueLabels(CTarget* drive) {
    CDriveInfo* info = drive ? drive->GetDriveInfo() : nullptr;
    // Without a drive or its information, type 0 picks the caption. Only the first value's caption
    // depends on the type; the other three stay as built.
    const int type = info ? info->GetType() : 0;
    auto* label = qobject_cast<QLabel*>(m_values->labelForField(Control(kFrequency)));
    const QString text = AppTexts::LoadQ(DriveStatusTexts::FirstValueLabelId(type));
    if (label && label->text() != text) label->setText(text);
}

// isHidden tells whether the box itself was hidden, so the answer holds even while the whole panel
// is not on screen; isVisible would then be false in either case.
bool CDriveStatusPanel::IsFaultTextShown() const { return !m_faultText->isHidden(); }

void CDriveStatusPanel::SetText(int controlId, const QString& text) {
    QLabel* label = Control(controlId);
    // Unchanged text is left alone, so a status period that brings nothing new does not touch the
    // label.
    if (label && label->text() != text) label->setText(text);
}

void CDriveStatusPanel::SendCommand(UINT command) {
    // The frame is looked up at the click, so SetFrame may follow the construction; until then the
    // buttons do nothing.
    if (m_frame) m_frame->GetFrameWindow()->RouteCommand(command);
}

// Drive attachment

bool CDriveStatusPanel::AttachTarget(CTarget* drive, DWORD updateRateMs) {
    PVN_CHECK_UI_THREAD();
    m_drive = drive;
    if (!drive) return false;
    ShowValueLabels(drive);
    // Listener and rate are set before the updates start, so the first update already finds both.
    drive->SetStatusListener(&m_listener);
    drive->SetStatusUpdateRate(updateRateMs);
    drive->StartStatusUpdate();
    // FollowPicture derives the greatest age of a current read from this rate, so it has to be the
    // rate the drive was given.
    m_statusRateMs = updateRateMs;
    m_pictureLook->start(static_cast<int>(updateRateMs));
    return true;
}

// Paused, the panel shows nothing of the drive as current until its next sample.
bool CDriveStatusPanel::DetachTarget(CTarget* drive) {
    PVN_CHECK_UI_THREAD();
    m_drive = drive;
    if (!drive) return false;
    // Stopped before the mailbox is emptied; the other way round a new sample could land in
    // between and count as current.
    drive->StopStatusUpdate();
    m_listener.TakeSample();   // read before the pause: not current either
    ShowUnknown();
    return true;
}

void CDriveStatusPanel::Detach() {
    // Copied first because m_drive is cleared below. Without a drive DetachTarget returns early,
    // so a second Detach only empties the mailbox and resets the value texts.
    CTarget* drive = m_drive;
    DetachTarget(drive);
    if (drive) drive->RemoveStatusListener();
    m_drive = nullptr;
    // Taken once more, since until the listener was removed a last sample could still have been
    // stored.
    m_listener.TakeSample();
    // The next drive's values are not the last one's.
    const QString none = AppTexts::LoadQ(kNoValue);
    SetValueTexts(FromQString(none), FromQString(none), FromQString(none), FromQString(none));
}

// A panel disabled shows nothing of the drive as current; enabled again it
// stays so until the next sample or read.
void CDriveStatusPanel::EnablePanel(bool enable) {
    // Set before ShowUnknown, whose greying already reads it.
    m_enabled = enable;
    if (!enable) ShowUnknown();
    GreyValues();
    m_advanced->setEnabled(enable && IsAdvancedStatusEnabled());
}

void CDriveStatusPanel::GreyValues() {
    const bool current = m_enabled && !m_unknown;
    // Reaches every label inside the panel, the captions, the state icon and the fault text
    // included, not only the values.
    for (QLabel* child : findChildren<QLabel*>()) child->setEnabled(current);
}

// Showing a sample

void CDriveStatusPanel::OnSamplePosted() { ShowNewestSample(); }

bool CDriveStatusPanel::ShowNewestSample() {
    PVN_CHECK_UI_THREAD();
    // Done before the mailbox is looked at, so the age of the shown state is judged even when
    // nothing new was told.
    FollowPicture();
    // Taken before the checks below, so a sample dropped for a missing drive or a disabled panel
    // is gone for good and cannot appear once the panel is enabled again.
    const std::optional<CStatusPanelListener::Told> told = m_listener.TakeSample();
    if (!told || !m_drive) return false;
    // A disabled panel's drive is offline or searched for: a sample read before
    // that, still on its way, is not current.
    if (!m_enabled) return false;
    if (told->sample) ShowSample(*told->sample);
    else ShowUnknown();
    return true;
}

// Reads that stop coming without a word (held behind work that keeps the
// line) leave the panel's values old: once the drive's picture has nothing
// current, the state shows not known, and once reads come again the last
// sample shows again where the read shows the drive as it does (nothing
// changed since). A read that shows it otherwise (a Stop taken while the
// drive's answers came late) leaves the state not known until its sample comes.
void CDriveStatusPanel::FollowPicture() {
    if (!m_drive || !m_enabled) return;
    const CDrivePicture* picture = m_drive->GetDrivePicture();
    if (!picture) return;
    // A copy, so the age check and the comparison of the run state below judge the same facts.
    const CDrivePicture::Facts facts = picture->Now();
    const bool current = ShowsDriveState(facts, CDrivePicture::Clock::now(), CDrivePicture::CurrentAge(m_statusRateMs));
    if (!current && !m_unknown) {
        // Runs once per loss: m_unknown is then set, and later looks skip this branch.
        ShowUnknown();
        // Marks the loss as one of age, which allows the last sample to return. ShowUnknown called
        // from elsewhere does not set it.
        m_aged = true;
    } else if (current && m_aged && m_unknown && facts.running.value == m_sample.running) {
        // Clears both flags, so the sample is restored once and not at each look.
        ShowSample(m_sample);
    }
}

bool CDriveStatusPanel::ShowsDriveState(const CDrivePicture::Facts& facts, CDrivePicture::Clock::time_point now,
                                        CDrivePicture::Clock::duration maxAge) {
    return facts.running.KnownAt(now, maxAge);
}

// Leaves m_sample as it is, because FollowPicture may show it again. The status line is not among
// the ids below and keeps its text.
void CDriveStatusPanel::ShowUnknown() {
    m_unknown = true;
    SetDriveState(DriveStatusTexts::kNotAvailable);
    const QString none = AppTexts::LoadQ(kNoValue);
    for (int id : {kControlMode, kRun, kDirection, kFrequency, kCurrent, kPower, kSpeed, kStatusBinary, kStatusHex,
                   kControlBinary, kControlHex})
        SetText(id, none);
    SetFaultText(CString());
    GreyValues();
}

// Needs m_drive, which both callers check. The sample may be m_sample itself, when FollowPicture
// restores it, so m_sample must not be cleared here before the last use of the parameter.
void CDriveStatusPanel::ShowSample(const StatusSample& sample) {
    m_aged = false;
    if (m_unknown) {
        m_unknown = false;
        GreyValues();
    }
    // Stored before the control mode is shown, since that text also depends on m_sample.running.
    m_sample = sample;
    CDriveInfo* info = m_drive->GetDriveInfo();
    const int type = info ? info->GetType() : 0;
    ShowValueLabels(m_drive);
    SetRunAndDirection(sample.running, DriveStatusTexts::IsForward(type, sample.forward, sample.speed));
    const bool remote = m_drive->IsRemote();
    SetControlModeText(remote);
    SetValueTexts(sample.frequency, sample.current, sample.power, sample.speed);
    SetDriveState(DriveStatusTexts::DriveState(sample.fault, sample.warning));
    SetFaultText(sample.faultText);
    ShowStatusWords(m_drive, sample.statusWord, sample.statusWordExtension, sample.controlWord,
                    sample.controlWordExtension);
    // The toolbar gets what the program holds, while the panel's control text may follow the
    // status word instead, so the two can differ. Without drive information there is no type to
    // pass, and the frame is not told.
    if (m_frame && info) m_frame->UpdateControlPanel(remote ? DriveToolbar::kRemote : DriveToolbar::kLocal, type);
}

void CDriveStatusPanel::SetRunAndDirection(bool running, bool forward) {
    SetText(kRun, AppTexts::LoadQ(DriveStatusTexts::RunTextId(running)));
    SetText(kDirection, AppTexts::LoadQ(DriveStatusTexts::DirectionTextId(forward)));
}

void CDriveStatusPanel::SetControlModeText(bool remote) { ShowControlMode(m_drive, remote); }

// Where the drive's status word reports the control place, the panel shows
// what it says, not what the program holds.
void CDriveStatusPanel::ShowControlMode(CTarget* drive, bool remote) {
    if (!drive) return;
    // Remote is meant from the drive's side: a status word that shows the PC in control makes it
    // false, even if true was passed in. Without a control panel, or with a word that reports no
    // control place, the value passed in stands.
    if (CControlPanel* panel = drive->GetControlPanel())
        if (const std::optional<bool> pcControl = panel->StatusShowsPcControl()) remote = !*pcControl;
    const bool hvac = drive->IsMVKOrMVR275Drive();
    SetText(kControlMode, AppTexts::LoadQ(DriveStatusTexts::ControlModeTextId(hvac, remote, m_sample.running)));
}

void CDriveStatusPanel::SetValueTexts(const CString& frequency, const CString& current, const CString& power,
                                      const CString& speed) {
    // A value the last status read could not get comes empty: it shows as no value, not as its old text.
    const auto shown = [](const CString& value) { return value.IsEmpty() ? AppTexts::LoadQ(kNoValue) : ToQString(value); };
    SetText(kFrequency, shown(frequency));
    SetText(kCurrent, shown(current));
    SetText(kPower, shown(power));
    SetText(kSpeed, shown(speed));
}

void CDriveStatusPanel::SetStatusText(const CString& text) { SetText(kStatusLine, ToQString(text)); }

void CDriveStatusPanel::SetFaultText(const CString& text) {
    // The remembered text starts empty, which matches the box hidden at construction. An empty
    // text hides the box again, and the tooltip carries the same text as the box.
    if (text == m_shownFaultText) return;
    m_shownFaultText = text;
    m_faultText->setToolTip(ToQString(text));
    m_faultText->setText(ToQString(text));
    m_faultText->setVisible(!text.IsEmpty());
}

// The words come as status, status extension, control, control extension. The one-off read passes
// 0 for both extensions.
void CDriveStatusPanel::ShowStatusWords(CTarget* drive, WORD w0, WORD w1, WORD w2, WORD w3) {
    if (!drive) return;
    const bool sap = drive->IsSAPDrive();
    const DriveStatusTexts::Words words = DriveStatusTexts::SampleWords(sap, w0, w1, w2, w3);
    SetText(kStatusBinary, ToQString(DriveStatusTexts::BinaryText(words.status, sap)));
    SetText(kStatusHex, ToQString(DriveStatusTexts::HexText(words.status, sap)));
    SetText(kControlBinary, ToQString(DriveStatusTexts::BinaryText(words.control, sap)));
    SetText(kControlHex, ToQString(DriveStatusTexts::HexText(words.control, sap)));
}

void CDriveStatusPanel::SetDriveState(int state) {
    // The frame gets the state as passed, before the checks below, so its pane is told even when
    // the panel's own label stays unchanged.
    if (m_frame) m_frame->SetDriveState(state);
    const std::optional<int> shown = DriveStatusTexts::ShownState(state);
    if (!shown) return;
    const QString text = AppTexts::LoadQ(DriveStatusTexts::StateTextId(*shown));
    // m_stateShown starts at -2, which is none of the states 0 to 3, so the first state shown
    // always sets the icon too.
    if (Text(kStateText) == text && m_stateShown == *shown) return;
    SetText(kStateText, text);
    m_stateShown = *shown;
    const QIcon icon = ShellIcons::Icon(DriveStatusTexts::StateIconName(*shown));
    m_stateIcon->setPixmap(icon.pixmap(kStateIconSize, kStateIconSize));
}

// The one-off read

bool CDriveStatusPanel::UpdateFromTarget(CTarget* drive, bool read) {
    PVN_CHECK_UI_THREAD();
    if (!drive) return false;
    // A failed read returns before any label is touched, so the panel keeps what it showed.
    if (read && !drive->UpdateDriveStatus()) return false;
    // Only a read that succeeded lifts the greying. With read false, the values the drive object
    // already holds are shown and the not-known mark stays. GreyValues still keeps a disabled
    // panel grey.
    if (m_unknown && read) {
        m_unknown = false;
        GreyValues();
    }
    CDriveInfo* info = drive->GetDriveInfo();
    const bool ac = info && info->GetType() == DriveToolbar::kAC;
    // For types other than AC the sign of the 16-bit reference gives the direction: 0x4000 is
    // 16384 and counts as forward, 0xC000 becomes -16384 and counts as reverse, and 0 counts as
    // forward.
    const bool forward = ac ? drive->IsForward() : static_cast<std::int16_t>(drive->GetReference()) >= 0;
    // Set before ShowControlMode, which reads it. The other members of m_sample stay those of the
    // last sample.
    m_sample.running = drive->IsRunning();
    SetRunAndDirection(m_sample.running, forward);
    ShowControlMode(drive, drive->IsRemote());
    // Has to come before the four operating values are fetched below, so that they belong to this
    // read.
    if (read) drive->UpdateOperationPoint();
    ShowStatusWords(drive, drive->GetAdvancedStatusWord(), 0, drive->GetAdvancedCommandWord(), 0);
    ShowValueLabels(drive);
    SetValueTexts(drive->GetFrequency(), drive->GetCurrent(), drive->GetPower(), drive->GetSpeed());
    // Without a read, the fault and warning flags are not current, so no state is derived from
    // them.
    SetDriveState(!read ? DriveStatusTexts::kNotAvailable
                        : DriveStatusTexts::DriveState(drive->IsFault(), drive->IsWarning()));
    return true;
}

// The advanced part

void CDriveStatusPanel::ToggleAdvancedStatus() {
    // The property is asked rather than the widget's visibility, which would be false whenever the
    // panel itself is not on screen, so the toggle would then always show the part.
    const bool show = !IsAdvancedStatusEnabled();
    m_advanced->setProperty("pvnShown", show);
    m_advanced->setEnabled(show);
    m_advanced->setVisible(show);
}

bool CDriveStatusPanel::IsAdvancedStatusEnabled() const { return m_advanced->property("pvnShown").toBool(); }
