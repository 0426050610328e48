/*
 * Runs the modal dialog that edits six scaling parameters, three for each analog input. DoModal
 * builds the window, which attaches its field views as rows, then binds the rows to the parameters
 * and waits for the user. The mode given to the constructor decides which rows are usable, and the
 * same test decides which are checked and written. The apply button closes the dialog only when
 * every write succeeded.
 */
#include "CDialogAISettings.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "CParameterBinding.h"
#include "CQtWizardFields.h"
#include "IWizardRun.h"
#include "CWizardStringTable.h"
#include "IWizardField.h"
#include "IWizardPrompt.h"
#include "ValueTextRules.h"
#include "WizardQt.h"

namespace {
// Parameter numbers and label ids run in parallel: index i in both, and in m_rows, is the same
// row.
const wchar_t* const kNumbers[CDialogAISettings::kRowCount] = {L"1301", L"1302", L"1303", L"1304", L"1305", L"1306"};
constexpr UINT kLabelIds[CDialogAISettings::kRowCount] = {7312, 7313, 7314, 7315, 7316, 7317};
// First row of the second input, and also the number of rows each input has; CreateWindow relies
// on both meanings.
constexpr std::size_t kAI2First = 3;
} // namespace

CDialogAISettings::CDialogAISettings(IWizardRun& app, int aiMode, CParameterGroup* root, QWidget* parent)
    : m_app(app), m_aiMode(aiMode), m_root(root), m_parent(parent) {}

CDialogAISettings::~CDialogAISettings() = default;

void CDialogAISettings::AttachControls(const std::array<RowFields, kRowCount>& rows) { m_rows = rows; }

// With mode kAI2, rows 0 to 2 are out of use and rows 3 to 5 (1304 to 1306) are in use. A mode
// that is none of the three leaves all six out of use.
bool CDialogAISettings::RowInUse(std::size_t row) const {
    const bool ai1 = m_aiMode == secondgen::kAI1 || m_aiMode == secondgen::kAIBoth;
    const bool ai2 = m_aiMode == secondgen::kAI2 || m_aiMode == secondgen::kAIBoth;
    return row < kAI2First ? ai1 : ai2;
}

void CDialogAISettings::EnableRow(const RowFields& row, bool enabled) {
    for (IWizardField* field : {row.label, row.edit, row.unit, row.minimum, row.maximum})
        if (field) field->SetEnabled(enabled);
}

// The rows must be attached first, because binding works on their fields. Without a root nothing
// is bound, no note is shown and every row is disabled.
BOOL CDialogAISettings::OnInitDialog() {
    BOOL result = FALSE;
    CString note;
    if (m_root) {
        result = TRUE;
        for (std::size_t i = 0; i < kRowCount; ++i) {
            const RowFields& row = m_rows[i];
            CParameter* parameter = nullptr;
            const BOOL bound = m_app.Tools().BindEditToParameter(m_root, parameter, kNumbers[i], row.label, row.edit,
                                                                 note, row.unit, row.minimum, row.maximum);
            // The binding is done before this line combines the results, so a failed row does not
            // keep the later ones from being bound and noted.
            result = result && bound;
        }
    }
    // One failed or missing parameter locks all six rows, also those of the other input.
    const bool usable = result && note.IsEmpty();
    for (std::size_t i = 0; i < kRowCount; ++i) EnableRow(m_rows[i], usable && RowInUse(i));
    if (!note.IsEmpty())
        m_app.Prompt().Show(note, m_app.Texts().TemplateText(kTemplate, "caption"),
                            pvn::MB_OK | pvn::MB_ICONINFORMATION, m_parent);
    // TRUE even after a failed binding: the dialog still opens, with its fields disabled.
    return TRUE;
}

bool CDialogAISettings::OnOK() {
    // Every row in use is checked before any is written; what did not go as
    // asked is told in one box, every row in it.
    const CParameterBinding::Report report(m_app.Tools());
    bool checked = true;
    for (std::size_t i = 0; i < kRowCount; ++i) {
        if (!RowInUse(i)) continue;
        CParameter* parameter = CParameterBinding::FindParameter(m_root, kNumbers[i]);
        // The loop goes on after a bad field, so that all rows in use are checked in one pass.
        if (!m_app.Tools().CheckFieldText(parameter, m_rows[i].edit)) checked = false;
    }
    if (!checked) return false;
    bool written = true;
    for (std::size_t i = 0; i < kRowCount; ++i) {
        if (!RowInUse(i)) continue;
        // A parameter the drive lacks cannot be written: the dialog stays.
        CParameter* parameter = CParameterBinding::FindParameter(m_root, kNumbers[i]);
        // Saved into its own variable first: written && Save... would skip the remaining rows
        // after the first failure.
        const BOOL saved = m_app.Tools().SaveEditToParameter(parameter, m_rows[i].edit);
        written = written && saved;
    }
    return written;
}

