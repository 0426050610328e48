#pragma once
// The control behaviour of a simulated panel-link drive: the main control word
// 7.01 runs, stops and turns the drive while the tool holds control, the main
// status word 8.01 tells its state and whether the tool holds control, the
// reference read-back follows the reference of set 1 (200.03 -> 200.04) and the
// operating values follow the read-back. Bits as drives/README.md tells them.
// A control word written while the drive is under its remote control is
// answered and stored, and does nothing until the tool takes control: the
// drive runs on as its remote control has it, and the status word's ON and run
// bits stay those of the last word it took.
#include <map>
#include <mutex>
#include <utility>

#include "CPanelLinkDriveModel.h"

class CPanelLinkDriveControl {
public:
    explicit CPanelLinkDriveControl(CPanelLinkDriveModel& model);

    // The control, status, reference and operating-point parameters, with a
    // stopped drive; replaces parameters of the same group and index.
    void AddParameters();
    // After every request the drive answered.
    void AfterRequest();

    void RaiseFault(const CString& text, WORD code);
    // The control place switched at the drive (it leaves the tool's control and
    // refuses it) or back to the bus; the status word shows it at once.
    void SwitchControlPlace(bool atDrive);

    bool IsRunning() const;
    bool IsReverse() const;
    // A drive that takes no change of direction while it stands.
    void SetDirectionIgnoredStanding(bool ignored);
    DWORD LastControlWord() const;

private:
    void ApplyControlWord(DWORD control);
    bool IgnoresDirectionOf(DWORD control) const;
    void Publish();
    void SetValue(WORD group, WORD index, DWORD value);

    void Define(const CPanelLinkDriveModel::Parameter& parameter);

    CPanelLinkDriveModel& m_model;
    std::map<std::pair<WORD, WORD>, CPanelLinkDriveModel::Parameter> m_defined;   // what this control publishes
    mutable std::mutex m_lock;
    DWORD m_lastControl = 0;
    DWORD m_takenControl = 0;   // the last control word the drive took (under the tool's control)
    bool m_running = false;
    bool m_reverse = false;
    bool m_directionIgnoredStanding = false;
    bool m_fault = false;
    bool m_warning = false;
};
