// The parameter table (its records, lookups, scaling and the signedness of
// registers) and the value cache over single register reads and writes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CParCache.h"
#include "KolmarTestSupport.h"

using namespace kolmar_test;

namespace {
// A record carries exactly one of these two flags, so the tests compare flags for equality instead
// of testing single bits.
constexpr int W = CParInfo::kWritable;
constexpr int A = CParInfo::kActual;
} // namespace

TEST(ParameterTable, HoldsOneSortedRecordPerNumberWithTheDrivesScalesAndLimits) {
    EXPECT_EQ(187, CParInfo::GetCount());
    for (int i = 0; i < CParInfo::GetCount(); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            // Strictly less, so a duplicate number fails as well as a wrong order.
            EXPECT_LT(CParInfo::NumberOf(i - 1), CParInfo::NumberOf(i));
        }
        EXPECT_EQ(i, CParInfo::IndexOf(CParInfo::NumberOf(i)));
        EXPECT_TRUE(CParInfo::GetFlags(i) == W || CParInfo::GetFlags(i) == A);
        const float scale = CParInfo::GetScale(i);
        EXPECT_TRUE(scale == 1 || scale == 10 || scale == 100 || scale == 1000);
        EXPECT_LE(CParInfo::GetMin(i), CParInfo::GetMax(i));
    }
    struct Row {
        int number, flags;
        float scale, minimum, maximum;
    };
    // Limits are in scaled units, not raw ones: 103 with scale 100 and limits 0.1 to 20 covers raw
    // 10 to 2000, and 403 with scale 1000 reaches raw 13499.
    const Row rows[] = {
        {101, W, 1, 4, 1000},         {103, W, 100, 0.1f, 20},       {107, A, 1, 0, 65535},
        {108, A, 10, 0, 6553.5f},     {110, W, 1, -10, 50},          {213, W, 1, 0, 1200},
        {308, W, 1, -200, 0},         {312, W, 100, 0, 655.35f},     {321, A, 10, -3276.7f, 3276.7f},
        {403, W, 1000, 0, 13.499f},   {534, W, 10, -50, 50},         {537, W, 100, 10, 200},
        {539, A, 1, -32767, 32767},   {631, W, 1, 0, 5},             {702, W, 1, 0, 7},
        {704, A, 10, 0, 0},           {715, W, 1, -32768, 32767},    {717, W, 100, 0.01f, 60},
        {721, A, 1, 0, 16},           {816, W, 1, 0, 65535},         {920, W, 1, 0, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(row.flags, CParInfo::GetFlagsByNumber(row.number));
        EXPECT_EQ(row.scale, CParInfo::GetScaleByNumber(row.number));
        EXPECT_EQ(row.minimum, CParInfo::GetMinByNumber(row.number));
        EXPECT_EQ(row.maximum, CParInfo::GetMaxByNumber(row.number));
    }
}

TEST(ParameterTable, NumbersOutsideTheTableGiveTheDefaults) {
    // 535 and 536 fall in the gap between 534 and 537, and 921 is just past 920, so a lookup that
    // returns the nearest record is caught too.
    for (const int number : {-5, 0, 80, 100, 535, 536, 921, 9999}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(-1, CParInfo::IndexOf(number));
        EXPECT_EQ(nullptr, CParInfo::Find(number));
        EXPECT_EQ(-1, CParInfo::GetFlagsByNumber(number));
        EXPECT_EQ(0.0f, CParInfo::GetScaleByNumber(number));
        EXPECT_EQ(0.0f, CParInfo::GetMinByNumber(number));
        EXPECT_EQ(0.0f, CParInfo::GetMaxByNumber(number));
        float value = 12.5f;
        EXPECT_FALSE(CParInfo::RawToValueByNumber(number, value));
        EXPECT_FALSE(CParInfo::ValueToRawByNumber(number, value));
        // An unknown number leaves the caller's value alone. A known number whose raw value does
        // not fit behaves differently: 3300 for 509 also gives false, but the argument becomes
        // 33000.
        EXPECT_EQ(12.5f, value);
    }
    EXPECT_EQ(-1, CParInfo::NumberOf(-1));
    EXPECT_EQ(-1, CParInfo::NumberOf(187));
}

