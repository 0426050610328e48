/*
 * Gives a wizard page the pieces to lay out its parameter rows, groups, pictures and buttons, and
 * to read, enable, bind and save those rows by parameter number. AddRow creates a row's widgets
 * and records each list in m_lists, where OnChosen looks it up, so rows must be added before
 * handlers are attached. Later access goes through the page's bindings, and through the sheet for
 * the parameter tools and prompts.
 */
#include "CFirstGenerationPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CParameter.h"
#include "CParameterBinding.h"
#include "CWizardApp.h"
#include "CWizardSheet.h"
#include "IWizardField.h"
#include "IWizardPrompt.h"
#include "WizardQt.h"

namespace {
constexpr int kDialogFontPoints = 8;
// An edit gets exactly its width, while lists, units, limits and labels take theirs as a minimum
// and may grow.
constexpr int kEditWidth = 84;
constexpr int kListWidth = 120;
constexpr int kUnitWidth = 34;
constexpr int kLimitWidth = 44;
// Room for the number and the longest parameter names, which binding puts in.
constexpr int kLabelWidth = 150;
} // namespace

// The widgets placed in the area inherit this font unless they set their own.
void CFirstGenerationPage::PrepareControlArea(QWidget* area) {
    QFont font = area->font();
    font.setPointSize(kDialogFontPoints);
    area->setFont(font);
}

// The rows are narrower than the common pattern's, so two groups fit side by side.
void CFirstGenerationPage::AddRow(QGridLayout* grid, const Row& row) {
    const CString number(row.number);
    if (row.kind == Kind::List) {
        QComboBox* list = AddComboRow(grid, number, row.parts);
        list->setMinimumWidth(kListWidth);
        // Only lists are recorded; OnChosen finds nothing for the number of an edit row.
        m_lists.emplace_back(number, list);
    } else {
        AddEditRow(grid, number, row.parts)->setFixedWidth(kEditWidth);
    }
    const QString key = ToQString(number);
    QWidget* parent = grid->parentWidget();
    // The fields are found by object name, prefix plus number, as in "unit1401". A row made
    // without one of these parts is simply passed over.
    for (const auto& [prefix, width] : {std::pair{"unit", kUnitWidth}, {"minimum", kLimitWidth}, {"maximum", kLimitWidth}})
        if (auto* field = parent->findChild<QLabel*>(prefix + key)) field->setMinimumWidth(width);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    if (auto* label = parent->findChild<QLabel*>("label" + key)) label->setMinimumWidth(kLabelWidth);
    Bindings().SetOwnLabel(number, TemplateText(row.labelId));
}

void CFirstGenerationPage::AddRows(QGridLayout* grid, std::span<const Row> rows) {
    for (const Row& row : rows) AddRow(grid, row);
}

// The heads go below whatever the grid already holds, so call this before adding the rows they
// belong to. Without limits the loop ends after the unit head in column 2.
void CFirstGenerationPage::AddColumnHeads(QGridLayout* grid, bool limits) {
    const int row = grid->rowCount();
    int column = 2;
    for (const char* key : {"unitHead", "minimumHead", "maximumHead"}) {
        auto* head = new QLabel(ToQString(TemplateText(key)), grid->parentWidget());
        grid->addWidget(head, row, column++);
        if (!limits) break;
    }
}

// The layout must already belong to a widget, since the group box takes its parent from there.
QGridLayout* CFirstGenerationPage::AddGroup(QBoxLayout* layout, const std::string& captionKey) {
    auto* group = new QGroupBox(ToQString(TemplateText(captionKey)), layout->parentWidget());
    layout->addWidget(group);
    return new QGridLayout(group);
}

QLabel* CFirstGenerationPage::AddPicture(QBoxLayout* layout, UINT bitmapId) {
    auto* picture = new QLabel(layout->parentWidget());
    picture->setObjectName(QString("bitmap%1").arg(bitmapId));
    // Without a sheet the label stays empty but is still placed and returned, so callers need no
    // null check.
    if (GetSheet()) picture->setPixmap(GetSheet()->LoadBitmap(bitmapId));
    layout->addWidget(picture);
    return picture;
}

