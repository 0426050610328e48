/*
 * Puts five rating plate values, 99.05 to 99.09, on a table page as edit rows with unit and
 * limits, next to a picture; loading and saving are left to the base class, as nothing here
 * overrides them.
 */
#include "CPageMotor.h"

using secondgen::Control;
using secondgen::kLabelUnitLimits;

CPageMotor::CPageMotor()
    : CTablePage(kTemplate, {
                                {L"9905", Control::Edit, kLabelUnitLimits, 7058},
                                {L"9906", Control::Edit, kLabelUnitLimits, 7059},
                                {L"9907", Control::Edit, kLabelUnitLimits, 7060},
                                {L"9908", Control::Edit, kLabelUnitLimits, 7061},
                                {L"9909", Control::Edit, kLabelUnitLimits, 7062},
                            }) {
    SetPicture(kRatingPlateBitmap);
}

std::unique_ptr<CWizardPropertyPage> CPageMotor::Create() { return std::make_unique<CPageMotor>(); }
