/*
 * Lists the motor's parameters as read from the drive, lets the user edit the value cells in place
 * and holds the results as cell text until Finish. An edit goes from the editor through
 * ApplyEditedValue into the cell; validatePage checks the ratings on the cells, and DownloadValues
 * turns the cells into parameter values and writes them row by row. The index m_editedRow ties
 * this together: opening a cell sets it, closing one sets it to -1, and the mouse, the keys, Next
 * and the check for changes depend on it. The drive must be set before the page is first
 * initialised, as the list is filled only then.
 */
#include "CWizardPage1.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>

#include "CMotorDataRules.h"
#include "CParameter.h"
#include "CTarget.h"
#include "CValueEditList.h"
#include "CWaitCursor.h"
#include "CWizardApp.h"
#include "TypedValueCheck.h"
#include "ValueText.h"
#include "WizardQt.h"

namespace {
// Column widths of the list, in pixels.
constexpr std::array<int, CWizardPage1::kColumnCount> kColumnWidths = {170, 55, 35, 45, 45};
constexpr int kNumberRole = Qt::UserRole;
// The value cell's text as loaded from the drive.
constexpr int kLoadedRole = Qt::UserRole + 1;

// The cast holds for key events only, so the event's type must be known before this or IsEnter is
// called.
bool IsEscape(const QEvent* event) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
}

bool IsEnter(const QEvent* event) {
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

CWizardPage1::CWizardPage1(CWizardApp& run) : CDefaultWizardPage(run, kCaptionText, kTemplate) {
    setObjectName("motorDataPage");
    m_list = new QTreeWidget(this);
    m_list->setObjectName("valueList");
    m_editor = new CValueEditList(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MakePicture(kPictureBitmap), 0, Qt::AlignTop);
    layout->addWidget(m_list, 1);
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnDblClickValueList(); });
    // Enter is this page's own key on all of its controls, before the sheet's
    // default button sees it.
    qApp->installEventFilter(this);
}

CWizardPage1::~CWizardPage1() { qApp->removeEventFilter(this); }

void CWizardPage1::initializePage() {
    // The sheet may initialise a page again, for instance on a restart. FillValueList only adds
    // rows, so a second pass would double the list.
    if (m_initialized) return;
    m_initialized = true;
    OnInitDialog();
}

void CWizardPage1::OnInitDialog() {
    m_editor->CreateBox(m_editorRect, this, true);
    m_editor->Initialize();
    InitValueList();
    FillValueList();
}

void CWizardPage1::InitValueList() {
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setIconSize(QSize(15, 15));
    m_list->setColumnCount(kColumnCount);
    m_list->setHeaderLabels({Text(kNameHeader), Text(kValueHeader), Text(kUnitHeader), Text(kMinHeader),
                             Text(kMaxHeader)});
    m_list->header()->setStretchLastSection(false);
    for (int column = 0; column < kColumnCount; ++column) m_list->setColumnWidth(column, kColumnWidths[column]);
    m_list->setSortingEnabled(true);
    // Sorting puts rows in name order as they are added, so a row's position says nothing about
    // its place in kParameterNumbers; rows are found by their stored number instead.
    m_list->sortByColumn(kNameColumn, Qt::AscendingOrder);
}

void CWizardPage1::FillValueList() {
    if (!m_drive || !ParameterRoot(m_drive)) return;
    const QIcon mark(Run().LoadBitmap(kRowBitmap));
    for (const wchar_t* number : kParameterNumbers) {
        CParameter* parameter = FindParameter(m_drive, number);
        if (!parameter) continue;
        bool read = false;
        {
            CWaitCursor wait;
            read = parameter->DoUpload() != 0;
        }
        // A failed read is reported, but the row is still added with the value the parameter
        // holds, so the user can enter one.
        if (!read) ShowMessage(parameter->GetLastError(0), pvn::MB_OK);
        auto* row = new QTreeWidgetItem;
        row->setText(kNameColumn, ToQString(parameter->GetIndex() + L"  " + parameter->GetName()));
        row->setIcon(kNameColumn, mark);
        row->setData(kNameColumn, kNumberRole, QString::fromWCharArray(number));
        row->setText(kValueColumn, ToQString(parameter->GetStringValue()));
        // The loaded text is the mark against which HasUnsavedChanges and DownloadValues detect an
        // edit.
        row->setData(kValueColumn, kLoadedRole, row->text(kValueColumn));
        row->setText(kUnitColumn, ToQString(parameter->GetUnit()));
        row->setText(kMinColumn, ToQString(LimitText(parameter->GetMinValue())));
        row->setText(kMaxColumn, ToQString(LimitText(parameter->GetMaxValue())));
        m_list->addTopLevelItem(row);
    }
    FitColumns();
}

void CWizardPage1::FitColumns() {
    int total = 0;
    for (int column = 0; column < kColumnCount; ++column) {
        // The widths are those of the small dialog font; a larger font widens a
        // column to its texts rather than cutting them.
        m_list->resizeColumnToContents(column);
        // The unit column, for example, stays at 35 pixels when its texts need 20 and grows to 50
        // when they need 50. The list's minimum width is the sum, at least 350, plus the frame on
        // both sides.
        const int width = std::max(kColumnWidths[column], m_list->columnWidth(column));
        m_list->setColumnWidth(column, width);
        total += width;
    }
    m_list->setMinimumWidth(total + 2 * m_list->frameWidth());
}

