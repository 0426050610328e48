// RTU frame helpers: CRC, wire time, the user-function framing and register runs.
#include <gmock/gmock.h>

#include "CModbusCrc.h"
#include "CRegisterRuns.h"
#include "CUserFrame.h"
#include "CWireTime.h"

using ::testing::ElementsAre;
using namespace std::chrono_literals;

// Checks the helpers that build and measure frames on fixed inputs, with no bus or port. The
// checksum goes on the end low byte first, and a single flipped bit must make the check fail. Wire
// times follow from the bits per character, user frames tell their own length, and register lists
// are cut into runs that fit one frame. The tests share no state and can run in any order.
TEST(ModbusCrcTest, MatchesTheStandardExampleAndDetectsDamage) {
    std::vector<std::uint8_t> frame{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A};
    CModbusCrc::Append(frame);
    EXPECT_THAT(frame, ElementsAre(0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD));
    EXPECT_TRUE(CModbusCrc::Check(frame.data(), frame.size()));
    frame[3] ^= 0x01;
    EXPECT_FALSE(CModbusCrc::Check(frame.data(), frame.size()));
    // Two bytes could only be a checksum with nothing before it.
    EXPECT_FALSE(CModbusCrc::Check(frame.data(), 2));
}

TEST(WireTimeTest, CountsStartDataParityAndStopBits) {
    const CWireTime plain(115200);   // 8N1: 10 bits
    EXPECT_EQ(10u, plain.BitsPerCharacter());
    EXPECT_NEAR(86806, plain.Characters(1).count(), 2);
    // The gap is 3.5 characters: 3.5 x 86806 ns is about 303819 ns.
    EXPECT_NEAR(303819, plain.FrameGap().count(), 2);
    // Parity takes the eleventh bit here, a second stop bit in the next line.
    EXPECT_EQ(11u, CWireTime(9600, 8, 2, 1).BitsPerCharacter());
    EXPECT_EQ(11u, CWireTime(9600, 8, 0, 2).BitsPerCharacter());
    EXPECT_NEAR(1145833, CWireTime(9600, 8, 2, 1).Characters(1).count(), 2);
}

TEST(UserFrameTest, LengthComesFromTheByteCountOrTheExceptionFlag) {
    const std::vector<std::uint8_t> frame = CUserFrame::Build(7, 0x41, {1, 2, 3});
    EXPECT_THAT(frame, ElementsAre(7, 0x41, 3, 1, 2, 3));
    // Three header bytes, three data bytes and two for the checksum, which Build leaves off.
    EXPECT_EQ(8u, CUserFrame::TotalLength(frame.data(), frame.size()));
    // Without the third byte the length can't be known yet, which gives 0.
    EXPECT_EQ(0u, CUserFrame::TotalLength(frame.data(), 2));
    // 0xC1 is 0x41 with the top bit set, so the 2 is an exception code, not a byte count: 3 + 2
    // checksum bytes give 5.
    const std::uint8_t exception[] = {7, 0xC1, 2};
    EXPECT_EQ(5u, CUserFrame::TotalLength(exception, 3));
}

namespace {
struct RunCase {
    const char* name;
    std::vector<WORD> registers;
    WORD maxLength;
    std::vector<std::vector<WORD>> expected;   // start, count, first position
};

// Plain vectors can be compared and printed by EXPECT_EQ; the cast is needed because braces refuse
// a narrowing conversion.
std::vector<std::vector<WORD>> Flatten(const std::vector<CRegisterRuns::Run>& runs) {
    std::vector<std::vector<WORD>> flat;
    for (const CRegisterRuns::Run& run : runs) flat.push_back({run.start, run.count, static_cast<WORD>(run.first)});
    return flat;
}
} // namespace

// A run grows only while the next register is exactly one higher and the maximum isn't reached. In
// 5, 6, 6, 7 the second 6 therefore opens a run at position 2.
TEST(RegisterRunsTest, NeighboursInListOrderShareARun) {
    const RunCase cases[] = {
        {"one run", {10, 11, 12}, 125, {{10, 3, 0}}},
        {"gap", {10, 11, 20, 21}, 125, {{10, 2, 0}, {20, 2, 2}}},
        {"descending stays apart", {12, 11, 10}, 125, {{12, 1, 0}, {11, 1, 1}, {10, 1, 2}}},
        {"repeat starts a run", {5, 6, 6, 7}, 125, {{5, 2, 0}, {6, 2, 2}}},
        {"split at the maximum", {1, 2, 3, 4, 5}, 2, {{1, 2, 0}, {3, 2, 2}, {5, 1, 4}}},
        {"no wrap after 65535", {0xFFFF, 0}, 125, {{0xFFFF, 1, 0}, {0, 1, 1}}},
        {"empty", {}, 125, {}},
    };
    for (const RunCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(test.expected, Flatten(CRegisterRuns::Plan(test.registers, test.registers.size(), test.maxLength)));
    }
    // The count limits the plan: the 3 in the list is left out.
    EXPECT_EQ(1u, CRegisterRuns::Plan({1, 2, 3}, 2, 125).size());
    EXPECT_EQ(2, CRegisterRuns::Plan({1, 2, 3}, 2, 125)[0].count);
}
