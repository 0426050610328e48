#pragma once
// The drive object: the one implementation of the drive interface. It owns the
// parts that the builder makes for one drive and answers each operation by handing
// it to the part that does the work: the control panel (commands, reference,
// local/remote, step function), the drive status (status bits, faults, listeners,
// operating values), the monitors (four places), the parameter holder (parameter
// tree and files) and the identification record. A missing part gives a message
// (for most operations) and the neutral value.
//
// Timer threads of the status, the panel and the monitors use the drive's other
// parts: replacing a part or destroying the drive stops the threads that use what
// is about to be freed first.
//
// A parameter tree the drive replaces while it lives (a parameter file or a
// restored set loaded in its place, a re-identification, an I/O table built
// again) is kept whole, not freed: a window, a posted call or a worker may still
// hold a pointer into it. The program takes the replaced trees
// (TakeReplacedTrees) and frees them from its outermost event loop; the drive
// frees the ones nobody took when it goes.
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "CTarget.h"

class CControlPanel;
class CDriveInfo;
class CDriveMonitor;
class CDriveParameter;
class CDriveStatus;
class CIOMappingTable;
class CParameterGroup;
class CRetiredTrees;
class CSAPDriveTexts;

class PVNBO32_API CDrive : public CTarget {
public:
    static constexpr int kMonitorPlaces = 4;

    explicit CDrive(std::unique_ptr<CDriveInfo> driveInfo);
    ~CDrive() override;

    WORD SAPFaultLoggerReadFaultInformationOne(WORD& count, const WORD& first, const WORD& last,
                                               CByteArray& data) override;
    CControlPanel* GetControlPanel() override;
    const CDrivePicture* GetDrivePicture() override;
    CString GetDriveTypeName() override;
    void SetSAPNoticeListener(CSAPNoticeListener* listener) override;
    bool ReloadParameterStructure(bool& changed) override;
    bool ReloadParameterStructureWhenUsed() override;
    bool ReservedQuery(DWORD argument) override;
    CSAPDriveTexts* GetDriveTexts() override;
    bool IsMVKOrMVR275Drive() override;
    bool ReidentifyDrive() override;
    bool IsExtendedStatusSet() override;
    bool IsSAPDrive() override;
    CDriveMonitor* GetDriveMonitorByRegister(WORD reg) override;
    void SetReference(WORD reference) override;
    void SetReferenceStringValue(CString reference) override;
    bool IsLargeDrive() override;
    CString GetDriveParameterPath() override;
    WORD GetDriveNode() override;
    CIOMappingTable* GetIOMappingTable() override;
    bool UploadCommandWord() override;
    void AddDriveListener(IDriveLostListener* listener) override;
    WORD UpdateOperationPoint() override;
    void SetStatusUpdateRate(DWORD milliseconds) override;
    WORD GetLastError() override;
    CString GetLastErrorCode() override;
    WORD GetError(WORD index) override;
    CString GetErrorCode(WORD index) override;
    WORD GetFaultLoggerCount() override;
    bool IsLocal() override;
    bool IsRemote() override;
    bool UpdateDriveStatus() override;
    bool DownloadReference() override;
    CDriveInfo* GetDriveInfo() override;
    CString GetFrequency() override;
    CString GetCurrent() override;
    CString GetPower() override;
    CString GetSpeed() override;
    void Start() override;
    void Stop() override;
    void Reverse() override;
    void Forward() override;
    void ToggleDirection() override;
    void Reset() override;
    std::int32_t GetReference() override;
    CString GetReferenceStringValue() override;
    WORD GetCommandWord() override;
    WORD GetAdvancedCommandWord() override;
    WORD GetStatusWord() override;
    WORD GetAdvancedStatusWord() override;
    double GetReferenceMin() override;
    double GetReferenceMax() override;
    int GetReferenceResolution() override;
    CString GetReferenceUnit() override;
    void UploadReference() override;
    bool OpenContactor() override;
    bool CloseContactor() override;
    bool RunStepFunction() override;
    bool StopStepFunction() override;
    void SetStepReference(double reference) override;
    double GetStepReference() override;
    void SetStepDuration(std::int32_t duration) override;
    std::int32_t GetStepDuration() override;
    bool SetLocalMode() override;
    bool SetRemoteMode() override;
    void SetStatusListener(IStatusUpdateListener* listener) override;
    void RemoveStatusListener() override;
    void StartStatusUpdate() override;
    void StopStatusUpdate() override;
    void SetStatusHiddened(bool hidden) override;
    void SetMonitorRegister(int monitor, WORD reg) override;
    CMonitorData* GetMonitorData(int monitor) override;
    void ClearMonitorData(int monitor) override;
    bool SaveMonitorData(int monitor, CString file) override;
    bool LoadMonitorData(int monitor, CString file) override;
    bool StartMonitor(int monitor) override;
    bool StopMonitor(int monitor) override;
    void SetMonitorInterval(int monitor, DWORD milliseconds) override;
    void SetMonitorStopCondition(int monitor, WORD condition) override;
    void SetMonitorStopDuration(int monitor, DWORD duration) override;
    bool SaveParameterSet(CString file) override;
    bool LoadParameterSet(CString file) override;
    bool TakeParameterSet(std::unique_ptr<CParameterSet> tree, CString file) override;
    bool GetParameterSet(CParameterSet*& root) override;
    bool IsRunning() override;
    bool IsStopped() override;
    bool IsForward() override;
    bool IsReverse() override;
    bool IsWarning() override;
    bool IsFault() override;
    bool Download() override;
    bool DownloadIDRunResults() override;
    bool Upload() override;
    std::int32_t GetMonitorRegister(int monitor) override;
    CDriveMonitor* AddDriveMonitor() override;
    bool RemoveDriveMonitor(int monitor) override;
    CDriveMonitor* GetDriveMonitor(int monitor) override;
    int GetDriveMonitorCount() override;
    int GetDriveMonitorIndex(WORD reg) override;
    CString CheckCommissionWizard() override;
    CString LoadCommissionWizard(int& result) override;

