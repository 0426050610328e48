#include "CStepFunction.h"

#include <cmath>
#include <cstdint>

#include "CErrorStorage.h"
#include "CTimerEvent.h"
#include "CTimerThread.h"
#include "IStepFunctionOwner.h"
#include "ReferenceNumber.h"
#include "ValueText.h"

namespace {
constexpr double kDefaultStepShare = 0.01;   // a step of one per cent of the present reference
}

CStepFunction::CStepFunction(IStepFunctionOwner* owner)
    : m_pTimerThread(std::make_unique<CTimerThread>(nullptr, this, kDefaultDurationMs, false)), m_pOwner(owner) {}

CStepFunction::~CStepFunction() {
    StopTimer();
    m_pOwner = nullptr;
}

void CStepFunction::StopTimer() { m_pTimerThread->Stop(); }

void CStepFunction::PauseTimer() { StopTimer(); }

void CStepFunction::ResumeTimer() {
    // The restore ran (and cleared m_running) unless the pause came first.
    if (m_running) m_pTimerThread->Start();
}

void CStepFunction::ReferenceGiven() {
    // Waits for a restore under way, so that the reference given is written after it.
    StopTimer();
    m_givenEndedStep = m_running.exchange(false);
    // The reference given replaces the base a lost step owed.
    m_givenReplacedOwed = m_baseOwed.exchange(false);
    m_baseNotBack = false;
}

void CStepFunction::ReferenceNotTaken() {
    if (m_givenEndedStep.exchange(false)) {
        // The step's base goes back at its end, its whole duration from now.
        m_baseNotBack = true;
        m_running = true;
        m_pTimerThread->Start();
    } else if (m_givenReplacedOwed.exchange(false)) {
        m_baseNotBack = true;
        m_baseOwed = true;
    }
}

// The step's end comes now; it finds the control gone and writes nothing.
void CStepFunction::ControlLeft() {
    if (m_running) m_pTimerThread->SetInterval(0);
}

void CStepFunction::ControlTaken() {
    if (m_running) {
        // Waits for a step's end under way, which may owe the base itself. A
        // step the take ends owes its base, also one made while the PC did not
        // hold the drive's control (a take that failed after the drive took
        // it): its end would have put the base back.
        StopTimer();
        if (m_running.exchange(false)) m_baseOwed = true;
    }
    if (!m_baseOwed.exchange(false) || !m_pOwner) return;
    if (!Restore()) RestoreFailed();
}

// The drive keeps the stepped reference: its base stays owed, for the next
// take of control and the next step to go from.
void CStepFunction::RestoreFailed() {
    m_baseOwed = true;
    CErrorStorage::AddError(kRestoreFailed);
}

std::optional<CStepFunction::Base> CStepFunction::EndAndTakeBase() {
    // Waits for a return write under way, which may put the base back.
    StopTimer();
    m_running = false;
    if (!m_baseNotBack.exchange(false)) return std::nullopt;
    m_baseOwed = false;
    std::lock_guard lock(m_savedLock);
    return Base{m_savedReference, m_savedReferenceText};
}

void CStepFunction::OweBase(const Base& base) {
    {
        std::lock_guard lock(m_savedLock);
        m_savedReference = base.raw;
        m_savedReferenceText = base.text;
    }
    m_baseNotBack = true;
    m_baseOwed = true;
}

WORD CStepFunction::NumericBase() {
    if (!m_baseOwed) return m_pOwner->GetReference();
    std::lock_guard lock(m_savedLock);
    return m_savedReference;
}

CString CStepFunction::TextBase() {
    if (!m_baseOwed) return m_pOwner->GetGivenReferenceText();
    std::lock_guard lock(m_savedLock);
    return m_savedReferenceText;
}

long CStepFunction::GetStepDuration() const {
    const long duration = m_stepDuration;
    return duration == 0 ? kDefaultDurationMs : duration;
}

bool CStepFunction::IsTextMode() const { return m_pOwner->SetsReferenceAsText() || m_pOwner->HasTextReference(); }

