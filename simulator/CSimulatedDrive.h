#pragma once
// One register drive on the simulated bus: its node, drive type and registers.
// The bus thread and tests reach it at once; every access locks.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "CRegisterMap.h"

class CSimulatedDrive {
public:
    // A register write as it arrived and the exception code that refused it (0: taken).
    using WriteObserver = std::function<void(std::uint16_t reg, std::uint16_t value, std::uint8_t refused)>;
    // A live register's value changes this often.
    static constexpr std::chrono::milliseconds kLiveStep{5};
    // The moment a live register is read at.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    CSimulatedDrive(std::uint16_t node, std::uint16_t driveType, CRegisterMap registers);

    std::uint16_t Node() const { return m_node; }
    std::uint16_t DriveType() const { return m_driveType; }

    // Each returns 0 or the Modbus exception code that refuses the whole request
    // (nothing is written then).
    std::uint8_t ReadRegisters(std::uint16_t start, std::uint16_t count, std::vector<std::uint16_t>& values) const;
    std::uint8_t WriteRegister(std::uint16_t reg, std::uint16_t value);
    std::uint8_t WriteRegisters(std::uint16_t start, const std::vector<std::uint16_t>& values);

    std::optional<std::uint16_t> Value(std::uint16_t reg) const;
    bool SetValue(std::uint16_t reg, std::uint16_t value);
    void Define(std::uint16_t reg, const CRegisterMap::Entry& entry);
    // Tells the observer of every write from the bus (called with the drive locked:
    // it must not call back); an empty one stops telling.
    void SetWriteObserver(WriteObserver observer);
    // Refuses every later read that takes in the register with the exception
    // code; 0 answers them again.
    void RefuseReads(std::uint16_t reg, std::uint8_t exception);
    // Makes the register live, as a running drive's operating values are: read
    // over the bus, a stored value other than 0 moves by up to `amplitude`
    // around it, one count every kLiveStep (within the register's limits); 0
    // stays 0, so a stopped drive's current reads 0. Value() gives the stored
    // value. Amplitude 0 makes the register plain again.
    void SetLive(std::uint16_t reg, std::uint16_t amplitude);
    // The live registers move on this clock instead of the steady clock (a
    // world in a time of its own reads the same values whenever it runs).
    void SetClock(Clock clock);

private:
    // Tells the observer of a write; returns the exception code. The caller holds the lock.
    std::uint8_t Observed(std::uint16_t reg, std::uint16_t value, std::uint8_t refused) const;
    // The stored value as a read sees it now. The caller holds the lock.
    std::uint16_t Seen(std::uint16_t reg, std::uint16_t stored) const;

    const std::uint16_t m_node;
    const std::uint16_t m_driveType;
    mutable std::mutex m_lock;
    CRegisterMap m_registers;
    WriteObserver m_writeObserver;
    std::map<std::uint16_t, std::uint8_t> m_readRefusals;
    std::map<std::uint16_t, std::uint16_t> m_live;   // register, amplitude
    Clock m_clock;
};
