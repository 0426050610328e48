/*
 * Describes the page as a table of rows and a list of frames, and leaves binding, selection and
 * saving to CTablePage. A model variant passes a shortened table to the constructor, while Create
 * uses the full one.
 */
#include "CPageProtections.h"

#include <QVBoxLayout>

using secondgen::Control;
using secondgen::kLabelOnly;
using secondgen::kLabelUnitLimits;

namespace {
// These values index the frame list given to CTablePage in the constructor, so both must keep the
// same order.
enum : int { kLimitsFrame, kFaultFunctions, kAutoreset };
}

std::vector<secondgen::ParameterRow> CPageProtections::Rows(bool maximumTorque) {
    std::vector<secondgen::ParameterRow> rows = {
        {L"2003", Control::Edit, kLabelUnitLimits, 7206, kLimitsFrame},
        {L"2014", Control::List, kLabelUnitLimits, 7207, kLimitsFrame},
        {L"1601", Control::List, kLabelOnly, 7205, kLimitsFrame},
        {L"3001", Control::List, kLabelOnly, 7146, kFaultFunctions},
        {L"3003", Control::List, kLabelOnly, 7219, kFaultFunctions},
        {L"3004", Control::List, kLabelOnly, 7221, kFaultFunctions},
        {L"3021", Control::Edit, kLabelUnitLimits, 7241, kFaultFunctions},
        {L"3022", Control::Edit, kLabelUnitLimits, 7242, kFaultFunctions},
        {L"3101", Control::Edit, kLabelUnitLimits, 7223, kAutoreset},
        {L"3102", Control::Edit, kLabelUnitLimits, 7224, kAutoreset},
        {L"3103", Control::Edit, kLabelUnitLimits, 7225, kAutoreset},
        {L"3104", Control::List, kLabelUnitLimits, 7226, kAutoreset},
        {L"3105", Control::List, kLabelUnitLimits, 7227, kAutoreset},
        {L"3106", Control::List, kLabelUnitLimits, 7209, kAutoreset},
        {L"3107", Control::List, kLabelUnitLimits, 7228, kAutoreset},
        {L"3108", Control::List, kLabelUnitLimits, 7230, kAutoreset},
    };
    // Removing the row after the table is built leaves the order of the other 15 untouched.
    if (!maximumTorque) std::erase_if(rows, [](const secondgen::ParameterRow& row) { return row.number == L"2014"; });
    return rows;
}

// The number beside each frame is its column: the first two frames share column 0 and the
// automatic resets stand in column 1.
CPageProtections::CPageProtections(std::vector<secondgen::ParameterRow> rows)
    : CTablePage(kTemplate, std::move(rows), {{nullptr, 0}, {"faultFunctions", 0}, {"autoresetFunctions", 1}}) {}

// The picture of the automatic resets stands under their frame.
void CPageProtections::CreateExtras(QWidget* area, const std::vector<QVBoxLayout*>& columns) {
    // The last column is the one holding the reset frame, so moving that frame to another column
    // would part it from its picture.
    columns.back()->addWidget(CreatePicture(area, kAutoresetBitmap), 0, Qt::AlignHCenter);
}

std::unique_ptr<CWizardPropertyPage> CPageProtections::Create() { return std::make_unique<CPageProtections>(); }
