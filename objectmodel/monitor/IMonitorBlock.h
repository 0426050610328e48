#pragma once
// One monitor as a monitor document stores it: the settings of its block and the
// sample store its samples come from and go to. The document reads and writes
// monitors only through this, so that it needs nothing else of a monitor.
#include "CString.h"
#include "WinTypes.h"

class CMonitorData;

class IMonitorBlock {
public:
    virtual CString GetMonitorIndex() const = 0;
    virtual void SetMonitorIndex(const CString& index) = 0;
    virtual CString GetMonitorName() const = 0;
    virtual void SetMonitorName(const CString& name) = 0;
    virtual DWORD GetMonitorInterval() = 0;
    virtual void SetMonitorInterval(DWORD milliseconds) = 0;
    virtual double GetMonitorMaxValue() const = 0;
    virtual void SetMonitorMaxValue(double value) = 0;
    virtual double GetMonitorMinValue() const = 0;
    virtual void SetMonitorMinValue(double value) = 0;
    virtual WORD GetMonitorRegister() const = 0;
    virtual void SetMonitorRegister(WORD reg) = 0;
    virtual int GetMonitorResolution() const = 0;
    virtual void SetMonitorResolution(int resolution) = 0;
    virtual int GetDataType() const = 0;
    virtual void SetDataType(int dataType) = 0;
    virtual double GetMonitorScale() = 0;
    virtual void SetMonitorScale(double scale) = 0;
    virtual long GetSampleCount() const = 0;
    // false when the store cannot take that many samples.
    virtual bool SetSampleCount(DWORD count) = 0;
    virtual void GetLargeDriveParameter(WORD& group, WORD& index) = 0;
    virtual void SetLargeDriveParameter(WORD group, WORD index) = 0;
    virtual CMonitorData* GetMonitorData() = 0;

protected:
    // Monitors are never deleted through this interface.
    ~IMonitorBlock() = default;
};
