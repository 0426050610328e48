/*
 * Holds the parameters a status read uploads and the fault logger's registers and texts, and turns
 * them into a sample. The operating-point reads note in m_valueFailed which values failed. Sample
 * uploads nothing itself: it takes what the parameters hold and leaves the text of a failed value
 * empty, so a read has to come before it. Logged faults go their own way, from index to register
 * to code to description.
 */
#include "CStatusValues.h"

#include <cmath>
#include <cstdint>

#include "CControlPanel.h"
#include "CControlParameter.h"
#include "CHeldMessages.h"
#include "CLibraryFrame.h"
#include "CommStatus.h"
#include "ValueText.h"

namespace {
constexpr const wchar_t* kFaultLoggerReadFailed = L"Error getting error\nCDriveStatus::GetError(WORD)";
constexpr const wchar_t* kFatalNoPanel = L"Fatal error. No m_prControlPanel while StatusUpdate\n";
constexpr std::size_t kOperatingPointValues = 4;
}   // namespace

// Defaulted here, where CControlParameter is a complete type, as destroying the unique_ptr members
// requires.
CStatusValues::Parameters::Parameters() = default;
CStatusValues::Parameters::~Parameters() = default;
CStatusValues::Parameters::Parameters(Parameters&&) noexcept = default;
CStatusValues::Parameters& CStatusValues::Parameters::operator=(Parameters&&) noexcept = default;

CStatusValues::CStatusValues() = default;
CStatusValues::~CStatusValues() = default;

void CStatusValues::Set(Parameters values) { m_values = std::move(values); }

void CStatusValues::SetFaultTexts(CStringArray names, CStringArray texts) {
    m_pFaultCodeNames = std::make_unique<CStringArray>(std::move(names));
    m_pFaultDescriptions = std::make_unique<CStringArray>(std::move(texts));
}

WORD CStatusValues::SetFaultLoggerRegisters(std::vector<WORD> registers) {
    m_pFaultLoggerRegisters = std::make_unique<std::vector<WORD>>(std::move(registers));
    return static_cast<WORD>(m_pFaultLoggerRegisters->size());
}

bool CStatusValues::HasTickValues(bool withPanel, bool withSecondWords) const {
    const Parameters& v = m_values;
    // One missing parameter is enough for the message and for false, so after true a caller may
    // use the pointers it asked for without testing them.
    const bool present = (!withPanel || m_prControlPanel) && v.speed && v.power && v.current && v.frequency &&
                         v.advancedStatus && v.advancedCommand &&
                         (!withSecondWords || (v.advancedStatus2 && v.advancedCommand2));
    if (!present) CLibraryFrame::ShowMessage(kFatalNoPanel);
    return present;
}

// Speed, power, current, frequency: the order they are read in.
CControlParameter* CStatusValues::OperatingPoint(std::size_t index) const {
    // The index into this table is also the index into m_valueFailed and into the texts in Sample,
    // so all three must keep the same order.
    const std::unique_ptr<CControlParameter>* const values[kOperatingPointValues] = {
        &m_values.speed, &m_values.power, &m_values.current, &m_values.frequency};
    return values[index]->get();
}

WORD CStatusValues::ReadOperatingPoint() {
    for (std::size_t i = 0; i < kOperatingPointValues; ++i) {
        CControlParameter* value = OperatingPoint(i);
        if (!value) continue;
        const WORD status = value->Upload();
        m_valueFailed[i] = status != 0;
        // The first failure ends the read. The values after it keep the failure flags of an
        // earlier read.
        if (status != 0) return status;
    }
    return 0;
}