// The window has to exist before OnInitDialog, since CreateWindow attaches the rows that it binds.
int CDialogAISettings::DoModal() {
    // Should the parent destroy the window while exec runs, the pointer turns null and the delete
    // below does nothing instead of deleting twice.
    QPointer<QDialog> dialog = CreateWindow();
    OnInitDialog();
    const int answer = dialog->exec() == QDialog::Accepted ? pvn::IDOK : pvn::IDCANCEL;
    delete dialog.data();
    return answer;
}

QDialog* CDialogAISettings::CreateWindow() {
    const CWizardStringTable& texts = m_app.Texts();
    auto text = [&](const std::string& key) { return ToQString(texts.TemplateText(kTemplate, key)); };
    auto* dialog = new QDialog(m_parent);
    dialog->setObjectName("aiSettingsDialog");
    dialog->setWindowTitle(text("caption"));
    auto* outer = new QHBoxLayout(dialog);
    auto* pictures = new QVBoxLayout;
    for (const UINT id : {kAI1Bitmap, kAI2Bitmap}) {
        auto* picture = new QLabel(dialog);
        picture->setObjectName(QString("bitmap%1").arg(id));
        picture->setPixmap(m_app.LoadBitmap(id));
        pictures->addWidget(picture);
    }
    pictures->addStretch(1);
    outer->addLayout(pictures);

    auto* column = new QVBoxLayout;
    std::array<RowFields, kRowCount> rows{};
    // m_fields owns the views and the rows only borrow them. The vector may move its unique_ptrs
    // as it grows, but the views themselves stay where they are.
    auto keep = [this](QWidget* widget) {
        m_fields.push_back(std::make_unique<CQtTextField>(widget));
        return m_fields.back().get();
    };
    for (const char* frameKey : {"ai1Parameters", "ai2Parameters"}) {
        auto* frame = new QGroupBox(text(frameKey), dialog);
        auto* grid = new QGridLayout(frame);
        grid->setColumnStretch(0, 1);
        grid->setHorizontalSpacing(12);
        // Columns 0 and 1 are for the label and the edit, so the captions start at 2; their order
        // has to match the sides filled in below.
        int captionColumn = 2;
        for (const char* key : {"unit", "min", "max"}) {
            auto* caption = new QLabel(ToQString(texts.TemplateText(kTemplate, key)), frame);
            grid->addWidget(caption, 0, captionColumn++);
        }
        const std::size_t first = std::string(frameKey) == "ai1Parameters" ? 0 : kAI2First;
        for (std::size_t i = first; i < first + kAI2First; ++i) {
            const QString number = ToQString(kNumbers[i]);
            // Grid row 0 holds the captions, so parameter row 4 (the second of AI2) lands in grid
            // row 4 - 3 + 1 = 2.
            const int gridRow = static_cast<int>(i - first) + 1;
            auto* label = new QLabel(ToQString(texts.TemplateText(kTemplate, std::to_string(kLabelIds[i]))), frame);
            label->setObjectName("label" + number);
            auto* edit = new QLineEdit(frame);
            edit->setObjectName("value" + number);
            edit->setFixedWidth(120);
            grid->addWidget(label, gridRow, 0);
            grid->addWidget(edit, gridRow, 1);
            RowFields& row = rows[i];
            row.label = keep(label);
            row.edit = keep(edit);
            // Addresses of the row's members, so that one loop can create the three labels and
            // store each view in its place.
            IWizardField** sides[] = {&row.unit, &row.minimum, &row.maximum};
            const char* names[] = {"unit", "minimum", "maximum"};
            for (int side = 0; side < 3; ++side) {
                auto* field = new QLabel(frame);
                field->setObjectName(names[side] + number);
                field->setMinimumWidth(60);
                grid->addWidget(field, gridRow, 2 + side);
                *sides[side] = keep(field);
            }
        }
        column->addWidget(frame);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* apply = new QPushButton(text(std::to_string(kApplyAndCloseButton)), dialog);
    apply->setObjectName("applyAndCloseButton");
    apply->setDefault(true);
    auto* close = new QPushButton(text(std::to_string(kCloseButton)), dialog);
    close->setObjectName("closeButton");
    // When OnOK returns false the dialog stays open with what the user typed.
    QObject::connect(apply, &QPushButton::clicked, dialog, [this, dialog] {
        if (OnOK()) dialog->accept();
    });
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(apply);
    buttons->addWidget(close);
    column->addStretch(1);
    column->addLayout(buttons);
    outer->addLayout(column, 1);
    // Copies the finished rows into m_rows; from here OnInitDialog and OnOK can reach the
    // controls.
    AttachControls(rows);
    return dialog;
}
