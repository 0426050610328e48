/*
 * Lets the user choose between the drive's memory and a parameter file, loads the choice into a
 * second parameter set and compares it with the document's. OnOK drives it: it releases the set of
 * an earlier attempt, calls ReadDriveMemory or ReadFile, then Compare, and accepts the dialog only
 * when both succeed; otherwise the dialog stays open for another try. m_comparedSet owns nothing:
 * it points into m_fileSet or m_builtDrive, so the three change together.
 */
#include "CCompareParametersDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppTexts.h"
#include "BrowserLazyTree.h"
#include "CBrowserUi.h"
#include "CBusSettings.h"
#include "CCommunicationFacade.h"
#include "CDriveBuilder.h"
#include "CDriveDoc.h"
#include "CDriveParameter.h"
#include "CNewParameterDocDlg.h"
#include "CParameterFileLoad.h"
#include "CParameterSet.h"
#include "CParameterTreeLock.h"
#include "CTarget.h"
#include "CTargetDirector.h"
#include "DialogHelp.h"
#include "FrameworkTexts.h"
#include "IUserPrompt.h"
#include "ProgramContext.h"
#include "QtText.h"

namespace {
using FrameworkTexts::kCancel;
using FrameworkTexts::kOK;
constexpr UINT kCompareCaption = 13100, kSelectTarget = 13101, kDriveMemoryText = 13102, kParameterFileText = 13103,
               kSelectFile = 13104, kBrowseFileText = 13105;

using programcontext::WorkingDirectory;
} // namespace

CCompareParametersDlg::CCompareParametersDlg(CDriveDoc* document, bool online, QWidget* parent, IUserPrompt* prompt)
    : QDialog(parent), m_document(document), m_online(online), m_prompt(prompt) {
    setObjectName(QStringLiteral("CompareParameters"));
    setWindowTitle(AppTexts::LoadQ(kCompareCaption));
    m_targetLabel = new QLabel(AppTexts::LoadQ(kSelectTarget), this);
    m_target = new QComboBox(this);
    m_target->setObjectName(QStringLiteral("Target"));
    // The list is sorted: "Drive Memory" comes first, "Parameter File" second.
    m_target->addItems({AppTexts::LoadQ(kParameterFileText), AppTexts::LoadQ(kDriveMemoryText)});
    // OnInitDialog, OnTargetChanged and OnOK use kDriveMemory and kParameterFile as row numbers in
    // this sorted list, so the texts, the sorting and the constants must stay in step.
    m_target->model()->sort(0);
    m_fileGroup = new QGroupBox(AppTexts::LoadQ(kSelectFile), this);
    m_path = new QLineEdit(m_fileGroup);
    m_path->setObjectName(QStringLiteral("FilePath"));
    m_path->setMinimumWidth(280);
    m_browse = new QPushButton(AppTexts::LoadQ(kBrowseFileText), m_fileGroup);
    m_browse->setObjectName(QStringLiteral("Browse"));
    auto* fileLayout = new QHBoxLayout(m_fileGroup);
    fileLayout->addWidget(m_path, 1);
    fileLayout->addWidget(m_browse);
    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    buttons->addButton(AppTexts::LoadQ(kOK), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(AppTexts::LoadQ(kCancel), QDialogButtonBox::RejectRole);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_targetLabel, 0, 0);
    grid->addWidget(m_target, 0, 1);
    grid->addWidget(m_fileGroup, 1, 0, 1, 2);
    grid->addWidget(buttons, 0, 2, 2, 1, Qt::AlignTop);
    grid->setColumnStretch(1, 1);

    // Connected only after the list is filled and sorted, so that filling it does not run
    // OnTargetChanged.
    connect(m_target, &QComboBox::currentIndexChanged, this, &CCompareParametersDlg::OnTargetChanged);
    connect(m_browse, &QPushButton::clicked, this, &CCompareParametersDlg::OnBrowse);
    // The accept role leads to OnOK and not straight to accept(), so a failed read or comparison
    // keeps the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &CCompareParametersDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    DialogHelp::AttachHelpKey(*this, kTemplateId);
}

CCompareParametersDlg::~CCompareParametersDlg() { ReleaseComparedSet(); }

IUserPrompt& CCompareParametersDlg::Prompt() const { return m_prompt ? *m_prompt : CBrowserUi::Current().Prompt(); }

int CCompareParametersDlg::DoModal() {
    return Prompt().RunModal(*this) == QDialog::Accepted ? pvn::IDOK : pvn::IDCANCEL;
}

// A dialog can be shown more than once; the flag keeps a later show from resetting the target the
// user chose.
void CCompareParametersDlg::showEvent(QShowEvent* event) {
    if (!m_initialised) OnInitDialog();
    QDialog::showEvent(event);
}

void CCompareParametersDlg::OnInitDialog() {
    m_initialised = true;
    // The combo box sends no signal when the index stays the same, so both branches set the file
    // controls themselves and the signal is held back.
    const QSignalBlocker quiet(m_target);
    if (m_online) {
        // Online, the document's values are the drive's: only a file is worth comparing.
        m_target->setCurrentIndex(kParameterFile);
        m_target->setEnabled(false);
        m_targetLabel->setEnabled(false);
        EnableFileControls(true);
    } else {
        m_target->setCurrentIndex(kDriveMemory);
        EnableFileControls(false);
    }
}

void CCompareParametersDlg::EnableFileControls(bool enable) {
    m_fileGroup->setEnabled(enable);
    m_path->setEnabled(enable);
    m_browse->setEnabled(enable);
}

void CCompareParametersDlg::OnTargetChanged(int index) { EnableFileControls(index != kDriveMemory); }

