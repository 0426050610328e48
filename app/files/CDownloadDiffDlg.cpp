/*
 * Lists the parameters a drive reports as exceptions of a download, with the downloaded value
 * beside the drive's, and lets the user change the drive's value in place. The first show sets up
 * the columns and reads the exceptions through m_source: an amount for each kind, then the
 * parameters of that kind, which become rows. A parameter row carries its position in
 * m_parameters, and a heading row carries none. Enter or a double click opens a CDiffListCombo
 * over the value cell. Its end comes back through EndEdit to ApplyValue, which asks for
 * confirmation, writes to the drive and shows what the drive then holds.
 */
#include "CDownloadDiffDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

#include "AppTexts.h"
#include "BrowserImages.h"
#include "CAppSettings.h"
#include "CBrowserUi.h"
#include "CDiffListCombo.h"
#include "CErrorStorage.h"
#include "CParCreator.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CSAPDriveTexts.h"
#include "CTarget.h"
#include "CommStatus.h"
#include "DialogHelp.h"
#include "DownloadExceptions.h"
#include "FilesImages.h"
#include "FrameworkTexts.h"
#include "IRunningProgram.h"
#include "IUserPrompt.h"
#include "QtText.h"
#include "ValueEntry.h"
#include "ValueText.h"

using namespace downloadexceptions;

namespace {
using FrameworkTexts::kOK;
constexpr UINT kDownloadTitle = 375;   // "Dwnld Value"
constexpr int kPlainType = 1, kPlainDataType = 1;
constexpr int kItemRole = Qt::UserRole;
const wchar_t* const kScratchName = L"m_pDownloadValueParameter";
const wchar_t* const kExcluded = L"#excl#";
// Shown in place of a value that one side does not have or that could not be read back.
const wchar_t* const kUnknownValue = L"?";

// The list's widths or alignments from the browser's, "Dwnld Value" taking the
// Value column's.
std::array<int, CDownloadDiffDlg::kColumnCount> ListValues(const browsercolumns::Values& browser) {
    // The loop places the browser's columns through ColumnOf; the download column has no
    // counterpart there and is set by itself.
    std::array<int, CDownloadDiffDlg::kColumnCount> values{};
    for (int column = 0; column < browsercolumns::kCount; ++column)
        values[CDownloadDiffDlg::ColumnOf(column)] = browser[column];
    values[CDownloadDiffDlg::kDownloadColumn] = browser[browsercolumns::kValue];
    return values;
}

// Widths and alignments of the list's columns: the browser's settings, or their
// defaults without a settings object.
struct ColumnLayout {
    std::array<int, CDownloadDiffDlg::kColumnCount> widths;
    std::array<int, CDownloadDiffDlg::kColumnCount> alignments;
};

ColumnLayout Columns() {
    // The defaults go in first, so the list also has a layout when no settings object exists.
    browsercolumns::Values widths = browsercolumns::DefaultWidths();
    browsercolumns::Values alignments = browsercolumns::DefaultAlignments();
    if (CAppSettings* settings = IRunningProgram::Get().GetSettings()) {
        settings->GetColumnWidths(widths);
        settings->GetColumnAlignments(alignments);
    }
    return {ListValues(widths), ListValues(alignments)};
}

// Register 304 named "Ramp" gives "304 Ramp".
CString NameText(CParameter& parameter) {
    return CString::FormatC(L"%d ", parameter.GetRegister()) + parameter.GetName();
}

// A parameter row's text in a browser column: the list's own for the name (with
// the register), the drive's value and the limits (two decimals), the browser's
// for the others.
CString CellText(int column, CParameter& parameter, const CString& valueText) {
    switch (column) {
    case browsercolumns::kName: return NameText(parameter);
    case browsercolumns::kValue: return valueText;
    case browsercolumns::kMin: return dtoa(parameter.GetMinValue(), 2);
    case browsercolumns::kMax: return dtoa(parameter.GetMaxValue(), 2);
    default: return browsercolumns::kColumns[column].text(parameter, {true, false, 2});
    }
}
} // namespace

