/*
 * Builds a page's controls from rows and frames of data and connects them with the drive's
 * parameters through the page's bindings. CreateControls makes one grid per frame and places the
 * rows in it; LoadParameters binds them, and the save methods write them back by number. Derived
 * pages join in through AfterBinding, OnSelectionChange and CreateExtras, which do nothing here.
 * Bindings, field views and the object names of the unit and limit labels all go by the parameter
 * number.
 */
#include "CTablePage.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QVBoxLayout>

#include "CParameterGroup.h"
#include "CQtLineField.h"
#include "CParameterBinding.h"
#include "CWizardSheet.h"
#include "IWizardPrompt.h"
#include "IWizardField.h"
#include "WizardQt.h"

namespace {
// Room for a value and for its unit and limits: two columns of rows fit a page.
constexpr int kEditWidth = 80;
constexpr int kListWidth = 112;
constexpr int kUnitWidth = 30;
constexpr int kLimitWidth = 40;
constexpr int kColumnSpacing = 6;
} // namespace

CTablePage::CTablePage(UINT templateId, std::vector<secondgen::ParameterRow> rows, std::vector<secondgen::Frame> frames)
    : CParameterPage(templateId), m_rows(std::move(rows)), m_frames(std::move(frames)) {
    // The rows' fields are the kernel's row parts.
    static_assert(unsigned{secondgen::kLabelOnly} == unsigned{kLabel});
    // CreateRow hands row.fields to the kernel's row makers unconverted, so a change to either set
    // of bits has to stop the build here.
    static_assert(unsigned{secondgen::kLabelAndUnit} == (unsigned{kLabel} | unsigned{kUnit}));
    static_assert(unsigned{secondgen::kLabelUnitLimits} == unsigned{kWholeRow});
    // An empty list still gets one untitled frame in column 0, because rows refer to frame 0 by
    // default and would otherwise have no grid.
    if (m_frames.empty()) m_frames.emplace_back();
}

BOOL CTablePage::LoadParameters() {
    // Done before the root is looked up, so the button gets its caption even when loading ends
    // early with FALSE.
    if (m_captionsNext) CaptionNextButton();
    CParameterGroup* root = Root();
    if (!root) return FALSE;
    CString note;
    // The binding and the page's rules write into the same note, which is appended once and only
    // if something was put in it. The result is the binding's alone: AfterBinding can add to the
    // note but cannot turn TRUE into FALSE.
    const BOOL result = Bindings().Bind(GetSheet()->Tools(), root, note);
    AfterBinding(root, note);
    if (!note.IsEmpty()) AppendNote(note);
    return result;
}

std::vector<CString> CTablePage::NumbersShown() const {
    std::vector<CString> numbers;
    for (const secondgen::ParameterRow& row : m_rows) numbers.push_back(row.number);
    return numbers;
}

BOOL CTablePage::SaveParameters() {
    BOOL result = TRUE;
    for (const secondgen::ParameterRow& row : m_rows) {
        // Saved before it is combined with the result, since result && SaveRow(...) would skip the
        // remaining rows after a failure. Three rows giving TRUE, FALSE, TRUE return FALSE with
        // all three attempted.
        const BOOL saved = SaveRow(row.number);
        result = result && saved;
    }
    return result;
}

void CTablePage::AfterBinding(CParameterGroup*, CString&) {}

void CTablePage::OnSelectionChange(const CString&) {}

void CTablePage::CreateExtras(QWidget*, const std::vector<QVBoxLayout*>&) {}

BOOL CTablePage::SaveRow(const CString& number) {
    // Without a sheet nothing was bound, so nothing is written.
    if (!GetSheet()) return TRUE;
    return Bindings().SaveOne(GetSheet()->Tools(), Root(), number);
}

BOOL CTablePage::SaveRows(std::initializer_list<const wchar_t*> numbers) {
    BOOL result = TRUE;
    for (const wchar_t* number : numbers) {
        const BOOL saved = SaveRow(number);
        result = result && saved;
    }
    return result;
}

BOOL CTablePage::SaveRowsWritten() {
    BOOL result = TRUE;
    for (const CString& number : NumbersWritten()) {
        const BOOL saved = SaveRow(number);
        result = result && saved;
    }
    return result;
}

