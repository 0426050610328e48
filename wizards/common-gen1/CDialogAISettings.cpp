/*
 * Builds a modal dialog with four edit rows in two groups and moves their values between the edits
 * and the drive parameters under the given root. DoModal makes the widgets, wraps each in a field
 * view and passes the views to AttachControls, which registers them with the bindings;
 * OnInitDialog then fills the rows, and OnOK checks and writes them. The order has to stay so,
 * because the later steps work on the fields kept in m_rows and m_bindings. RowInMode decides for
 * both OnInitDialog and OnOK which rows count.
 */
#include "CDialogAISettings.h"

#include <memory>
#include <vector>

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CParameterBinding.h"
#include "CQtWizardFields.h"
#include "CWizardSheet.h"
#include "CWizardStringTable.h"
#include "IWizardField.h"
#include "IWizardPrompt.h"
#include "WizardQt.h"

namespace {
// Ties a parameter number to the template key of its label and to the input it belongs to.
struct RowSpec {
    const wchar_t* number;
    UINT labelId;
    bool firstInput;   // analog input 1
};
// The index here is also the index into m_rows, so both must keep the same order. DoModal opens
// its group boxes at indexes 0 and 2, so the two rows of one input must stay next to each other.
constexpr RowSpec kRowSpecs[CDialogAISettings::kRowCount] = {
    {L"1301", 7312, true},
    {L"1302", 7313, true},
    {L"1304", 7315, false},
    {L"1305", 7316, false},
};
} // namespace

CDialogAISettings::CDialogAISettings(CWizardSheet& sheet, int aiMode, CParameterGroup* root)
    : m_sheet(sheet), m_aiMode(aiMode), m_root(root) {}

// Keeps the pointers without owning the fields, so the caller must keep them alive while the
// dialog's methods run.
void CDialogAISettings::AttachControls(const std::array<RowFields, kRowCount>& rows) {
    m_rows = rows;
    // Starting from empty bindings keeps a second call from adding the rows again beside fields of
    // the first.
    m_bindings = CPageBindings();
    for (std::size_t i = 0; i < kRowCount; ++i)
        m_bindings.AddEdit(kRowSpecs[i].number, rows[i].edit,
                           {rows[i].label, rows[i].unit, rows[i].minimum, rows[i].maximum});
}

// Mode 2, for example, gives false, false, true, true for rows 0 to 3. OnInitDialog and OnOK share
// this test, so the rows enabled for the mode are the ones written.
bool CDialogAISettings::RowInMode(std::size_t row) const {
    const bool first = kRowSpecs[row].firstInput;
    switch (m_aiMode) {
    case kAI1: return first;
    case kAI2: return !first;
    case kBoth: return true;
    default: return false;
    }
}

// Switches the whole row, label and limits included, and passes over fields that are null.
void CDialogAISettings::EnableRow(std::size_t row, bool enable) {
    const RowFields& fields = m_rows[row];
    for (IWizardField* field : {fields.label, fields.edit, fields.unit, fields.minimum, fields.maximum})
        if (field) field->SetEnabled(enable);
}

// A missing parameter or a failed read leaves the rows as binding left them: the
// found edits usable, the rest greyed. Without a parameter set the box says so
// (an empty box would tell nothing); a failed read has told its own error.
BOOL CDialogAISettings::OnInitDialog() {
    BOOL bound = FALSE;
    CString note;
    if (m_root) bound = m_bindings.Bind(m_sheet.Tools(), m_root, note);
    if (!m_root) note = m_sheet.Texts().LoadString(kNoParameterSetText);
    // A note can come with a successful bind too, so either condition ends the method before the
    // mode is applied.
    if (!bound || !note.IsEmpty()) {
        if (!note.IsEmpty()) m_sheet.Prompt().Show(note, m_sheet.GetWindowText(), pvn::MB_OK | pvn::MB_ICONINFORMATION, nullptr);
        // DoModal ignores this result and shows the dialog in either case.
        return TRUE;
    }
    // Has to follow Bind, which makes the edits it finds usable whatever the mode; this greys
    // those outside the mode again.
    for (std::size_t row = 0; row < kRowCount; ++row) EnableRow(row, RowInMode(row));
    return TRUE;
}

// A row of the mode whose parameter is missing counts as not written, so only
// "Close" leaves the dialog then.
BOOL CDialogAISettings::OnOK() {
    // Every row of the mode is checked before any is written; what did not go
    // as asked is told in one box, every row in it.
    const CParameterBinding::Report report(m_sheet.Tools());
    // The loop does not stop at the first bad row, so the report can collect them all. With mode 3
    // and a bad text in 1302, rows 1304 and 1305 are still checked.
    bool checked = true;
    for (std::size_t row = 0; row < kRowCount; ++row) {
        if (!RowInMode(row)) continue;
        CParameter* parameter = CParameterBinding::FindParameter(m_root, kRowSpecs[row].number);
        if (!m_sheet.Tools().CheckFieldText(parameter, m_rows[row].edit)) checked = false;
    }
    // Nothing has been written yet at this point, and FALSE keeps the dialog open with the typed
    // texts.
    if (!checked) return FALSE;
    BOOL result = TRUE;
    for (std::size_t row = 0; row < kRowCount; ++row) {
        if (!RowInMode(row)) continue;
        CParameter* parameter = CParameterBinding::FindParameter(m_root, kRowSpecs[row].number);
        // The save stands left of && so that it runs even after an earlier failure. If 1301 fails,
        // 1302 is still saved and the result stays FALSE; the other way round, 1302 would be
        // skipped.
        result = m_sheet.Tools().SaveEditToParameter(parameter, m_rows[row].edit) && result;
    }
    // In a mode that uses neither input both loops skip every row, so this is TRUE with nothing
    // written.
    return result;
}

