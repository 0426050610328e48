#pragma once
// The order of the wizard's pages as states: 1 general data, 2 field current
// autotuning, 3 armature current autotuning, 4 the speed measurement page of
// the drive's speed feedback (5.02), 5 the field control page (constant field
// when base speed equals maximum speed, else field weakening), 6 monitoring,
// 7 outputs; 0 ends the run. A page's end code picks the next state: Next (or
// Finish) goes on, Back goes back, anything else ends the run.
//
// The tacho page is shown with the speed feedback held at EMF (5.02 = 0), and
// 5.02 goes back to tacho when the page ends, whichever way.
#include <memory>

#include "CPageServices.h"

class CDcDrive;

namespace pvn::kolmar {

class CWizDlg;

class CPageSequence {
public:
    enum : int { kEnded = 0, kFirstState = 1, kLastState = 7 };
    // Speed feedback kinds (5.02).
    enum : int { kEmfFeedback = 0, kTachoFeedback = 1, kEncoderFeedback = 2 };

    CPageSequence(CDcDrive& drive, const CPageServices& services);

    int State() const { return m_state; }
    void SetState(int state) { m_state = state; }
    // The page of the current state, made with its drive. Null when the state
    // shows none: the state is then 0 (an unknown speed feedback), or it lies
    // outside 1 to 7 (unknownState, the run has to end).
    std::unique_ptr<CWizDlg> MakePage(bool& unknownState);
    // The page of the current state ended with the code.
    void PageEnded(int endCode);

    static int NextState(int state, int endCode);

private:
    std::unique_ptr<CWizDlg> MakeSpeedMeasurementPage();
    std::unique_ptr<CWizDlg> MakeFieldControlPage();

    CDcDrive& m_drive;
    const CPageServices& m_services;
    int m_state = kFirstState;
    bool m_tachoShown = false;
};

} // namespace pvn::kolmar
