#pragma once
// The base of the tool's eleven common-settings dialogs. A dialog is its table of
// rows (SPSettingsTable.h): the base finds each row's drive parameter and shows it
// (LoadParameters), stores a row the moment its control changes or loses the focus
// (SaveControl; online the value is written to the drive and read back), reloads
// the dialog after a change of a parameter that affects others, and hands its
// parameters to the frame's transfer and print commands (CollectParameters), also
// when it was never opened. "Close" only closes: every change was stored already;
// a value refused (not stored) keeps the window open with it for correction
// once, and the next "Close" closes without it.
//
// The object lives as long as the tool's frame and keeps the parameters it found;
// its window exists only while it is open (DoModal, or Create for a caller that
// shows it itself). Without a window the load still finds the parameters, and
// every binding reports failure. User-interface thread only.
#include <memory>
#include <vector>

#include "CString.h"
#include "ISPControl.h"
#include "ISPPrompt.h"
#include "SPParameterTransfer.h"
#include "SPSettingsTable.h"
#include "SPToolState.h"

class CParameter;
class CParameterGroup;
class CSPSettingsWindow;
class CTarget;
class ISPPleaseWait;
class QWidget;

class CSPCommonSettingsDlg {
public:
    CSPCommonSettingsDlg(UINT templateId, const SPSettingsLayout& layout, ISPPrompt& prompt);
    virtual ~CSPCommonSettingsDlg();
    CSPCommonSettingsDlg(const CSPCommonSettingsDlg&) = delete;
    CSPCommonSettingsDlg& operator=(const CSPCommonSettingsDlg&) = delete;

    void SetTarget(CTarget* target) { m_target = target; }
    // The drive goes: the rows let their parameters go, so that nothing is
    // stored as an open window closes.
    void LetGo();
    CTarget* GetTarget() const { return m_target; }
    UINT GetTemplateId() const { return m_templateId; }
    const SPSettingsLayout& Layout() const { return m_layout; }

    // Opens the window, loads it and runs it until "Close" or Esc; the window goes
    // afterwards. The result is the window's (accepted or rejected), unused by the frame.
    int DoModal(QWidget* parent = nullptr);
    // Makes the window and loads it, for a caller that shows it; it lives until
    // DestroyWindow or the next Create.
    CSPSettingsWindow* Create(QWidget* parent = nullptr);
    CSPSettingsWindow* GetWindow() const { return m_window.get(); }
    void DestroyWindow();

    // Finds the parameters and fills the controls; false without a drive or root
    // group, or when a binding failed (then the stored errors are shown).
    virtual bool LoadParameters();
    // Appends the parameters in the dialog's order, loading first when one is still
    // missing; always true.
    virtual bool CollectParameters(CSPParameterList& list);
    // Stores one control into its parameter; a changed value of a parameter that
    // affects others then reloads the structure and the dialog.
    bool SaveControl(CParameter* parameter, ISPControl* control);
    bool OnParameterChanged(CParameter* parameter);

    // The parameter the last load found for the row; null when the drive lacks it.
    CParameter* GetParameter(std::size_t row) const { return m_rows.at(row).parameter; }
    // The box shown while the structure is read again; null: a plain one of the tool.
    void SetPleaseWait(ISPPleaseWait* box) { m_pleaseWait = box; }
    // The tool's state, asked whenever a value is bound or stored: only online do
    // they reach the drive. Without one the dialog is offline.
    void SetTool(const SPToolState* tool) { m_tool = tool; }
    bool IsOnline() const { return m_tool && m_tool->IsOnline(); }
    // The tool's programme uses the extended layout; without a tool the basic one.
    bool IsExtendedLayout() const { return m_tool && m_tool->Shape().IsExtendedLayout(); }

protected:
    // Binds the rows in their binding order, those of the extended layout only in
    // it (and shows or hides them to match); the AND of the bindings.
    bool BindRows(CParameterGroup* root, CString& errorText);
    // After a failed load: the stored errors in WARNINGS REPORTED.
    void ReportFailedLoad(bool loaded);
    // Every row control that has a window: labels, values, units and limits.
    void EnableAllControls(bool enable);
    void ShowExtendedRows(bool show);
    bool AnyParameterMissing() const;
    // The rows' parameters in table order, those of the extended layout only in it.
    void AppendParameters(CSPParameterList& list) const;
    ISPPrompt& Prompt() { return m_prompt; }

private:
    // A row's parameter and, while the window is open, its controls.
    struct RowControls {
        CParameter* parameter = nullptr;
        std::unique_ptr<ISPControl> label, edit, unit, minimum, maximum;
        std::unique_ptr<ISPComboControl> combo;
        ISPControl* Value() const { return edit ? edit.get() : combo.get(); }
    };

    bool OnInitDialog();
    void AttachControls();
    bool BindRow(std::size_t row, CParameterGroup* root, CString& errorText);
    // False when the row's value was refused (not stored).
    bool OnCommit(std::size_t row);

    UINT m_templateId;
    const SPSettingsLayout& m_layout;
    ISPPrompt& m_prompt;
    CTarget* m_target = nullptr;
    ISPPleaseWait* m_pleaseWait = nullptr;
    const SPToolState* m_tool = nullptr;
    std::vector<RowControls> m_rows;
    std::unique_ptr<CSPSettingsWindow> m_window;
    bool m_saving = false;
};
