/*
 * Draws the set point's signal paths and lays the source list, the analog input button and the
 * internal set point's edit over them. The chosen source decides everything else:
 * OnSelchangeSetPointSource() derives from the list's text which controls are enabled, which
 * branch is lit, which analog input the dialog gets and whether the internal value is saved. It
 * runs after a choice and at the end of binding, so this state must not be changed elsewhere
 * without it.
 */
#include "CPagePIDSetPoint.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CDialogAISettings.h"
#include "CQtWizardFields.h"
#include "CSignalPathView.h"
#include "FirstGenerationPageTables.h"
#include "FirstGenerationRules.h"
#include "IWizardField.h"

namespace {
using Kind = CFirstGenerationPage::Kind;
const CFirstGenerationPage::Row kSource{L"4010", Kind::List, 7100, CParameterPage::kLabel};
const CFirstGenerationPage::Row kInternalSetPoint{L"4011", Kind::Edit, 7102, CParameterPage::kLabel | CParameterPage::kUnit};

// The drawing in dialog units of the page's template: the source list above the
// upper junction (245, 119), the lower junction (245, 217) leading on to the controller.
constexpr double kUnitX = 1.5;
constexpr double kUnitY = 1.62;
// Fractions are cut off: the upper junction (245, 119) gives 367.5 and 192.78, so pixel (367,
// 192).
QPoint At(int x, int y) { return QPoint(static_cast<int>(x * kUnitX), static_cast<int>(y * kUnitY)); }
// Both corners are converted, not the size, so that a box edge falls on the same pixel as a line
// ending at that unit. Box(337, 146, 160, 44) runs from (505, 236) to (745, 307), and the internal
// branch goes on from y = 190, also pixel 307.
QRect Box(int x, int y, int width, int height) { return QRect(At(x, y), At(x + width, y + height)); }
} // namespace

CPagePIDSetPoint::CPagePIDSetPoint() : CFirstGenerationPage(kTemplate) {}

std::unique_ptr<CWizardPropertyPage> CPagePIDSetPoint::Create() { return std::make_unique<CPagePIDSetPoint>(); }

void CPagePIDSetPoint::CreateControls(QWidget* area) {
    auto* layout = new QVBoxLayout(area);
    m_path = new CSignalPathView(area);
    m_path->setObjectName("signalPath");
    m_path->setMinimumSize(At(480, 250).x(), At(480, 250).y());
    layout->addWidget(m_path);
    layout->addStretch(1);

    // The number AddLine() returns is filed under its branch, which is how ShowBranches() later
    // switches a whole branch at once.
    const auto line = [this](Branch branch, int x1, int y1, int x2, int y2) {
        m_lines[branch].push_back(m_path->AddLine(QLine(At(x1, y1), At(x2, y2))));
    };
    // The two feed pieces, above the upper and below the lower junction, belong to every path.
    line(kFeed, 245, 99, 245, 119);
    line(kFeed, 245, 217, 245, 237);
    line(kAnalogInput, 95, 119, 245, 119);
    // The branch breaks off between y = 156 and 178, where the settings button sits; the internal
    // branch leaves 146 to 190 free for its edit. Moving a box means moving these line ends too.
    line(kAnalogInput, 95, 119, 95, 156);
    line(kAnalogInput, 95, 178, 95, 217);
    line(kAnalogInput, 95, 217, 245, 217);
    line(kInternal, 245, 119, 365, 119);
    line(kInternal, 365, 119, 365, 146);
    line(kInternal, 365, 190, 365, 217);
    line(kInternal, 245, 217, 365, 217);
    line(kDirect, 245, 119, 245, 217);

    auto* source = new QWidget(m_path);
    source->setGeometry(Box(60, 74, 260, 22));
    auto* sourceGrid = new QGridLayout(source);
    sourceGrid->setContentsMargins(0, 0, 0, 0);
    AddRow(sourceGrid, kSource);
    OnChosen(kSource.number, [this] { OnSelchangeSetPointSource(); });

    QPushButton* button = AddPushButton(m_path, kEditAIButton, "editAIButton", [this] { OnEditAIParameters(); });
    button->setGeometry(Box(45, 156, 100, 22));
    button->setEnabled(false);
    m_editAIButton = Keep(std::make_unique<CQtTextField>(button));

    // The internal set point's label above its edit, the edit on the branch.
    auto* internal = new QWidget(m_path);
    internal->setGeometry(Box(337, 146, 160, 44));
    auto* internalGrid = new QGridLayout(internal);
    internalGrid->setContentsMargins(0, 0, 0, 0);
    AddRow(internalGrid, kInternalSetPoint);
    const QString number = QString::fromWCharArray(kInternalSetPoint.number);
    // AddRow() has placed the parts already; they are found by object name, such as "label4011",
    // taken out of the layout without being deleted, and placed again in two lines. The row must
    // keep its label and unit for this.
    for (const char* prefix : {"label", "value", "unit"}) internalGrid->removeWidget(internal->findChild<QWidget*>(prefix + number));
    internalGrid->addWidget(internal->findChild<QWidget*>("label" + number), 0, 0);
    internalGrid->addWidget(AddText(internal, "unitHead"), 0, 1);
    internalGrid->addWidget(internal->findChild<QWidget*>("value" + number), 1, 0);
    internalGrid->addWidget(internal->findChild<QWidget*>("unit" + number), 1, 1);
    internalGrid->setColumnStretch(0, 0);
    internalGrid->setColumnStretch(2, 1);
    EnableValue(kInternalSetPoint.number, false);
    if (IWizardField* label = Label(kInternalSetPoint.number)) label->SetEnabled(false);
}