    // The drive's texts; the drive owns them from now on and frees the ones it held.
    virtual void SetDriveTexts(std::unique_ptr<CSAPDriveTexts> texts);

    // Used by the builder. Each setter takes the part and frees the one it held,
    // but for the I/O table and the parameter holder: those it replaces are kept
    // with the replaced trees.
    void SetIOMappingTable(std::unique_ptr<CIOMappingTable> table);
    void SetControlPanel(std::unique_ptr<CControlPanel> panel);
    void SetDriveStatus(std::unique_ptr<CDriveStatus> status);
    void SetDriveParameter(std::unique_ptr<CDriveParameter> holder);
    // How the drive identifies itself again and rebuilds its parameter set
    // (ReidentifyDrive); the builder that makes the drive installs it. Without
    // one re-identification fails.
    using Reidentification = bool (*)(CDrive& drive);
    void SetReidentification(Reidentification reidentify) { m_reidentify = reidentify; }
    // The trees the drive replaced since it was made or last asked, null when
    // there are none: the caller frees them when nothing can reach them any more.
    // From any thread.
    std::unique_ptr<CRetiredTrees> TakeReplacedTrees();
    // A monitor made elsewhere, in the first free place; false when all are used.
    bool InstallDriveMonitor(std::unique_ptr<CDriveMonitor> monitor);
    bool IsParameterSetEmpty() const;
    // A register that the build switched so that the drive shows its extended
    // parameter set, with the drive's own value: it stays switched while this
    // drive object lives, and the value is written back when it is freed (free
    // drives before the bus is shut down; a closed port is not opened for it).
    void KeepExtendedParameterSet(WORD node, WORD reg, WORD previousValue);
    // The drive leaves its document but is not freed yet: windows, posted calls
    // or threads may still hold a pointer to it or into its parameter tree, and
    // the program frees it later, from its outermost event loop. Retiring stops
    // every timer thread of the drive (status, control panel, monitors), writes a
    // switched register back (the port is still open now) and frees the control
    // panel, which nothing outside the drive holds. From then on every operation
    // fails as on a drive that does not answer: nothing reaches the bus or hands
    // out the tree; the identification, the texts and the monitors' samples stay
    // readable. Freeing a retired drive touches nothing outside it.
    void Retire();
    bool IsRetired() const { return m_retired.load(); }
    CDriveStatus* GetDriveStatus() const { return m_driveStatus.get(); }

private:
    using MonitorList = std::array<std::unique_ptr<CDriveMonitor>, kMonitorPlaces>;

    // The parts that reach the bus; null once the drive is retired.
    CControlPanel* Panel() const { return m_retired ? nullptr : m_controlPanel.get(); }
    CDriveStatus* Status() const { return m_retired ? nullptr : m_driveStatus.get(); }
    CControlPanel* PanelOrReport(const wchar_t* operation) const;
    CDriveStatus* StatusOrReport(const wchar_t* operation) const;
    CDriveMonitor* MonitorAt(int monitor) const;
    static bool IsPlace(int monitor) { return monitor >= 0 && monitor < kMonitorPlaces; }
    CParameterGroup* RootGroup() const;
    void TakeWizardFromFixedFile();
    // After a tree was read from a file (read) or its read failed: the drive's
    // identification, wizard and large-drive marks follow the new tree.
    bool TakeNewTree(bool read);
    bool SaveAllMonitors(const CString& file);
    bool LoadAllMonitors(const CString& file);
    // Installs a new holder; the one it replaces is kept with its tree.
    void InstallHolder(std::unique_ptr<CDriveParameter> holder);
    template <class Part>
    void KeepReplaced(std::unique_ptr<Part> part);

    struct ExtendedParameterSet {
        WORD node = 0;
        WORD reg = 0;
        WORD previousValue = 0;
    };
    void RestoreExtendedParameterSet();

    std::atomic<bool> m_retired{false};
    std::optional<ExtendedParameterSet> m_extendedParameterSet;
    std::unique_ptr<CSAPDriveTexts> m_driveTexts;
    std::unique_ptr<CIOMappingTable> m_ioMappingTable;
    std::unique_ptr<CControlPanel> m_controlPanel;
    std::optional<MonitorList> m_monitors;   // created by the first AddDriveMonitor
    std::unique_ptr<CDriveStatus> m_driveStatus;
    std::unique_ptr<CDriveParameter> m_driveParameter;
    std::unique_ptr<CDriveInfo> m_driveInfo;
    Reidentification m_reidentify = nullptr;
    std::mutex m_replacedLock;
    std::unique_ptr<CRetiredTrees> m_replaced;   // under m_replacedLock
};
