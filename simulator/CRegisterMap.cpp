/*
 * Looks up, checks and changes register entries. Bus writes pass through CheckWrite, while Set
 * skips the limits and the read-only mark but still needs a defined register.
 */
#include "CRegisterMap.h"

std::optional<CRegisterMap::Entry> CRegisterMap::Find(std::uint16_t reg) const {
    const auto it = m_entries.find(reg);
    if (it == m_entries.end()) return std::nullopt;
    return it->second;
}

std::uint8_t CRegisterMap::Read(std::uint16_t reg, std::uint16_t& value) const {
    const auto it = m_entries.find(reg);
    if (it == m_entries.end()) return kNoSuchRegister;
    // On a missing register the caller's value is left untouched.
    value = it->second.value;
    return kAccepted;
}

std::uint8_t CRegisterMap::CheckWrite(std::uint16_t reg, std::uint16_t value) const {
    const auto it = m_entries.find(reg);
    if (it == m_entries.end() || !it->second.writable) return kNoSuchRegister;
    const Entry& entry = it->second;
    // With a minimum of -100, 0xFFFF is compared as -1 and can pass; with a minimum of 0 it is
    // compared as 65535.
    const int compared = entry.minimum < 0 ? static_cast<std::int16_t>(value) : static_cast<int>(value);
    return compared < entry.minimum || compared > entry.maximum ? kValueOutOfRange : kAccepted;
}

std::uint8_t CRegisterMap::Write(std::uint16_t reg, std::uint16_t value) {
    const std::uint8_t check = CheckWrite(reg, value);
    // The check has proved that the register exists, so the index adds no entry.
    if (check == kAccepted) m_entries[reg].value = value;
    return check;
}

bool CRegisterMap::Set(std::uint16_t reg, std::uint16_t value) {
    const auto it = m_entries.find(reg);
    if (it == m_entries.end()) return false;
    it->second.value = value;
    return true;
}
