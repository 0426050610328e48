// The register-backed value on its own, as control panels and monitors use it.
#include <bit>
#include <cmath>

#include "CCommunicationFacade.h"
#include "CControlParameter.h"
#include "CommStatus.h"
#include "ParameterTestSupport.h"

using testsupport::kNoBus;
using testsupport::ParameterTest;

namespace {

class ControlParameterTest : public ParameterTest {};

// A fresh value carries 0xFFFF for both register and slave address. Later steps build on earlier
// ones, so their order matters.
TEST_F(ControlParameterTest, NewValueAndSetters) {
    CControlParameter value;
    EXPECT_EQ(value.GetRegister(), 0xFFFF);
    EXPECT_EQ(value.GetSlaveAddress(), 0xFFFF);
    EXPECT_EQ(value.GetResolution(), 1);
    EXPECT_EQ(value.GetValue(), 0);
    EXPECT_EQ(value.GetMinValue(), 0.0);
    EXPECT_EQ(value.GetMaxValue(), 0.0);
    EXPECT_FALSE(value.IsPanelLinkParameter());
    // Zero and negative resolutions fall back to 1, which keeps the resolution usable as a
    // divisor.
    for (int resolution : {0, -5}) {
        value.SetResolution(resolution);
        EXPECT_EQ(value.GetResolution(), 1);
    }
    value.SetValue(0xBEEF);
    EXPECT_EQ(value.GetValue(), 0xBEEF);
    // 0x12345 needs more than 16 bits, so the 16-bit getter gives 0 and not the low half 0x2345;
    // the 32-bit getter still returns it whole.
    value.SetDWValue(0x12345);
    EXPECT_EQ(value.GetValue(), 0);
    EXPECT_EQ(value.GetDWValue(), 0x12345u);

    value.SetRegister(42);
    // Group and index pack into the register as group * 256 + index: 3 * 256 + 17 = 785, replacing
    // the 42 set before.
    value.SetLargeDriveParameter(3, 17);
    EXPECT_EQ(value.GetRegister(), 785);
    EXPECT_TRUE(value.IsPanelLinkParameter());
    // 300 * 256 + 1 = 76801 does not fit a 16-bit register, so the register stays at 785 while
    // group and index are still stored.
    value.SetLargeDriveParameter(300, 1);
    EXPECT_EQ(value.GetRegister(), 785);
    WORD group = 0, index = 0;
    value.GetLargeDriveParameter(group, index);
    EXPECT_EQ(group, 300);
    EXPECT_EQ(index, 1);

    // A reference without an owner resolves to nothing: the fallbacks.
    value.SetMinValue(4.0);
    value.SetMinReference(L"#p101#");
    EXPECT_EQ(value.GetMinValue(), 0.0);
    value.SetUnit(L"#p101#");
    EXPECT_EQ(value.GetUnit(), CString());
    value.SetUnit(L"rpm");
    EXPECT_EQ(value.GetUnit(), CString(L"rpm"));
}

TEST_F(ControlParameterTest, FloatTexts) {
    CControlParameter value;
    value.SetResolution(100);
    // The float travels as its bit pattern in the 32-bit value; resolution 100 stands for two
    // decimals, so 12.345 shows as 12.35.
    value.SetDWValue(std::bit_cast<DWORD>(12.345f));
    EXPECT_EQ(value.GetFloatStringValue(), CString(L"12.35"));
    EXPECT_TRUE(value.IsPanelLinkParameter());  // the float text marks the value panel-link
    value.SetResolution(5);
    EXPECT_EQ(value.GetFloatStringValue(), CString(L"Unsupported format"));
    EXPECT_FALSE(value.SetFloatValue(L""));
    EXPECT_TRUE(value.SetFloatValue(L"-0.25"));
    EXPECT_EQ(std::bit_cast<float>(value.GetDWValue()), -0.25f);
    // Text that is no number, and a number no float holds, leave the value as it was.
    for (const wchar_t* refused : {L"abc", L"-", L"1e300", L"1e999", L"0.5x"}) {
        // 1e300 fits a double but no float, 1e999 fits neither, and "0.5x" begins with a number
        // but has a tail.
        EXPECT_FALSE(value.SetFloatValue(refused)) << refused;
        EXPECT_EQ(std::bit_cast<float>(value.GetDWValue()), -0.25f) << refused;
    }
}

TEST_F(ControlParameterTest, AssignmentCopiesTheValueButNotTheAddressing) {
    CControlParameter source;
    source.SetRegister(1201);
    source.SetMinValue(-1);
    source.SetMaxValue(1);
    source.SetResolution(1000);
    source.SetSlaveAddress(4);
    source.SetUnit(L"V");
    source.SetDWValue(99);
    source.SetMinReference(L"#p1#");
    source.SetLargeDriveParameter(1, 2);
    CControlParameter copy;
    // Assignment takes a pointer. Register 258, that is 1 * 256 + 2, comes across as a plain
    // number, without the panel-link mark.
    copy = &source;
    EXPECT_EQ(copy.GetRegister(), source.GetRegister());
    EXPECT_EQ(copy.GetMaxValue(), 1.0);
    EXPECT_EQ(copy.GetMinValue(), -1.0);  // the reference stays behind
    EXPECT_EQ(copy.GetResolution(), 1000);
    EXPECT_EQ(copy.GetSlaveAddress(), 4);
    EXPECT_EQ(copy.GetUnit(), CString(L"V"));
    EXPECT_EQ(copy.GetDWValue(), 99u);
    EXPECT_FALSE(copy.IsPanelLinkParameter());
    copy = &copy;
    EXPECT_EQ(copy.GetDWValue(), 99u);
}

TEST_F(ControlParameterTest, TransfersReturnTheStatusAndKeepTheValueOnFailure) {
    CControlParameter value;
    value.SetRegister(101);
    value.SetDWValue(0x10000);
    // 0x10000 is one more than a 16-bit register can hold.
    EXPECT_EQ(value.Download(), CControlParameter::kValueTooLarge);  // not sent at all
    value.SetDWValue(7);
    const WORD status = value.Upload();
    EXPECT_NE(status, 0);
    EXPECT_EQ(value.GetDWValue(), 7u);
    value.SetSlaveAddress(3);
    EXPECT_NE(value.Download(), 0);
    // The overloads taking two numbers fail with the no-bus status, and neither direction disturbs
    // the stored 7.
    EXPECT_EQ(value.Upload(1, 2), kNoBus);
    EXPECT_EQ(value.Download(1, 2), kNoBus);
    EXPECT_EQ(value.GetDWValue(), 7u);
}

} // namespace
