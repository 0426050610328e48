#pragma once
// The AI settings dialog: the scaling of the drive's two analog inputs (13.01 to
// 13.03 for AI1, 13.04 to 13.06 for AI2). The page that opens it says which
// inputs are in use (secondgen::AIMode); only their fields can be edited and
// only they are written by "Apply and Close".
//
// The rules work on field views: the dialog's window gives its own, tests give
// stand-ins and call OnInitDialog and OnOK without a window.
#include <array>
#include <memory>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CParameterGroup;
class IWizardRun;
class IWizardField;
class QDialog;
class QWidget;

class CDialogAISettings {
public:
    enum : UINT { kTemplate = 7012, kApplyAndCloseButton = 1, kCloseButton = 2, kAI1Bitmap = 7046, kAI2Bitmap = 7047 };
    static constexpr std::size_t kRowCount = 6;

    // One parameter's controls.
    struct RowFields {
        IWizardField* label = nullptr;
        IWizardField* edit = nullptr;
        IWizardField* unit = nullptr;
        IWizardField* minimum = nullptr;
        IWizardField* maximum = nullptr;
    };

    CDialogAISettings(IWizardRun& app, int aiMode, CParameterGroup* root, QWidget* parent);
    ~CDialogAISettings();
    CDialogAISettings(const CDialogAISettings&) = delete;
    CDialogAISettings& operator=(const CDialogAISettings&) = delete;

    // Shows the dialog until it is closed; pvn::IDOK after "Apply and Close".
    int DoModal();

    // The rows of 13.01 to 13.06 in order.
    void AttachControls(const std::array<RowFields, kRowCount>& rows);
    // Binds the six parameters. When all were read and none is missing, the
    // rows of the inputs in use become editable; otherwise the note of the
    // missing ones is shown and every field stays grey.
    BOOL OnInitDialog();
    // Writes the inputs in use, every one even after a failure; true when all
    // were written (or none is in use), so the dialog may close.
    bool OnOK();

private:
    bool RowInUse(std::size_t row) const;
    void EnableRow(const RowFields& row, bool enabled);
    QDialog* CreateWindow();

    IWizardRun& m_app;
    const int m_aiMode;
    CParameterGroup* m_root;
    QWidget* m_parent;
    std::array<RowFields, kRowCount> m_rows{};
    std::vector<std::unique_ptr<IWizardField>> m_fields;
};
