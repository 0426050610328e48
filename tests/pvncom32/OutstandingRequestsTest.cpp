// What a frame from a node can answer, among the requests sent to it whose
// answer may still come: taken only when nothing earlier fits it.
#include <gtest/gtest.h>

#include "CModbusCrc.h"
#include "COutstandingRequests.h"
#include "CRtuFrames.h"
#include "CUserFrame.h"

namespace {
using Frame = COutstandingRequests::Frame;
using Verdict = COutstandingRequests::Verdict;
using Clock = COutstandingRequests::Clock;
constexpr BYTE kNode = 2;

Frame WithCrc(Frame frame) {
    CModbusCrc::Append(frame);
    return frame;
}

// A read answer of `count` registers, an exception answer, a write's echo.
Frame ReadAnswer(WORD count, BYTE node = kNode) {
    Frame frame{node, 3, static_cast<BYTE>(2 * count)};
    frame.resize(3 + 2u * count, 0x11);
    return WithCrc(frame);
}
Frame Refusal(BYTE function = 3) { return WithCrc({kNode, static_cast<BYTE>(function | 0x80), 2}); }

struct Sequence {
    COutstandingRequests outstanding;
    Clock::time_point now = Clock::time_point{} + std::chrono::seconds(1);

    COutstandingRequests::Attempt Send(std::uint64_t request, const Frame& bytes) {
        now += std::chrono::milliseconds(10);
        const COutstandingRequests::Attempt attempt{request, COutstandingRequests::HeadOf(bytes), now};
        outstanding.Sent(attempt, WithCrc(bytes));
        return attempt;
    }
    Verdict Judge(const Frame& frame, const COutstandingRequests::Attempt& attempt) {
        now += std::chrono::milliseconds(1);
        return outstanding.Judge(frame, now, attempt).verdict;
    }
};
}   // namespace