CDownloadDiffDlg::CDownloadDiffDlg(QWidget* parent, CTarget* drive, std::unique_ptr<IDownloadExceptionSource> source,
                                   IUserPrompt* prompt)
    : QDialog(parent), m_drive(drive), m_source(std::move(source)), m_prompt(prompt) {
    // A caller may pass its own source; otherwise one is made here, because the later methods use
    // m_source without testing it.
    if (!m_source) m_source = MakeDriveExceptionSource();
    setObjectName(QStringLiteral("DownloadDifferences"));
    setWindowTitle(AppTexts::LoadQ(kCaption));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("DownloadDifferencesList"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt's own item editing stays off: a change has to go through the combo and the write to the
    // drive, not just into the cell's text.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setIconSize(QSize(browser::kImageSize, browser::kImageSize));
    m_list->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { OnDoubleClick(item); });
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(AppTexts::LoadQ(kOK), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(640, 360);
    DialogHelp::AttachHelpKey(*this, kTemplateId);
}

CDownloadDiffDlg::~CDownloadDiffDlg() {
    // The editor ends without applying; the rows' parameters go before their holder.
    if (m_editor) EndEdit(true);
    m_list->clear();
    m_parameters.clear();
    m_scratch.reset();
    m_holder.reset();
}

IUserPrompt& CDownloadDiffDlg::Prompt() const { return m_prompt ? *m_prompt : CBrowserUi::Current().Prompt(); }

// The result tells only how the dialog was closed. Values written to the drive while it was open
// stay written in both cases.
int CDownloadDiffDlg::DoModal() { return Prompt().RunModal(*this) == QDialog::Accepted ? pvn::IDOK : pvn::IDCANCEL; }

void CDownloadDiffDlg::showEvent(QShowEvent* event) {
    // The drive is read at the first show, not in the constructor. Showing the dialog again must
    // not run this a second time, as it would append the same rows once more.
    if (!m_initialised) OnInitDialog();
    QDialog::showEvent(event);
}

void CDownloadDiffDlg::OnInitDialog() {
    // Set before the reading starts, since LoadExceptions may open a message box while this method
    // is still running.
    m_initialised = true;
    auto wait = CBrowserUi::Current().WaitCursor();
    if (CSAPDriveTexts* texts = m_drive ? m_drive->GetDriveTexts() : nullptr) {
        CDriveTextFont font;
        // The drive's texts may need their own font. A point size of zero or less is passed as -1,
        // with which QFont takes its default size.
        if (texts->GetFont(font) && !font.faceName.IsEmpty())
            m_list->setFont(QFont(ToQString(font.faceName), font.pointSize > 0 ? font.pointSize : -1));
    }
    SetUpColumns();
    // The holder is the group the rows' parameters and the scratch parameter are created in, so it
    // must exist before LoadExceptions and outlive them all.
    m_holder = std::make_unique<CParameterGroup>(m_drive);
    m_scratch = std::make_unique<CParameter>(m_holder.get(), CString(), kScratchName, 0, 0, 0.0, 0.0, 0, CString(), 0,
                                             nullptr, 0);
    LoadExceptions();
}

void CDownloadDiffDlg::SetUpColumns() {
    const ColumnLayout layout = Columns();
    QStringList titles;
    // The list is filled with empty texts first because the titles are then assigned by position,
    // not appended.
    for (int column = 0; column < kColumnCount; ++column) titles << QString();
    for (int column = 0; column < browsercolumns::kCount; ++column)
        titles[ColumnOf(column)] = AppTexts::LoadQ(browsercolumns::kColumns[column].heading);
    titles[kDownloadColumn] = AppTexts::LoadQ(kDownloadTitle);
    m_list->setColumnCount(static_cast<int>(titles.size()));
    m_list->setHeaderLabels(titles);
    for (int column = 0; column < m_list->columnCount(); ++column) {
        m_list->setColumnWidth(column, layout.widths[static_cast<std::size_t>(column)]);
        m_list->headerItem()->setTextAlignment(
            column, browsercolumns::CellAlignment(layout.alignments[static_cast<std::size_t>(column)]));
    }
}

// Takes ownership of the parameter for a parameter row. A heading row returns early without item
// data, and that missing data is what keeps it from being edited.
void CDownloadDiffDlg::AddRow(const QStringList& texts, bool kindRow, std::unique_ptr<CParameter> parameter) {
    const ColumnLayout layout = Columns();
    auto* item = new QTreeWidgetItem(m_list, texts);
    for (int column = 0; column < texts.size(); ++column)
        item->setTextAlignment(column,
                               browsercolumns::CellAlignment(layout.alignments[static_cast<std::size_t>(column)]));
    if (kindRow) {
        item->setIcon(0, filesimages::Icon("kind"));
        return;
    }
    item->setIcon(0, QIcon(browser::RowImages()[browser::kSubsetParameterImage]));
    // The position is stored before the parameter is appended: with three parameters held, the new
    // row gets 3 and push_back puts its parameter there. Removing or reordering entries of
    // m_parameters would make the rows point to the wrong ones.
    item->setData(0, kItemRole, QVariant::fromValue(static_cast<qulonglong>(m_parameters.size())));
    m_parameters.push_back(std::move(parameter));
}

// Null for a row that does not exist, such as -1 when nothing is selected, and for a heading row.
// Callers use this as their test for a row that can be edited.
CParameter* CDownloadDiffDlg::RowParameter(int row) const {
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (!item) return nullptr;
    const QVariant data = item->data(0, kItemRole);
    if (!data.isValid()) return nullptr;
    const auto position = data.value<qulonglong>();
    return position < m_parameters.size() ? m_parameters[position].get() : nullptr;
}

void CDownloadDiffDlg::LoadExceptions() {
    std::vector<WORD> amounts;
    // Without the amounts there is nothing to walk, so the error is shown in a box and the list
    // stays empty. Failures on single parameters are only stored as warnings, so that one does not
    // interrupt the rest.
    if (const WORD status = m_source->ReadAmounts(amounts); status != 0) {
        Prompt().Tell(m_source->ErrorText(status, false), pvn::MB_ICONERROR);
        return;
    }
    for (const WORD amount : amounts) {
        // One word carries both the kind and the number of its exceptions. The heading row shows
        // both, and the parameter rows that follow belong to it.
        const BYTE kind = KindOf(amount);
        AddRow({ToQString(KindText(kind) + CString::FormatC(L" %d", AmountOf(amount)))}, true, nullptr);
        WalkKind(*m_source, kind,
                 [this, kind](WORD identifier) { return AddParameterRow(GroupOf(identifier), IndexOf(identifier), kind); });
    }
}

void CDownloadDiffDlg::ShowDownloadedValue(CParameter& created, WORD downloaded) {
    // The scratch parameter reads the downloaded word as the row's parameter would.
    const std::unique_ptr<CStringArray> list = created.GetValueList();
    m_scratch->SetValueList(list.get());
    m_scratch->SetValueListType(created.GetValueListType());
    m_scratch->SetType(created.GetType());
    m_scratch->SetResolution(created.GetResolution());
    m_scratch->SetMinValue(created.GetMinValue());
    m_scratch->SetMaxValue(created.GetMaxValue());
    m_scratch->SetDataType(created.GetDataType());
    // The word is set last, once the type, resolution, limits and list are those of the current
    // row. The scratch parameter is shared by all rows and holds an earlier row's settings until
    // then.
    m_scratch->SetDWValue(downloaded, false);
}

// Stands in where CParCreator makes no parameter for the identifier. The register is built as
// group times 100 plus index, so group 3 and index 4 give 304 with the identifier text "04". It
// cannot be edited, since its type and limits are placeholders and not the drive's.
std::unique_ptr<CParameter> CDownloadDiffDlg::PlainParameter(BYTE group, BYTE index) {
    CString name;
    if (CSAPDriveTexts* texts = m_drive ? m_drive->GetDriveTexts() : nullptr) texts->GetTextForParameter(group, index, name);
    auto parameter = std::make_unique<CParameter>(m_holder.get(), CString::FormatC(L"%02d", index), name,
                                                  static_cast<WORD>(group * 100 + index), kPlainType, 0.0, 0.0, 1,
                                                  CString(), kPlainDataType, nullptr, 0);
    parameter->SetAllowEdit(false);
    return parameter;
}

// Reads one exception and adds its row. The row is added even when a read fails; the result is
// then false and goes back to WalkKind through the callback.
bool CDownloadDiffDlg::AddParameterRow(BYTE group, BYTE index, BYTE kind) {
    bool readFailed = false;
    WORD downloaded = 0, minimum = 0, maximum = 0;
    BYTE dataType = 0, unitCode = 0;
    if (const WORD status = m_source->ReadMessage(group, index, downloaded, dataType, unitCode); status != 0) {
        CErrorStorage::AddWarning(m_source->ErrorText(status, true));
        readFailed = true;
    }
    // kNoLimits is an answer and not a failure, so it gives no warning and the row counts as read.
    if (const WORD status = m_source->ReadLimits(group, index, minimum, maximum); status != 0 && status != kNoLimits) {
        CErrorStorage::AddWarning(m_source->ErrorText(status, true));
        readFailed = true;
    }
    std::unique_ptr<CParameter> parameter =
        CParCreator::CreateParameter(m_drive, group, index, minimum, maximum, dataType, unitCode, m_holder.get(), true);
    if (!parameter) {
        parameter = PlainParameter(group, index);
        // The texts are built before the parameter is moved into AddRow, because the local pointer
        // is empty afterwards. Only the first two columns get a text here.
        const QStringList texts{ToQString(NameText(*parameter)), QString::fromWCharArray(kUnknownValue)};
        AddRow(texts, false, std::move(parameter));
        return !readFailed;
    }
    if (!readFailed) ShowDownloadedValue(*parameter, downloaded);
    CString downloadText = m_scratch->GetStringValue();
    // An excluded list entry has no text fit to show, so the raw number is shown instead.
    if (downloadText == kExcluded) downloadText = CString::FormatC(L"%d", m_scratch->GetValue());
    CString valueText = parameter->GetStringValue();
    // For this kind the drive's side has no value to show, so the cell reads "?" and the row is
    // locked against editing.
    if (kind == kExtra) {
        valueText = kUnknownValue;
        parameter->SetAllowEdit(false);
    }
    // The reverse case: the downloaded side is unknown, while the drive's value is shown and stays
    // as editable as the parameter allows.
    if (kind == kMissing) downloadText = kUnknownValue;
    QStringList texts;
    for (int column = 0; column < kColumnCount; ++column) texts << QString();
    for (int column = 0; column < browsercolumns::kCount; ++column)
        texts[ColumnOf(column)] = ToQString(CellText(column, *parameter, valueText));
    texts[kDownloadColumn] = ToQString(downloadText);
    AddRow(texts, false, std::move(parameter));
    return !readFailed;
}

// Editing

bool CDownloadDiffDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter edits the selected row; neither it nor Escape closes the dialog from the list.
            m_list->setFocus();
            // An editor that was left with Left or Right is hidden but still open. Enter in the
            // list ends it and applies its choice before the next editor starts.
            if (m_editor) EndEdit(false);
            const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
            // A heading row or an empty selection has no parameter; the key is then consumed
            // without any effect.
            if (RowParameter(row)) BeginEdit(row);
            return true;
        }
        if (key == Qt::Key_Escape) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CDownloadDiffDlg::OnDoubleClick(QTreeWidgetItem* item) {
    m_list->setFocus();
    if (m_editor) EndEdit(false);
    const int row = m_list->indexOfTopLevelItem(item);
    CParameter* parameter = RowParameter(row);
    if (!parameter || !parameter->GetAllowEdit()) return;
    BeginEdit(row);
}

