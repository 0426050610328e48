/*
 * Lets the user pick a drive model and one of its parameter files, and keeps the model, drive
 * class and file name for the caller. Selecting a model leads through OnModelChanged to
 * ShowVersions, which offers either a plain list of the catalog's tables or five field lists that
 * together make up a file name. In the second case a CFileNameParser narrows the lists after each
 * choice. Whether m_parser exists is what tells the two modes apart, also for OnOK, which stores
 * the results and closes the dialog.
 */
#include "CNewParameterDocDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "AppTexts.h"
#include "CAppSettings.h"
#include "CDriveCatalog.h"
#include "CErrorStorage.h"
#include "CFileNameParser.h"
#include "CWarningsReportedDlg.h"
#include "CWinApp.h"
#include "DialogHelp.h"
#include "DriveFamilies.h"
#include "FilesImages.h"
#include "FrameworkTexts.h"
#include "IRunningProgram.h"
#include "IUserPrompt.h"
#include "NewParameterDocRules.h"
#include "ProgramContext.h"
#include "QtText.h"

namespace {
using FrameworkTexts::kCancel;
using FrameworkTexts::kOK;
constexpr UINT kNewDocumentCaption = 13000, kTypeAndModel = 13001, kLanguageGroup = 13002, kEnglish = 13003,
               kAmericanEnglish = 13004, kUnselect = 13005, kForceOnline = 13006, kIconViewTip = 13007,
               kListViewTip = 13008, kVersionGroup = 385, kSelectDriveAndVersion = 165, kSpeed = 135, kTorque = 136;
// Column titles of the field lists, in their order.
constexpr UINT kFieldTitles[] = {385, 386, 387, 388, 389};
// The least width of a field list's column, in pixels; MakeVersionGroup widens it for longer
// headings.
constexpr int kFieldColumnWidth = 85;
// The further language codes a table's label may carry after the language box's.
const wchar_t* const kFixedLanguageCodes[] = {L"Am", L"LAm", L"LOAm", L"Ge"};

// Goes by the selection and not by the current row, because a Qt list can have a current row that
// is not selected. Gives -1 when nothing is selected.
int SelectedRow(const QListWidget* list) {
    const QList<QListWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}
} // namespace

