#include "CParameterFileLoad.h"

#include <algorithm>
#include <memory>
#include <set>

#include "AppTexts.h"
#include "CBrowserUi.h"
#include "CDocument.h"
#include "CDocumentReaders.h"
#include "CDriveBuilder.h"
#include "CDriveParameter.h"
#include "CErrorStorage.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterSet.h"
#include "CParameterTreeLock.h"
#include "CRestoreParametersDlg.h"
#include "CTarget.h"
#include "CTargetDirector.h"
#include "ChangedValueDownload.h"
#include "DocumentTexts.h"
#include "DriveDocRules.h"
#include "IDriveStatusPanel.h"
#include "IDriveWindows.h"
#include "IMainFrame.h"
#include "IParameterDocument.h"
#include "IUserPrompt.h"
#include "ParameterFileChecks.h"
#include "ParameterSetIdentity.h"
#include "ProgramContext.h"

using namespace parfilechecks;

namespace {

// The open dialogs' filters after their own (13190-13199).
constexpr UINT kParameterFilesFilter = 13190;   // "Parameter Files (*.par)|*.par"
constexpr UINT kBothKindsFilter = 13191;        // "Parameter Documents (*.pvp;*.par)|*.pvp;*.par"

bool CheckLargeDriveBackup(CParameterSet* set) {
    auto* root = dynamic_cast<CParameterGroup*>(set);
    return root && root->CheckLargeDriveBackup() != 0;
}

// While a file goes into the drive of the document that holds the connection,
// the drive's status updates and the browsers' refresh threads keep off the bus
// and the tree. Resume puts them back as they were (the document may have gone
// offline meanwhile: then only the refresh threads).
class DriveWorkPause {
public:
    explicit DriveWorkPause(IParameterDocument& document) : m_document(document), m_readers(document.Document()) {
        if (document.IsConnectionBlocked()) return;
        auto wait = CBrowserUi::Current().WaitCursor();
        m_paused = true;
        const IDriveStatusPanel* panel = programcontext::StatusPanel();
        m_panelWasAttached = panel && document.IsOnline() && panel->GetTarget() == document.GetTarget();
        m_readers.StopStatusUpdates(document.GetTarget());
        m_readers.StopRefreshThreads();
    }
    void Resume() {
        if (!m_paused) return;
        m_paused = false;
        if (m_panelWasAttached && m_document.IsOnline()) m_readers.StartStatusUpdates(m_document.GetTarget());
        m_document.UpdateBrowserViews();
    }

private:
    IParameterDocument& m_document;
    CDocumentReaders m_readers;
    bool m_paused = false;
    bool m_panelWasAttached = false;
};

void EnterOffline(IParameterDocument& document) {
    document.SetOnline(false);
    document.UpdateBrowserViews();
}

// A file that gave no version line and no group: nothing at all.
bool HoldsNothing(CParameterSet& set) {
    auto* root = dynamic_cast<CParameterGroup*>(&set);
    return set.GetName().IsEmpty() && (!root || root->Children().empty());
}

bool DownloadWithBox(CTarget& drive, UINT text, bool (CTarget::*download)()) {
    auto box = CBrowserUi::Current().ShowWaitBox(AppTexts::Load(text));
    return (drive.*download)();
}

} // namespace

bool CParameterFileLoad::RefusedInLocalMode(CTarget* drive, IUserPrompt& prompt) {
    if (!drive || !drive->IsLocal()) return false;
    prompt.Tell(AppTexts::Load(drive->IsMVKOrMVR275Drive() ? kHandOffRefusal : kLocalRefusal));
    return true;
}

CString CParameterFileLoad::OpenFilter(const CString& filters) {
    return filters + L"|" + AppTexts::Load(kParameterFilesFilter) + L"|" + AppTexts::Load(kBothKindsFilter) + L"||";
}

