#pragma once
// The fixed table of the drive parameters the DC drive wizard can touch: for each
// its number (which is also its register), whether it is writable or an actual
// value, its scale (raw = value x scale) and its limits in scaled units. The
// records are sorted by number, so an index (0 to 186) names a parameter too;
// the pages address their parameters by index.
#include <array>
#include <cstdint>

class CParInfo {
public:
    enum Flags : std::int32_t {
        kWritable = 1,   // the wizard may write it
        kActual = 2,     // an actual value: read from the drive at every access
        kBoth = 4,       // treated as both
    };

    struct Record {
        std::int32_t number;
        std::int32_t flags;
        float scale;
        float minimum;
        float maximum;
    };

    static constexpr int kCount = 187;

    static constexpr int GetCount() { return kCount; }
    // The number of an index, -1 outside the table.
    static int NumberOf(int index);
    static std::int32_t GetFlags(int index);
    static float GetScale(int index);
    static float GetMin(int index);
    static float GetMax(int index);
    // value = raw / scale; always true.
    static bool RawToValue(int index, float& value);
    // raw = floor(value x scale + 0.5), the product formed in double precision;
    // true when the result fits the parameter's register (-32768 to RawLimitOf).
    // value holds the raw result afterwards.
    static bool ValueToRaw(int index, float& value);

    // By parameter number; a number not in the table gives the defaults noted.
    static const Record* Find(int number);                      // null
    static constexpr int IndexOf(int number);                   // -1
    static std::int32_t GetFlagsByNumber(int number);           // -1
    static float GetScaleByNumber(int number);                  // 0.0
    static float GetMinByNumber(int number);                    // 0.0
    static float GetMaxByNumber(int number);                    // 0.0
    static bool RawToValueByNumber(int number, float& value);   // false, value untouched
    static bool ValueToRawByNumber(int number, float& value);   // false, value untouched

    // A register holds a signed value when the number is 100 or more and the
    // table minimum is below 0; registers below 100 and numbers not in the table
    // are unsigned.
    static bool IsSignedNumber(int number);
    // The highest raw value the register of the index takes: 32767, or 65535 for
    // an unsigned parameter whose table maximum needs the upper half of the word.
    static int RawLimitOf(int index);

    static const std::array<Record, kCount>& Table();
};

