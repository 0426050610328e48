/*
 * Builds parameter rows in a grid and carries them through loading, checking and saving. The row
 * methods create the widgets, wrap them in field views and register these in m_bindings under the
 * parameter's number; the later steps hand that set to the sheet's tools together with the
 * parameter root, which is looked up again for each call. Rows therefore have to be added before
 * LoadParameters runs, or the binding does not include them.
 */
#include "CParameterPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "CQtWizardFields.h"
#include "CWizardSheet.h"
#include "CWizardStringTable.h"
#include "IWizardField.h"
#include "WizardQt.h"

CParameterGroup* CParameterPage::Root() const { return GetTargetParameterSet(GetSheet()); }

void CParameterPage::CaptionNextButton() {
    if (!GetSheet() || !GetNextButton()) return;
    GetNextButton()->SetText(GetSheet()->Texts().LoadString(IsLastPage() ? kFinishText : kNextText));
}

BOOL CParameterPage::LoadParameters() {
    CaptionNextButton();
    CParameterGroup* root = Root();
    if (!root) return FALSE;
    CString note;
    const BOOL result = m_bindings.Bind(GetSheet()->Tools(), root, note);
    // The note is appended whatever Bind returned, so a failed load still shows what it reported.
    if (!note.IsEmpty()) AppendNote(note);
    return result;
}

BOOL CParameterPage::SaveParameters() {
    // Without a sheet nothing was bound, so nothing is written.
    if (m_bindings.IsEmpty() || !GetSheet()) return TRUE;
    return m_bindings.Save(GetSheet()->Tools(), Root());
}

BOOL CParameterPage::CheckFields() {
    if (m_bindings.IsEmpty() || !GetSheet()) return TRUE;
    // Only the check is narrowed by NumbersWritten; the save above passes no numbers. A page that
    // overrides NumbersWritten therefore has to override SaveParameters to match.
    return m_bindings.Check(GetSheet()->Tools(), Root(), NumbersWritten());
}

BOOL CParameterPage::OnLeavePage() { return TRUE; }

namespace {
constexpr int kValueWidth = 160;
constexpr int kSideWidth = 64;   // unit, minimum, maximum

QLabel* NamedLabel(QWidget* parent, const QString& name, int width = 0) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    if (width) label->setMinimumWidth(width);
    return label;
}
} // namespace

CPageBindings::Fields CParameterPage::AddRowFields(QGridLayout* grid, const CString& number, unsigned parts) {
    const QString key = ToQString(number);
    QWidget* parent = grid->parentWidget();
    // An empty QGridLayout already counts one row, so the first parameter goes to row 1 and row 0
    // stays empty.
    const int row = grid->rowCount();
    // Labels take the room left; values, units and limits keep their own width.
    grid->setColumnStretch(0, 1);
    grid->setHorizontalSpacing(12);
    CPageBindings::Fields fields;
    if (parts & kLabel) {
        QLabel* label = NamedLabel(parent, "label" + key);
        // The number stands in as the label's text until another text is set through the label's
        // field.
        label->setText(key);
        grid->addWidget(label, row, 0);
        fields.label = Keep(std::make_unique<CQtTextField>(label));
    }
    if (parts & kUnit) {
        QLabel* unit = NamedLabel(parent, "unit" + key, kSideWidth);
        grid->addWidget(unit, row, 2);
        fields.unit = Keep(std::make_unique<CQtTextField>(unit));
    }
    if (parts & kLimits) {
        QLabel* minimum = NamedLabel(parent, "minimum" + key, kSideWidth);
        QLabel* maximum = NamedLabel(parent, "maximum" + key, kSideWidth);
        grid->addWidget(minimum, row, 3);
        grid->addWidget(maximum, row, 4);
        fields.minimum = Keep(std::make_unique<CQtTextField>(minimum));
        fields.maximum = Keep(std::make_unique<CQtTextField>(maximum));
    }
    return fields;
}

QLineEdit* CParameterPage::AddEditRow(QGridLayout* grid, const CString& number, unsigned parts) {
    // Read before AddRowFields, whose widgets enlarge the grid: with a count of 3 the label goes
    // to row 3 and the count becomes 4, so a later reading would put the edit one row too low.
    const int row = grid->rowCount();
    const CPageBindings::Fields fields = AddRowFields(grid, number, parts);
    auto* edit = new QLineEdit(grid->parentWidget());
    edit->setObjectName("value" + ToQString(number));
    edit->setFixedWidth(kValueWidth);
    grid->addWidget(edit, row, 1);
    m_bindings.AddEdit(number, Keep(std::make_unique<CQtTextField>(edit)), fields);
    return edit;
}

QComboBox* CParameterPage::AddComboRow(QGridLayout* grid, const CString& number, unsigned parts,
                                       CQtChoiceField::Order order) {
    // Taken before the other fields are added, for the same reason as in AddEditRow.
    const int row = grid->rowCount();
    const CPageBindings::Fields fields = AddRowFields(grid, number, parts);
    auto* list = new QComboBox(grid->parentWidget());
    list->setObjectName("value" + ToQString(number));
    list->setMinimumWidth(kValueWidth);
    grid->addWidget(list, row, 1);
    m_bindings.AddCombo(number, Keep(std::make_unique<CQtChoiceField>(list, order)), fields);
    return list;
}
