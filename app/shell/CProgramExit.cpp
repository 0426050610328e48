/*
 * Leaves the open drive documents in two steps, for the end of the program or for a
 * re-identification, which differ only in their texts. Ask puts the questions and notes the
 * answers in each document's entry; CarryOut, called after it, saves the traces, hands the drives
 * over and stops the monitors. False from either means that the user stays or a step failed, and
 * the caller must not go on. Documents are held through watches and looked up again after each
 * question, since one may close while a box is open.
 */
#include "CProgramExit.h"

#include "AppTexts.h"
#include "CMonitorController.h"
#include "CTarget.h"
#include "IUserPrompt.h"
#include "ShellTexts.h"

namespace {

// The document's drive while the document is open and online with it.
CTarget* OnlineDrive(const CDriveDoc::OpenWatch& watch) {
    // Looked up at each use; null covers a closed document as well as one that is offline.
    CDriveDoc* document = watch.Get();
    return document && document->IsOnline() ? document->GetTarget() : nullptr;
}

}   // namespace

// The values are matched by position, so Exit and Reidentify have to list them in the same order:
// the four drive questions, the two trace questions, then the question about a drive still
// running.
CProgramExit::Texts CProgramExit::Exit() {
    return {{ShellText::kCloseInLocalMode, ShellText::kCloseInHandOffMode, ShellText::kExitRunningInLocalMode,
             ShellText::kExitRunningInHandOffMode},
            ShellText::kUnsavedTraceAtExit,
            ShellText::kStoppedTraceAtExit,
            ShellText::kRunningInLocalAtExit};
}

CProgramExit::Texts CProgramExit::Reidentify() {
    return {{ShellText::kReidentifyInLocalMode, ShellText::kReidentifyInHandOffMode,
             ShellText::kReidentifyRunningInLocalMode, ShellText::kReidentifyRunningInHandOffMode},
            ShellText::kUnsavedTraceAtReidentify,
            ShellText::kStoppedTraceAtReidentify,
            ShellText::kRunningInLocalAtReidentify};
}

CProgramExit::CProgramExit(IUserPrompt& prompt, const std::vector<CDriveDoc*>& documents, MonitorOf monitorOf,
                           Texts texts)
    : m_prompt(prompt), m_monitorOf(std::move(monitorOf)), m_texts(texts) {
    for (CDriveDoc* document : documents) m_documents.push_back(Document{CDriveDoc::OpenWatch(*document)});
}

// Every drive question comes before the first trace question: with documents A and B, drive A,
// drive B, trace A, trace B. The first refusal ends the round.
bool CProgramExit::Ask() {
    for (Document& document : m_documents)
        if (!AskAboutDrive(document)) return false;
    return AskAboutTraces();
}

bool CProgramExit::AskAboutTraces() {
    for (Document& document : m_documents)
        if (!AskAboutTrace(document)) return false;
    return true;
}

bool CProgramExit::AskAboutDrive(Document& document) {
    CTarget* drive = OnlineDrive(document.watch);
    // A drive that is offline or not in local control needs no question, and its entry keeps
    // handOver unset.
    if (!drive || !drive->IsLocal()) return true;
    const LeaveLocalQuestion::Answer answer = LeaveLocalQuestion::Ask(m_prompt, *drive, m_texts.drive);
    if (answer == LeaveLocalQuestion::Answer::Stay) return false;
    document.handOver = true;
    document.stopFirst = answer == LeaveLocalQuestion::Answer::StopFirst;
    return true;
}

bool CProgramExit::AskAboutTrace(Document& document) {
    CDriveDoc* drive = document.watch.Get();
    CMonitorController* monitor = drive ? m_monitorOf(*drive) : nullptr;
    if (!monitor) return true;
    // A running recording decides the wording, even when the monitor holds an unsaved trace as
    // well.
    const bool recording = monitor->IsMonitoring();
    if (!recording && !monitor->HoldsUnsavedTrace()) return true;
    const UINT question = recording ? m_texts.traceRecording : m_texts.traceStopped;
    const int answer = m_prompt.Ask(AppTexts::LoadReplaced(question, L"REPLACE", drive->GetTitle()),
                                    pvn::MB_YESNOCANCEL | pvn::MB_ICONWARNING);
    if (answer == pvn::IDCANCEL) return false;
    // No goes on without saving; only Yes leads to the choice of a file.
    if (answer != pvn::IDYES) return true;
    // The file is chosen now; no file chosen keeps the program, with the trace.
    drive = document.watch.Get();
    // The box may have been open for long, so the monitor found before it is not used again.
    monitor = drive ? m_monitorOf(*drive) : nullptr;
    if (!monitor) return true;
    if (!monitor->ChooseTraceFile()) return false;
    document.saveTrace = true;
    return true;
}

bool CProgramExit::SaveChosenTraces() {
    for (Document& document : m_documents) {
        // Entries without a chosen file, and documents closed since, are skipped and do not count
        // as failures.
        CDriveDoc* drive = document.saveTrace ? document.watch.Get() : nullptr;
        CMonitorController* monitor = drive ? m_monitorOf(*drive) : nullptr;
        // A trace that could not be written keeps the program, its drives as they are.
        if (monitor && !monitor->SaveTrace()) return false;
    }
    return true;
}

// The drive may stop while the question is open (its Stop, F12): the box then
// says so, and its OK goes on.
bool CProgramExit::AgreedToLeaveRunning(CTarget& drive, const CString& title) {
    const IUserPrompt::Question running{AppTexts::LoadReplaced(m_texts.stillRunning, L"REPLACE", title),
                                        pvn::MB_YESNO | pvn::MB_ICONWARNING, pvn::IDNO};
    const IUserPrompt::Question stopped{AppTexts::Load(kDriveStopped), pvn::MB_OK | pvn::MB_ICONINFORMATION, 0};
    IUserPrompt::Question asked;
    // The answer alone is not enough: asked tells which of the two boxes it belongs to. OK on the
    // stopped box is not IDYES but still means going on, while the running box needs a Yes and has
    // No as its default.
    const int answer = m_prompt.AskFollowing(
        running, [&] { return std::optional(drive.IsRunning() ? running : stopped); }, asked);
    return asked == stopped || answer == pvn::IDYES;
}

bool CProgramExit::CarryOut() {
    // Comes first, so that a failed save leaves before any drive is stopped or switched.
    if (!SaveChosenTraces()) return false;
    for (Document& document : m_documents) {
        CTarget* drive = document.handOver ? OnlineDrive(document.watch) : nullptr;
        // Checked afresh, as the drive may have left local control since its question.
        if (!drive || !drive->IsLocal()) continue;
        if (document.stopFirst) LeaveLocalQuestion::StopDrive(*drive);
        // The drive is asked to leave local control now, while the program can still say what came of it.
        drive->SetRemoteMode();
        // The status has to be read again before the next test, which would otherwise judge the
        // drive by its state before the switch. A drive that stays local but stands still raises
        // no question.
        drive->UpdateDriveStatus();
        if (drive->IsLocal() && drive->IsRunning() && !AgreedToLeaveRunning(*drive, document.watch.Get()->GetTitle()))
            return false;
    }
    // Covers every online document, not just those handed over, and starts only when no drive
    // keeps the program.
    for (Document& document : m_documents)
        if (CTarget* drive = OnlineDrive(document.watch))
            for (int slot = 0; slot < drive->GetMaxMonitorCount(); ++slot) drive->StopMonitor(slot);
    return true;
}