CNewParameterDocDlg::CNewParameterDocDlg(QWidget* parent, CAppSettings* settings, IUserPrompt* prompt)
    : QDialog(parent), m_settings(settings), m_prompt(prompt) {
    // The pointer may still be null after this; WorkingDirectory and FillModelList test it before
    // use.
    if (!m_settings)
        m_settings = IRunningProgram::Get().GetSettings();
    setObjectName(QStringLiteral("NewParameterDocument"));
    setWindowTitle(AppTexts::LoadQ(kNewDocumentCaption));

    m_forceOnlineBox = new QCheckBox(AppTexts::LoadQ(kForceOnline), this);
    m_forceOnlineBox->setObjectName(QStringLiteral("ForceOnlineMode"));
    // Stays hidden until OnInitDialog decides by m_forceOnline whether the choice is offered.
    m_forceOnlineBox->hide();
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(AppTexts::LoadQ(kOK), QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    buttons->addButton(AppTexts::LoadQ(kCancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNewParameterDocDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(MakeModelGroup(), 2);
    auto* right = new QVBoxLayout;
    auto* languageGroup = new QGroupBox(AppTexts::LoadQ(kLanguageGroup), this);
    m_language = new QComboBox(languageGroup);
    m_language->setObjectName(QStringLiteral("Language"));
    auto* languageLayout = new QHBoxLayout(languageGroup);
    languageLayout->addWidget(m_language);
    languageLayout->addStretch();
    right->addWidget(languageGroup);
    right->addWidget(MakeVersionGroup(), 1);
    top->addLayout(right, 3);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_forceOnlineBox);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(820, 420);
    DialogHelp::AttachHelpKey(*this, kTemplateId);
}

CNewParameterDocDlg::~CNewParameterDocDlg() = default;

QWidget* CNewParameterDocDlg::MakeModelGroup() {
    auto* group = new QGroupBox(AppTexts::LoadQ(kTypeAndModel), this);
    m_models = new QListWidget(group);
    m_models->setObjectName(QStringLiteral("TypeAndModel"));
    m_models->setSelectionMode(QAbstractItemView::SingleSelection);
    // Set explicitly because icon mode would otherwise switch to free movement and let the user
    // drag the models about; Qt leaves a property alone once it has been set.
    m_models->setMovement(QListView::Static);
    m_models->setResizeMode(QListView::Adjust);
    // Row n must stay the model of m_definitionFiles[n], since OnModelChanged uses the row as an
    // index; sorting would break that match.
    m_models->setSortingEnabled(false);
    connect(m_models, &QListWidget::itemSelectionChanged, this, &CNewParameterDocDlg::OnModelChanged);
    m_iconView = new QToolButton(group);
    m_iconView->setObjectName(QStringLiteral("IconView"));
    m_iconView->setIcon(filesimages::Icon("view-icons"));
    m_iconView->setToolTip(AppTexts::LoadQ(kIconViewTip));
    m_listView = new QToolButton(group);
    m_listView->setObjectName(QStringLiteral("ListView"));
    m_listView->setIcon(filesimages::Icon("view-list"));
    m_listView->setToolTip(AppTexts::LoadQ(kListViewTip));
    // A click on a checkable button toggles it, even when it is already the active one. OnIconView
    // and OnListView therefore set both buttons' states themselves, which makes the pair act like
    // radio buttons.
    for (QToolButton* button : {m_iconView, m_listView}) button->setCheckable(true);
    connect(m_iconView, &QToolButton::clicked, this, &CNewParameterDocDlg::OnIconView);
    connect(m_listView, &QToolButton::clicked, this, &CNewParameterDocDlg::OnListView);
    auto* viewButtons = new QHBoxLayout;
    viewButtons->addWidget(m_iconView);
    viewButtons->addWidget(m_listView);
    viewButtons->addStretch();
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(m_models, 1);
    layout->addLayout(viewButtons);
    return group;
}

QWidget* CNewParameterDocDlg::MakeVersionGroup() {
    auto* group = new QGroupBox(AppTexts::LoadQ(kVersionGroup), this);
    m_versionPages = new QStackedWidget(group);
    m_versions = new QListWidget(m_versionPages);
    m_versions->setObjectName(QStringLiteral("Versions"));
    m_versions->setSelectionMode(QAbstractItemView::SingleSelection);
    m_versions->setIconSize(QSize(16, 16));
    // The order of adding counts: this becomes page 0 and the field lists page 1, the indexes
    // SetFileNameMode switches between.
    m_versionPages->addWidget(m_versions);

    auto* fieldPage = new QWidget(m_versionPages);
    auto* fieldLayout = new QHBoxLayout(fieldPage);
    fieldLayout->setContentsMargins(0, 0, 0, 0);
    for (int field = 0; field < kFieldCount; ++field) {
        auto* list = new QTreeWidget(fieldPage);
        list->setObjectName(QStringLiteral("Field%1").arg(field));
        list->setColumnCount(1);
        list->setHeaderLabels({AppTexts::LoadQ(kFieldTitles[field])});
        list->header()->setDefaultAlignment(Qt::AlignLeft);
        // A heading wider than the column ("Lokalisierung") widens column and list to its text.
        const int columnWidth = std::max(kFieldColumnWidth, list->header()->sectionSizeHint(0));
        // With a heading that needs 110 pixels the column gets 110 instead of 85, and the list's
        // minimum width below adds the frame on both sides so that the column fits without
        // scrolling.
        list->setColumnWidth(0, columnWidth);
        list->setRootIsDecorated(false);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setMinimumWidth(columnWidth + 2 * list->frameWidth());
        list->installEventFilter(this);
        // Connected to the click and not to a selection change: code that selects rows, as
        // UpdateFileNameChoice does, must not start another update from within the running one.
        connect(list, &QTreeWidget::itemClicked, this, [this] { OnFieldClicked(); });
        auto* unselect = new QPushButton(AppTexts::LoadQ(kUnselect), fieldPage);
        unselect->setObjectName(QStringLiteral("Unselect%1").arg(field));
        connect(unselect, &QPushButton::clicked, this, [this, field] { OnUnselect(field); });
        auto* column = new QVBoxLayout;
        column->addWidget(list, 1);
        column->addWidget(unselect);
        fieldLayout->addLayout(column);
        // The position in m_fields is the field number, which also picks the title in kFieldTitles
        // and the getter in RefillFieldLists; the three orders have to agree.
        m_fields[static_cast<std::size_t>(field)] = list;
    }
    m_versionPages->addWidget(fieldPage);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(m_versionPages);
    return group;
}

IUserPrompt& CNewParameterDocDlg::Prompt() const { return m_prompt ? *m_prompt : CWinApp::Current()->GetPrompt(); }

CString CNewParameterDocDlg::WorkingDirectory() const {
    return m_settings ? m_settings->GetWorkingDirectory() : programcontext::WorkingDirectory();
}

int CNewParameterDocDlg::DoModal() { return Prompt().RunModal(*this) == QDialog::Accepted ? pvn::IDOK : pvn::IDCANCEL; }

// Fills the dialog at the first showing only, so hiding and showing it again keeps the user's
// choices. OnInitDialog sets the flag too, so a direct call before showing is not repeated here.
void CNewParameterDocDlg::showEvent(QShowEvent* event) {
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CNewParameterDocDlg::OnInitDialog() {
    m_initialised = true;
    SetFileNameMode(false);
    m_driveClass = 0;
    m_modelNumber = 0;
    m_language->clear();
    m_language->addItems({AppTexts::LoadQ(kAmericanEnglish), AppTexts::LoadQ(kEnglish)});
    // Sorted by the loaded texts, so the position of an entry depends on the program's language;
    // the preset below is therefore chosen by text and not by index.
    m_language->model()->sort(0);
    m_language->setCurrentText(AppTexts::LoadQ(kEnglish));
    m_language->setEnabled(false);
    OnListView();
    // Must come after the language is set, because FillModelList takes the first language code
    // from the box's current text.
    FillModelList();
    // The box is offered only if m_forceOnline is already true at this point, and starts unticked,
    // so the mode has to be chosen anew each time.
    m_forceOnlineBox->setVisible(m_forceOnline);
    m_forceOnlineBox->setChecked(false);
}

void CNewParameterDocDlg::FillModelList() {
    // Clearing a list with a selected row would otherwise run OnModelChanged while the rows and
    // m_definitionFiles do not match.
    const QSignalBlocker quiet(m_models);
    m_models->clear();
    m_versions->clear();
    m_versionLabels.clear();
    m_versionValues.clear();
    m_definitionFiles = m_settings ? m_settings->GetDriveIniFiles() : CStringArray();
    if (m_definitionFiles.empty()) return;
    m_catalog = std::make_unique<CDriveCatalog>(WorkingDirectory());
    m_catalog->SetDefinitionFiles(m_definitionFiles);
    // The first two letters of the language name serve as its code: "English" gives "En". The
    // fixed codes follow it, so tables with those labels are offered whatever the box shows.
    CStringArray codes{FromQString(m_language->currentText().left(2))};
    for (const wchar_t* code : kFixedLanguageCodes) codes.emplace_back(code);
    m_catalog->SetLanguageCodes(codes);
    // A failure is reported but does not stop the filling: every model still gets its row, and the
    // tables read before the failure remain available.
    if (!m_catalog->Read()) Prompt().Tell(m_catalog->GetLastError());
    auto addRow = [this](const CString& text) {
        auto* row = new QListWidgetItem(ToQString(text), m_models);
        row->setIcon(filesimages::DriveIcon(newdoc::ModelRowImage(text) == newdoc::kDCDrive));
    };
    for (const CString& file : m_definitionFiles) addRow(newdoc::ModelRowText(file));
    // The HVAC model has no definition file of its own: it uses MVR876's.
    addRow(drivefamilies::kHvacModel);
    // Appended only now, after the catalog has its list and the loop has made its rows, so that it
    // lines up with the extra row: with three definition files the added model is row 3 and finds
    // its file at index 3.
    m_definitionFiles.emplace_back(drivefamilies::kHvacDefinitionFile);
}

void CNewParameterDocDlg::OnModelChanged() {
    const int row = SelectedRow(m_models);
    // When the selection is cleared the row is -1, and the versions shown last stay as they are.
    if (row < 0 || static_cast<std::size_t>(row) >= m_definitionFiles.size()) return;
    ShowVersions(m_definitionFiles[static_cast<std::size_t>(row)]);
}

// Fetches the tables of the chosen model's file and decides by their labels which page is shown.
// Called for each newly selected model, it replaces whatever the previous one left behind.
void CNewParameterDocDlg::ShowVersions(const CString& definitionFile) {
    m_versions->clear();
    if (!m_catalog || !m_catalog->GetVersions(definitionFile, m_versionLabels, m_versionValues)) {
        // GetVersions returns before touching its outputs when it does not know the file, so the
        // previous model's entries have to be removed here.
        m_versionLabels.clear();
        m_versionValues.clear();
    }
    if (newdoc::IsFileNameMode(m_versionLabels)) {
        const QListWidgetItem* model = m_models->selectedItems().value(0);
        // Has to be set before StartParser, which builds the parser's folder from it; OnOK later
        // puts it in front of the chosen name.
        m_modelDirectory = parfilenames::ModelDirectory(definitionFile, model ? FromQString(model->text()) : CString());
        SetFileNameMode(true);
        StartParser(definitionFile);
        return;
    }
    SetFileNameMode(false);
    const bool hexadecimal = newdoc::ShowsHexVersions(definitionFile);
    for (std::size_t i = 0; i < m_versionLabels.size(); ++i) {
        // Row 0 is the default table and never gets the hexadecimal form; the later rows do if the
        // file calls for it. Rows are added in the order of m_versionValues, which OnOK indexes by
        // row.
        const CString text = newdoc::VersionRowText(m_versionLabels[i], hexadecimal && i > 0);
        new QListWidgetItem(filesimages::Icon("version"), ToQString(text), m_versions);
    }
    // Preselecting the first row lets the user confirm right after choosing a model.
    if (m_versions->count() > 0) m_versions->setCurrentRow(0);
}

// Switches the page and the state of OK. Entering file name mode disables OK until a complete name
// is chosen, and StartParser must follow to create the parser. Leaving it drops the parser, which
// is what marks version mode for UpdateFileNameChoice and OnOK.
void CNewParameterDocDlg::SetFileNameMode(bool fileNameMode) {
    m_versionPages->setCurrentIndex(fileNameMode ? 1 : 0);
    m_ok->setEnabled(!fileNameMode);
    if (!fileNameMode) {
        m_parser.reset();
        m_application = L"*";
    }
}

void CNewParameterDocDlg::StartParser(const CString&) {
    m_parser = std::make_unique<CFileNameParser>(WorkingDirectory() + L"/" + m_modelDirectory);
    const QListWidgetItem* model = m_models->selectedItems().value(0);
    const CString modelName = model ? FromQString(model->text()) : CString();
    m_application = parfilenames::ApplicationWord(modelName);
    // Emptied before the refill, because RefillFieldLists carries selected texts over and would
    // otherwise apply the previous model's choices to this one.
    for (QTreeWidget* list : m_fields) list->clear();
    if (m_parser->SetFilter(parfilenames::FirstFilter(modelName))) {
        RefillFieldLists();
        return;
    }
    // On failure the field lists stay empty and OK stays disabled; stored warnings are shown
    // first, then errors.
    if (CErrorStorage::IsWarning()) CWarningsReportedDlg::ReportStored(Prompt(), CWarningsReportedDlg::kWarningsMode);
    if (CErrorStorage::IsError()) CWarningsReportedDlg::ReportStored(Prompt(), CWarningsReportedDlg::kErrorsMode);
}

// Reloads each list with the values the parser reports under its current filter, keeping the
// selection where the value is still there. A selected value that has dropped out leaves its field
// unselected.
void CNewParameterDocDlg::RefillFieldLists() {
    using Getter = void (CFileNameParser::*)(CStringArray&) const;
    static constexpr Getter kGetters[] = {&CFileNameParser::GetVersions, &CFileNameParser::GetLocalizations,
                                          &CFileNameParser::GetControlModes, &CFileNameParser::GetMainsVoltages,
                                          &CFileNameParser::GetLanguageCodes};
    for (int field = 0; field < kFieldCount; ++field) {
        QTreeWidget* list = FieldList(field);
        // Read before the list is cleared, since clearing deletes the rows and the selection with
        // them.
        const CString remembered = SelectedFieldText(field);
        CStringArray values;
        (m_parser.get()->*kGetters[field])(values);
        const QSignalBlocker quiet(list);
        list->clear();
        for (const CString& value : values) {
            auto* row = new QTreeWidgetItem(list, {ToQString(value)});
            // Only the first matching row is selected, should the parser report the same value
            // twice.
            if (!remembered.IsEmpty() && value == remembered && list->selectedItems().isEmpty()) {
                list->setCurrentItem(row);
                row->setSelected(true);
            }
        }
    }
}

CString CNewParameterDocDlg::SelectedFieldText(int field) const {
    const QList<QTreeWidgetItem*> selected = FieldList(field)->selectedItems();
    return selected.isEmpty() ? CString() : FromQString(selected.first()->text(0));
}

// Turns the selected fields into a file name, filters the parser with it and refills the lists, so
// each choice narrows the others. OK follows the completeness of that name. Does nothing in
// version mode, where there is no parser.
void CNewParameterDocDlg::UpdateFileNameChoice(bool selectSingleRows) {
    if (!m_parser) return;
    if (selectSingleRows) {
        for (QTreeWidget* list : m_fields) {
            // A list with one row leaves nothing to decide, so that row counts as chosen. This
            // looks at the lists as they stood before the refill below: a list that shrinks to one
            // row now is only selected at the next click.
            if (list->topLevelItemCount() != 1) continue;
            list->setCurrentItem(list->topLevelItem(0));
            list->topLevelItem(0)->setSelected(true);
        }
    }
    parfilenames::FieldChoice choice;
    choice.version = SelectedFieldText(kVersionField);
    choice.localization = SelectedFieldText(kLocalizationField);
    choice.controlMode = SelectedFieldText(kControlModeField);
    choice.mainsVoltage = SelectedFieldText(kMainsVoltageField);
    choice.language = SelectedFieldText(kLanguageField);
    const CString name =
        parfilenames::BuildFileName(choice, m_application, AppTexts::Load(kSpeed), AppTexts::Load(kTorque));
    // Must precede the refill, whose values depend on the filter. The parser also keeps the name
    // for OnOK, which reads it back with GetFilter.
    m_parser->SetFilter(name);
    RefillFieldLists();
    m_ok->setEnabled(parfilenames::IsComplete(name));
}

void CNewParameterDocDlg::OnFieldClicked() { UpdateFileNameChoice(true); }

void CNewParameterDocDlg::OnUnselect(int field) {
    QTreeWidget* list = FieldList(field);
    for (QTreeWidgetItem* row : list->selectedItems()) row->setSelected(false);
    // The current row goes too, since the space key selects the current row and would bring the
    // removed choice back.
    list->setCurrentItem(nullptr);
    // Single rows are not selected here, or a field whose list has just one row could never be
    // unselected.
    UpdateFileNameChoice(false);
}

bool CNewParameterDocDlg::eventFilter(QObject* watched, QEvent* event) {
    // Space in a field list takes the choice as a click does, and is handled here.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        for (QTreeWidget* list : m_fields) {
            if (list != watched) continue;
            // Selected first because the update reads the selection, and moving with the keys can
            // leave the current row unselected.
            if (QTreeWidgetItem* current = list->currentItem()) current->setSelected(true);
            OnFieldClicked();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CNewParameterDocDlg::OnIconView() {
    m_models->setViewMode(QListView::IconMode);
    m_models->setIconSize(QSize(32, 32));
    m_models->setGridSize(QSize(84, 64));
    m_models->setWordWrap(true);
    m_iconView->setChecked(true);
    m_listView->setChecked(false);
}

void CNewParameterDocDlg::OnListView() {
    m_models->setViewMode(QListView::ListMode);
    m_models->setIconSize(QSize(16, 16));
    // An empty size removes the fixed grid that OnIconView set, so the rows return to their own
    // height.
    m_models->setGridSize(QSize());
    // One column, scrolled when it is longer than the list: no model alone in a column of its own.
    m_models->setFlow(QListView::TopToBottom);
    m_models->setWrapping(false);
    m_iconView->setChecked(false);
    m_listView->setChecked(true);
}

// Checks the choice for the mode in use, then stores the results and closes. In version mode a
// missing selection is answered with a message; in file name mode an incomplete choice just leaves
// the dialog open.
void CNewParameterDocDlg::OnOK() {
    const int modelRow = SelectedRow(m_models);
    const int versionRow = SelectedRow(m_versions);
    const bool versionMode = !m_parser;
    if (versionMode && (modelRow < 0 || versionRow < 0)) {
        Prompt().Tell(AppTexts::Load(kSelectDriveAndVersion));
        return;
    }
    if (modelRow < 0) return;
    CString file;
    if (versionMode) {
        if (versionRow < 0 || static_cast<std::size_t>(versionRow) >= m_versionValues.size()) return;
        file = m_versionValues[static_cast<std::size_t>(versionRow)];
    } else {
        const CString name = m_parser->GetFilter();
        if (!parfilenames::IsComplete(name)) return;
        // Joined without the working directory that StartParser put in front of the same folder,
        // and without adding a separator.
        file = m_modelDirectory + name;
    }
    // The results change only when the dialog closes with them.
    m_modelName = FromQString(m_models->item(modelRow)->text());
    m_driveClass = newdoc::DriveClassOf(m_modelName);
    m_modelNumber = newdoc::ModelNumberOf(m_modelName);
    m_parameterFileName = file;
    // Stays true only if the mode was offered and the box is ticked; it can be turned off here but
    // never on.
    m_forceOnline = m_forceOnline && m_forceOnlineBox->isChecked();
    accept();
}
