#pragma once
// The control panel of a simulated drive: what the program's panels put on the
// wire and read back, over the field drive and its line in virtual time. Each
// command is one write after a status read (nothing goes where that read
// fails), counted once it reaches the wire (the bus refuses
// every command but Stop before the wire while the drive is declared lost);
// a Stop always goes and is judged from a status read after it as the
// program's panels judge it (CCommandOutcome). The panel keeps the reference
// it gives, and reads back the reference register (register drives) or the
// actual value (text drives). The reference step is the program's own
// (CStepFunction); its restore comes when the world's clock reaches the
// step's end (StepEnds), as the step's timer would, unless the step function
// ended the step before.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "CCommandOutcome.h"
#include "CControlPanel.h"
#include "CFieldDrive.h"
#include "CStepFunction.h"
#include "CString.h"

namespace drivesim {

// The virtual moment and whether the bus has declared the drive lost; the world's.
struct LineState {
    Clock::time_point now{};
    bool declaredLost = false;
};

class CModelPanel : public CControlPanel {
public:
    CModelPanel(CFieldDrive& drive, LineState& line) : m_drive(drive), m_line(line) {}
    ~CModelPanel() override;

    // The step's duration in virtual time; the program's step timer waits an hour.
    static constexpr long kRealStepMs = 3600 * 1000;
    static constexpr int kValueAttempts = 3;

    bool TimerExpired(CTimerEvent*) override { return false; }
    bool SetReference(WORD raw) override;
    bool SetReferenceStringValue(CString text) override;
    void SetReferenceReadback(std::unique_ptr<CControlParameter>) override {}
    void SetMasks(DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD) override {}
    void SetMasks(DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD) override {}
    bool SetControlParameters(ControlValues&, CDriveStatus*) override { return true; }
    void SetCommandRegister(WORD) override {}
    void SetReferenceRegister(WORD) override {}
    bool SetLocalMode() override;
    bool SetRemoteMode() override;
    bool Start() override { return Command(CFieldDrive::Command::kStart); }
    bool Stop() override;
    bool Forward() override { return Command(CFieldDrive::Command::kForward); }
    bool Reverse() override { return Command(CFieldDrive::Command::kReverse); }
    bool ToggleDirection() override { return m_seen.reverse ? Forward() : Reverse(); }
    bool Reset() override { return Command(CFieldDrive::Command::kReset); }
    WORD GetReference() override { return m_raw; }
    CString GetReferenceStringValue() override { return m_readBackText; }
    CString GetGivenReferenceText() override { return Text(m_given); }
    WORD GetCommandWord() override { return 0; }
    DWORD GetStatusWord() override { return 0; }
    bool HasTextReference() override { return m_drive.Traits().textReference; }
    bool SetsReferenceAsText() override { return m_drive.Traits().textReference; }
    double GetReferenceMax() override { return m_drive.Traits().maximum; }
    double GetReferenceMin() override { return m_drive.Traits().minimum; }
    int GetReferenceResolution() override { return m_drive.Traits().resolution; }
    CString GetReferenceUnit() override { return CString(L"Hz"); }
    bool UploadReference() override;
    bool DownloadReference() override;
    bool UploadCommandWord() override { return true; }
    bool DownloadCommandWord() override { return true; }
    bool IsLocalMode() override { return m_local; }
    bool IsRemoteMode() override { return !m_local; }
    void SetStepReference(double reference) override;
    double GetStepReference() override;
    void SetStepDuration(long milliseconds) override { m_stepDuration = milliseconds; }
    long GetStepDuration() override { return m_stepDuration; }
    bool RunStepFunction() override;
    bool IsRunning() override { return m_seen.running; }
    bool IsStopped() override { return !m_seen.running; }
    bool IsForward() override { return !m_seen.reverse; }
    bool IsReverse() override { return m_seen.reverse; }
    CCommandOutcome::Look LookAtDrive() override;
    CStopOrder GetStopOrder() override;

    // The step's restore, when the world's clock has reached its end.
    void StepEnds();
    bool StepUnderWay() const { return m_stepEnd.has_value(); }
    // The step function runs a step.
    bool StepRunning() const { return m_pStepFunction && m_pStepFunction->IsStepUnderWay(); }
    Clock::time_point StepEnd() const { return *m_stepEnd; }
    // The reference the panel gives the drive, in units.
    double Given() const { return m_given; }
    // The reference last put on the wire, and every one put on it.
    double LastWritten() const { return m_written.empty() ? 0.0 : m_written.back(); }
    const std::vector<double>& Written() const { return m_written; }
    // A status read of the status thread answered: what it showed.
    void SawStatus(const CCommandOutcome::Look& look) { m_seen = look; }
    // Whom a command's look at the drive reports to, as the program's status
    // read after a command feeds the drive's picture.
    void OnLook(std::function<void(const CCommandOutcome::Look&)> seen) { m_onLook = std::move(seen); }
    // The drive object built anew by a reconnection: no local control held,
    // nothing seen yet; the reference it gives stays the document's.
    void Rebuilt() {
        m_local = false;
        m_seen = {};
    }
    // The last look at the drive (what the program's panel saw).
    const CCommandOutcome::Look& Seen() const { return m_seen; }

private:
    // One write on the wire: whether the drive answered it. Commands other
    // than Stop never reach the wire while the bus declares the drive lost.
    CFieldDrive::Exchange Write(CFieldDrive::Command command, double value = 0.0);
    bool Command(CFieldDrive::Command command);
    bool GiveToDrive(double value);
    CString Text(double value) const;

    CFieldDrive& m_drive;
    LineState& m_line;
    CCommandOutcome::Look m_seen;
    std::function<void(const CCommandOutcome::Look&)> m_onLook;
    bool m_local = false;
    double m_given = 0.0;
    std::vector<double> m_written;
    WORD m_raw = 0;
    CString m_readBackText = CString(L"0");
    long m_stepDuration = 0;
    std::optional<Clock::time_point> m_stepEnd;
};

}   // namespace drivesim
