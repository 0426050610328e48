#pragma once
// The Application page: the drive's application macro (99.02) and its motor
// control mode (99.04: 1 vector speed, 2 vector torque, 3 scalar). Both are
// written the moment they are chosen. A macro that needs another control mode
// than the drive has, and a change between scalar and vector control, change
// the drive's parameter structure: the page asks, writes and has the drive
// re-identified. In the guided run the macro the drive took decides the pages
// that follow.
//
// The page shows the control mode and reference the macro uses; "Change"
// shows the drive's own mode as a choice, with a drawing of the path from the
// mode to the output (the scalar path, or the vector path through the
// reference type).
#include <array>
#include <memory>

#include "CTablePage.h"
#include "IApplicationBranch.h"
#include "ValueTextRules.h"

class CParameter;

class CPageApplication : public CTablePage, public IApplicationBranch {
public:
    enum : UINT {
        kTemplate = 117,
        kMacroModeText = 7066,
        kMacroReferenceText = 7067,
        kChangeButton = 7068,
        kVectorButton = 7069,
        kScalarButton = 7070,
        kSpeedButton = 7074,
        kTorqueButton = 7075,
        kReferenceTypeFrame = 7338,
    };
    static constexpr int kNoMacro = -100;

    CPageApplication();
    static std::unique_ptr<CWizardPropertyPage> Create();

    BOOL LoadParameters() override;
    // Values are written when chosen.
    BOOL SaveParameters() override { return TRUE; }

    void ReapplyApplicationBranch() override;

    // The handlers.
    void OnSelchangeMacro();
    void ShowControlMode();
    void OnScalarClicked();
    void OnVectorClicked();
    void OnSpeedClicked();
    void OnTorqueClicked();

protected:
    void OnSelectionChange(const CString& number) override;
    void CreateControls(QWidget* area) override;
    QWidget* CreatePageWindow(QWidget* parent) override;

private:
    enum Line { kScalarDown, kScalarAcross, kVectorDown, kVectorFromFrame, kVectorAcross, kOutput, kLineCount };

    CParameter* MacroParameter() const;
    CParameter* ControlModeParameter() const;
    // The texts and route of the macro, and the page back to the macro view.
    void UpdateApplicationBranch(int macro);
    void SetMacroControlMode(int macro);
    BOOL UploadControlMode();
    // Writes the value to the drive at once; memory keeps the drive's value on a refusal.
    static bool WriteNow(CParameter& parameter, const CString& text);
    static bool WriteNow(CParameter& parameter, WORD value);
    // Sets 99.04 and, written, re-identifies the drive and shows the page again.
    void ChangeControlModeAndReidentify(int mode);
    void OnReferenceClicked(int mode);
    bool Reidentify();
    bool Ask(UINT question);
    void ShowPath(bool scalar, bool vector);
    void TakeMacroInForce(int macro, const CString& text);

    int m_driveControlMode = 0;
    int m_macroControlMode = 0;
    int m_macroInForce = kNoMacro;
    CString m_macroTextInForce;
    bool m_controlModeFound = false;

    IWizardField* m_modeText = nullptr;
    IWizardField* m_referenceText = nullptr;
    IWizardField* m_changeButton = nullptr;
    IWizardCheck* m_scalar = nullptr;
    IWizardCheck* m_vector = nullptr;
    IWizardCheck* m_speed = nullptr;
    IWizardCheck* m_torque = nullptr;
    IWizardField* m_referenceFrame = nullptr;
    std::array<IWizardCheck*, kLineCount> m_lines{};
};
