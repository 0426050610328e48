#pragma once
// One run of a wizard: made by RunWizard for the call and gone when it returns,
// so nothing of a run is left for the next (a plug-in may stay loaded). It holds
// the run's result code, its texts, the prompt its questions go to and the tools
// of the pages, and re-identifies the drive for the pages that change its
// parameter set.
#include <QPixmap>

#include "CParameterBinding.h"
#include "CString.h"
#include "CWizardStringTable.h"
#include "IWizardRun.h"
#include "WinTypes.h"
#include "WizardConstants.h"

class CTarget;
class IWizardPrompt;
struct CWizardPlugin;

class CWizardApp : public IWizardRun {
public:
    // Numbers of the plug-in's string table the run itself shows: the wizard's
    // own name (the sheet's caption, also the caption of its message boxes) and
    // the message of a failed re-identification.
    enum : UINT { kWizardNameText = 1, kReidentifyFailedText = 18 };

    // The whole entry point: no drive gives the plug-in's result for that
    // (WIZ_RESULT_NO_TARGET unless it says otherwise) without showing anything; otherwise the wizard runs on the drive in the program's GUI
    // application (without one it cannot show a window and returns
    // WIZ_RESULT_NONE). The prompt is the host's, or Qt message boxes when null.
    static int Run(const CWizardPlugin& plugin, CTarget* drive, IWizardPrompt* prompt);

    CWizardApp(const CWizardPlugin& plugin, IWizardPrompt& prompt, CWizardStringTable texts);
    CWizardApp(const CWizardApp&) = delete;
    CWizardApp& operator=(const CWizardApp&) = delete;

    // Runs the plug-in's sheet (or its own run of a sheet) on the drive and
    // returns the result code.
    int RunWizardSheet(CTarget* drive);
    void SetResultCode(int code) { m_resultCode = code; }
    int GetResultCode() const { return m_resultCode; }
    // Rebuilds the drive's identification and parameter set. The result code
    // becomes WIZ_RESULT_REIDENTIFIED, or WIZ_RESULT_REIDENTIFY_FAILED with a
    // message; the caller closes the wizard after a failure.
    BOOL ReidentifyDrive(CTarget* drive) override;
    // The result code becomes WIZ_RESULT_REIDENTIFIED: the program takes it so.
    void LeaveReidentificationToProgram() override { m_resultCode = WIZ_RESULT_REIDENTIFIED; }

    // The wizard's own name (kWizardNameText), never the plug-in's file name.
    const CString& GetName() const override { return m_name; }
    IWizardPrompt& Prompt() const override { return m_prompt; }
    const CWizardStringTable& Texts() const override { return m_texts; }
    CParameterBinding& Tools() override { return m_tools; }
    // A picture of the plug-in's resources by number ("images/<id>.svg" or ".png").
    QPixmap LoadBitmap(UINT id) const override;

    // The folder of a plug-in's texts in its resources.
    static QString TextFolder(const char* pluginName);
    // The folder whose texts a run shows: the German tables ("ger" in the
    // folder) when the program runs in German and the plug-in has them.
    static QString TextFolderInUse(const char* pluginName);

private:
    const CWizardPlugin& m_plugin;
    const CString m_name;
    IWizardPrompt& m_prompt;
    const CWizardStringTable m_texts;
    CParameterBinding m_tools;
    int m_resultCode = WIZ_RESULT_NONE;
};