CParameter* CWizardPage1::ParameterOfRow(const QTreeWidgetItem* row) const {
    if (!row) return nullptr;
    return FindParameter(m_drive, ToCString(row->data(kNameColumn, kNumberRole).toString()));
}

QTreeWidgetItem* CWizardPage1::RowOfNumber(const wchar_t* number) const {
    const QString wanted = QString::fromWCharArray(number);
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_list->topLevelItem(i);
        if (row->data(kNameColumn, kNumberRole).toString() == wanted) return row;
    }
    return nullptr;
}

// The result steers the Enter release in eventFilter: true, also when no row is selected, lets the
// event pass on; false, for a row without a parameter, makes the filter swallow it.
bool CWizardPage1::OpenEditorOnSelectedRow() {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) return true;
    QTreeWidgetItem* row = selected.front();
    CParameter* parameter = ParameterOfRow(row);
    if (!parameter) return false;
    const CString text = ToCString(row->text(kValueColumn));
    const std::unique_ptr<CStringArray> values = parameter->GetValueList();
    const QRect cell = m_list->visualItemRect(row);
    const int left = m_list->header()->sectionViewportPosition(kValueColumn);
    const QRect inViewport(left, cell.top(), m_list->columnWidth(kValueColumn), cell.height());
    // The item's rectangle spans the whole row, so left edge and width come from the value column.
    // The editor is a child of the page, not of the viewport, hence the mapping to page
    // coordinates.
    m_editorRect = QRect(m_list->viewport()->mapTo(this, inViewport.topLeft()), inViewport.size());
    m_editor->ShowAt(text, m_editorRect, values.get());
    m_editor->ShowAndFocus();
    m_editedRow = m_list->indexOfTopLevelItem(row);
    // The editor's text is kept rather than the cell's: a list with no entry equal to the cell
    // shows none, and comparing with the cell would then report a change nobody made.
    m_openedText = m_editor->GetText();
    return true;
}

void CWizardPage1::OnDblClickValueList() { OpenEditorOnSelectedRow(); }

// The cell is written only by ApplyEditedValue, so it still has its text from before the edit.
void CWizardPage1::CancelEdit() {
    m_editedRow = -1;
    m_editor->HideAndReturnFocus();
}

// Shared by mouse press, Enter and Next. With no open cell it only hides the editor and focuses
// the page; after a refusal m_editedRow stays set, so the cell remains open with what was typed.
void CWizardPage1::OnClickValueList() {
    bool ok = true;
    if (m_editedRow >= 0) ok = ApplyEditedValue(m_editor->GetText());
    if (ok) {
        m_editedRow = -1;
        m_editor->HideAndReturnFocus();
    } else {
        m_editor->ShowAndFocus();
    }
}

bool CWizardPage1::ApplyEditedValue(const CString& text) {
    QTreeWidgetItem* row = m_list->topLevelItem(m_editedRow);
    if (!row) return false;
    CString cell = L"0";
    if (CParameter* parameter = ParameterOfRow(row)) {
        const valuetext::TypedRange range = parameter->GetTypedRange();
        // Only a numeric parameter's text is checked here. A refusal returns before the cell is
        // touched, so the cell keeps its last accepted text.
        if (!parameter->IsValueList()) {
            const valuetext::TypedCheck check = valuetext::CheckTyped(*parameter, text);
            if (!check.IsTaken()) {
                valuetext::RefusalWords words;
                words.notANumberInRange = Run().Texts().LoadString(kNotANumberInRangeText);
                words.notANumber = Run().Texts().LoadString(kNotANumberText);
                words.outOfRange = Run().Texts().LoadString(kOutOfRangeText);
                words.notSettable = Run().Texts().LoadString(kInvalidValueText);
                words.decimalMark = valuetext::DecimalMarkOf(Run().Texts().LoadString(kDecimalMarkText));
                ShowMessage(valuetext::RefusalText(words, check, parameter->GetShownName(), text, range),
                            pvn::MB_OK | pvn::MB_ICONWARNING);
                return false;
            }
        }
        // The cell gets a point as decimal mark, the form that CellNumber reads back for the power
        // check and the download.
        const std::optional<CString> edited = CMotorDataRules::EditedCellText(text, parameter->IsValueList(), range);
        if (!edited) {
            ShowMessage(kInvalidValueText, pvn::MB_OK);
            return false;
        }
        cell = *edited;
    }
    row->setText(kValueColumn, ToQString(cell));
    return true;
}

// A limit as the page's refusals write it, with the decimal mark of its language.
CString CWizardPage1::LimitText(double limit) const {
    // The result is for display; the check of an edit takes its range from the parameter, not from
    // these columns.
    CString text = dtoa(limit, 2);
    const wchar_t mark = valuetext::DecimalMarkOf(Run().Texts().LoadString(kDecimalMarkText));
    if (mark != L'.') text.Replace(L'.', mark);
    return text;
}

