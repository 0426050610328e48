// The simulator's pieces without a pseudo-terminal: register maps, their
// loading, the register functions, faults, the request framing and the
// line's echo.
#include <gmock/gmock.h>

#include "CEchoAdapter.h"
#include "CFaultInjector.h"
#include "CFunctionTable.h"
#include "CModbusCrc.h"
#include "CRegisterFunctions.h"
#include "CRegisterMapLoader.h"
#include "CRequestFramer.h"
#include "CSimulatedDrive.h"

using ::testing::ElementsAre;
using Bytes = CFunctionTable::Bytes;

// Limits include both ends, so 100 is accepted and 101 refused, and a refused write leaves the
// value as it was: the read still finds 100. Write obeys the writable flag, while Set goes past
// it.
TEST(RegisterMapTest, WritesKeepToLimitsAndAccess) {
    CRegisterMap map;
    map.Define(1, {5, 0, 100, true});
    map.Define(2, {0, -50, 50, true});   // signed
    map.Define(3, {7, 0, 0xFFFF, false});
    EXPECT_EQ(CRegisterMap::kAccepted, map.Write(1, 100));
    EXPECT_EQ(CRegisterMap::kValueOutOfRange, map.Write(1, 101));
    // A register with a negative minimum takes its 16 bits as signed: -50 arrives as 65486 and is
    // accepted, -51 as 65485 and is refused. Compared unsigned, both would be far above the
    // maximum of 50.
    EXPECT_EQ(CRegisterMap::kAccepted, map.Write(2, static_cast<std::uint16_t>(-50)));
    EXPECT_EQ(CRegisterMap::kValueOutOfRange, map.Write(2, static_cast<std::uint16_t>(-51)));
    // A read-only register answers a write just as a missing one does; register 3 exists and
    // register 4 does not, yet the result is the same.
    EXPECT_EQ(CRegisterMap::kNoSuchRegister, map.Write(3, 1));
    EXPECT_EQ(CRegisterMap::kNoSuchRegister, map.Write(4, 1));
    std::uint16_t value = 0;
    EXPECT_EQ(CRegisterMap::kAccepted, map.Read(1, value));
    EXPECT_EQ(100, value);
    EXPECT_TRUE(map.Set(3, 9));
    EXPECT_EQ(9, map.Find(3)->value);
}

TEST(RegisterMapLoaderTest, ReadsLinesRangesAndComments) {
    CRegisterMap map;
    std::string error;
    // The text mixes what a map file may hold: a comment on its own line and one after an entry,
    // hex and negative values, a range, ro for read-only, optional limits and blank lines.
    ASSERT_TRUE(CRegisterMapLoader::FromText("# identification\n85 1 ro\n86 0x2D0 ro  # model 720\n"
                                             "100-102 7 0 10\n200 -5 -10 10\n\n",
                                             map, error))
        << error;
    // Registers 85, 86 and 200 make three, and the range 100-102 adds one register for each number
    // in it, each with the same value and limits.
    EXPECT_EQ(6u, map.Size());
    EXPECT_EQ(720, map.Find(86)->value);
    EXPECT_FALSE(map.Find(85)->writable);
    EXPECT_EQ(10, map.Find(101)->maximum);
    // -5 is stored as its 16-bit pattern, 65536 - 5 = 0xFFFB, whereas the limits keep their sign.
    EXPECT_EQ(0xFFFB, map.Find(200)->value);
    EXPECT_EQ(-10, map.Find(200)->minimum);
}

TEST(RegisterMapLoaderTest, BadLinesAreNamedByNumber) {
    // In turn: no value, a value that is not a number, a register above 65535, a range running
    // backwards, a minimum above the maximum, and one field too many. The second row has a good
    // first line, which shows that lines are counted from 1 and that the failing one is named.
    const std::pair<const char*, const char*> cases[] = {
        {"85\n", "line 1: expected"},
        {"1 2\n85 x\n", "line 2: bad value 'x'"},
        {"70000 1\n", "line 1: bad register"},
        {"9-3 1\n", "line 1: bad register"},
        {"5 1 10 0\n", "line 1: bad limits"},
        {"5 1 2 3 4\n", "line 1: expected"},
    };
    for (const auto& [text, expected] : cases) {
        CRegisterMap map;
        std::string error;
        EXPECT_FALSE(CRegisterMapLoader::FromText(text, map, error)) << text;
        // Position 0 means the message must begin with the expected text, so nothing may be put in
        // front of the line number.
        EXPECT_EQ(0u, error.find(expected)) << error;
    }
    CRegisterMap map;
    std::string error;
    EXPECT_FALSE(CRegisterMapLoader::FromFile("/nonexistent/map.txt", map, error));
    EXPECT_NE(std::string::npos, error.find("/nonexistent/map.txt"));
}

