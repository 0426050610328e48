#include "CWizardLaunch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <clocale>

#include "AppTexts.h"
#include "CDriveInfo.h"
#include "CDriveLostListener.h"
#include "CParameterSet.h"
#include "CParameterTreeLock.h"
#include "CTarget.h"
#include "IBackgroundReaders.h"
#include "IRunningProgram.h"
#include "IUserPrompt.h"

namespace {
constexpr int kDCDriveType = 2;

// Results of a wizard run.
constexpr int kReidentified = 1;
constexpr int kNoDrive = 2;
constexpr int kReidentifyFailed = 3;

// While a wizard runs, F1 in its windows opens the wizards' help topic: the
// plug-in builds its windows itself, so none carries the program's help key.
// F1 is claimed ahead of any shortcut; the help window keeps its own keys.
class WizardHelpKey : public QObject {
public:
    WizardHelpKey() {
        if (qApp) qApp->installEventFilter(this);
    }
    ~WizardHelpKey() override {
        if (qApp) qApp->removeEventFilter(this);
    }
    WizardHelpKey(const WizardHelpKey&) = delete;
    WizardHelpKey& operator=(const WizardHelpKey&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool shortcut = event->type() == QEvent::ShortcutOverride;
        if ((!shortcut && event->type() != QEvent::KeyPress) || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window()->objectName() == QLatin1String("HelpWindow")) return false;
        if (shortcut) {
            event->accept();
            return true;
        }
        IRunningProgram::Get().ShowHelpTopic(CWizardLaunch::kHelpTopic);
        return true;
    }
};
// While a DC drive's wizard runs, a drive that stops answering is not given
// up: the wizard holds the drive the search would replace, and declared lost
// the bus would refuse every read, the wizard's and the status thread's, until
// the wizard closed, its test run unwatched. The reads go on (the status panel
// shows the drive unknown meanwhile) and follow the drive once it answers
// again; a drive still lost when the wizard closes is searched for then.
class LostDriveHeldOver {
public:
    LostDriveHeldOver(CTarget& drive, bool statusKept) : m_drive(statusKept ? &drive : nullptr) {
        if (m_drive) m_drive->AddDriveListener(nullptr);
    }
    ~LostDriveHeldOver() {
        if (m_drive) m_drive->AddDriveListener(CDriveLostListener::Shared());
    }
    LostDriveHeldOver(const LostDriveHeldOver&) = delete;
    LostDriveHeldOver& operator=(const LostDriveHeldOver&) = delete;

private:
    CTarget* m_drive;
};
} // namespace

CWizardLaunch::CWizardLaunch(IBackgroundReaders& readers, IUserPrompt& prompt, std::function<void()> reidentify,
                             std::function<void()> showValues)
    : m_readers(readers), m_prompt(prompt), m_reidentify(std::move(reidentify)), m_showValues(std::move(showValues)) {}

CWizardLaunch::Refusal CWizardLaunch::Check(const Document& document, CString& text) {
    text.Empty();
    if (!document.online) {
        text = AppTexts::Load(kOfflineText);
        return Refusal::Offline;
    }
    if (!document.drive) return Refusal::NoDrive;
    CTarget& drive = *document.drive;
    if (document.hasSPView) {
        text = AppTexts::Load(kSPToolOpenText);
        return Refusal::SPToolOpen;
    }
    if (const CString reason = drive.CheckCommissionWizard(); !reason.IsEmpty()) {
        text = reason;
        return Refusal::WizardCheck;
    }
    if (drive.IsLocal()) {
        text = AppTexts::Load(drive.IsMVKOrMVR275Drive() ? kAutoModeText : kRemoteModeText);
        return Refusal::LocalControl;
    }
    if (drive.IsRunning()) {
        text = AppTexts::Load(kRunningText);
        return Refusal::Running;
    }
    return Refusal::None;
}

// A DC drive's wizard runs the motor in its test runs: the status panel
// follows the drive meanwhile, and so does the Stop F12 gives.
bool CWizardLaunch::KeepsStatusUpdates(CTarget& drive) {
    CDriveInfo* info = drive.GetDriveInfo();
    return info && info->GetType() == kDCDriveType;
}

void CWizardLaunch::Launch(const Document& document) {
    CString refusal;
    if (Check(document, refusal) != Refusal::None) {
        if (!refusal.IsEmpty()) m_prompt.Tell(refusal);
        return;
    }
    CTarget& drive = *document.drive;
    const bool statusKept = KeepsStatusUpdates(drive);
    if (!statusKept) m_readers.StopStatusUpdates(&drive);
    m_readers.StopRefreshThreads();

    int result = 0;
    CString error;
    {
        const WizardHelpKey help;
        const LostDriveHeldOver heldOver(drive, statusKept);
        error = drive.LoadCommissionWizard(result);
    }
    // A plug-in may have changed the locale of the C library; numbers are read
    // and written in the C locale.
    std::setlocale(LC_ALL, "C");
    if (!error.IsEmpty()) {
        m_prompt.Tell(error);
        Resume(drive, statusKept);
        return;
    }
    switch (result) {
    case kReidentified:
        m_prompt.Tell(AppTexts::Load(kReidentifyText), pvn::MB_ICONINFORMATION);
        if (m_reidentify) m_reidentify();
        return;
    case kReidentifyFailed:
        m_prompt.Tell(AppTexts::Load(kFailedReidentifyText), pvn::MB_ICONERROR);
        if (m_reidentify) m_reidentify();
        return;
    case kNoDrive: m_prompt.Tell(AppTexts::Load(kErrorCodeText), pvn::MB_ICONERROR); break;
    default: break;
    }
    ShowWrittenValues(drive);
    Resume(drive, statusKept);
}

void CWizardLaunch::ShowWrittenValues(CTarget& drive) {
    if (CDriveInfo* info = drive.GetDriveInfo(); info && info->GetType() == kDCDriveType) {
        CParameterSet* root = nullptr;
        if (drive.GetParameterSet(root) && root) {
            const CParameterTreeLock::Guard lock;
            if (const CParameterSetList* groups = root->GetChildren())
                for (const auto& group : *groups)
                    if (group->IsChildrenInitialized()) group->DoUpload();
        }
    }
    if (m_showValues) m_showValues();
}

void CWizardLaunch::Resume(CTarget& drive, bool statusKept) {
    if (!statusKept) m_readers.StartStatusUpdates(&drive);
    m_readers.StartRefreshThreads();
}
