/*
 * Builds register maps from constants or from text. FromFile reads the whole file and passes it to
 * FromText, which gives each line to ParseLine; that defines the registers in the caller's map.
 * Entries already there are replaced when a line names them again, and the others stay. On
 * failure, each layer puts its context in front of the error: the line number, then the path.
 */
#include "CRegisterMapLoader.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

namespace {
bool ParseNumber(const std::string& text, long& value) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
    // The whole text must be used up, so "12x" fails, as does an empty string. A minus sign is
    // accepted in decimal; a plus sign is not.
    return error == std::errc() && end == last;
}

bool ParseRange(const std::string& text, long& first, long& last) {
    // The search starts at index 1 so that a leading minus stays part of the number: "-5" is one
    // number, which ParseLine then refuses as a register, while "1000-1099" splits in two.
    const std::size_t dash = text.find('-', 1);
    if (dash == std::string::npos) {
        last = first = 0;
        if (!ParseNumber(text, first)) return false;
        last = first;
        return true;
    }
    return ParseNumber(text.substr(0, dash), first) && ParseNumber(text.substr(dash + 1), last);
}

bool ParseLine(const std::string& line, CRegisterMap& map, std::string& why) {
    auto fail = [&why](std::string text) {
        why = std::move(text);
        return false;
    };
    // Without a "#", find returns npos and substr keeps the whole line.
    std::istringstream words(line.substr(0, line.find('#')));
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    // Blank and comment-only lines count as success.
    if (fields.empty()) return true;
    const bool readOnly = fields.back() == "ro";
    // Removed before the count, so that two or four fields remain with or without the mark.
    if (readOnly) fields.pop_back();
    long first = 0, last = 0, value = 0, minimum = 0, maximum = 0xFFFF;
    if (fields.size() != 2 && fields.size() != 4) return fail("expected REGISTER VALUE [MINIMUM MAXIMUM] [ro]");
    if (!ParseRange(fields[0], first, last) || first < 0 || last > 0xFFFF || first > last)
        return fail("bad register or range '" + fields[0] + "'");
    // Signed and unsigned notations share the 16 bits: -1 is stored as 0xFFFF, the same as 65535.
    if (!ParseNumber(fields[1], value) || value < -32768 || value > 0xFFFF) return fail("bad value '" + fields[1] + "'");
    if (fields.size() == 4 && (!ParseNumber(fields[2], minimum) || !ParseNumber(fields[3], maximum) ||
                               minimum < -32768 || maximum > 0xFFFF || minimum > maximum))
        return fail("bad limits");
    // The counter is wider than a register number, so a range ending at 65535 still terminates; a
    // 16-bit counter would wrap to 0.
    for (long reg = first; reg <= last; ++reg)
        map.Define(static_cast<std::uint16_t>(reg),
                   {static_cast<std::uint16_t>(value), static_cast<int>(minimum), static_cast<int>(maximum), !readOnly});
    return true;
}
} // namespace

CRegisterMap CRegisterMapLoader::BuiltIn(std::uint16_t driveType, std::uint16_t model) {
    CRegisterMap map;
    auto fixed = [&](std::uint16_t reg, std::uint16_t value) { map.Define(reg, {value, 0, 0xFFFF, false}); };
    fixed(kTypeRegister, driveType);
    fixed(kModelRegister, model);
    fixed(kSerialHighRegister, 0x0012);
    fixed(kSerialLowRegister, 0x3456);
    fixed(kHvacFlagRegister, 0);
    fixed(kOemFlagRegister, 0);
    fixed(kVersionRegister, 0x0210);
    fixed(kLanguageRegister, 0);
    fixed(kReadOnlyRegister, 42);
    for (unsigned reg = kLimitedFirst; reg <= kOpenLast; ++reg) {
        // Register 1100 starts at 100 and is open up to 0xFFFF; register 1099 starts at 99 with a
        // maximum of 1000.
        const auto value = static_cast<std::uint16_t>(reg - kLimitedFirst);
        map.Define(static_cast<std::uint16_t>(reg), {value, 0, reg <= kLimitedLast ? 1000 : 0xFFFF, true});
    }
    return map;
}

bool CRegisterMapLoader::FromText(const std::string& text, CRegisterMap& map, std::string& error) {
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        std::string why;
        if (!ParseLine(line, map, why)) {
            // Lines before the bad one have already changed the map, so a caller that needs all or
            // nothing should load into a copy.
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

bool CRegisterMapLoader::FromFile(const std::string& path, CRegisterMap& map, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read register map '" + path + "'";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (FromText(text.str(), map, error)) return true;
    error = path + ": " + error;
    return false;
}
