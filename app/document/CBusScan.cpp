#include "CBusScan.h"

#include <QApplication>
#include <QWidget>
#include <memory>

#include "CAppSettings.h"
#include "CCommunicationFacade.h"
#include "CProgressDlg.h"
#include "CTargetDirector.h"
#include "CWorkerThread.h"
#include "DocumentTexts.h"
#include "IRunningProgram.h"
#include "IUserPrompt.h"
#include "UiThread.h"

namespace {
// The nodes past the last one that the bar's range adds.
constexpr int kRangeBeyondLastNode = 5;
constexpr std::chrono::milliseconds kCancelPoll{20};
} // namespace

std::vector<CBusScan::Phase> CBusScan::Phases(CAppSettings& settings, const CBusSettings* given) {
    std::vector<Phase> phases;
    if (given) phases.push_back({PhaseKind::Given, *given});
    if (settings.GetAutoMode() != 0) {
        phases.push_back({PhaseKind::Primary, settings.GetPrimaryBusSettings()});
        phases.push_back({PhaseKind::Secondary, settings.GetSecondaryBusSettings()});
    } else {
        phases.push_back({PhaseKind::User, settings.GetUserBusSettings()});
    }
    return phases;
}

UINT CBusScan::Caption(PhaseKind kind) {
    switch (kind) {
    case PhaseKind::Given: return DocumentText::kScanGiven;
    case PhaseKind::Primary: return DocumentText::kScanPrimary;
    case PhaseKind::Secondary: return DocumentText::kScanSecondary;
    case PhaseKind::User: break;
    }
    return DocumentText::kScanUser;
}

DWORD CBusScan::WaitSliceMs(const Phase& phase) {
    if (phase.kind == PhaseKind::Primary || phase.kind == PhaseKind::Secondary) return kAutomaticSliceMs;
    return phase.settings.GetTimeOut();
}

CBusScan::PhaseResult CBusScan::RunPhase(CTargetDirector& director, const Phase& phase) {
    director.SetSettings(&phase.settings);
    CProgressDlg progress(Caption(phase.kind));
    progress.setObjectName("ScanProgress");
    progress.SetRange(phase.settings.GetFirstNode(), phase.settings.GetLastNode() + kRangeBeyondLastNode);
    progress.SetStep(1);
    // The scan runs for a document (or for the one it makes): nothing may close
    // under it while the box lets events through.
    progress.Create(nullptr, true);

    const CCommunicationFacade::ScanBusWindow window;
    CWorkerThread worker([&director] { return director.ScanBus(); });
    const auto cancel = [&] {
        CCommunicationFacade::CancelScanBus();
        worker.Join();
        progress.DestroyWindow();
        return PhaseResult::Cancelled;
    };
    // One step per slice; within a slice Cancel is looked at every few
    // milliseconds, so a scan ends at most one request after it was pressed. The
    // main window closed meanwhile (the program ends) cancels it too: nothing
    // found would be opened, and the phases left could take many time-outs.
    const auto cancelled = [&progress] {
        return progress.CheckCancelButton() || IRunningProgram::Get().IsMainWindowClosed();
    };
    const auto slice = std::chrono::milliseconds(std::max<DWORD>(1, WaitSliceMs(phase)));
    for (bool ended = false; !ended;) {
        progress.BringToTop();
        if (cancelled()) return cancel();
        progress.StepIt();
        for (auto waited = std::chrono::milliseconds(0); waited < slice && !ended; waited += kCancelPoll) {
            ended = worker.WaitFor(std::min(kCancelPoll, slice - waited));
            if (!ended && cancelled()) return cancel();
        }
    }
    worker.Join();
    progress.DestroyWindow();
    return worker.Result() ? PhaseResult::Found : PhaseResult::NotFound;
}

bool CBusScan::Run(CTargetDirector& director, const std::vector<Phase>& phases, bool silent, IUserPrompt& prompt) {
    PVN_CHECK_UI_THREAD();
    if (silent) return RunSilent(director, phases);
    bool found = false;
    for (const Phase& phase : phases) {
        const PhaseResult result = RunPhase(director, phase);
        if (result == PhaseResult::Cancelled) return false;
        found = result == PhaseResult::Found;
        if (found) return true;
        if (phase.kind == PhaseKind::User)
            if (QWidget* window = IRunningProgram::Get().GetMainWindow()) window->repaint();
    }
    const CString error = director.GetErrorMessage();
    prompt.Tell(error);
    return found;
}

bool CBusScan::RunSilent(CTargetDirector& director, const std::vector<Phase>& phases, const std::atomic<bool>* stop) {
    bool found = false;
    for (const Phase& phase : phases) {
        if (stop && stop->load()) return false;
        director.SetSettings(&phase.settings);
        found = director.ScanBus();
        if (found) return true;
    }
    return found;
}