BOOL CTablePage::BindRow(CParameterGroup* root, const CString& number, CString& note) {
    // Without a sheet this reports FALSE, while SaveRow reports TRUE in the same case.
    if (!GetSheet()) return FALSE;
    return Bindings().BindOne(GetSheet()->Tools(), root, number, note);
}

void CTablePage::WriteAndRebind(const CString& number, std::span<const CString> dependents) {
    CWizardSheet* sheet = GetSheet();
    if (!sheet) return;
    // Lives to the end of the method, so it spans the write, the refresh, the rebinding and the
    // message box.
    const IPageHost::InputHold hold(sheet);
    if (IsFound(number)) {
        SaveRow(number);
        sheet->Tools().RefreshIfStructureChanged(sheet->GetTarget());
    }
    // Asked for only after the refresh, so that the dependents are looked up under the root as it
    // stands after a structure change.
    CParameterGroup* root = Root();
    CString note;
    for (const CString& dependent : dependents) BindRow(root, dependent, note);
    if (note.IsEmpty()) return;
    // The last two digits are the index: 9904 gives "99.04 change" and 11002 gives "110.02
    // change".
    const CString caption = number.Left(number.GetLength() - 2) + L"." + number.Right(2) + L" change";
    sheet->Prompt().Show(note, caption, pvn::MB_OK | pvn::MB_ICONINFORMATION, GetPageWindow());
}

bool CTablePage::IsFound(const CString& number) const { return Bindings().IsFound(number); }

IWizardField* CTablePage::Label(const CString& number) const {
    const CPageBindings::Fields* fields = Bindings().FieldsOf(number);
    return fields ? fields->label : nullptr;
}

IWizardField* CTablePage::Value(const CString& number) const { return Bindings().ValueField(number); }

IWizardChoice* CTablePage::List(const CString& number) const { return Bindings().ListField(number); }

CString CTablePage::TextOf(const CString& number) const {
    const IWizardField* value = Value(number);
    return value ? value->GetText() : CString();
}

// Accepts null, so the results of Label, Value and List can be passed on unchecked.
void CTablePage::Enable(IWizardField* field, bool enabled) {
    if (field) field->SetEnabled(enabled);
}

void CTablePage::AddColumnCaptions(QGridLayout* grid, unsigned fields) {
    QWidget* parent = grid->parentWidget();
    const std::pair<int, const char*> captions[] = {{2, "unit"}, {3, "min"}, {4, "max"}};
    for (const auto& [column, key] : captions) {
        if (column == 2 && !(fields & kUnit)) continue;
        if (column > 2 && !(fields & kLimits)) continue;
        auto* caption = new QLabel(ToQString(TemplateText(key)), parent);
        QFont font = caption->font();
        font.setBold(true);
        caption->setFont(font);
        grid->addWidget(caption, 0, column);
    }
}

void CTablePage::CreateRow(QGridLayout* grid, const secondgen::ParameterRow& row) {
    if (row.control != secondgen::Control::Edit) {
        const auto order = row.control == secondgen::Control::SortedList ? CQtChoiceField::Order::Sorted
                                                                          : CQtChoiceField::Order::Added;
        QComboBox* list = AddComboRow(grid, row.number, row.fields, order);
        list->setMinimumWidth(kListWidth);
        // Copied for the lambda, which outlives the row reference. The activated signal comes from
        // the user's choice and not from code setting the entry, so filling the list does not call
        // OnSelectionChange.
        const CString number = row.number;
        QObject::connect(list, &QComboBox::activated, list, [this, number](int) { OnSelectionChange(number); });
    } else {
        AddEditRow(grid, row.number, row.fields)->setFixedWidth(kEditWidth);
    }
    // A labelId of 0 means the page has no name of its own for the parameter.
    if (row.labelId) Bindings().SetOwnLabel(row.number, TemplateText(row.labelId));
    const QString key = ToQString(row.number);
    QWidget* parent = grid->parentWidget();
    for (const char* side : {"unit", "minimum", "maximum"})
        if (auto* field = parent->findChild<QLabel*>(side + key))
            field->setMinimumWidth(QByteArray(side) == "unit" ? kUnitWidth : kLimitWidth);
}

// Null for an index outside the frames and before the controls exist; CreateControls leaves out a
// row whose frame has no grid.
QGridLayout* CTablePage::FrameGrid(int frame) const {
    return frame >= 0 && frame < static_cast<int>(m_grids.size()) ? m_grids[static_cast<std::size_t>(frame)] : nullptr;
}