TEST(OutstandingRequests, AFrameIsTheAttemptsOnlyWhenNothingEarlierFitsIt) {
    const Frame readOne = CRtuFrames::ReadRequest(kNode, 1001, 1);
    const Frame readTwo = CRtuFrames::ReadRequest(kNode, 1001, 2);
    {
        SCOPED_TRACE("nothing earlier: its own, and the node settles");
        Sequence line;
        const auto attempt = line.Send(1, readOne);
        EXPECT_EQ(Verdict::kOwn, line.Judge(ReadAnswer(1), attempt));
        EXPECT_FALSE(line.outstanding.HasOutstanding(kNode));
    }
    {
        SCOPED_TRACE("an earlier read of as many registers: each answer shows the drive past one");
        Sequence line;
        line.Send(1, CRtuFrames::ReadRequest(kNode, 3000, 1));
        const auto attempt = line.Send(2, readOne);
        EXPECT_EQ(Verdict::kEarlier, line.Judge(ReadAnswer(1), attempt));
        EXPECT_EQ(Verdict::kOwn, line.Judge(ReadAnswer(1), attempt));
    }
    {
        SCOPED_TRACE("an answer of another count is its own, and shows the drive past every earlier request");
        Sequence line;
        line.Send(1, readOne);
        line.Send(2, CRtuFrames::WriteSingleRequest(kNode, 1001, 5));
        const auto attempt = line.Send(3, readTwo);
        EXPECT_TRUE(line.outstanding.ReadCountOutstanding(kNode, 1, 3, attempt.head));
        EXPECT_EQ(Verdict::kOwn, line.Judge(ReadAnswer(2), attempt));
        EXPECT_FALSE(line.outstanding.HasOutstanding(kNode));
    }
    {
        SCOPED_TRACE("a refusal fits every read");
        Sequence line;
        line.Send(1, readOne);
        const auto attempt = line.Send(2, readTwo);
        EXPECT_EQ(Verdict::kEarlier, line.Judge(Refusal(), attempt));
        EXPECT_EQ(Verdict::kOwn, line.Judge(Refusal(), attempt));
    }
    {
        SCOPED_TRACE("a write's echo fits only a write with that echo");
        Sequence line;
        line.Send(1, CRtuFrames::WriteSingleRequest(kNode, 1001, 5));
        const Frame write = CRtuFrames::WriteSingleRequest(kNode, 1001, 6);
        const auto attempt = line.Send(2, write);
        EXPECT_EQ(Verdict::kOwn, line.Judge(WithCrc(write), attempt));
        line.Send(3, write);
        const auto again = line.Send(4, write);
        EXPECT_EQ(Verdict::kEarlier, line.Judge(WithCrc(write), again));
        EXPECT_EQ(Verdict::kNotOurs, line.Judge(WithCrc(CRtuFrames::WriteSingleRequest(kNode, 1001, 7)), again));
    }
    {
        SCOPED_TRACE("attempts of one request are alike; the one not answered stays outstanding");
        Sequence line;
        line.Send(1, readOne);
        const auto second = line.Send(1, readOne);
        EXPECT_EQ(Verdict::kOwn, line.Judge(ReadAnswer(1), second));
        EXPECT_TRUE(line.outstanding.ReadCountOutstanding(kNode, 1, 2, second.head));
        EXPECT_FALSE(line.outstanding.ReadCountOutstanding(kNode, 1, 1, second.head));
    }
    {
        SCOPED_TRACE("a frame that began before the attempt went out is not its answer");
        Sequence line;
        line.Send(1, readOne);
        const Clock::time_point before = line.now;
        const auto attempt = line.Send(2, readTwo);
        EXPECT_EQ(Verdict::kNotOurs, line.outstanding.Judge(ReadAnswer(2), before, attempt).verdict);
    }
    {
        SCOPED_TRACE("another node's frame answers that node's requests only");
        Sequence line;
        line.Send(1, CRtuFrames::ReadRequest(kNode + 1, 1001, 1));
        const auto attempt = line.Send(2, readOne);
        EXPECT_EQ(Verdict::kEarlier, line.Judge(ReadAnswer(1, kNode + 1), attempt));
        EXPECT_EQ(Verdict::kNotOurs, line.Judge(ReadAnswer(1, kNode + 1), attempt));
        EXPECT_EQ(Verdict::kOwn, line.Judge(ReadAnswer(1), attempt));
    }
}

// Beyond the requests a node keeps in order, their shapes are kept: a frame
// that fits one is never taken, until frames show the drive past them all, a
// frame that fits none of them or one frame for each.
TEST(OutstandingRequests, RequestsFoldedOutOfTheListStillKeepTheirShapesFromBeingTaken) {
    constexpr std::uint64_t kFolded = 6;
    const auto sendMany = [](Sequence& line) {
        for (std::uint64_t request = 1; request <= COutstandingRequests::kListed + kFolded; ++request)
            line.Send(request, CRtuFrames::ReadRequest(kNode, 1001, request % 2 ? 1 : 3));
    };
    {
        SCOPED_TRACE("an answer of another shape");
        Sequence line;
        sendMany(line);
        const auto plain = line.Send(100, CRtuFrames::ReadRequest(kNode, 1001, 1));
        for (int answer = 0; answer < 3; ++answer) EXPECT_EQ(Verdict::kEarlier, line.Judge(ReadAnswer(1), plain));
        EXPECT_TRUE(line.outstanding.ReadCountOutstanding(kNode, 3, 101, plain.head));
        const auto wider = line.Send(101, CRtuFrames::ReadRequest(kNode, 1001, 2));
        EXPECT_EQ(Verdict::kOwn, line.Judge(ReadAnswer(2), wider));
        EXPECT_FALSE(line.outstanding.ReadCountOutstanding(kNode, 3, 102, plain.head));
        EXPECT_FALSE(line.outstanding.HasOutstanding(kNode));
    }
    {
        SCOPED_TRACE("one answer of the shape for each request folded, then each listed");
        Sequence line;
        sendMany(line);
        const auto plain = line.Send(100, CRtuFrames::ReadRequest(kNode, 1001, 1));
        // The plain read folded one more; of the others listed every other one reads one register.
        for (std::uint64_t answer = 0; answer < kFolded + 1 + (COutstandingRequests::kListed - 1) / 2; ++answer)
            EXPECT_EQ(Verdict::kEarlier, line.Judge(ReadAnswer(1), plain)) << answer;
        EXPECT_EQ(Verdict::kOwn, line.Judge(ReadAnswer(1), plain));
    }
}