WORD CStatusValues::ReadTickOperatingPoint() {
    WORD first = 0;
    for (std::size_t i = 0; i < kOperatingPointValues; ++i) {
        CControlParameter* value = OperatingPoint(i);
        if (!value) continue;
        // Giving way here leaves the flags of the unread values as they were, and returns the
        // first failure so far or 0.
        if (Yielding()) return first;
        const WORD status = value->Upload();
        m_valueFailed[i] = status != 0;
        // An ordinary failure does not end the pass: if only power fails, current and frequency
        // are still read and power's status is returned.
        if (status != 0 && first == 0) first = status;
        // The drive going is seen at once, not after the other values timed out too.
        if (pvn::comm::IsDriveLost(status)) {
            // The values not tried count as failed too: a drive lost at power (1) also marks
            // current (2) and frequency (3), so Sample shows no old figures for them.
            for (std::size_t k = i + 1; k < kOperatingPointValues; ++k) m_valueFailed[k] = true;
            break;
        }
    }
    if (first != 0 || !m_prControlPanel || Yielding()) return first;
    // The tick's refresh of the command word shows no box of its own: a drive
    // going is told once, by the reconnection, and a busy or failing answer
    // passes with the next tick.
    CHeldMessages quiet;
    m_prControlPanel->UploadCommandWord();
    quiet.Take();
    return 0;
}

// One logger parameter serves all entries, pointed at the register of the index before each
// upload. 0 also stands for no registers, no logger, an index past the end and a failed upload, so
// callers take it as no fault.
WORD CStatusValues::ReadLoggedFault(WORD index) {
    CControlParameter* logger = m_values.faultLogger.get();
    if (!m_pFaultLoggerRegisters || !logger || index >= m_pFaultLoggerRegisters->size()) return 0;
    logger->SetRegister((*m_pFaultLoggerRegisters)[index]);
    if (logger->Upload() != 0) {
        CLibraryFrame::ShowMessage(kFaultLoggerReadFailed);
        return 0;
    }
    return logger->GetValue();
}

CString CStatusValues::LoggedFaultText(WORD index) {
    if (!m_pFaultCodeNames || !m_pFaultDescriptions) return CString();
    const WORD code = ReadLoggedFault(index);
    if (code == 0) return CString();
    const CString name = CString::FormatC(L"Code%d", code);
    const CStringArray& names = *m_pFaultCodeNames;
    // Names and descriptions share their index: code 14 looks for "Code14", and a match at 3 gives
    // description 3. The search runs from the back, so the last of duplicate names wins, and a
    // name without a description is passed over.
    for (std::size_t i = names.size(); i-- > 0;)
        if (names[i] == name && i < m_pFaultDescriptions->size()) return (*m_pFaultDescriptions)[i];
    return CLibraryFrame::LoadText(kTextFaultNotFound);
}

CStatusSample::Values CStatusValues::Sample() const {
    CStatusSample::Values values;
    const auto valueOf = [](const std::unique_ptr<CControlParameter>& value) -> WORD {
        return value ? value->GetValue() : 0;
    };
    values.advancedStatus = valueOf(m_values.advancedStatus);
    values.advancedStatus2 = valueOf(m_values.advancedStatus2);
    values.advancedCommand = valueOf(m_values.advancedCommand);
    values.advancedCommand2 = valueOf(m_values.advancedCommand2);
    CString* const texts[kOperatingPointValues] = {&values.speed, &values.power, &values.current, &values.frequency};
    for (std::size_t i = 0; i < kOperatingPointValues; ++i)
        if (!m_valueFailed[i]) *texts[i] = ValueText(OperatingPoint(i));
    return values;
}

CString CStatusValues::ValueText(CControlParameter* value) {
    if (!value) return CString();
    if (value->IsPanelLinkParameter()) return value->GetFloatStringValue() + L" " + value->GetUnit();
    const int resolution = value->GetResolution();
    // The raw word is signed: 0xFFF6 is -10, not 65526.
    const auto raw = static_cast<std::int16_t>(value->GetValue());
    // The resolution is the divisor, and its power of ten gives the decimals: raw 1234 at
    // resolution 100 is 12.34 with 2 decimals. At 0 or below the raw number is shown undivided,
    // which also avoids a division by zero.
    const int decimals = resolution > 0 ? static_cast<int>(std::log10(resolution)) : 0;
    const double number = resolution > 0 ? static_cast<double>(raw) / resolution : raw;
    return CString::FormatC(L"%ls %ls", dtoa(number, decimals).GetString(), value->GetUnit().GetString());
}