// The conversion works in place: value times scale plus 0.5, rounded down. Halves therefore go
// upward on both sides of zero: 2.5 gives 3, and -2.5 gives -2 rather than -3.
TEST(ParameterTable, ScalesValuesToRawAsTheDriveExpects) {
    struct Case {
        int number;
        float value;
        bool fits;
        float raw;
    };
    // For 0.255 the product is just under 25.5, so adding 0.5 stays below 26 and gives 25; a
    // product rounded to float would be 25.5 and give 26.
    const Case cases[] = {
        {103, 0.25f, true, 25},       // scale 100
        {103, 0.254f, true, 25},      // 25.4 + 0.5 rounded down
        {103, 0.255f, true, 25},      // held as 0.254999995: the product is not rounded to a float
        {509, 3300.0f, false, 33000}, // raw above 32767 for a parameter that never needs it
        {509, 3000.0f, true, 30000},
        {105, 2.5f, true, 3},         // halves round up
        {110, -2.5f, true, -2},
        {715, -32768.0f, true, -32768},
        {715, 32768.0f, false, 32768},
        // Unsigned parameters whose maximum needs the upper half of the word.
        {313, 40000.0f, true, 40000},
        {312, 655.35f, true, 65535},
        {816, 65535.0f, true, 65535},
        {816, 65536.0f, false, 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        float value = c.value;
        EXPECT_EQ(c.fits, CParInfo::ValueToRawByNumber(c.number, value));
        EXPECT_EQ(c.raw, value);
    }
    float notANumber = std::numeric_limits<float>::quiet_NaN();
    // NaN is neither below nor above a limit, so a check that just looks for values outside the
    // range would let it through.
    EXPECT_FALSE(CParInfo::ValueToRawByNumber(101, notANumber));

    float value = 25.0f;
    EXPECT_TRUE(CParInfo::RawToValueByNumber(103, value));
    EXPECT_FLOAT_EQ(0.25f, value);
}

// Signedness follows from the table: 110, 308 and 715 have minimums of -10, -200 and -32768. 535
// has no record, so its minimum is the default 0 and it counts as unsigned.
TEST(ParameterTable, RegistersAreSignedFromNumberOneHundredWithANegativeMinimum) {
    struct Case {
        int number;
        bool isSigned;
    };
    for (const Case& c : {Case{80, false}, Case{82, false}, Case{99, false}, Case{107, false}, Case{110, true},
                          Case{308, true}, Case{502, false}, Case{535, false}, Case{715, true}}) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(c.isSigned, CParCache::IsSigned(c.number));
    }
    FakeRegisters registers;
    CParCache cache(registers);
    // The same word 0xFFFF must read as -1 for 110 but as 65535 for 107 and 80; 0xFFFD in 82 is
    // 65533, not -3.
    registers.values = {{110, 0xFFFF}, {107, 0xFFFF}, {80, 0xFFFF}, {82, 0xFFFD}};
    for (const auto& [reg, expected] : {std::pair{110, -1}, std::pair{107, 65535}, std::pair{80, 65535},
                                        std::pair{82, 65533}}) {
        int value = 0;
        EXPECT_EQ(0, cache.ReadRegister(static_cast<WORD>(reg), &value));
        EXPECT_EQ(expected, value) << reg;
    }
}

class ValueCache : public ::testing::Test {
protected:
    int Index(int number) const { return CParInfo::IndexOf(number); }

    // Declared before the cache, which is built from it: members are initialized in declaration
    // order. Each test gets a new fixture, so the cache starts with nothing read.
    FakeRegisters registers;
    CParCache cache{registers};
};