double CStepFunction::GetStepReference() {
    const double stored = m_stepReference;
    if (stored != 0.0) return stored;
    if (!m_pOwner || !m_pOwner->UploadReference()) return 0.0;
    if (m_pOwner->HasTextReference()) {
        double present = 0.0;
        if (!referencenumber::Read(m_pOwner->GetGivenReferenceText(), present)) return 0.0;
        return present * kDefaultStepShare;
    }
    const int resolution = m_pOwner->GetReferenceResolution();
    if (resolution == 0) return 0.0;
    const auto counts = static_cast<WORD>(std::trunc(m_pOwner->GetReference() * kDefaultStepShare));
    return static_cast<double>(counts) / resolution;
}

bool CStepFunction::StepNumeric() {
    const WORD saved = NumericBase();
    const double step = GetStepReference();
    const int resolution = m_pOwner->GetReferenceResolution();
    const double minimum = m_pOwner->GetReferenceMin();
    // The raw reference is signed where the reference goes below 0, as the control bar reads it.
    const double counts = minimum < 0.0 ? static_cast<double>(static_cast<std::int16_t>(saved)) : saved;
    const double stepped = counts + std::trunc(resolution * step);
    // The stepped reference within the drive's limits (and the register's), or no step at all.
    const valuetext::TypedRange range = valuetext::ReferenceRange(minimum, m_pOwner->GetReferenceMax(), resolution,
                                                                  m_pOwner->GetReferenceUnit(), false);
    if (!referencenumber::WithinLimits(resolution > 0 ? stepped / resolution : stepped, range, kStepOutOfRange))
        return false;
    {
        std::lock_guard lock(m_savedLock);
        m_savedReference = saved;
    }
    if (m_pOwner->SetReference(static_cast<WORD>(static_cast<long long>(stepped) & 0xFFFF))) return true;
    // The drive may have taken a write whose answer did not come: no step
    // runs to put the reference back, so it goes back now.
    m_pOwner->SetReference(saved);
    return false;
}

bool CStepFunction::StepText() {
    // From the reference the PC gives, never the actual value read back: a drive
    // that stands or ramps reads back another one.
    const CString saved = TextBase();
    double present = 0.0;
    if (!referencenumber::Read(saved, present)) return false;
    const double stepped = present + GetStepReference();
    const valuetext::TypedRange range =
        valuetext::ReferenceRange(m_pOwner->GetReferenceMin(), m_pOwner->GetReferenceMax(),
                                  m_pOwner->GetReferenceResolution(), m_pOwner->GetReferenceUnit(), true);
    if (!referencenumber::WithinLimits(stepped, range, kStepOutOfRange)) return false;
    {
        std::lock_guard lock(m_savedLock);
        m_savedReferenceText = saved;
    }
    if (m_pOwner->SetReferenceStringValue(CString::FormatC(L"%f", stepped))) return true;
    m_pOwner->SetReferenceStringValue(saved);
    return false;
}

bool CStepFunction::RunStepFunction() {
    if (m_running || !m_pOwner) return false;
    if (!m_pOwner->UploadReference()) return false;
    const bool held = m_pOwner->HoldsControl();
    const bool stepped = IsTextMode() ? StepText() : StepNumeric();
    if (!stepped) return false;
    m_baseOwed = false;
    m_baseNotBack = true;
    m_heldAtStart = held;
    m_pTimerThread->SetInterval(static_cast<DWORD>(GetStepDuration()));
    m_running = true;
    m_pTimerThread->Start();
    return true;
}

bool CStepFunction::Restore() {
    bool restored = false;
    if (IsTextMode()) {
        CString saved;
        {
            std::lock_guard lock(m_savedLock);
            saved = m_savedReferenceText;
        }
        restored = m_pOwner->SetReferenceStringValue(saved);
    } else {
        WORD saved = 0;
        {
            std::lock_guard lock(m_savedLock);
            saved = m_savedReference;
        }
        restored = m_pOwner->SetReference(saved);
    }
    // Written once more; a reference that only this write put back counts as restored.
    const bool downloaded = m_pOwner->DownloadReference();
    if (restored || downloaded) m_baseNotBack = false;
    return restored || downloaded;
}

bool CStepFunction::TimerExpired(CTimerEvent*) {
    if (m_pOwner) {
        // Nothing the user did not give goes to a drive the PC no longer controls.
        if (m_heldAtStart && !m_pOwner->HoldsControl()) m_baseOwed = true;
        else if (!Restore()) RestoreFailed();
    }
    m_running = false;
    return false;
}