namespace {
// Makes a framed, greyed label for a value that is shown but not edited, such as a unit or a
// limit.
QLabel* Field(QWidget* parent, const QString& name, int width) {
    auto* field = new QLabel(parent);
    field->setObjectName(name);
    field->setMinimumWidth(width);
    field->setFrameShape(QFrame::StyledPanel);
    field->setEnabled(false);
    return field;
}
} // namespace

int CDialogAISettings::DoModal(QWidget* parent) {
    const CWizardStringTable& texts = m_sheet.Texts();
    // Captions and heads have word keys; labels and buttons are looked up by their id as text, so
    // the apply button's key is "1".
    auto text = [&](const std::string& key) { return ToQString(texts.TemplateText(kTemplate, key)); };

    QDialog dialog(parent);
    dialog.setObjectName("aiSettingsDialog");
    dialog.setWindowTitle(text("caption"));
    auto* layout = new QHBoxLayout(&dialog);
    auto* picture = new QLabel(&dialog);
    picture->setObjectName(QString("bitmap%1").arg(kBitmap));
    picture->setPixmap(m_sheet.LoadBitmap(kBitmap));
    picture->setAlignment(Qt::AlignTop);
    layout->addWidget(picture);
    auto* column = new QVBoxLayout;
    layout->addLayout(column, 1);

    // Owns the views for the length of this call. Declared after the dialog, it is destroyed
    // first, so no view outlives its widget.
    std::vector<std::unique_ptr<IWizardField>> views;
    // Returns a raw pointer that stays valid as the vector grows, since only the unique_ptr moves
    // and not the view.
    auto keep = [&views](std::unique_ptr<IWizardField> view) {
        views.push_back(std::move(view));
        return views.back().get();
    };
    std::array<RowFields, kRowCount> rows{};
    QGridLayout* grid = nullptr;
    for (std::size_t i = 0; i < kRowCount; ++i) {
        if (i == 0 || i == 2) {
            auto* group = new QGroupBox(text(i == 0 ? "ai1Group" : "ai2Group"), &dialog);
            column->addWidget(group);
            grid = new QGridLayout(group);
            grid->setColumnStretch(0, 1);
            // Columns 0 and 1 hold the label and the edit and get no head; the heads stand over
            // columns 2 to 4.
            int head = 2;
            for (const char* key : {"unitHead", "minimumHead", "maximumHead"})
                grid->addWidget(new QLabel(text(key), group), 0, head++);
        }
        QWidget* group = grid->parentWidget();
        const QString number = QString::fromWCharArray(kRowSpecs[i].number);
        // The heads fill grid row 0, so rowCount() gives 1 for the first parameter of a group and
        // 2 for the second.
        const int row = grid->rowCount();
        auto* label = new QLabel(ToQString(texts.TemplateText(kTemplate, std::to_string(kRowSpecs[i].labelId))), group);
        label->setObjectName("label" + number);
        label->setEnabled(false);
        auto* edit = new QLineEdit(group);
        edit->setObjectName("value" + number);
        edit->setFixedWidth(120);
        edit->setEnabled(false);
        QLabel* unit = Field(group, "unit" + number, 48);
        QLabel* minimum = Field(group, "minimum" + number, 56);
        QLabel* maximum = Field(group, "maximum" + number, 56);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(unit, row, 2);
        grid->addWidget(minimum, row, 3);
        grid->addWidget(maximum, row, 4);
        // The order must match the members of RowFields, as the braces fill them by position.
        rows[i] = {keep(std::make_unique<CQtTextField>(label)), keep(std::make_unique<CQtTextField>(edit)),
                   keep(std::make_unique<CQtTextField>(unit)), keep(std::make_unique<CQtTextField>(minimum)),
                   keep(std::make_unique<CQtTextField>(maximum))};
    }
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* apply = new QPushButton(text(std::to_string(kApplyButton)), &dialog);
    apply->setObjectName("applyAndCloseButton");
    apply->setDefault(true);
    auto* close = new QPushButton(text(std::to_string(kCloseButton)), &dialog);
    close->setObjectName("closeButton");
    // Without this, the button would become the default one on getting the focus, and Enter would
    // close the dialog without writing.
    close->setAutoDefault(false);
    buttons->addWidget(apply);
    buttons->addWidget(close);
    column->addLayout(buttons);
    // The dialog closes here only after a full write; otherwise it stays open for another try.
    QObject::connect(apply, &QPushButton::clicked, &dialog, [this, &dialog] {
        if (OnOK()) dialog.accept();
    });
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);

    AttachControls(rows);
    // Runs before exec(), so a note about missing parameters appears before the dialog does.
    OnInitDialog();
    return dialog.exec() == QDialog::Accepted ? pvn::IDOK : pvn::IDCANCEL;
}
