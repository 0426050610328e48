#pragma once
// The Motor Setup page: the motor's rating plate data (99.05 to 99.09), each
// with its unit and limits, checked and written on leaving.
#include <memory>

#include "CTablePage.h"

class CPageMotor : public CTablePage {
public:
    enum : UINT { kTemplate = 118, kRatingPlateBitmap = 7023 };

    CPageMotor();
    static std::unique_ptr<CWizardPropertyPage> Create();
};
