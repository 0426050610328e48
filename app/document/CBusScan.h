#pragma once
// The bus scan that finds the drive for a document: up to three phases, each a
// set of bus settings tried with the director's ScanBus. The settings the caller
// passes come first; then, in automatic mode, the primary and, when that finds
// nothing, the secondary settings, otherwise the user's settings.
//
// On the user-interface thread each phase runs on a worker thread behind a
// progress box (its caption names the phase; one step per wait slice) whose
// Cancel cancels the scan. A scan window of the communication library is open
// from before the worker starts until it has been joined, so a Cancel pressed
// before the worker reaches the scan still ends it. The silent form runs the
// phases on the calling thread without any window, for the reconnect worker.
#include <atomic>
#include <vector>

#include "CBusSettings.h"
#include "CString.h"
#include "WinTypes.h"

class CAppSettings;
class CTargetDirector;
class IUserPrompt;
class QWidget;

class CBusScan {
public:
    enum class PhaseKind { Given, Primary, Secondary, User };
    struct Phase {
        PhaseKind kind = PhaseKind::Given;
        CBusSettings settings;   // a copy: the store replaces its own object at each read
    };
    static constexpr DWORD kAutomaticSliceMs = 400;

    // The phases in order, with copies of their settings read now.
    static std::vector<Phase> Phases(CAppSettings& settings, const CBusSettings* given);
    static UINT Caption(PhaseKind kind);
    // How long one wait for the worker lasts: 0.4 s for the automatic settings,
    // the settings' own time-out otherwise.
    static DWORD WaitSliceMs(const Phase& phase);

    // User-interface thread. Not silent: each phase behind its progress box; after
    // the last phase found nothing, the director's error text. Cancel ends the
    // whole scan with false and no message. Silent: no window, no message.
    static bool Run(CTargetDirector& director, const std::vector<Phase>& phases, bool silent, IUserPrompt& prompt);
    // Any thread, no window: the phases until one finds a drive or the stop flag
    // is set. The result of the last phase run.
    static bool RunSilent(CTargetDirector& director, const std::vector<Phase>& phases,
                          const std::atomic<bool>* stop = nullptr);

private:
    enum class PhaseResult { Found, NotFound, Cancelled };
    static PhaseResult RunPhase(CTargetDirector& director, const Phase& phase);
};
