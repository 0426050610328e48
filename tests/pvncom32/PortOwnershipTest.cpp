// The port is this program's alone while it is open: a second program on the
// same adapter (a second copy of this one, say) cannot open it and is told who
// holds it; once the holder lets go, it opens.
#include <gmock/gmock.h>
#include <unistd.h>

#include <string>

#include "CSerialBus.h"
#include "CSimBusFixture.h"
#include "CommStatus.h"
#include "SerialPortMap.h"
#include "SimulatedBusDrive.h"

using namespace pvn::comm;
using ::testing::HasSubstr;

class PortOwnershipTest : public CSimBusFixture {};

TEST_F(PortOwnershipTest, ASecondProgramOnThePortIsToldWhoHoldsIt) {
    Connect({kNode});
    WORD value = 0;
    ASSERT_EQ(kOk, CCommunicationFacade::ReadRegister(kRegister, &value));
    const std::string process = "(PID " + std::to_string(getpid()) + ")";

    CSerialBus second;   // another program's bus on the same adapter
    EXPECT_EQ(kPortInUse, second.Apply(Settings(kNode)));
    EXPECT_FALSE(second.IsOpen());
    EXPECT_THAT(CCommunicationFacade::GetErrorMessage(kPortInUse, false).ToUtf8(), HasSubstr(process));
    const pvn::SerialPortProblem problem = pvn::SerialPortMap::Diagnose(kPort);
    EXPECT_EQ(pvn::SerialPortProblem::Cause::Busy, problem.cause);
    EXPECT_THAT(problem.holder, HasSubstr(process));
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegister(kRegister, &value)) << "the holder reads on";

    CCommunicationFacade::DeInit();
    ASSERT_EQ(kOk, second.Apply(Settings(kNode)));
    EXPECT_EQ(kPortInUse, CCommunicationFacade::ReadRegister(kRegister, &value)) << "now the other holds it";
    second.Close();
    EXPECT_EQ(kOk, CCommunicationFacade::ReadRegister(kRegister, &value));
}
