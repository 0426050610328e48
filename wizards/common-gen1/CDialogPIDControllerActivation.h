#pragma once
// The question of the Constant Speeds page in a guided run: is the drive's PID
// controller to be used? "&Yes (Activate PID)" ends it with pvn::IDOK; "&No",
// Escape and the close button with pvn::IDCANCEL.
#include "WinTypes.h"

class CWizardSheet;
class QWidget;

class CDialogPIDControllerActivation {
public:
    enum : UINT { kTemplate = 7024, kYesButton = 1, kNoButton = 2 };

    explicit CDialogPIDControllerActivation(CWizardSheet& sheet);
    int DoModal(QWidget* parent = nullptr);

private:
    CWizardSheet& m_sheet;
};
