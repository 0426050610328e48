#include "CRegisterStatusReader.h"

#include "CControlParameter.h"
#include "CStatusValues.h"
#include "CommStatus.h"

WORD CRegisterStatusReader::ReadStatusWord() { return m_values.Get().statusWord->Upload(); }

DWORD CRegisterStatusReader::StatusWord() const { return m_values.Get().statusWord->GetValue(); }

IDriveStatusReader::TickRead CRegisterStatusReader::ReadTickStatusWord() {
    TickRead read;
    read.status = ReadStatusWord();
    read.word = StatusWord();
    read.lost = IsLostStatus(read.status);
    return read;
}

bool CRegisterStatusReader::IsLostStatus(WORD status) const { return pvn::comm::IsDriveLost(status); }

CString CRegisterStatusReader::FaultText(WORD index, bool, bool) { return m_values.LoggedFaultText(index); }

CString CRegisterStatusReader::TickFaultText(bool warning, bool fault) {
    return fault ? FaultText(0, warning, fault) : CString();
}

bool CRegisterStatusReader::ReadTickValues(WORD& lost) {
    if (!m_values.HasTickValues(true, false)) return false;
    // A read of the tick that finds the drive lost ends it: the drive is lost
    // as when the status word itself went unanswered, and is seen at once
    // rather than after the tick's other reads have timed out too.
    const auto lostBy = [this, &lost](WORD status) {
        if (IsLostStatus(status)) lost = status;
        return lost != 0;
    };
    // A tick that yields (a read on request waits) reads nothing more and reports nothing.
    const auto yielded = [this] { return m_values.Yielding(); };
    const CStatusValues::Parameters& values = m_values.Get();
    return !lostBy(m_values.ReadTickOperatingPoint()) && !yielded() && !lostBy(values.advancedCommand->Upload()) &&
           !yielded() && !lostBy(values.advancedStatus->Upload()) && !yielded();
}