QPushButton* CTablePage::AddButton(QWidget* parent, const std::string& textKey, const char* objectName,
                                   std::function<void()> handler) {
    auto* button = new QPushButton(ToQString(TemplateText(textKey)), parent);
    button->setObjectName(objectName);
    // The button is also the connection's context, so the handler goes away with it. Whatever the
    // handler refers to must last as long as the button.
    QObject::connect(button, &QPushButton::clicked, button, [handler = std::move(handler)] { handler(); });
    return button;
}

IWizardCheck* CTablePage::AddLine(QWidget* parent, UINT id, const QRect& geometry) {
    auto* line = new QFrame(parent);
    line->setObjectName(QString("line%1").arg(id));
    // Given in the parent's coordinates, because the line is not put into a layout.
    line->setGeometry(geometry);
    return Keep(std::make_unique<CQtLineField>(line));
}

QWidget* CTablePage::CreatePicture(QWidget* parent, UINT bitmap) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(QString("bitmap%1").arg(bitmap));
    // Without a sheet there is nothing to load from, and the label stays blank but keeps its name.
    if (GetSheet()) picture->setPixmap(GetSheet()->LoadBitmap(bitmap));
    return picture;
}

void CTablePage::CreateControls(QWidget* area) {
    auto* outer = new QHBoxLayout(area);
    outer->setContentsMargins(8, 8, 8, 0);
    outer->setSpacing(10);
    if (m_picture) outer->addWidget(CreatePicture(area, m_picture), 0, Qt::AlignTop);
    std::vector<QVBoxLayout*> columns;
    for (const secondgen::Frame& frame : m_frames) {
        // Fills up to the column named, so a first frame with column 1 creates columns 0 and 1. A
        // column must be 0 or more, as it serves as an index below.
        while (static_cast<int>(columns.size()) <= frame.column) {
            columns.push_back(new QVBoxLayout);
            // The first column takes the room the others leave.
            outer->addLayout(columns.back(), columns.size() == 1 ? 1 : 0);
        }
    }

    // Drops the pointers of an earlier call, so that frame numbers count from the new grids.
    m_grids.clear();
    for (const secondgen::Frame& frame : m_frames) {
        QWidget* box = frame.titleKey ? new QGroupBox(ToQString(TemplateText(frame.titleKey)), area) : new QWidget(area);
        auto* grid = new QGridLayout(box);
        grid->setVerticalSpacing(4);
        if (frame.titleKey)
            grid->setContentsMargins(6, 4, 6, 4);
        else
            grid->setContentsMargins(0, 0, 0, 0);
        // Pushed in step with m_frames, so a row's frame number and the index i below fit both
        // lists.
        m_grids.push_back(grid);
        columns[static_cast<std::size_t>(frame.column)]->addWidget(box);
    }
    // Column captions over the frames whose rows show limits or units.
    std::vector<unsigned> fieldsOfFrame(m_frames.size(), 0);
    // Collects the parts of a frame's rows by OR: a kLabelOnly and a kLabelAndUnit row give 1 | 3
    // = 3, so one row with a unit is enough for the unit caption.
    for (const secondgen::ParameterRow& row : m_rows)
        if (row.frame >= 0 && row.frame < static_cast<int>(m_frames.size()))
            fieldsOfFrame[static_cast<std::size_t>(row.frame)] |= row.fields;
    for (std::size_t i = 0; i < m_grids.size(); ++i)
        if (fieldsOfFrame[i] & (kUnit | kLimits)) AddColumnCaptions(m_grids[i], fieldsOfFrame[i]);
    for (const secondgen::ParameterRow& row : m_rows)
        if (QGridLayout* grid = FrameGrid(row.frame)) CreateRow(grid, row);
    for (QGridLayout* grid : m_grids) grid->setHorizontalSpacing(kColumnSpacing);
    // Runs after the rows are placed, so an override can reach the filled grids through FrameGrid,
    // and before the check for empty grids, so a frame filled only here stays visible.
    CreateExtras(area, columns);
    // A frame a reduced table leaves empty is not shown.
    for (QGridLayout* grid : m_grids)
        if (grid->isEmpty()) grid->parentWidget()->hide();
    // The stretch comes last, so what CreateExtras appends to a column stands above it and the
    // frames stay at the top.
    for (QVBoxLayout* column : columns) column->addStretch(1);
}
