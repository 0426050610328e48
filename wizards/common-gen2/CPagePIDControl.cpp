/*
 * Shows the controller and scaling values in two frames, with an icon above and a strip of four
 * captioned pictures below. Saving runs the base class's save of the rows first and then sets
 * 11.06 to a fixed value, which has no row on the page. Both outcomes are joined into one result.
 */
#include "CPagePIDControl.h"

#include <QVBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "CParameter.h"
#include "CParameterBinding.h"
#include "CWizardSheet.h"
#include "WizardQt.h"

using secondgen::Control;
using secondgen::kLabelOnly;

namespace {
// Positions in the constructor's frame list, where scaling comes first although the controller's
// rows are listed first.
enum : int { kScaling, kController };

struct Picture {
    UINT bitmap;
    const char* captionKey;
};
constexpr Picture kPictures[] = {
    {7036, "unitScale"}, {7037, "values"}, {7038, "derivation"}, {7039, "integration"}};
} // namespace

CPagePIDControl::CPagePIDControl()
    : CTablePage(kTemplate,
                 {
                     {L"4001", Control::Edit, kLabelOnly, 7094, kController},
                     {L"4002", Control::Edit, kLabelOnly, 7095, kController},
                     {L"4003", Control::Edit, kLabelOnly, 7096, kController},
                     {L"4004", Control::Edit, kLabelOnly, 7097, kController},
                     {L"4005", Control::List, kLabelOnly, 7098, kController},
                     {L"4006", Control::List, kLabelOnly, 7087, kScaling},
                     {L"4007", Control::Edit, kLabelOnly, 7088, kScaling},
                     {L"4008", Control::Edit, kLabelOnly, 7090, kScaling},
                     {L"4009", Control::Edit, kLabelOnly, 7092, kScaling},
                 },
                 {{"scaling"}, {"controller"}}) {
    SetCaptionsNext(false);
}

std::unique_ptr<CWizardPropertyPage> CPagePIDControl::Create() { return std::make_unique<CPagePIDControl>(); }

// Reference 2 is set to the PID controller's output on every save; a refusal
// of the drive is told as a row's is, and keeps the page.
BOOL CPagePIDControl::SaveParameters() {
    // The result is kept rather than returned at once, so 11.06 is written even when a row fails;
    // a later success does not turn that FALSE back into TRUE.
    BOOL result = CTablePage::SaveParameters();
    if (!GetSheet()) return result;
    // If the parameter is not found, the write is skipped and the rows' result stands.
    if (CParameter* source = CParameterBinding::FindParameter(Root(), L"1106"))
        if (!GetSheet()->Tools().WriteFixedValue(source, static_cast<WORD>(kReference2Source))) result = FALSE;
    return result;
}

void CPagePIDControl::CreateExtras(QWidget* area, const std::vector<QVBoxLayout*>& columns) {
    // Needs at least one column, as front() on an empty vector is undefined.
    QVBoxLayout* column = columns.front();
    auto* icon = new QLabel(area);
    icon->setObjectName(QString("icon%1").arg(7340));
    // The icon is fitted into 40 by 40 with its proportions kept: 80 by 40 would become 40 by 20.
    // Without a sheet the label stays, but empty.
    if (GetSheet()) icon->setPixmap(GetSheet()->LoadBitmap(kIconBitmap).scaled(40, 40, Qt::KeepAspectRatio,
                                                                              Qt::SmoothTransformation));
    column->insertWidget(0, icon);

    // Created without a parent; addLayout at the end hands it to the column, which then owns it.
    auto* pictures = new QGridLayout;
    int position = 0;
    for (const Picture& picture : kPictures) {
        auto* image = new QLabel(area);
        image->setObjectName(QString("bitmap%1").arg(picture.bitmap));
        if (GetSheet()) image->setPixmap(GetSheet()->LoadBitmap(picture.bitmap));
        auto* caption = new QLabel(ToQString(TemplateText(picture.captionKey)), area);
        caption->setAlignment(Qt::AlignHCenter);
        pictures->addWidget(image, 0, position, Qt::AlignHCenter);
        // Each picture takes one grid column, image in row 0 and caption in row 1, so a caption
        // stays under its image whatever the widths.
        pictures->addWidget(caption, 1, position);
        ++position;
    }
    column->addLayout(pictures);
}