// Opens the editor for one row. A row without a parameter or with editing not allowed is ignored,
// so callers need not check first, and an editor still open is dropped without applying.
void CDownloadDiffDlg::BeginEdit(int row) {
    if (m_editor) EndEdit(true);
    if (m_list->topLevelItemCount() == 0) return;
    CParameter* parameter = RowParameter(row);
    if (!parameter || !parameter->GetAllowEdit()) return;
    // The difference of the limits is cut to a whole number: a large drive's list with both limits
    // at 2 gives 0, has nothing to choose from and is not opened.
    if (parameter->IsValueList() && parameter->IsLargeDrive() &&
        static_cast<long long>(parameter->GetMaxValue() - parameter->GetMinValue()) == 0)
        return;
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    // Scrolling comes first, because visualItemRect gives the row's place at the current scroll
    // position and the editor is laid over exactly that rectangle.
    m_list->scrollToItem(item);
    const QRect cell = m_list->visualItemRect(item).adjusted(m_list->columnViewportPosition(kValueColumn), 0, 0, 0);
    const QRect valueCell(cell.left(), cell.top(), m_list->columnWidth(kValueColumn), cell.height());
    auto* editor = new CDiffListCombo(this, parameter, m_list);
    editor->SetCell(row, kValueColumn);
    editor->setFont(m_list->font());
    // An editor that could not be filled is deleted before it becomes m_editor, so nothing tries
    // to end it later.
    if (!editor->Create(valueCell)) {
        delete editor;
        return;
    }
    // Set before Activate moves the focus, since EndEdit does nothing while m_editor is null.
    m_editor = editor;
    m_editor->Activate();
}