void CPagePIDSetPoint::ShowBranches(bool analog, bool internal, bool direct) {
    if (!m_path) return;
    // The order must match the Branch enum, since the branch number is the index. The feed is
    // always on.
    const bool on[kBranchCount] = {true, analog, internal, direct};
    for (int branch = 0; branch < kBranchCount; ++branch)
        for (const int line : m_lines[branch]) m_path->SetOn(line, on[branch]);
}

void CPagePIDSetPoint::OnSelchangeSetPointSource() {
    IWizardField* list = Value(kSource.number);
    const CString text = list ? list->GetText() : CString();
    const firstgen::SetPointSource source = firstgen::SetPointSourceOf(text);
    // Remembered for NumbersWritten(), which decides by it whether 40.11 is saved.
    m_internal = source == firstgen::SetPointSource::Internal;
    EnableValue(kInternalSetPoint.number, m_internal);
    if (IWizardField* label = Label(kInternalSetPoint.number)) label->SetEnabled(m_internal);
    const bool analog = source == firstgen::SetPointSource::AnalogInput;
    if (m_editAIButton) m_editAIButton->SetEnabled(analog);
    // The mode changes only for an internal or analog source. For other sources it keeps its last
    // value, which does no harm to the page because the settings button is then disabled.
    if (m_internal) m_aiMode = firstgen::kNoAI;
    if (analog) m_aiMode = firstgen::AIModeOf(text);
    ShowBranches(analog, m_internal, source == firstgen::SetPointSource::Other);
}

void CPagePIDSetPoint::OnEditAIParameters() {
    if (!GetSheet()) return;
    CDialogAISettings dialog(*GetSheet(), m_aiMode, Root());
    dialog.DoModal(GetPageWindow());
}

BOOL CPagePIDSetPoint::LoadParameters() {
    CParameterGroup* root = Root();
    if (!root) return FALSE;
    CString note;
    const BOOL result = Bindings().Bind(Tools(), root, note);
    // Must come after Bind(), because it reads the text the list has just been given.
    OnSelchangeSetPointSource();
    if (!note.IsEmpty()) AppendNote(note);
    return result;
}

// The internal set point is written only while it is the source.
std::vector<CString> CPagePIDSetPoint::NumbersWritten() const {
    // The source always goes first: {40.10} alone, or {40.10, 40.11} while the internal set point
    // is chosen.
    firstgen::Numbers order{kSource.number};
    if (m_internal) order.emplace_back(kInternalSetPoint.number);
    return order;
}

BOOL CPagePIDSetPoint::SaveParameters() {
    if (!GetSheet()) return TRUE;
    return SaveRows(Root(), NumbersWritten());
}