// A probe (a read of one input register) is outstanding like any request, but
// no answer to a read of holding registers can be its: a read of one register
// need not be made wider for it. A frame that answers an earlier request tells
// when that request went out.
TEST(OutstandingRequests, AProbeTakesNoReadsCountAndAnAnswerNamesWhenItsRequestWentOut) {
    Sequence line;
    const auto probe = line.Send(1, CRtuFrames::ProbeRequest(kNode, 1001));
    const COutstandingRequests::Head read = COutstandingRequests::HeadOf(CRtuFrames::ReadRequest(kNode, 1001, 1));
    EXPECT_FALSE(line.outstanding.ReadCountOutstanding(kNode, 1, 2, read));
    const auto earlier = line.Send(2, CRtuFrames::ReadRequest(kNode, 3000, 1));
    EXPECT_TRUE(line.outstanding.ReadCountOutstanding(kNode, 1, 3, read));
    const auto attempt = line.Send(3, CRtuFrames::ReadRequest(kNode, 1001, 2));
    line.now += std::chrono::milliseconds(1);
    const COutstandingRequests::Judgement judgement = line.outstanding.Judge(ReadAnswer(1), line.now, attempt);
    EXPECT_EQ(Verdict::kEarlier, judgement.verdict);
    EXPECT_EQ(earlier.sent, judgement.answered);
    EXPECT_NE(probe.sent, judgement.answered);
}

// A whole copy of an earlier request whose answers have its shape is that
// request's echo come late, or its answer: a copy of it, which shows the drive
// past nothing. A single write's only where the line may echo (else the copy
// is its answer); a service request's on any line. Only the whole request as
// sent is its copy.
TEST(OutstandingRequests, AWholeCopyOfAnEarlierWriteOrServiceRequestIsACopyOfIt) {
    const Frame block = CUserFrame::Build(kNode, 0x42, {0x09, 0x04, 0x01, 0x00, 0x00, 0x00, 0x8B, 0x3A, 0x06, 0xB1});
    Frame otherBlock = block;
    otherBlock.back() = 0xB2;
    const Frame write = CRtuFrames::WriteSingleRequest(kNode, 1001, 5);
    const Frame finish = CUserFrame::Build(kNode, 0x42, {0x09, 0x05, 0x01});
    // Shorter than the head an outstanding request keeps: its CRC stands there on the line.
    const Frame eventRead = CUserFrame::Build(kNode, 0x41, {0x0D});
    struct Case {
        const char* name;
        Frame copy;
        bool ofAnother;   // judged in the finish's reception
        bool ofItself;    // judged in the block's own reception
        bool noEcho;      // in the finish's reception, on a line known not to echo
    };
    const Case cases[] = {
        {"the block's copy", WithCrc(block), true, false, true},
        {"the write's copy", WithCrc(write), true, true, false},
        {"a short service request's copy", WithCrc(eventRead), true, true, true},
        {"another block of the same head and length", WithCrc(otherBlock), false, false, false},
        {"the drive's answer to the block", WithCrc(CUserFrame::Build(kNode, 0x42, {0x00, 0x00})), false, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Sequence line;
        line.Send(1, write);
        const auto blockAttempt = line.Send(2, block);
        const auto finishAttempt = line.Send(3, finish);
        line.Send(4, eventRead);
        EXPECT_EQ(test.ofAnother, line.outstanding.IsCopyOfAnother(test.copy, finishAttempt));
        EXPECT_EQ(test.ofItself, line.outstanding.IsCopyOfAnother(test.copy, blockAttempt));
        EXPECT_EQ(test.noEcho, line.outstanding.IsCopyOfAnother(test.copy, finishAttempt, false));
    }
}