TEST(RegisterMapLoaderTest, BuiltInMapsCarryTheIdentification) {
    const CRegisterMap dc = CRegisterMapLoader::BuiltIn(CRegisterMapLoader::kTypeDc, 612);
    EXPECT_EQ(2, dc.Find(CRegisterMapLoader::kTypeRegister)->value);
    EXPECT_EQ(612, dc.Find(CRegisterMapLoader::kModelRegister)->value);
    // Only their presence is checked; the values of these registers are left open.
    for (std::uint16_t reg : {CRegisterMapLoader::kSerialHighRegister, CRegisterMapLoader::kSerialLowRegister,
                              CRegisterMapLoader::kHvacFlagRegister, CRegisterMapLoader::kOemFlagRegister,
                              CRegisterMapLoader::kVersionRegister, CRegisterMapLoader::kLanguageRegister})
        EXPECT_TRUE(dc.Has(reg)) << reg;
    EXPECT_EQ(1000, dc.Find(CRegisterMapLoader::kLimitedLast)->maximum);
}

namespace {
// Builds a read request as the register functions take it, without node or CRC: function 3, then
// start and count, each high byte first. The count's high byte is fixed at 0, so this helper
// reaches counts up to 255, enough for the refused 126.
Bytes Read(std::uint16_t start, std::uint16_t count) {
    return {3, static_cast<std::uint8_t>(start >> 8), static_cast<std::uint8_t>(start), 0, static_cast<std::uint8_t>(count)};
}
} // namespace

// Requests and answers here have no node and no CRC. A good read gives the function, the number of
// data bytes and the values; a refusal gives the function with its top bit set, so 3 becomes 0x83,
// and a code.
TEST(RegisterFunctionsTest, AnswerAsStandardModbus) {
    CSimulatedDrive drive(1, 1, CRegisterMapLoader::BuiltIn(1, 720));
    EXPECT_THAT(CRegisterFunctions::ReadHolding(drive, Read(1001, 2)), ElementsAre(3, 4, 0, 1, 0, 2));
    // A read may ask for 1 to 125 registers; 0 and 126 lie just outside and get code 3.
    EXPECT_THAT(CRegisterFunctions::ReadHolding(drive, Read(1001, 0)), ElementsAre(0x83, 3));
    EXPECT_THAT(CRegisterFunctions::ReadHolding(drive, Read(1001, 126)), ElementsAre(0x83, 3));
    // Register 2199 holds 0x04AF, which is 1199, and 2200 holds 42. A read of two from 2200 runs
    // on to 2201, which the map lacks, so the whole read is refused with code 2 rather than cut
    // short.
    EXPECT_THAT(CRegisterFunctions::ReadHolding(drive, Read(2199, 2)), ElementsAre(3, 4, 0x04, 0xAF, 0, 42));
    EXPECT_THAT(CRegisterFunctions::ReadHolding(drive, Read(2200, 2)), ElementsAre(0x83, 2));

    const Bytes single{6, 0x03, 0xE8, 0x01, 0xF4};   // 1000 := 500
    // A successful single write is answered with the request itself.
    EXPECT_EQ(single, CRegisterFunctions::WriteSingle(drive, single));
    EXPECT_EQ(500, *drive.Value(1000));
    // 0x03E9 is 1001, one above the limit of 1000.
    EXPECT_THAT(CRegisterFunctions::WriteSingle(drive, {6, 0x03, 0xE8, 0x03, 0xE9}), ElementsAre(0x86, 3));

    // 16 at 1098: 1 and 1001; the second is above its limit, so neither is written.
    EXPECT_THAT(CRegisterFunctions::WriteMultiple(drive, {16, 0x04, 0x4A, 0, 2, 4, 0, 1, 0x03, 0xE9}), ElementsAre(0x90, 3));
    // The old 98 shows that the first value, good in itself, was not written before the second was
    // refused.
    EXPECT_EQ(98, *drive.Value(1098));
    // With 0x03E8, exactly 1000, both values fit. The answer repeats only the start and the count,
    // not the data.
    EXPECT_THAT(CRegisterFunctions::WriteMultiple(drive, {16, 0x04, 0x4A, 0, 2, 4, 0, 1, 0x03, 0xE8}), ElementsAre(16, 0x04, 0x4A, 0, 2));
    EXPECT_EQ(1000, *drive.Value(1099));
    // Two registers need four data bytes, but the request announces and carries three, so it is
    // refused before any limit matters.
    EXPECT_THAT(CRegisterFunctions::WriteMultiple(drive, {16, 0x04, 0x4A, 0, 2, 3, 0, 1, 0x03}), ElementsAre(0x90, 3));
}

