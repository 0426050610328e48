#include "CDeferredRelease.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <vector>

#include "UiThread.h"

namespace {

// A release asked for while a nested loop runs is tried again this much later.
constexpr int kRetryMs = 50;

struct State {
    std::vector<std::unique_ptr<void, void (*)(void*)>> retired;
    int holds = 0;
    int outermostLevel = 0;
    bool scheduled = false;
};

// Never destroyed: an object freed at the program's very end may retire others
// (a document its subset group), which must not meet a list being destroyed.
State& Current() {
    static State* const state = new State;
    return *state;
}

bool InOutermostLoop() {
    return QThread::currentThread()->loopLevel() <= Current().outermostLevel;
}

} // namespace

CDeferredRelease::Hold::Hold() {
    PVN_CHECK_UI_THREAD();
    ++Current().holds;
}

CDeferredRelease::Hold::~Hold() {
    State& state = Current();
    if (--state.holds == 0 && !state.retired.empty()) Schedule(0);
}

void CDeferredRelease::Retire(Owned object) {
    PVN_CHECK_UI_THREAD();
    if (!QCoreApplication::instance()) {
        object.reset();
        return;
    }
    Current().retired.push_back(std::move(object));
    Schedule(0);
}

void CDeferredRelease::Schedule(int delayMs) {
    State& state = Current();
    QCoreApplication* app = QCoreApplication::instance();
    if (state.scheduled || !app) return;
    state.scheduled = true;
    QTimer::singleShot(delayMs, app, [] {
        Current().scheduled = false;
        if (!ReleaseIfIdle() && !IsHeld()) Schedule(kRetryMs);
    });
}

void CDeferredRelease::ProcessEvents(QEventLoop::ProcessEventsFlags flags) {
    const Hold hold;
    QCoreApplication::processEvents(flags);
}

bool CDeferredRelease::ReleaseIfIdle() {
    PVN_CHECK_UI_THREAD();
    State& state = Current();
    while (!state.retired.empty()) {
        if (state.holds > 0 || !InOutermostLoop()) return false;
        // Freeing an object may retire others (a document its drive): those go in the next round.
        std::vector<Owned> going;
        going.swap(state.retired);
        const Hold freeing;
        going.clear();
    }
    return true;
}

void CDeferredRelease::ReleaseAll() {
    State& state = Current();
    while (!state.retired.empty()) {
        std::vector<Owned> going;
        going.swap(state.retired);
        going.clear();
    }
}

std::size_t CDeferredRelease::RetiredCount() { return Current().retired.size(); }

bool CDeferredRelease::IsHeld() { return Current().holds > 0; }

void CDeferredRelease::SetOutermostLoopLevel(int level) { Current().outermostLevel = level; }
