#pragma once
// The first PID page: the process controller's gain, times, filter and error
// inversion (40.01 to 40.05) and the scaling of set point and feedback (40.06
// to 40.09). Leaving it with its values written also makes the controller's
// output the source of external reference 2 (11.06 = 19).
#include <memory>

#include "CTablePage.h"

class CPagePIDControl : public CTablePage {
public:
    enum : UINT {
        kTemplate = 120,
        kIconBitmap = 7004,
        kReference2Source = 19,   // 11.06: the PID controller's output
    };

    CPagePIDControl();
    static std::unique_ptr<CWizardPropertyPage> Create();

    // The page's values, then 11.06 whatever their outcome (its own outcome is not reported).
    BOOL SaveParameters() override;
    // Reference 2's source, the controller's output.
    std::vector<CString> NumbersSetByPage() const override { return {L"1106"}; }

protected:
    void CreateExtras(QWidget* area, const std::vector<QVBoxLayout*>& columns) override;
};
