#pragma once
// The holding registers of one simulated drive: value, limits and whether the
// bus may write it. Limits with a negative minimum compare the value as a
// signed 16-bit number. Not locked: the owning drive locks around it.
#include <cstdint>
#include <map>
#include <optional>

class CRegisterMap {
public:
    struct Entry {
        std::uint16_t value = 0;
        int minimum = 0;
        int maximum = 0xFFFF;
        bool writable = true;
    };

    // Modbus exception codes the register checks give.
    static constexpr std::uint8_t kAccepted = 0;
    static constexpr std::uint8_t kNoSuchRegister = 2;
    static constexpr std::uint8_t kValueOutOfRange = 3;

    void Define(std::uint16_t reg, const Entry& entry) { m_entries[reg] = entry; }
    bool Has(std::uint16_t reg) const { return m_entries.count(reg) != 0; }
    std::optional<Entry> Find(std::uint16_t reg) const;
    std::size_t Size() const { return m_entries.size(); }

    // kAccepted, or the exception that refuses the read or write.
    std::uint8_t Read(std::uint16_t reg, std::uint16_t& value) const;
    std::uint8_t CheckWrite(std::uint16_t reg, std::uint16_t value) const;
    std::uint8_t Write(std::uint16_t reg, std::uint16_t value);
    // Sets a value whatever the limits (the drive's own changes, tests).
    bool Set(std::uint16_t reg, std::uint16_t value);

private:
    std::map<std::uint16_t, Entry> m_entries;
};
