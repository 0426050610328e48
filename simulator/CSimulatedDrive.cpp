/*
 * Keeps one drive's registers behind a single mutex and answers reads and writes with an exception
 * code, 0 when they are accepted. A read goes through the refusals set by RefuseReads, then the
 * register map, then Seen, which moves live values in the answer but leaves the stored ones alone.
 * Writes go through the map's checks and are reported to the observer with their outcome. Seen and
 * Observed run with the lock already held and the mutex is not recursive, so neither the clock nor
 * the observer may call back into a method that locks.
 */
#include "CSimulatedDrive.h"

#include <algorithm>
#include <utility>

CSimulatedDrive::CSimulatedDrive(std::uint16_t node, std::uint16_t driveType, CRegisterMap registers)
    : m_node(node), m_driveType(driveType), m_registers(std::move(registers)) {}

std::uint8_t CSimulatedDrive::ReadRegisters(std::uint16_t start, std::uint16_t count, std::vector<std::uint16_t>& values) const {
    std::lock_guard lock(m_lock);
    // Sized to `count` even if the read is then refused, so the values mean something only when
    // the returned code is kAccepted.
    values.assign(count, 0);
    // The whole range is searched for refusals before the map is read, so a refusal on the last
    // register wins over an exception the map would give for the first.
    for (std::uint16_t i = 0; i < count; ++i) {
        const auto refusal = m_readRefusals.find(static_cast<std::uint16_t>(start + i));
        if (refusal != m_readRefusals.end()) return refusal->second;
    }
    for (std::uint16_t i = 0; i < count; ++i)
        if (const std::uint8_t refused = m_registers.Read(static_cast<std::uint16_t>(start + i), values[i]); refused != CRegisterMap::kAccepted)
            return refused;
    for (std::uint16_t i = 0; i < count; ++i) values[i] = Seen(static_cast<std::uint16_t>(start + i), values[i]);
    return CRegisterMap::kAccepted;
}

void CSimulatedDrive::SetLive(std::uint16_t reg, std::uint16_t amplitude) {
    std::lock_guard lock(m_lock);
    if (amplitude == 0)
        m_live.erase(reg);
    else
        m_live[reg] = amplitude;
}

void CSimulatedDrive::SetClock(Clock clock) {
    std::lock_guard lock(m_lock);
    m_clock = std::move(clock);
}

// A saw-tooth of one count a step, from -amplitude to +amplitude: two reads a
// step or more apart never see the same value.
std::uint16_t CSimulatedDrive::Seen(std::uint16_t reg, std::uint16_t stored) const {
    const auto live = m_live.find(reg);
    if (live == m_live.end() || stored == 0) return stored;
    const auto entry = m_registers.Find(reg);
    const auto now = m_clock ? m_clock() : std::chrono::steady_clock::now();
    // Dividing one duration by another gives a plain count: the number of whole 5 ms steps since
    // the clock's epoch.
    const long long step = now.time_since_epoch() / kLiveStep;
    // With amplitude 3 the span is 7 and the offset runs from -3 to 3, so a stored 100 reads 97 to
    // 103 and then drops back to 97. One round takes 7 steps, or 35 ms.
    const int span = 2 * live->second + 1;
    const int offset = static_cast<int>(step % span) - live->second;
    // A negative minimum marks the register as signed: stored 0xFFF6 then counts as -10 and not as
    // 65526, and the cast at the end turns the moved value back into 16 raw bits.
    const bool isSigned = entry->minimum < 0;
    const int base = isSigned ? static_cast<std::int16_t>(stored) : static_cast<int>(stored);
    if (base < entry->minimum || base > entry->maximum) return stored;   // set beyond the limits: kept as it is
    // The test above also ensures that minimum is not above maximum, which std::clamp requires.
    // With a maximum of 100, a stored 99 and amplitude 3 read 96 to 100.
    return static_cast<std::uint16_t>(std::clamp(base + offset, entry->minimum, entry->maximum));
}

void CSimulatedDrive::RefuseReads(std::uint16_t reg, std::uint8_t exception) {
    std::lock_guard lock(m_lock);
    if (exception == CRegisterMap::kAccepted)
        m_readRefusals.erase(reg);
    else
        m_readRefusals[reg] = exception;
}

std::uint8_t CSimulatedDrive::WriteRegister(std::uint16_t reg, std::uint16_t value) {
    std::lock_guard lock(m_lock);
    // The write is an argument of the call, so it has been tried before the observer hears of it.
    return Observed(reg, value, m_registers.Write(reg, value));
}

std::uint8_t CSimulatedDrive::WriteRegisters(std::uint16_t start, const std::vector<std::uint16_t>& values) {
    std::lock_guard lock(m_lock);
    // Checks every value before storing the first, so a refused request leaves no part of itself
    // behind. The observer then hears only of the register that was refused. The lock is held over
    // both loops, so no other thread can change the map between check and write.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto reg = static_cast<std::uint16_t>(start + i);
        if (const std::uint8_t refused = m_registers.CheckWrite(reg, values[i]); refused != CRegisterMap::kAccepted)
            return Observed(reg, values[i], refused);
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto reg = static_cast<std::uint16_t>(start + i);
        m_registers.Write(reg, values[i]);
        Observed(reg, values[i], CRegisterMap::kAccepted);
    }
    return CRegisterMap::kAccepted;
}

std::uint8_t CSimulatedDrive::Observed(std::uint16_t reg, std::uint16_t value, std::uint8_t refused) const {
    if (m_writeObserver) m_writeObserver(reg, value, refused);
    return refused;
}

std::optional<std::uint16_t> CSimulatedDrive::Value(std::uint16_t reg) const {
    std::lock_guard lock(m_lock);
    if (const auto entry = m_registers.Find(reg)) return entry->value;
    return std::nullopt;
}

// Goes through the map's Set and not its Write, and tells no observer; the control models use it
// to change registers from the drive's side.
bool CSimulatedDrive::SetValue(std::uint16_t reg, std::uint16_t value) {
    std::lock_guard lock(m_lock);
    return m_registers.Set(reg, value);
}

void CSimulatedDrive::Define(std::uint16_t reg, const CRegisterMap::Entry& entry) {
    std::lock_guard lock(m_lock);
    m_registers.Define(reg, entry);
}

void CSimulatedDrive::SetWriteObserver(WriteObserver observer) {
    std::lock_guard lock(m_lock);
    m_writeObserver = std::move(observer);
}