QVBoxLayout* CFirstGenerationPage::AddPicturesAndColumn(QWidget* area, std::initializer_list<UINT> bitmapIds) {
    auto* layout = new QHBoxLayout(area);
    auto* pictures = new QVBoxLayout;
    // Nested before the pictures are added, so that AddPicture already finds the area as the
    // parent widget.
    layout->addLayout(pictures);
    for (const UINT id : bitmapIds) AddPicture(pictures, id);
    // Takes up the spare height, which keeps the pictures at the top.
    pictures->addStretch(1);
    auto* column = new QVBoxLayout;
    layout->addLayout(column, 1);
    return column;
}

QLabel* CFirstGenerationPage::AddText(QWidget* parent, const std::string& key) {
    auto* text = new QLabel(ToQString(TemplateText(key)), parent);
    text->setWordWrap(true);
    return text;
}

QPushButton* CFirstGenerationPage::AddPushButton(QWidget* parent, UINT controlId, const char* objectName,
                                                 std::function<void()> handler) {
    auto* button = new QPushButton(ToQString(TemplateText(controlId)), parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    // With the button as context object, the connection and the stored handler end together with
    // the button. The handler must not be empty, as calling an empty std::function throws.
    QObject::connect(button, &QPushButton::clicked, button, [handler = std::move(handler)] { handler(); });
    return button;
}

// Uses activated, which Qt sends for a choice by the user and not when code sets the index, so
// filling the list does not run the handler. A number without a recorded list connects nothing and
// reports nothing.
void CFirstGenerationPage::OnChosen(const CString& number, std::function<void()> handler) {
    for (const auto& [listNumber, list] : m_lists)
        if (listNumber == number)
            QObject::connect(list, &QComboBox::activated, list, [handler] { handler(); });
}

IWizardField* CFirstGenerationPage::Value(const CString& number) { return Bindings().ValueField(number); }

// Null when the bindings hold no row for the number, so callers have to test the result.
IWizardField* CFirstGenerationPage::Label(const CString& number) {
    const CPageBindings::Fields* fields = Bindings().FieldsOf(number);
    return fields ? fields->label : nullptr;
}

void CFirstGenerationPage::EnableValue(const CString& number, bool enable) {
    if (IWizardField* value = Value(number)) value->SetEnabled(enable);
}

// Needs the page to be in a sheet. ListValue tests for that first, while BindRows and SaveRows
// rely on their caller.
CParameterBinding& CFirstGenerationPage::Tools() const { return GetSheet()->Tools(); }

CParameter* CFirstGenerationPage::FindParameter(const CString& number) const {
    return CParameterBinding::FindParameter(Root(), number);
}

BOOL CFirstGenerationPage::ListValue(const CString& number, int& value) {
    // Set first, so that the caller gets 0 and not an old value when there is no sheet.
    value = 0;
    if (!GetSheet()) return FALSE;
    return Tools().ApplyComboToParameter(Value(number), FindParameter(number), value);
}

// Gives 0 for a failed read as well as for a real 0; use the other overload where the two must be
// told apart.
int CFirstGenerationPage::ListValue(const CString& number) {
    int value = 0;
    if (!ListValue(number, value)) return 0;
    return value;
}

// Works on the root passed in, whereas FindParameter and ListValue go by the page's own Root().
BOOL CFirstGenerationPage::BindRows(CParameterGroup* root, CString& note, const std::vector<CString>& numbers) {
    return Bindings().Bind(Tools(), root, note, numbers);
}

BOOL CFirstGenerationPage::SaveRows(CParameterGroup* root, const std::vector<CString>& numbers) {
    return Bindings().Save(Tools(), root, numbers);
}

// Without a sheet nobody can be asked and the answer is false, the same as No, so callers should
// put the action that needs consent on true.
bool CFirstGenerationPage::Ask(const CString& text) const {
    if (!GetSheet()) return false;
    return GetSheet()->Prompt().Show(text, GetPageTitle(), pvn::MB_YESNO | pvn::MB_ICONQUESTION, GetPageWindow()) ==
           pvn::IDYES;
}