TEST_F(ValueCache, ReadsWritableValuesOnceAndActualValuesAtEveryUse) {
    registers.values = {{101, 120}, {107, 398}};
    EXPECT_EQ(120, cache.GetRaw(Index(101)));
    EXPECT_EQ(120, cache.GetRaw(Index(101)));
    EXPECT_EQ(1, registers.ReadsOf(101));

    EXPECT_EQ(398, cache.GetRaw(Index(107)));
    registers.values[107] = 401;
    EXPECT_EQ(401, cache.GetRaw(Index(107)));
    EXPECT_EQ(2, registers.ReadsOf(107));

    // Marked stale, a writable value is read again.
    registers.values[101] = 130;
    // Marking does not fetch the value; the read happens at the next GetRaw, which brings the
    // count to 2.
    cache.MarkStale(Index(101));
    EXPECT_EQ(130, cache.GetRaw(Index(101)));
    EXPECT_EQ(2, registers.ReadsOf(101));
}

TEST_F(ValueCache, AFailedAccessLeavesTheEntryStaleSoTheNextUseReadsAgain) {
    registers.values[102] = 420;
    registers.failing = {102};
    cache.GetRaw(Index(102));
    EXPECT_TRUE(cache.IsStale(Index(102)));
    registers.failing.clear();
    EXPECT_EQ(420, cache.GetRaw(Index(102)));
    EXPECT_FALSE(cache.IsStale(Index(102)));

    registers.failing = {102};
    EXPECT_FALSE(cache.SetRaw(Index(102), 400));
    // The entry was fresh with 420 before this write. After a failure it is not known whether the
    // drive took 400, so the cache must ask again instead of answering with either number.
    EXPECT_TRUE(cache.IsStale(Index(102)));
    registers.failing.clear();
    EXPECT_EQ(420, cache.GetRaw(Index(102)));
}

TEST_F(ValueCache, WritesOnlyWritableValuesWithinTheRegistersRange) {
    // An actual value is refused without a drive access.
    EXPECT_FALSE(cache.SetRaw(Index(703), 5));
    // A value that does not fit is refused before anything is written.
    EXPECT_FALSE(cache.SetValueByNumber(509, 3300.0f));
    // A number outside the table reads 0 and writes nothing.
    EXPECT_EQ(0.0f, cache.GetValueByNumber(535));
    EXPECT_FALSE(cache.SetValueByNumber(535, 1.0f));
    EXPECT_TRUE(registers.writes.empty());
    // Checked after all the refusals above, so one that touched the drive before refusing would
    // show here.
    EXPECT_TRUE(registers.reads.empty());

    // The low 16 bits go to the drive; the cache keeps the signed raw value.
    EXPECT_TRUE(cache.SetRaw(Index(110), -3));
    EXPECT_EQ(std::vector<WORD>{0xFFFD}, registers.WritesTo(110));
    EXPECT_EQ(-3, cache.GetRaw(Index(110)));
    // The successful write left the entry fresh with -3, so reading it back needs no drive access.
    EXPECT_EQ(0, registers.ReadsOf(110));
    // Above 32767 for an unsigned parameter whose maximum is 65535.
    EXPECT_TRUE(cache.SetValueByNumber(813, 50000.0f));
    EXPECT_EQ(std::vector<WORD>{50000}, registers.WritesTo(813));
    EXPECT_EQ(50000.0f, cache.GetValueByNumber(813));
}

TEST_F(ValueCache, EditValuesLoadFromTheScaledValueAndStoreWithinTheTableLimits) {
    registers.values[103] = 250;
    const int field = Index(103);
    EXPECT_TRUE(cache.LoadValue(field));
    EXPECT_FLOAT_EQ(2.5f, cache.ValueRef(field));
    EXPECT_TRUE(cache.IsInLimits(field));
    for (const auto& [value, inLimits] : {std::pair{20.0f, true}, std::pair{20.01f, false}, std::pair{0.1f, true},
                                          std::pair{0.09f, false}}) {
        // Assigning through the reference changes the edit value alone; the single write found
        // after StoreValue proves it. Both limits are inclusive.
        cache.ValueRef(field) = value;
        EXPECT_EQ(inLimits, cache.IsInLimits(field)) << value;
    }
    cache.ValueRef(field) = 0.255f;
    EXPECT_TRUE(cache.StoreValue(field));
    EXPECT_EQ(std::vector<WORD>{25}, registers.WritesTo(103));
    // The cache now holds raw 25, so the value is 0.25 and no longer the 0.255 that was entered.
    EXPECT_FLOAT_EQ(0.25f, cache.GetValue(field));
}
