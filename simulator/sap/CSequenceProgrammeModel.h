#pragma once
// The sequence programme a simulated SAP drive runs from its parameter groups 84
// and 85: 8 states (group 84 only), 16 states in the basic layout (84.98 leads
// from state 8 to state 9) or 16 states in the extended layout (85.10 leads from
// state 8 to state 9; every state has a second branch, states 9 and 10 a third and
// a fourth, and 84.95 is a third branch of state 8 that leads to state 1).
//
// 84.01 enables it, 84.02 starts it (11, or a digital input), 84.03 pauses it (6,
// or a digital input), a written 84.04 = 6 returns it to state 1 and a written
// 84.05 forces a state. The status 1.67 (0 stopped, 1 running, 2 paused, 3 forced)
// and the active state 1.68 (0 while stopped) follow. A state is left once its
// change delay has passed and one of its triggers holds; digital inputs are the
// digits of 1.18 (DI1 0x100, DI2 0x010, DI3 0x001) and 1.19 (DI4 0x100, DI5 0x010),
// TIMER and CHG DLY hold once the delay has passed, other conditions never hold.
// Not locked: the drive model calls it under its own lock.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "CSAPParameterStore.h"

class CSequenceProgrammeModel {
public:
    using Key = std::pair<BYTE, BYTE>;   // group, index
    enum Status : WORD { kStopped = 0, kRunning = 1, kPaused = 2, kForced = 3 };

    // Takes the programme's shape from the store's parameters; a store without
    // 84.02 or 1.68 has no programme and the model stays idle.
    void Attach(const CSAPParameterStore& store);
    int StateCount() const { return static_cast<int>(m_states.size()); }
    int ActiveState() const { return m_active; }

    // Brings the programme up to the time: start, stop and pause follow their
    // parameters and the inputs, and a running programme takes at most one
    // transition. 1.67 and 1.68 show the result.
    void Advance(CSAPParameterStore& store, std::uint64_t now);
    // A parameter was written: a reset pulse or a forced state takes effect.
    void Written(CSAPParameterStore& store, BYTE group, BYTE index, std::uint64_t now);

private:
    // One transition: its trigger, and where it leads (a target parameter, or a
    // fixed state when there is none).
    struct Transition {
        Key trigger;
        std::optional<Key> target;
        int fixedState = 0;
    };
    struct State {
        Key delay;
        std::vector<Transition> transitions;   // in the order they are tried
    };

    void BuildStates(int count, bool basic16, bool extended);
    static std::optional<WORD> Value(const CSAPParameterStore& store, Key key);
    static bool Input(const CSAPParameterStore& store, int input);
    static bool Selected(const CSAPParameterStore& store, Key key, int activeValue, int firstInverted);
    static bool Holds(const CSAPParameterStore& store, WORD condition, bool delayPassed);
    static int TargetOf(const CSAPParameterStore& store, const Transition& transition);
    void Enter(int state, std::uint64_t now);
    void TakeTransition(const CSAPParameterStore& store, std::uint64_t now);
    void Show(CSAPParameterStore& store) const;

    std::vector<State> m_states;
    int m_active = 0;          // 1-based; 0 while stopped
    std::uint64_t m_enteredAt = 0;
    bool m_paused = false;
    bool m_forced = false;
};