// Ends the open edit, applying its text unless it is discarded, and returns true only when the new
// value is held by the drive. Without an open editor it does nothing and returns false.
bool CDownloadDiffDlg::EndEdit(const bool& discard) {
    CDiffListCombo* editor = m_editor;
    if (!editor) return false;
    bool result = false;
    if (!discard) result = ApplyValue(FromQString(editor->currentText()), editor->GetRow(), editor->GetColumn());
    // Cleared only after ApplyValue, which works on m_editor, and before hide, so that a focus
    // change caused by hiding finds no edit to end.
    m_editor = nullptr;
    editor->hide();
    // The call often comes from the editor's own key or focus handler, which is still running;
    // deleting it at once would pull the object from under that handler.
    editor->deleteLater();
    return result;
}

// Only takes the editor off the screen and returns the focus to the list. m_editor stays set, and
// EndEdit releases it.
void CDownloadDiffDlg::HideEditor() {
    if (!m_editor) return;
    m_editor->hide();
    activateWindow();
    m_list->setFocus();
}

// A write that failed may still have reached the drive (its answer was lost):
// unless the drive is gone, what it holds is read back, and a write it took is
// no failure. A value that cannot be read back is not shown as the old one: the
// cell shows it as unknown.
CDownloadDiffDlg::Written CDownloadDiffDlg::WriteToDrive(CParameter& parameter, WORD oldValue) {
    // Undoes the register's group times 100 plus index: 304 gives group 3 and index 4. This holds
    // only for an index below 100.
    const BYTE group = static_cast<BYTE>(parameter.GetRegister() / 100);
    const BYTE index = static_cast<BYTE>(parameter.GetRegister() % 100);
    const WORD wanted = parameter.GetValue();
    const WORD writeStatus = m_source->WriteValue(group, index, wanted);
    WORD value = 0;
    // A drive known to be lost is not asked again; the value then counts as not read back.
    const bool readBack = !pvn::comm::IsDriveLost(writeStatus) && m_source->ReadValue(group, index, value) == 0;
    // Take an old value of 50 and a wanted 60 whose write reports an error. Reading back 60 gives
    // Yes without a message, reading back 50 shows the error and gives No, and a failed read shows
    // the error and gives Unknown. A write without an error that reads back as another value gives
    // No and leaves that value in the parameter.
    if (readBack) {
        parameter.SetValue(value, false);
        if (value == wanted) return Written::Yes;
    } else if (writeStatus == 0) {
        return Written::Yes;   // the drive answered the write: it holds the value
    } else {
        // The parameter returns to its last known value, from which the next edit starts, although
        // the cell shows "?".
        parameter.SetValue(oldValue, false);
    }
    if (writeStatus != 0) Prompt().Tell(m_source->ErrorText(writeStatus, true));
    return readBack ? Written::No : Written::Unknown;
}

