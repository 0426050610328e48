#pragma once
// One parameter's value written to the drive, and what the parameter holds when
// the write fails, so that memory never shows a value the drive may not hold.
//
// A write that failed on the bus may still have reached the drive (its answers
// were lost, garbled or late while the drive is there): unless the port itself
// failed, the value is read back, and a write the drive took is no failure; the
// user is told what the read back found instead of the write's failure. When it
// cannot be read back, the old value is put back and marked as not read, and
// its group is read again when next used. A write refused before anything went
// to the drive (a signal, a value above 16 bits) is not read back: the
// parameter holds the value and the mark it held before.
//
// Whoever calls it holds what guards the tree and tells the user; the
// parameter's own failure text and code are taken into the outcome.
#include "CString.h"
#include "PvnExport.h"
#include "WinTypes.h"

class CParameter;

class PVNBO32_API CParameterWrite {
public:
    enum class Outcome : BYTE {
        Written,         // the drive answered the write
        TakenAfterAll,   // the write failed, but the drive holds the value (read back)
        NotTaken,        // the drive holds another value, which the parameter holds now (read back)
        NotSent,         // refused before anything reached the drive: value and mark as before
        Unknown,         // nothing tells what the drive holds: the old value back, marked not read,
                         // its group to be read again
    };

    // Writes the value the parameter holds, set by the caller to be written (a
    // mark of not read is cleared first); oldValue is the value it held before.
    static CParameterWrite Run(CParameter& parameter, DWORD oldValue);

    // What a read back found after a failed write of the parameter: the drive
    // holds the value written (text 912), one line.
    static CString TakenAfterAllText(const CParameter& parameter);

    Outcome GetOutcome() const { return m_outcome; }
    // The drive holds the value: written, or taken after all.
    bool IsWritten() const { return m_outcome == Outcome::Written || m_outcome == Outcome::TakenAfterAll; }
    // The failed write's status (0 when it was written, or refused before the bus
    // without one).
    WORD GetStatus() const { return m_status; }
    // Why the write failed, as the parameter gave it; empty when the drive holds the value.
    const CString& GetFailure() const { return m_failure; }
    // What the user is told: the failure; for a write taken after all what the
    // read back found; empty when the drive answered the write.
    CString GetReport() const;

private:
    CParameterWrite(Outcome outcome, WORD status, CString failure, CString readBack = {})
        : m_outcome(outcome), m_status(status), m_failure(std::move(failure)), m_readBack(std::move(readBack)) {}

    Outcome m_outcome;
    WORD m_status;
    CString m_failure;
    CString m_readBack;   // taken after all: what the read back found
};