constexpr std::uint8_t kRead = CRegisterFunctions::kReadHolding;
constexpr std::uint8_t kWrite = CRegisterFunctions::kWriteSingle;

// Each node has its own queue, and a fault stays at its front until its count is used up. An entry
// without a count serves one request, as the exception does. Gone has no count and goes on until
// Clear.
TEST(FaultInjectorTest, FaultsApplyInTurnForTheirCount) {
    CFaultInjector faults;
    faults.Add(1, {.kind = CFaultInjector::Kind::BadCrc, .count = 2});
    faults.Add(1, {.kind = CFaultInjector::Kind::Exception, .exceptionCode = 6});
    EXPECT_EQ(CFaultInjector::Kind::BadCrc, faults.Take(1, kRead)->kind);
    EXPECT_EQ(CFaultInjector::Kind::BadCrc, faults.Take(1, kRead)->kind);
    EXPECT_EQ(6, faults.Take(1, kRead)->exceptionCode);
    EXPECT_FALSE(faults.Take(1, kRead));
    EXPECT_FALSE(faults.Take(2, kRead));
    faults.Gone(2);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(CFaultInjector::Kind::NoAnswer, faults.Take(2, kRead)->kind);
    faults.Clear(2);
    EXPECT_FALSE(faults.Take(2, kRead));
}

// A fault kept for writes waits for one: the reads before it pass, and so do
// the faults queued behind it.
TEST(FaultInjectorTest, AFaultForOneFunctionWaitsForARequestOfIt) {
    CFaultInjector faults;
    // The function ties this fault to writes; the entry behind it names none and so fits a read as
    // well.
    faults.Add(1, {.kind = CFaultInjector::Kind::BadCrc, .count = 2, .function = kWrite});
    faults.Add(1, {.kind = CFaultInjector::Kind::NoAnswer});
    EXPECT_FALSE(faults.Take(1, kRead));
    EXPECT_EQ(CFaultInjector::Kind::BadCrc, faults.Take(1, kWrite)->kind);
    EXPECT_FALSE(faults.Take(1, kRead));
    EXPECT_EQ(CFaultInjector::Kind::BadCrc, faults.Take(1, kWrite)->kind);
    // Two writes have used up the first fault, so the one behind it is now at the front and the
    // next read gets it.
    EXPECT_EQ(CFaultInjector::Kind::NoAnswer, faults.Take(1, kRead)->kind);
}

namespace {
// Takes its own copy and returns it with the two CRC bytes added, so the callers' lists show only
// node, function and data.
Bytes Framed(Bytes frame) {
    CModbusCrc::Append(frame);
    return frame;
}
} // namespace

