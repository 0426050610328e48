/*
 * Steps through a programme of 8 or 16 states whose triggers, targets and delays are parameters of
 * the store. Attach must come first: it picks the layout from the parameters present and builds a
 * table of keys, not values, so later changes to the settings take effect at once. Advance is then
 * called with the current time in milliseconds, and Written after a parameter write has been
 * stored. Both end by showing status and active state in the store, unless there is no programme.
 */
#include "CSequenceProgrammeModel.h"

namespace {
using Key = CSequenceProgrammeModel::Key;
constexpr Key kEnable{84, 1};
constexpr Key kStart{84, 2};
constexpr Key kPause{84, 3};
constexpr Key kReset{84, 4};
constexpr Key kForce{84, 5};
constexpr Key kStatus{1, 67};
constexpr Key kActiveState{1, 68};
constexpr Key kSixteenStates{84, 98};
constexpr Key kExtendedLayout{85, 10};
constexpr int kStarted = 11;
constexpr int kStartInvertedFrom = 6;   // DI1(INV) in the start selection
constexpr int kPausedValue = 6;
constexpr int kPauseInvertedFrom = 7;   // DI1(INV) in the pause selection
constexpr int kResetPulse = 6;
constexpr WORD kTimer = 19;
constexpr WORD kChangeDelay = 23;
constexpr int kInputs = 5;

// The first field of a state: 84.20 for state 1 ... 84.90 for state 8, 85.20 for
// state 9 ... 85.90 for state 16.
Key FirstField(int state) {
    return state <= 8 ? Key{84, static_cast<BYTE>(10 * (state + 1))} : Key{85, static_cast<BYTE>(10 * (state - 7))};
}

Key Field(int state, int offset) {
    const Key first = FirstField(state);
    return {first.first, static_cast<BYTE>(first.second + offset)};
}
} // namespace

void CSequenceProgrammeModel::Attach(const CSAPParameterStore& store) {
    m_states.clear();
    m_active = 0;
    // Without these two parameters the state table stays empty, and that makes Advance and Written
    // return at once.
    if (!store.Find(kStart.first, kStart.second) || !store.Find(kActiveState.first, kActiveState.second)) return;
    const bool sixteen = store.Find(kSixteenStates.first, kSixteenStates.second) != nullptr;
    const bool extended = sixteen && store.Find(kExtendedLayout.first, kExtendedLayout.second) != nullptr;
    BuildStates(sixteen ? 16 : 8, sixteen && !extended, extended);
}

// Builds each state's transitions in the order in which they are tried. The first leads to the
// following state, or from the last back to 1; the others read their target from a parameter.
// State 1 has its delay in 84.24, its first trigger in 84.25 and a second trigger and target in
// 84.26 and 84.27.
void CSequenceProgrammeModel::BuildStates(int count, bool basic16, bool extended) {
    m_states.resize(static_cast<std::size_t>(count));
    for (int s = 1; s <= count; ++s) {
        State& state = m_states[static_cast<std::size_t>(s - 1)];
        state.delay = Field(s, 4);
        Key next = Field(s, 5);
        // State 8 is where the layouts differ: 84.95 leads back to state 1 with 8 states, while
        // with 16 another parameter leads on to state 9. The extended layout keeps 84.95 as an
        // additional way back to 1.
        if (s == 8) next = extended ? kExtendedLayout : basic16 ? kSixteenStates : Key{84, 95};
        state.transitions.push_back({next, std::nullopt, s == count ? 1 : s + 1});
        state.transitions.push_back({Field(s, 6), Field(s, 7), 0});
        if (!extended) continue;
        state.transitions.push_back({Field(s, 8), Field(s, 9), 0});
        if (s == 8) state.transitions.push_back({Key{84, 95}, std::nullopt, 1});
        if (s == 9 || s == 10) {
            const BYTE first = s == 9 ? 12 : 16;
            state.transitions.push_back({Key{85, first}, Key{85, static_cast<BYTE>(first + 1)}, 0});
            state.transitions.push_back({Key{85, static_cast<BYTE>(first + 2)}, Key{85, static_cast<BYTE>(first + 3)}, 0});
        }
    }
}

std::optional<WORD> CSequenceProgrammeModel::Value(const CSAPParameterStore& store, Key key) {
    const CSAPParameterStore::Parameter* parameter = store.Find(key.first, key.second);
    return parameter ? std::optional<WORD>(parameter->value) : std::nullopt;
}

// DI1 to DI3 are the hexadecimal digits of 1.18, DI4 and DI5 those of 1.19.
bool CSequenceProgrammeModel::Input(const CSAPParameterStore& store, int input) {
    const Key word = input <= 3 ? Key{1, 18} : Key{1, 19};
    // The first input of each word is its highest digit of three: DI1 is on with 0x0100 in 1.18,
    // DI3 with 0x0001, and DI4 with 0x0100 in 1.19.
    const int digit = 2 - (input - 1) % 3;
    return ((Value(store, word).value_or(0) >> (4 * digit)) & 0xF) != 0;
}