// A drive whose status cannot be read may be running: it is asked about too.
// The question follows the drive while it is open (a Stop, F12): a drive seen
// standing is asked about as stopped. Where the state was not read, only a
// change of the state the status shows tells that it was read since.
bool CParameterFileLoad::AgreedToRestoreInto(CTarget& drive, IUserPrompt& prompt) {
    const bool read = drive.UpdateDriveStatus();
    const bool runningFirst = drive.IsRunning();
    if (read && !runningFirst) return true;
    const IUserPrompt::Question running{AppTexts::Load(DocumentText::kFullRestoreIntoRunningDrive),
                                        pvn::MB_YESNO | pvn::MB_ICONWARNING, pvn::IDNO};
    const IUserPrompt::Question unknown{AppTexts::Load(DocumentText::kFullRestoreIntoUnknownDrive),
                                        pvn::MB_YESNO | pvn::MB_ICONWARNING, pvn::IDNO};
    const IUserPrompt::Question stopped{AppTexts::Load(DocumentText::kFullRestoreIntoStoppedDrive),
                                        pvn::MB_YESNO | pvn::MB_ICONQUESTION, pvn::IDYES};
    bool known = read;
    IUserPrompt::Question asked;
    const int answer = prompt.AskFollowing(
        read ? running : unknown,
        [&] {
            const bool runs = drive.IsRunning();
            known = known || runs != runningFirst;
            return std::optional(!known ? unknown : runs ? running : stopped);
        },
        asked);
    return answer == pvn::IDYES;
}

std::optional<bool> CParameterFileLoad::DownloadChosenParts(CTarget& drive, bool runningAgreed) {
    IUserPrompt& prompt = CBrowserUi::Current().Prompt();
    CRestoreParametersDlg dialog(nullptr, &prompt);
    if (dialog.DoModal() != pvn::IDOK) return std::nullopt;
    // The user data are every parameter the user set: into a running drive only when the user says so.
    if (dialog.GetUserData() && !runningAgreed && !AgreedToRestoreInto(drive, prompt)) return std::nullopt;
    auto wait = CBrowserUi::Current().WaitCursor();
    bool result = true;
    if (dialog.GetIDRunResults())
        result = DownloadWithBox(drive, kDownloadingIDRunResults, &CTarget::DownloadIDRunResults) && result;
    if (dialog.GetUserData()) result = DownloadWithBox(drive, kDownloadingParameters, &CTarget::Download) && result;
    return result;
}

// The parameters of the two levels of a tree whose values a download writes.
std::vector<CParameter*> CParameterFileLoad::WrittenParameters(CParameterSet* set) {
    std::vector<CParameter*> parameters;
    auto* root = dynamic_cast<CParameterGroup*>(set);
    if (!root) return parameters;
    for (const auto& child : root->Children()) {
        auto* group = dynamic_cast<CParameterGroup*>(child.get());
        if (!group || group->IsNeverWritten()) continue;
        for (const auto& leaf : group->Children())
            if (auto* parameter = dynamic_cast<CParameter*>(leaf.get()); parameter && !parameter->IsComputedByDrive())
                parameters.push_back(parameter);
    }
    return parameters;
}

std::size_t CParameterFileLoad::ValuesToWrite(CParameterSet* set) {
    const std::vector<CParameter*> parameters = WrittenParameters(set);
    return static_cast<std::size_t>(std::count_if(parameters.begin(), parameters.end(),
                                                  [](CParameter* parameter) { return !parameter->IsDriveDependent(); }));
}

CString CParameterFileLoad::DownloadedText(std::size_t written, std::size_t ofDrive) {
    // A file may hold parameters the drive's tree does not list yet: never "30 of 27".
    CString text = AppTexts::LoadReplaced(kDownloadedCount, L"REPLACE_WRITTEN", CString::FormatC(L"%zu", written));
    text.Replace(L"REPLACE_TOTAL", CString::FormatC(L"%zu", std::max(written, ofDrive)));
    return text;
}

CString CParameterFileLoad::CutOffText(const CString& path, int cutLine) {
    CString text = AppTexts::LoadReplaced(kFileIncomplete, L"REPLACE_LINE", CString::FormatC(L"%d", cutLine));
    text.Replace(L"REPLACE", path);
    return text;
}

std::unique_ptr<CParameterSet> CParameterFileLoad::ReadApart(const CString& path, int& cutLine,
                                                             IUserPrompt& prompt, const CString& lead) {
    CString error;
    cutLine = 0;
    std::unique_ptr<CParameterSet> read = CDriveParameter::LoadRestoredSet(path, error, &cutLine);
    if (!error.IsEmpty()) {
        prompt.Tell(lead + error);
        return nullptr;
    }
    if (!read) return nullptr;
    if (HoldsNothing(*read)) {
        prompt.Tell(lead + (cutLine != 0 ? CutOffText(path, cutLine)
                                         : AppTexts::LoadReplaced(kFileEmpty, L"REPLACE", path)),
                    pvn::MB_ICONWARNING);
        return nullptr;
    }
    return read;
}

