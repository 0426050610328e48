#pragma once
// Where a simulated drive's registers come from: a small built-in map per drive
// type, or a text file. File lines:
//   REGISTER VALUE [MINIMUM MAXIMUM] [ro]
//   FIRST-LAST VALUE [MINIMUM MAXIMUM] [ro]     (a run of equal registers)
// Numbers are decimal or 0x-hexadecimal; "#" starts a comment.
#include <cstdint>
#include <string>

#include "CRegisterMap.h"

class CRegisterMapLoader {
public:
    static constexpr std::uint16_t kTypeAc = 1;
    static constexpr std::uint16_t kTypeDc = 2;
    // Registers of the built-in map.
    static constexpr std::uint16_t kTypeRegister = 85;
    static constexpr std::uint16_t kModelRegister = 86;
    static constexpr std::uint16_t kSerialHighRegister = 87;
    static constexpr std::uint16_t kSerialLowRegister = 88;
    static constexpr std::uint16_t kHvacFlagRegister = 7505;
    static constexpr std::uint16_t kOemFlagRegister = 7506;
    static constexpr std::uint16_t kVersionRegister = 100;
    static constexpr std::uint16_t kLanguageRegister = 101;
    static constexpr std::uint16_t kLimitedFirst = 1000;     // 1000-1099: 0..1000
    static constexpr std::uint16_t kLimitedLast = 1099;
    static constexpr std::uint16_t kOpenLast = 2199;         // 1100-2199: any value
    static constexpr std::uint16_t kReadOnlyRegister = 2200;

    static std::uint16_t DefaultModel(std::uint16_t driveType) { return driveType == kTypeDc ? 612 : 720; }

    // Identification, version and language registers and a block of parameters;
    // parameter n holds n - 1000 at the start.
    static CRegisterMap BuiltIn(std::uint16_t driveType, std::uint16_t model);
    static bool FromFile(const std::string& path, CRegisterMap& map, std::string& error);
    static bool FromText(const std::string& text, CRegisterMap& map, std::string& error);
};
