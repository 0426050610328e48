/*
 * Builds the relay page from a table of groups, each with relay lists, two delay rows per relay
 * and one box that says whether the delays are used. Loading binds all rows, sets each box from
 * the delays just bound and then greys the delay rows to match. Each group's inUse flag carries
 * the box's state to saving, where it decides between writing the delays from their edits and
 * writing 0. m_groups runs parallel to m_table.groups, so one index serves both.
 */
#include "CPageOutputSignals.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "CParameter.h"
#include "CParameterBinding.h"
#include "CQtWizardFields.h"
#include "CWizardSheet.h"
#include "IWizardField.h"
#include "WizardQt.h"

// m_groups is sized from m_table, not from the parameter, which has been moved from by then. This
// needs m_table declared ahead of m_groups, as members are initialised in the order of
// declaration.
CPageOutputSignals::CPageOutputSignals(firstgen::RelayTable table)
    : CFirstGenerationPage(kTemplate), m_table(std::move(table)), m_groups(m_table.groups.size()) {}

std::unique_ptr<CWizardPropertyPage> CPageOutputSignals::Create() { return std::make_unique<CPageOutputSignals>(); }

firstgen::Numbers CPageOutputSignals::NumbersOf(const std::vector<firstgen::Row>& rows) {
    firstgen::Numbers numbers;
    for (const firstgen::Row& row : rows) numbers.emplace_back(row.number);
    return numbers;
}

// Each relay's list above its two delay rows; the groups side by side, the
// timing diagram centred below the first.
void CPageOutputSignals::CreateControls(QWidget* area) {
    auto* layout = new QVBoxLayout(area);
    auto* groups = new QHBoxLayout;
    layout->addLayout(groups);
    for (std::size_t g = 0; g < m_table.groups.size(); ++g) {
        const firstgen::RelayGroup& group = m_table.groups[g];
        auto* column = new QVBoxLayout;
        groups->addLayout(column, 1);
        QGridLayout* grid = AddGroup(column, "relayOutputs");
        // At least one column, since the count divides below.
        const int columns = static_cast<int>(std::max<std::size_t>(group.columns, 1));
        auto* box = new QCheckBox(ToQString(TemplateText(group.checkBox)), grid->parentWidget());
        box->setObjectName(group.objectName);
        grid->addWidget(box, 0, 0, 1, columns);
        // Qt emits clicked for the user's clicks, not when code sets the box, so LoadParameters
        // calls the handler itself.
        QObject::connect(box, &QCheckBox::clicked, box, [this, g] { OnClickedUseDelays(g); });
        m_groups[g].box = Keep(std::make_unique<CQtCheckField>(box));
        // Rounded up so that no relay is left over: 3 relays in 2 columns give (3 + 2 - 1) / 2 =
        // 2, hence two in the first column and one in the second.
        const std::size_t perColumn = (group.relays.size() + columns - 1) / columns;
        for (int c = 0; c < columns; ++c) {
            auto* relays = new QGridLayout;
            grid->addLayout(relays, 1, c, Qt::AlignTop);
            const std::size_t first = c * perColumn;
            for (std::size_t relay = first; relay < first + perColumn && relay < group.relays.size(); ++relay) {
                if (relay > first) relays->setRowMinimumHeight(relays->rowCount(), 8);
                AddRelay(relays, group, relay);
            }
        }
        if (g == 0) AddPicture(column, kTimingBitmap)->setAlignment(Qt::AlignHCenter);
        column->addStretch(1);
    }
    layout->addStretch(1);
}

void CPageOutputSignals::AddRelay(QGridLayout* grid, const firstgen::RelayGroup& group, std::size_t relay) {
    AddRow(grid, group.relays[relay]);
    AddColumnHeads(grid);
    // Delays are stored in pairs in the order of the relays: relay 1 takes entries 2 and 3. The
    // size check lets a group hold fewer delays than two per relay.
    for (std::size_t delay = 2 * relay; delay < 2 * relay + 2 && delay < group.delays.size(); ++delay) {
        AddRow(grid, group.delays[delay]);
        EnableValue(group.delays[delay].number, false);
        if (IWizardField* label = Label(group.delays[delay].number)) label->SetEnabled(false);
    }
}