bool CWizardPage1::CheckMotorPower() {
    if (!m_drive) return false;
    // A rating the list lacks counts 0, which fails the check.
    const auto value = [this](const wchar_t* number) {
        const QTreeWidgetItem* row = RowOfNumber(number);
        return row ? CMotorDataRules::CellNumber(ToCString(row->text(kValueColumn))) : 0.0;
    };
    // The values fill Ratings by position: voltage, current, shaft power, cos phi. They come from
    // the cells, so edits not yet written count.
    return CMotorDataRules::IsMotorPowerPlausible({value(L"9905"), value(L"9906"), value(L"9909"), value(L"9910")});
}

bool CWizardPage1::validatePage() {
    // With a cell open, Next only applies or refuses the edit and stays on the page, even when the
    // text is taken. The power check runs on the next press.
    if (m_editedRow >= 0) {
        OnClickValueList();
        return false;
    }
    if (!CheckMotorPower()) {
        ShowMessage(kPowerCheckText, pvn::MB_OK | pvn::MB_ICONERROR);
        return false;
    }
    return true;
}

bool CWizardPage1::HasUnsavedChanges() const {
    // Text typed in an open editor has not reached its cell yet, so it is compared separately.
    if (m_editedRow >= 0 && m_editor->GetText() != m_openedText) return true;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_list->topLevelItem(i);
        if (row->text(kValueColumn) != row->data(kValueColumn, kLoadedRole).toString()) return true;
    }
    return false;
}

BOOL CWizardPage1::OnWizardFinish() {
    DownloadValues();
    return TRUE;
}

// Writes in the list's present order and stops at the first failure: rows before it are already in
// the drive, those after it are not sent. Rows that were read are written even when unchanged.
void CWizardPage1::DownloadValues() {
    if (!m_drive) return;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_list->topLevelItem(i);
        CParameter* parameter = ParameterOfRow(row);
        if (!parameter) break;
        // Taken before SetValue overwrites it, so that a failed download can put it back.
        const WORD old = parameter->GetActualValue();
        const bool notRead = parameter->IsDriveDependent();
        // A value whose read failed is written only when the user gave one.
        if (notRead && row->text(kValueColumn) == row->data(kValueColumn, kLoadedRole).toString()) continue;
        const CString text = ToCString(row->text(kValueColumn));
        // A list entry is set by its text, a number by its raw value: 2.5 at resolution 10 becomes
        // 25.
        const bool set = parameter->IsValueList()
                             ? parameter->SetValue(text)
                             : parameter->SetValue(CMotorDataRules::RawValue(text, parameter->GetResolution()), false);
        if (!set) {
            ShowMessage(kSetFailedText, pvn::MB_OK);
            break;
        }
        parameter->SetDriveDependent(false);   // the user's value, written also over one whose read failed
        bool written = false;
        {
            CWaitCursor wait;
            written = parameter->DoDownload(false) != 0;
        }
        if (!written) {
            ShowMessage(kDownloadFailedText, pvn::MB_OK);
            // Memory keeps what the drive holds.
            parameter->SetValue(old, false);
            parameter->SetDriveDependent(notRead);
            break;
        }
    }
}

// The filter sits on the whole application, so it sees events of other objects too. Widgets
// outside the page, such as the sheet's buttons, keep their own keys, and so do message boxes,
// because isAncestorOf does not reach into another window.
bool CWizardPage1::IsKeyForThisPage(QObject* watched) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && isVisible() && (widget == this || isAncestorOf(widget));
}

bool CWizardPage1::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Returning false afterwards lets the list handle the press as well and move its
        // selection.
        if (watched == m_list->viewport()) OnClickValueList();
        return false;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        // Escape while a cell is open cancels that edit only; the sheet stays.
        if (IsEscape(event) && m_editedRow >= 0 && IsKeyForThisPage(watched)) {
            // Accepting the ShortcutOverride makes Qt send Escape on as a normal key press.
            // Cancelling already there would reset m_editedRow, and the press that follows would
            // reach the sheet and leave the wizard.
            if (event->type() == QEvent::KeyPress) CancelEdit();
            event->accept();
            return true;
        }
        if (event->type() != QEvent::KeyPress || !IsEnter(event) || !IsKeyForThisPage(watched)) return false;
        // Enter on an open cell closes it, and its release opens nothing.
        m_enterClosedCell = m_editedRow >= 0;
        OnClickValueList();
        return true;
    case QEvent::KeyRelease:
        // A held key sends repeated releases; without this test they would open the cell while the
        // key is still down.
        if (!IsEnter(event) || !IsKeyForThisPage(watched) || static_cast<QKeyEvent*>(event)->isAutoRepeat())
            return false;
        // The release of an Enter that closed a cell opens nothing, also when it
        // comes after the box of a refused text (the box took the key's press):
        // the refused cell keeps what was typed, a closed one stays closed.
        if (std::exchange(m_enterClosedCell, false)) return false;
        // An Enter pressed with no cell open thus opens the selected row's cell on its release.
        return !OpenEditorOnSelectedRow();
    default:
        return false;
    }
}
