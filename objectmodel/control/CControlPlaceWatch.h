#pragma once
// Follows the control place a drive's status word shows, for a panel whose
// local mode is a flag of its own (AC register and panel-link drives): a
// status read that shows the drive out of the PC's control after one since
// the take showed it under it ends the local mode, and the loss is kept once
// for the program to tell. A read before the take (published late) shows the
// drive as it was, and a take the drive never showed is judged by the
// command's own look, so only a read that showed the PC's control since the
// take began counts: also one made while the take was under way, before the
// panel set its local mode, so that a drive that leaves the control at once
// after the take is not missed.
//
// Threads: status reads come on the thread that read them (under the status's
// bus lock), losses of the keep-alive on the watchdog's, the rest on the
// caller's; the flags are atomic and nothing here waits.
#include <atomic>

class CControlPlaceWatch {
public:
    // Local control was taken or given back: only a status read after it counts.
    void Restart() {
        m_controlShown = false;
        m_left = false;
    }
    // A status read showed the control place (whatever the local mode); true
    // when it ended the local mode held (the loss is kept then).
    bool StatusRead(bool pcControl, std::atomic<bool>& localMode);
    // A look at the drive showed it out of the PC's control.
    void SawOutOfControl() { m_controlShown = false; }
    // The PC could not keep the control alive: the loss is kept, before it
    // shows as lost since the take (a report of that finds the loss to tell).
    void Lost() {
        m_lost = true;
        m_left = true;
    }
    // Whether a loss was kept since the last call; true once for each loss.
    bool TakeLost() { return m_lost.exchange(false); }
    // Whether the PC lost the control it held since the last take or give-back,
    // told or not.
    bool LostSinceTake() const { return m_left; }

private:
    // A status read since local control was taken showed the drive under the PC's control.
    std::atomic<bool> m_controlShown{false};
    // The PC lost the control it held; not yet taken by the program.
    std::atomic<bool> m_lost{false};
    // The PC lost the control it held since the last take or give-back.
    std::atomic<bool> m_left{false};
};
