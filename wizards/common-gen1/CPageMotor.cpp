/*
 * Lays out the five motor rows in one grid beside the motor picture; it overrides only the making
 * of the controls, so loading and saving are the base classes' work.
 */
#include "CPageMotor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
using Kind = CFirstGenerationPage::Kind;
const CFirstGenerationPage::Row kRows[] = {
    {L"9905", Kind::Edit, 7058, CParameterPage::kWholeRow},
    {L"9906", Kind::Edit, 7059, CParameterPage::kWholeRow},
    {L"9907", Kind::Edit, 7060, CParameterPage::kWholeRow},
    {L"9908", Kind::Edit, 7061, CParameterPage::kWholeRow},
    {L"9909", Kind::Edit, 7062, CParameterPage::kWholeRow},
};
} // namespace

CPageMotor::CPageMotor() : CFirstGenerationPage(kTemplate) {}

std::unique_ptr<CWizardPropertyPage> CPageMotor::Create() { return std::make_unique<CPageMotor>(); }

void CPageMotor::CreateControls(QWidget* area) {
    QVBoxLayout* rows = AddPicturesAndColumn(area, {kMotorBitmap});
    auto* grid = new QGridLayout;
    rows->addLayout(grid);
    AddColumnHeads(grid);
    AddRows(grid, kRows);
    // Takes the spare height, so the rows stay together at the top.
    rows->addStretch(1);
}