// A selection of start or pause: its active value, an input that is on, or (from
// firstInverted on) an input that is off.
bool CSequenceProgrammeModel::Selected(const CSAPParameterStore& store, Key key, int activeValue, int firstInverted) {
    const int value = Value(store, key).value_or(0);
    if (value == activeValue) return true;
    if (value >= 1 && value <= kInputs) return Input(store, value);
    // For the pause selection 7 to 11 mean DI1 to DI5 off, so 8 holds while DI2 is off.
    if (value >= firstInverted && value < firstInverted + kInputs) return !Input(store, value - firstInverted + 1);
    return false;
}

// Conditions 1 to 5 ask for an input that is on, 6 to 10 for one that is off; a number not handled
// here never holds.
bool CSequenceProgrammeModel::Holds(const CSAPParameterStore& store, WORD condition, bool delayPassed) {
    if (condition >= 1 && condition <= kInputs) return Input(store, condition);
    if (condition > kInputs && condition <= 2 * kInputs) return !Input(store, condition - kInputs);
    if (condition == kTimer || condition == kChangeDelay) return delayPassed;
    return false;
}

int CSequenceProgrammeModel::TargetOf(const CSAPParameterStore& store, const Transition& transition) {
    if (!transition.target) return transition.fixedState;
    return Value(store, *transition.target).value_or(0);
}

void CSequenceProgrammeModel::Enter(int state, std::uint64_t now) {
    m_active = state;
    m_enteredAt = now;
}

void CSequenceProgrammeModel::TakeTransition(const CSAPParameterStore& store, std::uint64_t now) {
    const State& state = m_states[static_cast<std::size_t>(m_active - 1)];
    const std::uint64_t delayMs = std::uint64_t{Value(store, state.delay).value_or(0)} * 100;
    // The delay counts in tenths of a second, 15 being 1500 ms, and holds back every transition,
    // those on inputs too. The times are unsigned, so now must not lie before the moment of entry.
    if (now - m_enteredAt < delayMs) return;
    for (const Transition& transition : state.transitions) {
        const WORD condition = Value(store, transition.trigger).value_or(0);
        if (condition == 0 || !Holds(store, condition, true)) continue;
        const int target = TargetOf(store, transition);
        if (target < 1 || target > StateCount()) continue;   // a transition that leads nowhere
        Enter(target, now);
        // One transition at most is taken in a call, so even states without delay are passed one
        // by one.
        return;
    }
}

void CSequenceProgrammeModel::Advance(CSAPParameterStore& store, std::uint64_t now) {
    if (m_states.empty()) return;
    // A store without the enable parameter counts as enabled.
    const bool enabled = Value(store, kEnable).value_or(1) != 0;
    if (!enabled || !Selected(store, kStart, kStarted, kStartInvertedFrom)) {
        m_active = 0;
        m_paused = m_forced = false;
        Show(store);
        return;
    }
    if (m_active == 0) Enter(1, now);
    // A pause only stops transitions from being taken; the entry time stays, so the paused time
    // counts towards the delay.
    m_paused = Selected(store, kPause, kPausedValue, kPauseInvertedFrom);
    if (!m_paused) {
        m_forced = false;
        TakeTransition(store, now);
    }
    Show(store);
}

void CSequenceProgrammeModel::Written(CSAPParameterStore& store, BYTE group, BYTE index, std::uint64_t now) {
    if (m_states.empty()) return;
    // Runs first so that a write to the start or pause selection already counts when the reset and
    // force checks below look at the state. Those two act only on the write itself: a value left
    // standing in 84.4 or 84.5 does nothing on later calls of Advance.
    Advance(store, now);
    if (m_active == 0) return;
    const Key key{group, index};
    const int value = Value(store, key).value_or(0);
    if (key == kReset && value == kResetPulse) Enter(1, now);
    if (key == kForce && value >= 1 && value <= StateCount()) {
        Enter(value, now);
        // Forced is shown only during a pause; in a running programme the jump is made and the
        // status stays running.
        m_forced = m_paused;
    }
    Show(store);
}

void CSequenceProgrammeModel::Show(CSAPParameterStore& store) const {
    const Status status = m_active == 0 ? kStopped : m_forced ? kForced : m_paused ? kPaused : kRunning;
    // SetValue is used because a normal write would go through the checks and reach the write
    // observer.
    store.SetValue(kStatus.first, kStatus.second, status);
    store.SetValue(kActiveState.first, kActiveState.second, static_cast<WORD>(m_active));
}
