#include "CSampleSummary.h"

#include <cmath>

std::int16_t CSampleSummary::AsSigned16(double value) {
    if (!std::isfinite(value)) return 0;
    // Whole numbers beyond 64 bits keep no meaningful low bits; any reading will do.
    if (std::fabs(value) >= 9.2e18) return 0;
    const auto whole = static_cast<std::int64_t>(value);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(whole) & 0xFFFFu));
}

CSampleSummary::CSampleSummary(DWORD capacity) {
    if (capacity == 0) return;
    for (int level = 0; level < kLevels; ++level) {
        // The held samples touch at most this many blocks: a partly overwritten
        // one at the start, the whole ones, and the one being filled.
        const std::uint64_t size = BlockSize(level);
        Level& l = m_levels[level];
        l.slotCount = (capacity + size - 1) / size + 1;
        l.blocks.reset(new Block[l.slotCount]);
    }
}

void CSampleSummary::Add(std::uint64_t number, double value) {
    const std::int16_t reading = AsSigned16(value);
    for (int level = 0; level < kLevels; ++level) {
        Level& l = m_levels[level];
        if (l.slotCount == 0) return;
        const std::uint64_t size = BlockSize(level);
        const auto offset = static_cast<std::uint16_t>(number % size);
        Block& block = l.blocks[(number / size) % l.slotCount];
        if (offset == 0) {
            block = Block{value, value, reading, reading, 0, 0, 0, 0};
            continue;
        }
        if (value < block.min) block.min = value, block.minAt = offset;
        if (value > block.max) block.max = value, block.maxAt = offset;
        if (reading < block.signedMin) block.signedMin = reading, block.signedMinAt = offset;
        if (reading > block.signedMax) block.signedMax = reading, block.signedMaxAt = offset;
    }
}

const CSampleSummary::Block& CSampleSummary::At(int level, std::uint64_t block) const {
    const Level& l = m_levels[level];
    return l.blocks[block % l.slotCount];
}
