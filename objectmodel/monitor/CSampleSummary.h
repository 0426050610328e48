#pragma once
// The smallest and largest value of each block of samples of a sample ring, at a
// few block sizes, kept up to date as samples arrive. A reader that draws a wide
// time window reads a few block extremes instead of thousands of samples.
//
// A block holds the extremes of the values as stored and of the values read as a
// signed 16-bit register value (the low 16 bits of the value truncated to a whole
// number; register signals are stored as their unsigned 16-bit reading), each
// with its place in the block. Samples are numbered as in CSampleBuffer; block b
// of a level covers the samples b * BlockSize .. (b + 1) * BlockSize - 1. Like
// CSampleBuffer it takes no lock of its own: its owner guards it with the rings.
#include <cstdint>
#include <memory>

#include "PvnExport.h"
#include "WinTypes.h"

class PVNBO32_API CSampleSummary {
public:
    static constexpr int kLevels = 4;
    // 64, 512, 4096, 32768 samples: a block's extremes cost half a byte per sample.
    static constexpr std::uint64_t BlockSize(int level) { return std::uint64_t{64} << (3 * level); }
    // Where the whole numbers of a value read as a signed register value lie.
    static std::int16_t AsSigned16(double value);

    struct Block {
        double min;
        double max;
        std::int16_t signedMin;
        std::int16_t signedMax;
        std::uint16_t minAt;   // offsets of the extremes in the block
        std::uint16_t maxAt;
        std::uint16_t signedMinAt;
        std::uint16_t signedMaxAt;
    };

    // Room for the blocks of `capacity` samples. Throws std::bad_alloc when the
    // storage cannot be had. The storage is touched only as samples arrive.
    explicit CSampleSummary(DWORD capacity);

    // The sample numbered `number` (the next after the last one added, or 0 after
    // a reset) has this value.
    void Add(std::uint64_t number, double value);
    // The block's extremes as far as samples were added to it. Only for a block
    // whose first sample the ring still holds.
    const Block& At(int level, std::uint64_t block) const;

private:
    struct Level {
        std::unique_ptr<Block[]> blocks;
        std::uint64_t slotCount = 0;
    };
    Level m_levels[kLevels];
};
