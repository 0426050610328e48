/*
 * Holds one record's values behind plain getters and setters, with no logic linking them. A new
 * record is zero, empty and invalid until its user fills it and calls SetValid.
 */
#pragma once
// The stored description of one monitored signal: what is sampled and how, and
// the chart settings that every record carries alike. A plain value; the
// settings store reads and writes it as one section of cpvn2.ini.
#include "CString.h"
#include "WinTypes.h"

// Copying works member by member, which WriteMonitorSignal relies on when it takes the record by
// value. Setters check nothing, so limits are the caller's concern.
class CMonitorSignal {
public:
    int GetEnablePointMarks() const { return m_enablePointMarks; }
    void SetEnablePointMarks(int value) { m_enablePointMarks = value; }
    // Holds 16 bits: an int of 65536 passed to the setter would arrive as 0.
    WORD GetRegister() const { return m_register; }
    void SetRegister(WORD value) { m_register = value; }
    int GetIsAutoCoefficient() const { return m_isAutoCoefficient; }
    void SetIsAutoCoefficient(int value) { m_isAutoCoefficient = value; }
    // Separate from the data: no other setter changes it, so whoever fills a record must also set
    // the flag.
    bool IsValid() const { return m_valid; }
    void SetValid(bool value) { m_valid = value; }
    // The four Y limits are independent; nothing here keeps a minimum below its maximum.
    int GetMaxY() const { return m_maxY; }
    void SetMaxY(int value) { m_maxY = value; }
    int GetVisibleMaxY() const { return m_visibleMaxY; }
    void SetVisibleMaxY(int value) { m_visibleMaxY = value; }
    int GetVisibleMinY() const { return m_visibleMinY; }
    void SetVisibleMinY(int value) { m_visibleMinY = value; }
    int GetMinY() const { return m_minY; }
    void SetMinY(int value) { m_minY = value; }
    CString GetName() const { return m_name; }
    void SetName(const CString& value) { m_name = value; }
    // Text, not a number, so callers must convert it before calculating with it.
    CString GetIndex() const { return m_index; }
    void SetIndex(const CString& value) { m_index = value; }
    int GetInterval() const { return m_interval; }
    void SetInterval(int value) { m_interval = value; }
    double GetScale() const { return m_scale; }
    void SetScale(double value) { m_scale = value; }
    int GetSampleAmount() const { return m_sampleAmount; }
    void SetSampleAmount(int value) { m_sampleAmount = value; }
    int GetDataType() const { return m_dataType; }
    void SetDataType(int value) { m_dataType = value; }
    int GetResolution() const { return m_resolution; }
    void SetResolution(int value) { m_resolution = value; }
    int GetXAxisLength() const { return m_xAxisLength; }
    void SetXAxisLength(int value) { m_xAxisLength = value; }
    int GetMVR936Series() const { return m_mvr936Series; }
    void SetMVR936Series(int value) { m_mvr936Series = value; }

private:
    int m_enablePointMarks = 0;
    WORD m_register = 0;
    int m_isAutoCoefficient = 0;
    // False from the start, so a record that was never filled cannot pass for a stored one.
    bool m_valid = false;
    int m_maxY = 0;
    int m_visibleMaxY = 0;
    int m_visibleMinY = 0;
    int m_minY = 0;
    CString m_name;
    CString m_index;
    int m_interval = 0;
    // Starts at 0.0, not 1.0, so it must be set before anything is multiplied or divided by it.
    double m_scale = 0.0;
    int m_sampleAmount = 0;
    int m_dataType = 0;
    int m_resolution = 0;
    int m_xAxisLength = 0;
    int m_mvr936Series = 0;
};
