#pragma once
// Launch Wizard: decides whether the drive's commissioning wizard may start,
// keeps the program's own readers off the bus while the plug-in runs (the status
// updates stay on for DC drives, whose wizard runs the motor, and go on
// through a drive that stops answering meanwhile, which is searched for only
// if still lost once the wizard closes; elsewhere the status panel shows the
// drive's state unknown meanwhile), runs it through the
// drive (CTarget::LoadCommissionWizard) and acts on its result: a message for
// results 1 to 3, re-identification of the drive for 1 and 3, otherwise the
// paused readers resume and the document's windows show the values the wizard
// left in the drive (ShowWrittenValues). While the wizard runs, F1 in its
// windows opens the wizards' help topic.
//
// User-interface thread only; the wizard runs modally inside Launch.
#include <functional>

#include "CString.h"
#include "WinTypes.h"

class CTarget;
class IBackgroundReaders;
class IUserPrompt;

class CWizardLaunch {
public:
    // Why the wizard may not start, in the order the checks are made.
    enum class Refusal { None, Offline, NoDrive, SPToolOpen, WizardCheck, LocalControl, Running };

    // Text numbers of the refusals and results.
    static constexpr UINT kOfflineText = 14020;
    static constexpr UINT kSPToolOpenText = 14021;
    static constexpr UINT kAutoModeText = 14022;
    static constexpr UINT kRemoteModeText = 14023;
    static constexpr UINT kRunningText = 14024;
    static constexpr UINT kReidentifyText = 14025;
    static constexpr UINT kFailedReidentifyText = 14026;
    static constexpr UINT kErrorCodeText = 14027;
    // The help topic F1 opens in the wizard's windows.
    static constexpr const wchar_t* kHelpTopic = L"wizards.html";

    // What the document gives the launch.
    struct Document {
        bool online = false;
        CTarget* drive = nullptr;
        bool hasSPView = false;
    };

    // showValues: the document's windows show the parameter tree's values again
    // (its browser views rewrite every value and mark).
    CWizardLaunch(IBackgroundReaders& readers, IUserPrompt& prompt, std::function<void()> reidentify,
                  std::function<void()> showValues = {});

    // The first refusal that applies (asks the drive only as far as needed), with
    // its message in text (empty for NoDrive and None).
    static Refusal Check(const Document& document, CString& text);
    // The whole command: refusal, pause, wizard, result.
    void Launch(const Document& document);

    // Whether the status updates keep running during the wizard.
    static bool KeepsStatusUpdates(CTarget& drive);
    // After a wizard that ended without re-identification: the tree holds what
    // the first- and second-generation and the default wizards wrote (each write
    // leaves the drive's value in it, or marks it not read); the DC wizard writes
    // its registers past the tree, so on a DC drive every group read so far is
    // read again. Then the windows show the tree.
    void ShowWrittenValues(CTarget& drive);

private:
    void Resume(CTarget& drive, bool statusKept);

    IBackgroundReaders& m_readers;
    IUserPrompt& m_prompt;
    std::function<void()> m_reidentify;
    std::function<void()> m_showValues;
};
