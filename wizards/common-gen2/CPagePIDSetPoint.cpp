/*
 * Turns the text chosen in 4010 into the page's whole state: which fields are enabled, which lines
 * of the drawing are lit and which numbers are written. OnSelchangeSetPointSource derives it all,
 * once after binding and again when 4010 changes. NumbersWritten and the AI dialog then work from
 * the members it leaves, m_internalInUse and m_aiMode, without classifying the text again.
 */
#include "CPagePIDSetPoint.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRect>

#include <algorithm>
#include <iterator>

#include "CDialogAISettings.h"
#include "CQtWizardFields.h"
#include "CWizardSheet.h"
#include "IWizardField.h"

using secondgen::Control;

namespace {
const CString kSource = L"4010";
const CString kInternalSetPoint = L"4011";

// The drawing's lines in dialog units (x, y, width, height), drawn at 1.5
// pixels a unit: the feed from the selector and onwards, the analog-input
// branch, the internal branch and the direct trunk.
struct LineGeometry {
    UINT id;
    int x, y, width, height;
};
// The order must follow the Line enum, because CreateControls stores entry i in m_lines[i] and
// SwitchLines addresses the lines by enum value: 0 and 1 feed, 2 to 5 AI, 6 to 9 internal, 10
// trunk.
constexpr LineGeometry kGeometry[] = {
    {7351, 245, 99, 1, 20},  {7352, 245, 218, 1, 20},                                              // feed
    {7344, 95, 119, 150, 1}, {7343, 95, 119, 1, 26},   {7345, 97, 192, 1, 26}, {7346, 97, 217, 149, 1},   // AI
    {7350, 245, 119, 121, 1}, {7349, 365, 119, 1, 20}, {7348, 365, 192, 1, 26}, {7347, 245, 217, 121, 1}, // internal
    {7353, 245, 119, 1, 99},                                                                       // trunk
};
constexpr double kPixelsPerUnit = 1.5;
QRect Pixels(int x, int y, int width, int height) {
    auto px = [](int units) { return static_cast<int>(units * kPixelsPerUnit); };
    // The cast cuts fractions off, so a line one unit thick would come to 1 pixel (1.5 cut); the
    // minimum of 2 keeps it visible.
    return QRect(px(x), px(y), std::max(2, px(width)), std::max(2, px(height)));
}
} // namespace

CPagePIDSetPoint::CPagePIDSetPoint()
    : CTablePage(kTemplate, {
                                {kSource, Control::List, secondgen::kLabelOnly, 7100},
                                {kInternalSetPoint, Control::Edit, secondgen::kLabelAndUnit, 7102},
                            }) {
    SetCaptionsNext(false);
}

std::unique_ptr<CWizardPropertyPage> CPagePIDSetPoint::Create() { return std::make_unique<CPagePIDSetPoint>(); }

void CPagePIDSetPoint::AfterBinding(CParameterGroup*, CString&) { OnSelchangeSetPointSource(); }

void CPagePIDSetPoint::OnSelectionChange(const CString& number) {
    if (number == kSource) OnSelchangeSetPointSource();
}

std::vector<CString> CPagePIDSetPoint::NumbersWritten() const {
    std::vector<CString> order{kSource};
    if (m_internalInUse) order.push_back(kInternalSetPoint);
    return order;
}

BOOL CPagePIDSetPoint::SaveParameters() { return SaveRowsWritten(); }

// Covers first to first + count - 1; entries still null, as before CreateControls has run, are
// skipped.
void CPagePIDSetPoint::SwitchLines(int first, int count, bool on) {
    for (int i = first; i < first + count; ++i)
        if (m_lines[static_cast<std::size_t>(i)]) m_lines[static_cast<std::size_t>(i)]->SetChecked(on);
}

void CPagePIDSetPoint::OnSelchangeSetPointSource() {
    const secondgen::SetPointChoice choice = secondgen::ClassifySetPoint(TextOf(kSource));
    const bool internal = choice.source == secondgen::SetPointSource::Internal;
    const bool analog = choice.source == secondgen::SetPointSource::AnalogInput;
    m_internalInUse = internal;
    Enable(Label(kInternalSetPoint), internal);
    Enable(Value(kInternalSetPoint), internal);
    Enable(m_aiButton, analog);
    SwitchLines(kInternalFirst, 4, internal);
    SwitchLines(kAIFirst, 4, analog);
    // The trunk is the direct path, lit when the source is neither internal nor analog, so one of
    // the three paths is lit for any choice.
    SwitchLines(kTrunk, 1, !internal && !analog);
    // Another source keeps the last analog-input choice (its button is grey).
    if (internal) m_aiMode = secondgen::kAINone;
    if (analog) m_aiMode = choice.aiMode;
    SwitchLines(kFeedIn, 2, true);
}

// The dialog opens for the mode of the latest classification; without a sheet there is no App() to
// hand it.
void CPagePIDSetPoint::OnEditAIParameters() {
    if (!GetSheet()) return;
    CDialogAISettings dialog(GetSheet()->App(), m_aiMode, Root(), GetPageWindow());
    dialog.DoModal();
}

void CPagePIDSetPoint::CreateControls(QWidget* area) {
    // The selector over the feed line, the analog-input button on the left
    // branch, the internal set point's value on the right one.
    auto* source = new QWidget(area);
    source->setGeometry(Pixels(100, 64, 190, 26));
    // Rows() is addressed by position here and below, so the constructor's list must keep 4010
    // first and 4011 second.
    CreateRow(new QGridLayout(source), Rows()[0]);

    auto* internal = new QWidget(area);
    internal->setGeometry(Pixels(250, 142, 210, 44));
    auto* internalGrid = new QGridLayout(internal);
    AddColumnCaptions(internalGrid, secondgen::kLabelAndUnit);
    CreateRow(internalGrid, Rows()[1]);

    QPushButton* button = AddButton(area, "editAI", "editAIButton", [this] { OnEditAIParameters(); });
    button->setGeometry(Pixels(40, 150, 114, 30));
    button->setEnabled(false);
    // The wrapper lets Enable treat the button like any other field; m_aiButton itself owns
    // nothing.
    m_aiButton = Keep(std::make_unique<CQtTextField>(button));

    // m_lines has kLineCount places, so a line added to the table needs its enum value too.
    for (std::size_t i = 0; i < std::size(kGeometry); ++i) {
        const LineGeometry& line = kGeometry[i];
        m_lines[i] = AddLine(area, line.id, Pixels(line.x, line.y, line.width, line.height));
    }
}