TEST(RequestFramerTest, CutsFramesByTheirFunctionsLength) {
    CFunctionTable functions;
    CRegisterFunctions::AddTo(functions);
    // The framer needs only the length rule of a function, so this one is registered without a
    // handler.
    functions.Register(0x41, CFunctionTable::UserFrameLength(), nullptr);
    CRequestFramer framer(functions);
    const Bytes read = Framed({1, 3, 0, 85, 0, 1});
    // The length depends on the byte count inside the frame: seven bytes up to and including the
    // count 2, two of data and two of CRC make eleven.
    const Bytes multiple = Framed({2, 16, 0, 10, 0, 1, 2, 0, 5});
    const Bytes user = Framed({3, 0x41, 2, 9, 9});
    Bytes stream = read;
    stream.insert(stream.end(), multiple.begin(), multiple.end());
    stream.insert(stream.end(), user.begin(), user.end() - 1);
    // Two whole frames and the start of a third go in at once. Next must hand them out one at a
    // time, in order and with their CRC, and keep the rest for the next Append.
    framer.Append(stream.data(), stream.size());
    Bytes frame;
    ASSERT_TRUE(framer.Next(frame));
    EXPECT_EQ(read, frame);
    ASSERT_TRUE(framer.Next(frame));
    EXPECT_EQ(multiple, frame);
    EXPECT_FALSE(framer.Next(frame));   // the user frame lacks its last byte
    framer.Append(&user.back(), 1);
    ASSERT_TRUE(framer.Next(frame));
    EXPECT_EQ(user, frame);
    EXPECT_FALSE(framer.HasPartial());

    // Function 0x2B is not in the table, so its length is unknown and Next cannot cut the frame
    // although all its bytes and a right CRC are there. TakePartial hands them over as they are.
    const Bytes unknown = Framed({1, 0x2B, 1, 2});
    framer.Append(unknown.data(), unknown.size());
    EXPECT_FALSE(framer.Next(frame));   // only silence ends an unknown function's frame
    EXPECT_EQ(unknown, framer.TakePartial());
}

// The adapter hands whole requests back as it hears them, every one or every
// other one; a spoiled echo is lost whole, comes with a byte changed, or comes
// late, with the next one; bytes that form no request come back once the line
// has fallen silent.
TEST(EchoAdapterTest, EchoesWholeRequestsAsItsModeAndSpoilsSay) {
    CFunctionTable functions;
    CRegisterFunctions::AddTo(functions);
    CEchoAdapter echo(functions);
    const Bytes read = Framed({1, 3, 0, 85, 0, 1});
    const Bytes write = Framed({1, 6, 0, 85, 0, 7});
    const auto hear = [&echo](const Bytes& bytes) { return echo.Heard(bytes.data(), bytes.size()); };
    EXPECT_TRUE(hear(read).empty()) << "off";

    echo.SetMode(CEchoAdapter::Mode::On);
    EXPECT_TRUE(hear(Bytes(read.begin(), read.begin() + 3)).empty()) << "not whole yet";
    // The echo is the whole request, including the three bytes heard in the earlier piece.
    EXPECT_EQ(read, hear(Bytes(read.begin() + 3, read.end())));
    Bytes both = read;
    both.insert(both.end(), write.begin(), write.end());
    EXPECT_EQ(both, hear(both));

    // Spoils queue up and are used in turn, one for each request: the first write loses its echo,
    // the second gets a garbled one, and the third is echoed normally.
    echo.SpoilNext(CEchoAdapter::Spoil::Lost, 1);
    echo.SpoilNext(CEchoAdapter::Spoil::Garbled, 1);
    EXPECT_TRUE(hear(write).empty());
    const Bytes garbled = hear(write);
    ASSERT_EQ(write.size(), garbled.size());
    EXPECT_NE(write, garbled);
    // The changed byte must also break the CRC, so a master can tell this echo from a good frame.
    EXPECT_FALSE(CModbusCrc::Check(garbled.data(), garbled.size()));
    EXPECT_EQ(write, hear(write)) << "spoils used up";
    echo.SpoilNext(CEchoAdapter::Spoil::Late, 1);
    EXPECT_TRUE(hear(read).empty());
    // The late echo of the read comes joined in front of the write's own echo, which gives the
    // same bytes as both.
    EXPECT_EQ(both, hear(write));

    echo.SetMode(CEchoAdapter::Mode::EveryOther);
    // The first request after the switch is echoed and the second is not, and so on in turn.
    EXPECT_EQ(read, hear(read));
    EXPECT_TRUE(hear(write).empty());
    EXPECT_EQ(read, hear(read));
    EXPECT_TRUE(hear(write).empty());

    echo.SetMode(CEchoAdapter::Mode::On);
    const Bytes unknown = Framed({1, 0x2B, 1, 2});
    // No length is known for this function, so even in mode On nothing comes back by itself; the
    // bytes are held until Flush returns them unchanged.
    EXPECT_TRUE(hear(unknown).empty());
    EXPECT_TRUE(echo.HasPartial());
    EXPECT_EQ(unknown, echo.Flush());
}