bool CParameterFileLoad::ConfirmPartialDownload(const CString& path, int cutLine, IUserPrompt& prompt) {
    const CString question = CutOffText(path, cutLine) + L"\n\n" + AppTexts::Load(kDownloadCompleteLinesQuestion);
    return prompt.Ask(question, pvn::MB_YESNO | pvn::MB_ICONWARNING, pvn::IDNO) == pvn::IDYES;
}

bool CParameterFileLoad::BuildFromFile(IParameterDocument& document, const ParameterSetIdentity& file) {
    IUserPrompt& prompt = CBrowserUi::Current().Prompt();
    CDriveBuilder builder(static_cast<WORD>(DriveDocRules::GetTypeFromText(file.name)),
                          static_cast<WORD>(DriveDocRules::GetNumberFromText(file.name)), programcontext::WorkingDirectory(), file.name);
    CTargetDirector director(&builder);
    if (IsLargeDriveName(file.name)) {
        CString lower = file.name;
        director.SetLargeDrive(lower.MakeLower(), file.osVersion);
    }
    if (!document.AttachTarget(&director, &builder)) {
        if (const CString reason = builder.GetErrorMessage(); !reason.IsEmpty()) prompt.Tell(reason);
        return false;
    }
    document.SetOnline(false);
    return true;
}

bool CParameterFileLoad::OpenDocument(IParameterDocument& document, const CString& path) {
    CBrowserUi& ui = CBrowserUi::Current();
    if (RefusedInLocalMode(document.GetTarget(), ui.Prompt())) return false;
    // The file is read once, apart from the drive, and checked: a file that is
    // refused leaves the document's tree as it was; one that passes becomes it.
    int cutLine = 0;
    std::unique_ptr<CParameterSet> read = ReadApart(path, cutLine, ui.Prompt());
    if (!read) return false;
    if (!document.GetTarget() && !BuildFromFile(document, ParameterSetIdentity::Of(read.get()))) return false;
    if (!document.IsOnline()) {
        if (!ReplaceTree(document, path, std::move(read))) return false;
        if (CParameterSet* root = document.GetParameterSet()) root->SetModified(true);
        document.UpdateBrowserViews();
        if (IMainFrame* frame = IMainFrame::Get()) frame->ShowStatusPanel(true);
        document.Document().SetPathName(path);
        if (cutLine != 0) ui.Prompt().Tell(CutOffText(path, cutLine), pvn::MB_ICONWARNING);
        return true;
    }
    return OpenOnline(document, path, std::move(read), cutLine);
}

bool CParameterFileLoad::ReplaceTree(IParameterDocument& document, const CString& path, std::unique_ptr<CParameterSet> read) {
    DriveWorkPause pause(document);
    if (document.LoadParameterFile(path, std::move(read))) return true;
    // The document keeps its set: its rows, its refresh and its status come back.
    pause.Resume();
    return false;
}

