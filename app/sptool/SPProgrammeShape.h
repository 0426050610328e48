#pragma once
// The shape of one drive's sequence programme: how many states it has (the index
// of the last state: 7 for 8 states, 15 for 16) and which parameter layout its
// states use (basic or extended). Each tool keeps its own (SPToolState), decided
// by the detection when its window is first updated and read by its parts, so
// two tools on two drives each follow their drive's shape. User-interface thread
// only.
class CTarget;

enum : int { SP_LAYOUT_BASIC = 101, SP_LAYOUT_EXTENDED = 102 };

// Kinds of state: which of the fourteen fields a state has.
enum : int {
    SP_STATE_KIND_UNSET = 2100,   // no fields given yet
    SP_STATE_KIND_1 = 2101,       // fields 1 to 8: next-state transition and branch 1
    SP_STATE_KIND_2 = 2102,       // fields 1 to 10: also branch 2
    SP_STATE_KIND_3 = 2103,       // fields 1 to 11: also a branch 3 trigger, which leads to state 1
    SP_STATE_KIND_4 = 2104,       // fields 1 to 14: branches 2, 3 and 4
};

// Stands for no state wherever a state index or a diagram row is expected.
constexpr int SP_NO_STATE = 16;
constexpr int SP_MAX_STATES = 16;

// Until decided: 8 states in the basic layout.
class SPProgrammeShape {
public:
    int LastState() const { return m_lastState; }
    void SetLastState(int lastState) { m_lastState = lastState; }
    int Layout() const { return m_layout; }
    void SetLayout(int layout) { m_layout = layout; }
    bool IsExtendedLayout() const { return m_layout == SP_LAYOUT_EXTENDED; }
    // The programme's states: 16 when the last state index is 15, otherwise 8.
    int StateCount() const;

    // Decides the shape from the drive's parameters: 84.98 in group 84 means 16
    // states, and then 85.10 in group 85 the extended layout; otherwise 8 states in
    // the basic layout. False (nothing decided) while the drive is not identified.
    bool Detect(CTarget* target);

private:
    int m_lastState = 7;
    int m_layout = SP_LAYOUT_BASIC;
};
