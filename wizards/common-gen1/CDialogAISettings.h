#pragma once
// The AI settings dialog: the scaling limits of analog inputs 1 (13.01, 13.02)
// and 2 (13.04, 13.05). The page that opens it says which inputs its source uses
// (the AI mode); only their rows can be edited and written.
//
// The rules work on field views, so tests run them without a window; DoModal
// makes the window, attaches its controls and runs it.
#include <array>

#include "CPageBindings.h"
#include "CString.h"
#include "WinTypes.h"

class CParameterGroup;
class CWizardSheet;
class IWizardField;
class QWidget;

class CDialogAISettings {
public:
    enum : UINT { kTemplate = 7012, kBitmap = 7046, kApplyButton = 1, kCloseButton = 2, kNoParameterSetText = 35 };
    // AI mode: 1 AI1, 2 AI2, 3 both, any other value neither.
    enum : int { kAI1 = 1, kAI2 = 2, kBoth = 3, kNeither = 4 };
    static constexpr std::size_t kRowCount = 4;

    struct RowFields {
        IWizardField* label = nullptr;
        IWizardField* edit = nullptr;
        IWizardField* unit = nullptr;
        IWizardField* minimum = nullptr;
        IWizardField* maximum = nullptr;
    };

    CDialogAISettings(CWizardSheet& sheet, int aiMode, CParameterGroup* root);

    // Shows the dialog over the parent until it is closed; pvn::IDOK after
    // "Apply and Close" wrote its rows, pvn::IDCANCEL after "Close".
    int DoModal(QWidget* parent);

    // The rows 13.01, 13.02, 13.04, 13.05 in this order.
    void AttachControls(const std::array<RowFields, kRowCount>& rows);
    // Binds the rows and enables those of the AI mode; tells what is missing.
    BOOL OnInitDialog();
    // Writes the rows of the AI mode; TRUE when all were written and the dialog closes.
    BOOL OnOK();

private:
    bool RowInMode(std::size_t row) const;
    void EnableRow(std::size_t row, bool enable);

    CWizardSheet& m_sheet;
    const int m_aiMode;
    CParameterGroup* m_root;
    std::array<RowFields, kRowCount> m_rows{};
    CPageBindings m_bindings;
};