bool CParameterFileLoad::OpenOnline(IParameterDocument& document, const CString& path, std::unique_ptr<CParameterSet> read,
                                    int cutLine) {
    CBrowserUi& ui = CBrowserUi::Current();
    CTarget* drive = document.GetTarget();
    const bool large = drive->IsLargeDrive();
    const bool backup = IsBackupFile(path);
    if (large && backup && !CheckLargeDriveBackup(read.get())) {
        ui.ShowReportedErrors();
        EnterOffline(document);
        return true;
    }
    const ParameterSetIdentity browser = ParameterSetIdentity::Of(document.GetParameterSet());
    const ParameterSetIdentity file = ParameterSetIdentity::Of(read.get());
    if (!browser.SameFamily(file)) {
        ui.Prompt().Tell(AppTexts::Load(kFileFamilyDiffers));
        EnterOffline(document);
        return false;
    }
    if (browser.VersionsDiffer(file)) {
        const CString question =
            ParameterSetIdentity::Describe(AppTexts::Load(OpenVersionQuestionId(large)), file, browser);
        if (ui.Prompt().Ask(question, pvn::MB_YESNO | pvn::MB_ICONQUESTION, pvn::IDNO) != pvn::IDYES) {
            EnterOffline(document);
            return true;
        }
    }
    // Nothing would be written: say so rather than report a download.
    if (ValuesToWrite(read.get()) == 0 && !(large && backup)) {
        ui.Prompt().Tell(AppTexts::LoadReplaced(kNoValuesForDrive, L"REPLACE", path), pvn::MB_ICONWARNING);
        return false;
    }
    if (cutLine != 0 && !ConfirmPartialDownload(path, cutLine, ui.Prompt())) return false;
    // A file that covers part of the drive is normal: the result says how much,
    // and names the drive's parameters the file has no line for. Its values
    // past the drive's limits are named before anything is written.
    const DriveSide driveSide = DriveSideOf(document.GetParameterSet(), read.get());
    if (!AgreedToWriteTheRest(driveSide, ui.Prompt())) return false;
    // The drive's tree goes (and with it the monitor window), and the drive is
    // identified anew afterwards: a trace no file holds is asked about first,
    // and Cancel keeps everything as it is.
    if (!IDriveWindows::Get().KeepTracesBeforeReidentifying(document)) return false;
    if (!ReplaceTree(document, path, std::move(read))) return false;
    CParameterSet* root = document.GetParameterSet();
    if (!(large && backup)) {
        if (root) DownloadFileValues(*root, driveSide);
    } else if (const std::optional<bool> parts = DownloadChosenParts(*drive); !parts) {
        // The user cancelled: nothing was written.
    } else if (*parts) {
        // The parts of a large drive's backup are the user's choice: no count of parameters.
        ui.Prompt().Tell(AppTexts::Load(kDownloaded), pvn::MB_ICONINFORMATION);
    } else {
        const CString errors = root ? root->GetLastError(0) : CString();
        if (!errors.IsEmpty()) {
            ui.Prompt().Tell(AppTexts::Load(kDownloadFinishedWithErrors) + L"\n");
            CErrorStorage::AddError(errors);
        }
        ui.ShowReportedErrors();
    }
    ui.PostReidentify();
    return true;
}

namespace {

// Where a parameter stands in its tree, the same in the drive's tree and in a
// file's: its group's index and its own.
CString PlaceOf(CParameter& parameter) {
    const CParameterSet* group = parameter.GetParent();
    return (group ? group->GetIndex() : CString()) + L"/" + parameter.GetIndex();
}

}   // namespace

CParameterFileLoad::DriveSide CParameterFileLoad::DriveSideOf(CParameterSet* driveSet, CParameterSet* fileSet) {
    // A lacking value's text may read its reference's group from the drive,
    // while the browser's refresh reads the same tree on its own thread.
    const CParameterTreeLock::Guard lock;
    DriveSide side;
    std::map<CString, CParameter*> inFile;
    for (CParameter* parameter : WrittenParameters(fileSet)) inFile.emplace(PlaceOf(*parameter), parameter);
    for (CParameter* parameter : WrittenParameters(driveSet)) {
        const CString place = PlaceOf(*parameter);
        side.order.emplace(place, side.order.size());
        side.limits.emplace(place, changedvalues::LimitsOf(*parameter));
        const auto found = inFile.find(place);
        if (found == inFile.end()) {
            side.lacking.push_back({place, changedvalues::LineOf(kFileLacksValue, *parameter)});
        } else if (!found->second->IsDriveDependent()) {
            if (std::optional<CString> refusal = PastDriveLimits(*parameter, *found->second))
                side.pastLimits.push_back({place, std::move(*refusal)});
        }
    }
    return side;
}

bool CParameterFileLoad::AgreedToWriteTheRest(const DriveSide& drive, IUserPrompt& prompt) {
    if (drive.pastLimits.empty()) return true;
    // The box fits the screen: the first values named, the others counted
    // (the report after a download names each one).
    constexpr std::size_t kNamed = 10;
    CString named;
    for (std::size_t i = 0; i < drive.pastLimits.size() && i < kNamed; ++i)
        named += (i == 0 ? L"" : L"\n\n") + drive.pastLimits[i].second;
    if (drive.pastLimits.size() > kNamed)
        named += L"\n\n" + AppTexts::LoadReplaced(kPastLimitsMore, L"REPLACE",
                                                  CString::FormatC(L"%zu", drive.pastLimits.size() - kNamed));
    return prompt.Ask(AppTexts::LoadReplaced(kPastLimitsQuestion, L"REPLACE", named),
                      pvn::MB_YESNO | pvn::MB_ICONWARNING, pvn::IDNO) == pvn::IDYES;
}

