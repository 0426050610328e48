/*
 * Builds a protections page from a table, which supplies the groups, their rows and separate
 * orders for loading and saving. The layout code fits other tables as long as the group meant for
 * the right column comes last. In a guided run, saving also decides which page Back leads to.
 */
#include "CPageProtections.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "CSheetWizard.h"
#include "FirstGenerationTables.h"

CPageProtections::CPageProtections(firstgen::ProtectionsTable table)
    : CFirstGenerationPage(kTemplate), m_table(std::move(table)) {}

std::unique_ptr<CWizardPropertyPage> CPageProtections::Create() { return std::make_unique<CPageProtections>(); }

// The groups in two columns: the automatic resets on the right, the others on
// the left.
void CPageProtections::CreateControls(QWidget* area) {
    auto* layout = new QHBoxLayout(area);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
    for (std::size_t i = 0; i < m_table.groups.size(); ++i) {
        const firstgen::ProtectionsTable::Group& group = m_table.groups[i];
        // Only the last group goes to the right: with three groups, 0 and 1 land on the left and 2
        // on the right.
        QVBoxLayout* column = i + 1 < m_table.groups.size() ? left : right;
        QGridLayout* grid = AddGroup(column, group.captionKey);
        if (group.captionKey == "autoreset") {
            auto* picture = new QVBoxLayout;
            // The picture takes the grid's first row across five columns, before the heads and
            // rows are added.
            grid->addLayout(picture, 0, 0, 1, 5);
            AddPicture(picture, kAutoresetBitmap)->setAlignment(Qt::AlignHCenter);
        }
        // Column heads are added only if at least one row of the group shows a unit.
        if (std::any_of(group.rows.begin(), group.rows.end(), [](const Row& row) { return row.parts & kUnit; }))
            AddColumnHeads(grid);
        AddRows(grid, group.rows);
    }
    left->addStretch(1);
    right->addStretch(1);
}

BOOL CPageProtections::LoadParameters() {
    CaptionNextButton();
    CParameterGroup* root = Root();
    if (!root) return FALSE;
    CString note;
    const BOOL result = BindRows(root, note, m_table.loadOrder);
    if (!note.IsEmpty()) AppendNote(note);
    return result;
}

// Back is re-linked whatever the writes gave.
BOOL CPageProtections::SaveParameters() {
    if (!GetSheet()) return TRUE;
    const BOOL result = SaveRows(Root(), m_table.saveOrder);
    auto* sheet = dynamic_cast<CSheetWizard*>(GetSheet());
    // With the PID controller activated, Back leads to its feedback page, otherwise to the
    // constant speeds. Another kind of sheet makes the cast null and keeps its link.
    if (sheet && GetGuided())
        SetPreviousPage(sheet->GetPIDControllerActivated() ? firstgen::kPIDFeedbackPage : firstgen::kConstantSpeedsPage);
    return result;
}
