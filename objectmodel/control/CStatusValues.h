#pragma once
// The values a drive status reads and what their reads use: the status-word
// value of a drive that has one, the advanced status and command words, the
// operating point (speed, power, current, frequency), the fault logger with its
// registers and texts, the control panel (whose command word a tick refreshes)
// and the SAP drive texts. It makes the reads every kind of drive shares; a
// status reader (IDriveStatusReader) adds those of its kind.
//
// Threads and locks: none of its own. The drive status calls it, and hands it
// to its reader, only under its bus lock.
#include <functional>
#include <memory>
#include <vector>

#include "CStatusSample.h"
#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CControlPanel;
class CControlParameter;
class CSAPDriveTexts;

class PVNBO32_API CStatusValues {
public:
    // The values the builder creates, each owned by the status once handed over.
    struct Parameters {
        std::unique_ptr<CControlParameter> advancedStatus;
        std::unique_ptr<CControlParameter> advancedStatus2;
        std::unique_ptr<CControlParameter> advancedCommand;
        std::unique_ptr<CControlParameter> advancedCommand2;
        std::unique_ptr<CControlParameter> statusWord;
        std::unique_ptr<CControlParameter> faultLogger;
        std::unique_ptr<CControlParameter> speed;
        std::unique_ptr<CControlParameter> power;
        std::unique_ptr<CControlParameter> current;
        std::unique_ptr<CControlParameter> frequency;
        Parameters();
        ~Parameters();
        Parameters(Parameters&&) noexcept;
        Parameters& operator=(Parameters&&) noexcept;
    };

    static constexpr UINT kTextFaultNotFound = 333;

    CStatusValues();
    ~CStatusValues();
    CStatusValues(const CStatusValues&) = delete;
    CStatusValues& operator=(const CStatusValues&) = delete;

    void Set(Parameters values);
    const Parameters& Get() const { return m_values; }
    void SetControlPanel(CControlPanel* panel) { m_prControlPanel = panel; }   // not owned
    CControlPanel* ControlPanel() const { return m_prControlPanel; }
    void SetDriveTexts(CSAPDriveTexts* texts) { m_pDriveTexts = texts; }   // not owned
    CSAPDriveTexts* DriveTexts() const { return m_pDriveTexts; }
    void SetFaultTexts(CStringArray names, CStringArray texts);
    // Returns how many registers the fault logger has.
    WORD SetFaultLoggerRegisters(std::vector<WORD> registers);

    // True when the values a tick reads are there, the control panel too when
    // withPanel and the second advanced words when withSecondWords; a message
    // tells when they are not.
    bool HasTickValues(bool withPanel, bool withSecondWords) const;
    // The operating point on request: stops at the first value that fails.
    WORD ReadOperatingPoint();
    // The operating point of a tick, each value read until one finds the drive
    // lost, then the command word without a box of its own when all were read.
    // It stops without a failure before a value once the tick yields.
    WORD ReadTickOperatingPoint();
    // Whether a tick lets the drive go before its next read (a read on request
    // waits for it); the status sets the question.
    void SetYield(std::function<bool()> yield) { m_yield = std::move(yield); }
    bool Yielding() const { return m_yield && m_yield(); }
    // The fault logger's entry of the index; 0, with a message when the read failed.
    WORD ReadLoggedFault(WORD index);
    // The text the fault logger's texts give the entry of the index.
    CString LoggedFaultText(WORD index);
    // The values as last read; a value whose last read failed is not current and is empty.
    CStatusSample::Values Sample() const;

private:
    static CString ValueText(CControlParameter* value);
    CControlParameter* OperatingPoint(std::size_t index) const;

    Parameters m_values;
    CControlPanel* m_prControlPanel = nullptr;
    std::function<bool()> m_yield;
    CSAPDriveTexts* m_pDriveTexts = nullptr;
    std::unique_ptr<CStringArray> m_pFaultCodeNames;
    std::unique_ptr<CStringArray> m_pFaultDescriptions;
    std::unique_ptr<std::vector<WORD>> m_pFaultLoggerRegisters;
    // Operating-point values whose last read failed (speed, power, current, frequency).
    bool m_valueFailed[4] = {false, false, false, false};
};