BOOL CPageOutputSignals::LoadParameters() {
    CParameterGroup* root = Root();
    if (!root) return FALSE;
    // The relay lists of every group come ahead of any delay, so the binding order differs from
    // the saving order, which goes group by group.
    firstgen::Numbers order;
    for (const firstgen::RelayGroup& group : m_table.groups)
        for (const CString& number : NumbersOf(group.relays)) order.push_back(number);
    for (const firstgen::RelayGroup& group : m_table.groups)
        for (const CString& number : NumbersOf(group.delays)) order.push_back(number);
    CString note;
    const BOOL result = BindRows(root, note, order);
    // Needs the rows bound, as it looks at the values the parameters hold; the loop after it then
    // needs the boxes set, as it greys by them.
    InitUseDelaysCheckBoxes();
    for (std::size_t g = 0; g < m_groups.size(); ++g) OnClickedUseDelays(g);
    if (!note.IsEmpty()) AppendNote(note);
    return result;
}

// Each delay as binding read it from the drive just now (not read twice); a
// missing one, or one whose read failed, counts as 0 (the page's note or the
// read's box named it).
BOOL CPageOutputSignals::InitUseDelaysCheckBoxes() {
    if (!GetSheet() || !GetSheet()->GetTarget()) return FALSE;
    CParameterGroup* root = Root();
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        bool anyDelay = false;
        for (const CString& number : NumbersOf(m_table.groups[g].delays)) {
            const CParameter* delay = CParameterBinding::FindParameter(root, number);
            // One delay other than 0 is enough: values 0, 0, 5 tick the box for the whole group,
            // and only all zeros leave it clear.
            anyDelay = anyDelay || (delay && !delay->IsDriveDependent() && delay->GetValue() != 0);
        }
        if (!m_groups[g].box) continue;
        m_groups[g].box->SetChecked(anyDelay);
        m_groups[g].inUse = anyDelay;
    }
    return TRUE;
}

// The relay lists stay usable either way; the delays only with the box ticked.
void CPageOutputSignals::OnClickedUseDelays(std::size_t group) {
    // An index past the last group throws here, before the unchecked indexing of the table below.
    GroupState& state = m_groups.at(group);
    if (!state.box) return;
    state.inUse = state.box->IsChecked();
    for (const CString& number : NumbersOf(m_table.groups[group].relays)) EnableValue(number, true);
    for (const CString& number : NumbersOf(m_table.groups[group].delays)) {
        EnableValue(number, state.inUse);
        if (IWizardField* label = Label(number)) label->SetEnabled(state.inUse);
    }
}

// Without delays the group's delays are written as 0, whatever their edits show;
// a delay the drive lacks is passed over (the page's note named it on loading).
BOOL CPageOutputSignals::SaveGroup(std::size_t group) {
    const firstgen::RelayGroup& relays = m_table.groups[group];
    // With delays in use, RowsWritten already holds them, so one SaveRows covers the whole group.
    if (m_groups[group].inUse) return SaveRows(Root(), RowsWritten(group));
    CParameterGroup* root = Root();
    if (!root) return TRUE;
    // RowsWritten gives only the relays here; the delays follow one by one as zeros, and their
    // edits are not consulted.
    BOOL result = SaveRows(root, RowsWritten(group));
    for (const CString& number : NumbersOf(relays.delays)) {
        if (!CParameterBinding::FindParameter(root, number)) continue;
        WORD none = 0;
        // Written before the && is evaluated, so after one failure the remaining delays are still
        // set to 0, while the group reports FALSE.
        result = Tools().WriteWordByRegister(root, number, none) && result;
    }
    return result;
}

// The group's relays, and its delays while in use; without delays those are
// written as 0, not as their edits show.
firstgen::Numbers CPageOutputSignals::RowsWritten(std::size_t group) const {
    const firstgen::RelayGroup& relays = m_table.groups[group];
    firstgen::Numbers order = NumbersOf(relays.relays);
    if (m_groups[group].inUse)
        for (const CString& number : NumbersOf(relays.delays)) order.push_back(number);
    return order;
}

// Delays of a group whose box is clear are not listed, although SaveGroup does write zeros to
// them.
std::vector<CString> CPageOutputSignals::NumbersWritten() const {
    firstgen::Numbers order;
    for (std::size_t g = 0; g < m_groups.size(); ++g)
        for (const CString& number : RowsWritten(g)) order.push_back(number);
    return order;
}

BOOL CPageOutputSignals::SaveParameters() {
    if (!GetSheet()) return TRUE;
    if (!GetSheet()->GetTarget()) return FALSE;
    BOOL result = TRUE;
    // A failed group does not keep the next from being saved; with SaveGroup to the right of the
    // &&, it would.
    for (std::size_t g = 0; g < m_groups.size(); ++g) result = SaveGroup(g) && result;
    return result;
}
