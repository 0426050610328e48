#pragma once
// The abstract drive: the one interface through which the program and the wizard
// plug-ins work with a drive. The order of the virtual operations is a contract
// with every caller built against it: never add, remove or move one. Every
// operation has a default body, so that a partial implementation still links and
// runs; most defaults report the missing implementation in a message box and
// return the neutral value of their result.
#include <cstdint>
#include <memory>
#include <vector>

#include "CString.h"
#include "LanguageLibrary.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CControlPanel;
class CDriveInfo;
class CDriveMonitor;
class CDrivePicture;
class CIOMappingTable;
class CMonitorData;
class CParameterSet;
class CSAPDriveTexts;
class CSAPNoticeListener;
class IDriveLostListener;
class IMonitorListener;
class IStatusUpdateListener;

using CByteArray = std::vector<BYTE>;

class PVNBO32_API CTarget {
public:
    CTarget() = default;
    virtual ~CTarget() = default;
    CTarget(const CTarget&) = delete;
    CTarget& operator=(const CTarget&) = delete;

    virtual WORD SAPFaultLoggerReadFaultInformationOne(WORD& count, const WORD& first, const WORD& last,
                                                       CByteArray& data);
    virtual CControlPanel* GetControlPanel();
    // What the status reads show of the drive (null: a drive without a status).
    virtual const CDrivePicture* GetDrivePicture();
    virtual CString GetDriveTypeName();
    virtual void SetSAPNoticeListener(CSAPNoticeListener* listener);
    virtual bool ReloadParameterStructure(bool& changed);
    virtual bool ReservedQuery(DWORD argument);
    virtual CSAPDriveTexts* GetDriveTexts();
    virtual bool IsMVKOrMVR275Drive();
    virtual bool ReidentifyDrive();
    virtual bool IsExtendedStatusSet();
    virtual bool IsSAPDrive();
    virtual CDriveMonitor* GetDriveMonitorByRegister(WORD reg);
    virtual void SetReference(WORD reference);
    virtual void SetReferenceStringValue(CString reference);
    virtual bool IsLargeDrive();
    virtual CString GetDriveParameterPath() = 0;
    virtual WORD GetDriveNode();
    virtual CIOMappingTable* GetIOMappingTable();
    virtual bool UploadCommandWord();
    virtual void AddDriveListener(IDriveLostListener* listener);
    virtual WORD UpdateOperationPoint();
    virtual void SetStatusUpdateRate(DWORD milliseconds);
    virtual WORD GetLastError();
    virtual CString GetLastErrorCode();
    virtual WORD GetError(WORD index);
    virtual CString GetErrorCode(WORD index);
    virtual WORD GetFaultLoggerCount();
    virtual bool IsLocal();
    virtual bool IsRemote();
    virtual bool UpdateDriveStatus();
    virtual bool DownloadReference();
    virtual CDriveInfo* GetDriveInfo();
    virtual CString GetFrequency();
    virtual CString GetCurrent();
    virtual CString GetPower();
    virtual CString GetSpeed();
    virtual void Start();
    virtual void Stop();
    virtual void Reverse();
    virtual void Forward();
    virtual void ToggleDirection();
    virtual void Reset();
    virtual std::int32_t GetReference();
    virtual CString GetReferenceStringValue();
    virtual WORD GetCommandWord();
    virtual WORD GetAdvancedCommandWord();
    virtual WORD GetStatusWord();
    virtual WORD GetAdvancedStatusWord();
    virtual double GetReferenceMin();
    virtual double GetReferenceMax();
    virtual int GetReferenceResolution();
    virtual CString GetReferenceUnit();
    virtual void UploadReference();
    virtual bool OpenContactor();
    virtual bool CloseContactor();
    virtual bool RunStepFunction();
    virtual bool StopStepFunction();
    virtual void SetStepReference(double reference);
    virtual double GetStepReference();
    virtual void SetStepDuration(std::int32_t duration);
    virtual std::int32_t GetStepDuration();
    virtual bool SetLocalMode();
    virtual bool SetRemoteMode();
    virtual void SetStatusListener(IStatusUpdateListener* listener);
    virtual void RemoveStatusListener();
    virtual void StartStatusUpdate();
    virtual void StopStatusUpdate();
    virtual void SetStatusHiddened(bool hidden);
    virtual void SetMonitorListener(int monitor, IMonitorListener* listener);
    virtual void SetMonitorRegister(int monitor, WORD reg);
    virtual CMonitorData* GetMonitorData(int monitor);
    virtual void ClearMonitorData(int monitor);
    virtual bool SaveMonitorData(int monitor, CString file);
    virtual bool LoadMonitorData(int monitor, CString file);
    virtual bool StartMonitor(int monitor);
    virtual bool StopMonitor(int monitor);
    virtual void SetMonitorInterval(int monitor, DWORD milliseconds);
    virtual void SetMonitorStopCondition(int monitor, WORD condition);
    virtual void SetMonitorStopDuration(int monitor, DWORD duration);
    virtual bool SaveParameterSet(CString file);
    virtual bool LoadParameterSet(CString file);
    virtual bool GetParameterSet(CParameterSet*& root);
    virtual bool IsRunning();
    virtual bool IsStopped();
    virtual bool IsForward();
    virtual bool IsReverse();
    virtual bool IsWarning();
    virtual bool IsFault();
    virtual bool Download();
    virtual bool DownloadIDRunResults();
    virtual bool Upload();
    virtual std::int32_t GetMonitorRegister(int monitor);
    virtual CDriveMonitor* AddDriveMonitor();
    virtual bool RemoveDriveMonitor(int monitor);
    virtual CDriveMonitor* GetDriveMonitor(int monitor);
    virtual int GetDriveMonitorCount();
    virtual int GetDriveMonitorIndex(WORD reg);
    virtual int GetMaxMonitorCount();
    virtual CString CheckCommissionWizard();
    virtual CString LoadCommissionWizard(int& result);
    // LoadParameterSet for a tree already read from the file (LoadRestoredParameterSet),
    // so that the file is read once: the tree becomes the drive's.
    virtual bool TakeParameterSet(std::unique_ptr<CParameterSet> tree, CString file);
    // ReloadParameterStructure for a caller that reads only what it shows next:
    // the group list is read again now; the groups read so far are read again, in
    // place, each when it is next used (CParameterGroup::MarkChildrenStale).
    virtual bool ReloadParameterStructureWhenUsed();

    // The program calls this once, after loading its language library and before
    // building any drive.
    static void SetResourceHandle(pvn::ResourceHandle handle);
    // A parameter document or restored backup read into a tree of its own, which
    // the caller owns; null with the error text when the file cannot be read.
    static std::unique_ptr<CParameterSet> LoadRestoredParameterSet(CString file, CString& error);
    // Writes such a tree to a parameter text file; false with the error text.
    static bool SaveRestoredParameterSet(CParameterSet* set, CString file, CString& error);

private:
    // Shows "Missing virtual method implementation CTarget::" and the signature.
    static void ReportMissing(const wchar_t* signature);
};