// The file's values are the user's to write: each one the file holds for the
// drive is marked changed and goes through the download of changed values, so
// that the count is of values the drive holds afterwards (written, or read back
// after a write whose answer was lost). What the file holds no value for (its
// not-read mark, "DD") is never written, nor is a value past the drive's
// limits. The lines name, one each in the drive's order, what did not go as
// the file asked: the values not written with the reason, those past the
// drive's limits and those the file holds none for, and the drive's
// parameters the file has no line for.
CParameterFileLoad::FileDownload CParameterFileLoad::WriteFileValues(CParameterSet& root, const DriveSide& drive) {
    CBrowserUi& ui = CBrowserUi::Current();
    const changedvalues::DriveLimits driveLimits =
        [&drive](CParameter& parameter) -> std::optional<changedvalues::QuotedLimits> {
        const auto found = drive.limits.find(PlaceOf(parameter));
        return found == drive.limits.end() ? std::nullopt : std::optional(found->second);
    };
    std::set<CString> heldBack;
    for (const auto& [place, refusal] : drive.pastLimits) heldBack.insert(place);
    std::vector<std::pair<CString, CString>> lines = drive.lacking;
    const std::vector<CParameter*> fromFile = WrittenParameters(&root);
    {
        const CParameterTreeLock::Guard lock;
        for (CParameter* parameter : fromFile) {
            const CString place = PlaceOf(*parameter);
            if (parameter->IsDriveDependent())
                lines.emplace_back(place, changedvalues::LineOf(kFileHoldsNoValue, *parameter));
            else if (heldBack.contains(place))
                lines.emplace_back(
                    place, changedvalues::RefusedLine(*parameter, AppTexts::Load(kPastLimitsReason), driveLimits));
            else parameter->SetModified(1);
        }
    }
    changedvalues::Outcome outcome;
    {
        auto wait = ui.WaitCursor();
        auto box = ui.ShowWaitBox(AppTexts::Load(kDownloadingParameters));
        outcome = changedvalues::Download(root, driveLimits);
    }
    // Each line at its parameter's place in the drive's tree; one the drive's tree
    // does not list yet after those.
    for (std::size_t i = 0; i < outcome.notWritten.size(); ++i)
        if (!outcome.lines[i].IsEmpty()) lines.emplace_back(PlaceOf(*outcome.notWritten[i]), outcome.lines[i]);
    const auto position = [&drive](const CString& place) {
        const auto found = drive.order.find(place);
        return found == drive.order.end() ? drive.order.size() : found->second;
    };
    std::stable_sort(lines.begin(), lines.end(),
                     [&position](const auto& a, const auto& b) { return position(a.first) < position(b.first); });
    FileDownload result;
    result.written = outcome.written;
    result.everySentTaken = outcome.notWritten.empty() && outcome.failure.IsEmpty();
    result.whole = lines.empty() && outcome.failure.IsEmpty() && outcome.notReached == 0;
    if (!outcome.failure.IsEmpty()) result.lines.push_back(outcome.failure);
    for (auto& line : lines) result.lines.push_back(std::move(line.second));
    if (const CString rest = changedvalues::RestLine(outcome); !rest.IsEmpty()) result.lines.push_back(rest);
    return result;
}

// The box counts what the drive holds; the report that follows names what did not go as the file asked.
void CParameterFileLoad::DownloadFileValues(CParameterSet& root, const DriveSide& drive) {
    CBrowserUi& ui = CBrowserUi::Current();
    const FileDownload download = WriteFileValues(root, drive);
    ui.Prompt().Tell(DownloadedText(download.written, drive.order.size()),
                     download.whole ? pvn::MB_ICONINFORMATION : pvn::MB_ICONWARNING);
    for (const CString& line : download.lines) CErrorStorage::AddError(line);
    ui.ShowReportedErrors();
}
