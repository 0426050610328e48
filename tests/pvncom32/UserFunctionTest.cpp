// Requests with their own function codes share the register access's port,
// lock, CRC, time-out and retries.
#include <gmock/gmock.h>

#include <algorithm>

#include "CCommLibrary.h"
#include "CSimBusFixture.h"
#include "CUserFrame.h"
#include "CommStatus.h"

using namespace pvn::comm;
using ::testing::ElementsAre;

namespace {
constexpr WORD kUserFunctionNode = 6;
constexpr BYTE kEcho = 0x41;      // answers its data reversed
constexpr BYTE kRefuse = 0x42;    // always refuses with exception 3

WORD Transact(BYTE function, const std::vector<BYTE>& data, std::vector<BYTE>& answer) {
    return CCommLibrary::Instance().Bus().Run(kUserFunctionNode, [&](CRtuTransport& port) {
        return port.Transact(kUserFunctionNode, function, data, answer);
    });
}
} // namespace

class UserFunctionTest : public CSimBusFixture {
protected:
    void SetUp() override {
        CSimBusFixture::SetUp();
        m_simulator.Functions().Register(kEcho, CFunctionTable::UserFrameLength(),
                                         [](CSimulatedDrive&, const CFunctionTable::Bytes& request) {
                                             CFunctionTable::Bytes answer(request);   // function, count, data
                                             std::reverse(answer.begin() + 2, answer.end());
                                             return answer;
                                         });
        m_simulator.Functions().Register(kRefuse, CFunctionTable::UserFrameLength(),
                                         [](CSimulatedDrive&, const CFunctionTable::Bytes&) {
                                             return CFunctionTable::ExceptionAnswer(kRefuse, 3);
                                         });
        Connect({kUserFunctionNode}, 2, kFaultTimeOutMs);   // some tests leave requests without an answer
    }
};

TEST_F(UserFunctionTest, AnswerDataComesBack) {
    std::vector<BYTE> answer;
    EXPECT_EQ(kOk, Transact(kEcho, {1, 2, 3, 4}, answer));
    EXPECT_THAT(answer, ElementsAre(4, 3, 2, 1));
    std::vector<BYTE> longest(CUserFrame::kMaxData);
    for (std::size_t i = 0; i < longest.size(); ++i) longest[i] = static_cast<BYTE>(i);
    EXPECT_EQ(kOk, Transact(kEcho, longest, answer));
    EXPECT_EQ(std::vector<BYTE>(longest.rbegin(), longest.rend()), answer);
}

// A frame that is a copy of the request is the line's echo, never the answer:
// an answer that happens to be the request's copy is not taken.
TEST_F(UserFunctionTest, ACopyOfTheRequestIsNeverItsAnswer) {
    std::vector<BYTE> answer{7};
    EXPECT_EQ(kNoAnswer, Transact(kEcho, {}, answer));
    EXPECT_EQ(kNoAnswer, Transact(kEcho, {9, 9}, answer));
    EXPECT_THAT(answer, ElementsAre(7));
}

TEST_F(UserFunctionTest, FailuresGiveTheStatusesOfRegisterAccess) {
    std::vector<BYTE> answer{7};
    EXPECT_EQ(kIllegalValue, Transact(kRefuse, {1}, answer));
    EXPECT_EQ(kIllegalFunction, Transact(0x43, {1}, answer));   // nobody registered it
    m_simulator.Faults().Add(kUserFunctionNode,
                             {.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever});
    EXPECT_EQ(kBadCrc, Transact(kEcho, {1}, answer));
    m_simulator.Faults().Clear(kUserFunctionNode);
    m_simulator.Faults().Add(kUserFunctionNode, {.kind = CFaultInjector::Kind::NoAnswer, .count = 1});
    EXPECT_EQ(kOk, Transact(kEcho, {5, 6}, answer));   // retried once
    m_simulator.Faults().Gone(kUserFunctionNode);
    EXPECT_EQ(kNoAnswer, Transact(kEcho, {1}, answer));
    EXPECT_EQ(kInvalidArgument, Transact(0x83, {1}, answer));
    EXPECT_EQ(kInvalidArgument, Transact(kEcho, std::vector<BYTE>(CUserFrame::kMaxData + 1), answer));
    EXPECT_THAT(answer, ElementsAre(6, 5));
}