namespace kolmar_table {
inline constexpr std::int32_t W = CParInfo::kWritable;
inline constexpr std::int32_t A = CParInfo::kActual;

// Consecutive numbers with equal columns share a row.
struct Row {
    std::int32_t first;
    std::int32_t last;
    std::int32_t flags;
    float scale;
    float minimum;
    float maximum;
};

inline constexpr Row kRows[] = {
    {101, 101, W, 1.0f, 4.0f, 1000.0f},
    {102, 102, W, 1.0f, 50.0f, 700.0f},
    {103, 103, W, 100.0f, 0.1f, 20.0f},
    {104, 104, W, 1.0f, 50.0f, 440.0f},
    {105, 106, W, 1.0f, 100.0f, 6500.0f},
    {107, 107, A, 1.0f, 0.0f, 65535.0f},
    {108, 108, A, 10.0f, 0.0f, 6553.5f},
    {109, 109, W, 1.0f, 20.0f, 150.0f},
    {110, 110, W, 1.0f, -10.0f, 50.0f},
    {111, 111, W, 10.0f, 0.0f, 10.0f},
    {112, 112, W, 1.0f, 100.0f, 6500.0f},
    {201, 201, W, 1.0f, 0.0f, 7.0f},
    {202, 202, W, 1.0f, 0.0f, 3.0f},
    {203, 204, W, 1.0f, 0.0f, 2.0f},
    {205, 206, A, 1.0f, 0.0f, 65535.0f},
    {207, 207, W, 1.0f, 0.0f, 2.0f},
    {208, 208, W, 100.0f, 0.0f, 10.0f},
    {209, 209, W, 1.0f, 0.0f, 1.0f},
    {210, 210, W, 1.0f, 1.0f, 254.0f},
    {211, 211, W, 1.0f, 0.0f, 3.0f},
    {212, 212, W, 1.0f, 0.0f, 2.0f},
    {213, 213, W, 1.0f, 0.0f, 1200.0f},
    {301, 303, A, 1.0f, -32767.0f, 32767.0f},
    {304, 304, W, 1.0f, 0.0f, 400.0f},
    {305, 305, W, 1.0f, 0.0f, 180.0f},
    {306, 306, W, 1.0f, 0.0f, 3600.0f},
    {307, 307, W, 1.0f, 0.0f, 200.0f},
    {308, 308, W, 1.0f, -200.0f, 0.0f},
    {309, 309, W, 1000.0f, 0.0f, 10.0f},
    {310, 310, W, 10.0f, 0.0f, 1000.0f},
    {311, 311, W, 1.0f, 0.0f, 200.0f},
    {312, 312, W, 100.0f, 0.0f, 655.35f},
    {313, 313, W, 1.0f, 0.0f, 65535.0f},
    {314, 314, W, 1.0f, 0.0f, 6.0f},
    {315, 315, W, 1.0f, 0.0f, 9.0f},
    {316, 316, W, 10.0f, 0.1f, 30.0f},
    {317, 317, W, 1.0f, 0.0f, 200.0f},
    {318, 318, W, 10.0f, 0.0f, 60.0f},
    {319, 319, A, 10.0f, 0.0f, 6553.5f},
    {320, 320, A, 1.0f, -32767.0f, 32767.0f},
    {321, 321, A, 10.0f, -3276.7f, 3276.7f},
    {322, 322, W, 1.0f, -100.0f, 100.0f},
    {323, 323, A, 1.0f, -32767.0f, 32767.0f},
    {324, 325, W, 1.0f, 0.0f, 400.0f},
    {401, 402, A, 100.0f, 0.0f, 655.35f},
    {403, 403, W, 1000.0f, 0.0f, 13.499f},
    {404, 404, W, 1.0f, 0.0f, 5120.0f},
    {405, 405, W, 1.0f, 0.0f, 150.0f},
    {406, 406, W, 1.0f, 5.0f, 100.0f},
    {407, 409, W, 1.0f, 0.0f, 100.0f},
    {410, 410, W, 1.0f, 0.0f, 30.0f},
    {411, 411, W, 1000.0f, 0.0f, 10.0f},
    {412, 412, W, 1.0f, 0.0f, 10240.0f},
    {501, 501, W, 1.0f, 0.0f, 10.0f},
    {502, 502, W, 1.0f, 0.0f, 2.0f},
    {503, 503, W, 1.0f, 20.0f, 10000.0f},
    {504, 506, A, 1.0f, -32767.0f, 32767.0f},
    {507, 507, W, 1000.0f, 0.0f, 19.0f},
    {508, 508, W, 10.0f, 0.0f, 6553.5f},
    {509, 511, W, 10.0f, 0.0f, 3000.0f},
    {512, 512, W, 100.0f, 0.0f, 10.0f},
    {513, 514, W, 1.0f, -6500.0f, 6500.0f},
    {515, 515, W, 1.0f, 0.0f, 100.0f},
    {516, 517, W, 1.0f, 0.0f, 6500.0f},
    {518, 518, W, 1.0f, 100.0f, 200.0f},
    {519, 520, W, 10.0f, 0.0f, 3000.0f},
    {521, 521, W, 1.0f, 0.0f, 8.0f},
    {522, 522, W, 1000.0f, 0.0f, 19.0f},
    {523, 523, W, 10.0f, 0.0f, 6553.5f},
    {524, 525, W, 10.0f, 0.0f, 3000.0f},
    {526, 527, W, 1.0f, 0.0f, 10.0f},
    {528, 530, W, 100.0f, 0.0f, 10.0f},
    {531, 531, W, 1.0f, 0.0f, 6500.0f},
    {532, 532, W, 1.0f, -6500.0f, 0.0f},
    {533, 533, A, 1.0f, -32767.0f, 32767.0f},
    {534, 534, W, 10.0f, -50.0f, 50.0f},
    {537, 538, W, 100.0f, 10.0f, 200.0f},
    {539, 539, A, 1.0f, -32767.0f, 32767.0f},
    {601, 601, W, 100.0f, 2.5f, 11.0f},
    {602, 602, W, 100.0f, -1.0f, 1.0f},
    {603, 603, W, 100.0f, 2.5f, 11.0f},
    {604, 604, W, 100.0f, -1.0f, 1.0f},
    {605, 605, W, 1.0f, 0.0f, 15.0f},
    {606, 606, W, 1.0f, 0.0f, 1.0f},
    {607, 607, W, 100.0f, 0.0f, 11.0f},
    {608, 608, W, 1.0f, 0.0f, 15.0f},
    {609, 609, W, 1.0f, 0.0f, 1.0f},
    {610, 610, W, 100.0f, 0.0f, 11.0f},
    {611, 615, W, 1.0f, 0.0f, 64.0f},
    {616, 621, W, 1.0f, 0.0f, 20.0f},
    {622, 625, W, 1.0f, 0.0f, 67.0f},
    {626, 627, A, 1.0f, -32767.0f, 32767.0f},
    {628, 630, A, 1.0f, 0.0f, 65535.0f},
    {631, 631, W, 1.0f, 0.0f, 5.0f},
    {701, 701, W, 1.0f, 0.0f, 5.0f},
    {702, 702, W, 1.0f, 0.0f, 7.0f},
    {703, 703, A, 1.0f, 0.0f, 104.0f},
    {704, 704, A, 10.0f, 0.0f, 0.0f},
    {705, 705, A, 1.0f, 0.0f, 1.0f},
    {706, 707, A, 1.0f, 0.0f, 0.0f},
    {708, 714, A, 1.0f, 0.0f, 65535.0f},
    {715, 716, W, 1.0f, -32768.0f, 32767.0f},
    {717, 717, W, 100.0f, 0.01f, 60.0f},
    {718, 718, A, 1.0f, -32768.0f, 32767.0f},
    {719, 719, A, 100.0f, 0.0f, 655.35f},
    {720, 720, A, 10.0f, 0.0f, 6553.5f},
    {721, 721, A, 1.0f, 0.0f, 16.0f},
    {801, 801, W, 1.0f, 0.0f, 4.0f},
    {802, 816, W, 1.0f, 0.0f, 65535.0f},
    {901, 901, W, 1.0f, 0.0f, 2.0f},
    {902, 904, W, 1.0f, 0.0f, 5.0f},
    {905, 905, W, 1.0f, 0.0f, 10.0f},
    {906, 906, W, 1.0f, 0.0f, 5.0f},
    {907, 907, W, 1.0f, 0.0f, 10.0f},
    {908, 908, W, 1.0f, 0.0f, 5.0f},
    {909, 920, W, 1.0f, 0.0f, 10.0f},
};

constexpr std::array<CParInfo::Record, CParInfo::kCount> Expand() {
    std::array<CParInfo::Record, CParInfo::kCount> table{};
    int index = 0;
    for (const Row& row : kRows)
        for (std::int32_t number = row.first; number <= row.last; ++number)
            table[index++] = {number, row.flags, row.scale, row.minimum, row.maximum};
    return table;
}

inline constexpr std::array<CParInfo::Record, CParInfo::kCount> kTable = Expand();
} // namespace kolmar_table

// Binary search over the sorted table.
constexpr int CParInfo::IndexOf(int number) {
    int low = 0;
    int high = kCount - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int difference = kolmar_table::kTable[middle].number - number;
        if (difference == 0) return middle;
        if (difference < 0) low = middle + 1;
        else high = middle - 1;
    }
    return -1;
}
