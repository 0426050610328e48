/*
 * Lets commands written against CTarget run on the simulated drive by forwarding them to the one
 * panel it owns. Running, direction and fault are answered from the panel's last look without
 * going to the wire, so a caller who needs the present state calls UpdateDriveStatus first.
 */
#pragma once
// The simulated drive as the program's commands see it (CTarget): its panel,
// its kind, and its status as the panel's last look saw it.
#include <memory>

#include "CDriveInfo.h"
#include "CModelPanel.h"
#include "CTarget.h"

namespace drivesim {

class CModelTarget : public CTarget {
public:
    // The panel keeps references to both arguments, so the drive and the line must outlive the
    // target.
    CModelTarget(CFieldDrive& drive, LineState& line);

    CModelPanel& Panel() { return m_panel; }

    CString GetDriveParameterPath() override { return CString(); }
    // The target keeps ownership; the pointer is good only while the target lives.
    CDriveInfo* GetDriveInfo() override { return m_info.get(); }
    CControlPanel* GetControlPanel() override { return &m_panel; }
    bool IsSAPDrive() override { return m_kind == DriveKind::kSap; }
    bool IsLargeDrive() override { return m_kind == DriveKind::kPanelLink; }
    bool IsLocal() override { return m_panel.IsLocalMode(); }
    bool IsRemote() override { return !m_panel.IsLocalMode(); }
    // Gives only the look's read flag; a fault or a stopped drive is asked for separately.
    bool UpdateDriveStatus() override { return m_panel.LookAtDrive().read; }
    bool IsRunning() override { return m_panel.IsRunning(); }
    bool IsStopped() override { return !m_panel.IsRunning(); }
    bool IsReverse() override { return m_panel.IsReverse(); }
    bool IsForward() override { return !m_panel.IsReverse(); }
    bool IsFault() override { return m_panel.Seen().fault; }
    bool SetLocalMode() override { return m_panel.SetLocalMode(); }
    bool SetRemoteMode() override { return m_panel.SetRemoteMode(); }
    // The interface returns nothing here, so the panel's bool is dropped; a caller who needs it
    // goes through GetControlPanel.
    void Start() override { m_panel.Start(); }
    void Stop() override { m_panel.Stop(); }
    void Forward() override { m_panel.Forward(); }
    void Reverse() override { m_panel.Reverse(); }
    void Reset() override { m_panel.Reset(); }
    // A reference the user gives, as the drive hands it to its panel.
    void SetReference(WORD raw) override;
    void SetReferenceStringValue(CString text) override;
    void UploadReference() override { m_panel.UploadReference(); }
    bool DownloadReference() override { return m_panel.DownloadReference(); }
    // The panel's unsigned WORD is widened, so a raw 0xFFFF comes out as 65535 and not as -1.
    std::int32_t GetReference() override { return m_panel.GetReference(); }
    CString GetReferenceStringValue() override { return m_panel.GetReferenceStringValue(); }
    double GetReferenceMin() override { return m_panel.GetReferenceMin(); }
    double GetReferenceMax() override { return m_panel.GetReferenceMax(); }
    int GetReferenceResolution() override { return m_panel.GetReferenceResolution(); }
    CString GetReferenceUnit() override { return m_panel.GetReferenceUnit(); }
    bool RunStepFunction() override { return m_panel.RunStepFunction(); }
    void SetStepReference(double reference) override { m_panel.SetStepReference(reference); }
    double GetStepReference() override { return m_panel.GetStepReference(); }
    void SetStepDuration(std::int32_t duration) override { m_panel.SetStepDuration(duration); }
    std::int32_t GetStepDuration() override { return m_panel.GetStepDuration(); }

private:
    DriveKind m_kind;
    CModelPanel m_panel;
    std::unique_ptr<CDriveInfo> m_info;
};

}   // namespace drivesim