void CCompareParametersDlg::OnBrowse() {
    FileChoice choice;
    choice.defaultExtension = L".pvp";
    choice.filter = CParameterFileLoad::OpenFilter(AppTexts::Load(kFileFilter) + L"|" + AppTexts::Load(kBackupFilter));
    choice.title = AppTexts::Load(kBrowseTitle);
    const std::optional<CString> path = Prompt().ChooseFile(choice);
    m_path->setText(path ? ToQString(*path) : QString());
}

// The plain pointer is cleared before the objects it may point into are destroyed. Called before
// each new read and by the destructor.
void CCompareParametersDlg::ReleaseComparedSet() {
    m_comparedSet = nullptr;
    m_fileSet.reset();
    m_builtDrive.reset();
}

void CCompareParametersDlg::OnOK() {
    const CString path = FromQString(m_path->text());
    switch (m_target->currentIndex()) {
    case kDriveMemory:
        ReleaseComparedSet();
        if (!ReadDriveMemory() || !Compare()) return;
        break;
    case kParameterFile:
        ReleaseComparedSet();
        // A file that cannot be read is no comparison: the user is told and may choose another.
        if (!ReadFile(path) || !Compare()) return;
        break;
    default: break;
    }
    accept();
}

bool CCompareParametersDlg::ReadFile(const CString& path) {
    CString error;
    m_fileSet = CDriveParameter::LoadRestoredSet(path, error);
    // A set that came back together with an error text is dropped as well, so m_comparedSet is set
    // only after a load without errors.
    if (!error.IsEmpty() || !m_fileSet) {
        m_fileSet.reset();
        Prompt().Tell(error);
        return false;
    }
    m_comparedSet = m_fileSet.get();
    return true;
}

// Tries twice to build the drive: first from a bus scan with the current bus settings, then, if
// that fails, from the class, model number and name the user enters by hand. On success
// m_builtDrive owns the target; false means there is none, also when the user cancels the manual
// entry.
bool CCompareParametersDlg::BuildDriveOnTheBus() {
    CBusSettings settings = CCommunicationFacade::GetBusSettings();
    auto builder = std::make_unique<CDriveBuilder>(WorkingDirectory());
    // The director works on a plain pointer to the builder, so it has to go first: the order of
    // declaration sees to that on return, and the reset further down does so before the builder is
    // replaced.
    auto director = std::make_unique<CTargetDirector>(builder.get());
    CDriveDoc::ScanBus(director.get(), &settings, false);
    if (CDriveDoc::ConstructTarget(director.get())) {
        m_builtDrive.reset(builder->GetTarget());
        return true;
    }
    // The builder does not delete its target, so one left over from a failed construction is
    // deleted here; a null target does no harm.
    delete builder->GetTarget();
    Prompt().Tell(AppTexts::Load(kIdentificationFailed));
    CNewParameterDocDlg manual(nullptr, nullptr, &Prompt());
    manual.SetForceOnline(true);
    if (manual.DoModal() != pvn::IDOK) return false;
    director.reset();
    builder = std::make_unique<CDriveBuilder>(manual.GetDriveClass(), manual.GetModelNumber(), WorkingDirectory(),
                                              manual.GetModelName());
    director = std::make_unique<CTargetDirector>(builder.get());
    CDriveDoc::ScanBus(director.get(), nullptr, false);
    if (!CDriveDoc::ConstructTarget(director.get())) {
        delete builder->GetTarget();
        return false;
    }
    m_builtDrive.reset(builder->GetTarget());
    return true;
}

bool CCompareParametersDlg::ReadDriveMemory() {
    CParameterSet* root = nullptr;
    // The order of the tests matters: m_builtDrive may be used only once the build has succeeded.
    if (!BuildDriveOnTheBus() || !m_builtDrive->GetParameterSet(root) || !root) {
        m_builtDrive.reset();
        Prompt().Tell(AppTexts::Load(kDriveNotFound));
        return false;
    }
    bool uploaded = false;
    {
        // The inner block ends the wait cursor before any message is shown.
        auto wait = CBrowserUi::Current().WaitCursor();
        uploaded = root->DoUpload() != 0;
    }
    if (!uploaded) {
        // Values that were not read are no comparison: say so, and what went wrong.
        root->GetLastError(1);
        Prompt().Tell(AppTexts::Load(kUploadFailed));
        CBrowserUi::Current().ShowReportedErrors();
        // Released only now, because root comes from this drive and is still used above to fetch
        // the error.
        m_builtDrive.reset();
        return false;
    }
    m_comparedSet = root;
    return true;
}

bool CCompareParametersDlg::Compare() {
    // Cleared first, so that a refused comparison leaves no rows from an earlier attempt.
    m_rows.clear();
    CParameterSet* document = m_document ? m_document->GetParameterSet() : nullptr;
    if (document && m_comparedSet && document->GetName() != m_comparedSet->GetName()) {
        CString question = AppTexts::Load(kDifferentModels);
        question.Replace(L"REPLACE1", document->GetName());
        question.Replace(L"REPLACE2", m_comparedSet->GetName());
        if (Prompt().Ask(question, pvn::MB_YESNO | pvn::MB_ICONWARNING, pvn::IDNO) != pvn::IDYES) return false;
    }
    // Taken after the question, so the tree is not locked while the user makes up their mind.
    CParameterTreeLock::Guard lock;
    m_rows = comparison::CompareSets(
        document, m_comparedSet, [](CParameterSet* group) { return browser::EnsureGroupInitialized(group, true); },
        comparison::LoadedTexts());
    return true;
}