// Checks the text, sets it in the parameter, then writes it to the drive once confirmed. It must
// run while m_editor is still set, because it reads the combo's selection. Each refusal hides the
// editor and returns false with nothing written.
bool CDownloadDiffDlg::ApplyValue(const CString& text, int row, int column) {
    if (!m_editor || !m_editor->isEnabled()) return false;
    CParameter* parameter = RowParameter(row);
    if (!parameter) return false;
    CBrowserUi& ui = CBrowserUi::Current();
    // Kept before anything is set, so that a declined confirmation or a failed write can put it
    // back.
    const WORD oldValue = parameter->GetValue();
    if (parameter->IsValueList()) {
        // A plain list with no entry selected offers nothing to apply, so the edit ends without a
        // message.
        if (m_editor->currentIndex() < 0 && !parameter->IsValueListAndValueParameter()) {
            HideEditor();
            return false;
        }
        if (!parameter->SetValue(text)) {
            parameter->GetLastError(1);
            ui.ShowReportedErrors();
            HideEditor();
            return false;
        }
    } else {
        // A text that is no number is refused before anything is set or written.
        if (const std::optional<CString> refusal = valueentry::TypedRefusal(*parameter, text)) {
            Prompt().Tell(*refusal);
            HideEditor();
            return false;
        }
        // EnteredNumber is dereferenced without a test here; this relies on the refusal check
        // above having run first.
        const bool set =
            valueentry::TakesText(*parameter)
                ? parameter->SetStringValue(valueentry::NormalisedText(text))
                : parameter->SetValue(
                      valueentry::RawValue(*valueentry::EnteredNumber(text), parameter->GetResolution()), true);
        if (!set) {
            parameter->GetLastError(1);
            ui.ShowReportedErrors();
            HideEditor();
            return false;
        }
    }
    parameter->SetModified(true);
    // A value written to the drive is an online change like any other: it is confirmed first.
    Written written = Written::No;
    // Declining puts the old value back, and the cell is then refreshed with it.
    if (ui.ConfirmAction(kConfirmValueChange)) written = WriteToDrive(*parameter, oldValue);
    else parameter->SetValue(oldValue, false);
    // Taken from the parameter and not from the typed text, so the cell shows the value read back
    // from the drive where there is one.
    const CString shown = written == Written::Unknown ? CString(kUnknownValue) : parameter->GetStringValue();
    if (QTreeWidgetItem* item = m_list->topLevelItem(row)) item->setText(column, ToQString(shown));
    // The mark lasts only for the confirmation and the write; no row is left marked as modified,
    // whatever the outcome.
    parameter->SetModified(false);
    HideEditor();
    return written == Written::Yes;
}
