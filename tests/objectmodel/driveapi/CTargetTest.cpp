// The drive interface's default bodies: which report the missing implementation
// and what each returns.
#include <functional>

#include "CParameterSet.h"
#include "CTarget.h"
#include "DriveTestSupport.h"
#include "MessageRecorder.h"

namespace {

// A drive that implements only the one pure operation.
class BareTarget : public CTarget {
public:
    // This override makes the class concrete. Calls to the other operations on m_bare reach the
    // bodies in CTarget, which are what the tests examine.
    CString GetDriveParameterPath() override { return L"file.par"; }
};

// Inheriting the recorder makes m_messages a member of each test and keeps its handler in place
// while the test runs. Since gtest builds a new fixture per test, the list starts empty.
class TargetTest : public ::testing::Test, public drivetest::MessageRecorder {
protected:
    BareTarget m_bare;
};

TEST_F(TargetTest, SilentDefaults) {
    WORD count = 0;
    CByteArray data;
    bool changed = false;
    EXPECT_EQ(m_bare.SAPFaultLoggerReadFaultInformationOne(count, 1, 2, data), 12);
    EXPECT_EQ(m_bare.GetMaxMonitorCount(), 4);
    EXPECT_EQ(m_bare.GetControlPanel(), nullptr);
    EXPECT_EQ(m_bare.GetDriveTexts(), nullptr);
    EXPECT_FALSE(m_bare.IsSAPDrive());
    EXPECT_FALSE(m_bare.ReloadParameterStructure(changed));
    EXPECT_FALSE(m_bare.ReservedQuery(1));
    EXPECT_TRUE(m_bare.GetDriveTypeName().IsEmpty());
    m_bare.SetSAPNoticeListener(nullptr);
    m_bare.SetReferenceStringValue(L"5");
    // Checked once at the end, so a box raised by any of the calls above fails the test.
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(TargetTest, ReportingDefaults) {
    const CString prefix = L"Missing virtual method implementation CTarget::";
    // Each entry pairs a call, which checks its own return value, with the signature its message
    // must carry. The signatures are compared as literal text, down to the space in
    // "CParameterSet* &". The GetDriveParameterPath entry names CTarget explicitly, because a
    // plain call would run the override in BareTarget and report nothing.
    const std::pair<std::function<void()>, const wchar_t*> cases[] = {
        {[&] { EXPECT_EQ(m_bare.GetDriveNode(), 0xFFFF); }, L"GetDriveNode()"},
        {[&] { EXPECT_FALSE(m_bare.IsLargeDrive()); }, L"IsLargeDrive()"},
        {[&] { m_bare.SetReference(5); }, L"SetReference(long)"},
        {[&] { m_bare.SetMonitorListener(0, nullptr); }, L"SetMonitorListener(int,CMonitorListener)"},
        {[&] { EXPECT_EQ(m_bare.CTarget::GetDriveParameterPath(), CString()); }, L"GetDriveParameterPath()"},
        {[&] { m_bare.SetStatusListener(nullptr); }, L"SetStatusListener(CStatusUpdateListener*)"},
        {[&] {
             CParameterSet* root = nullptr;
             EXPECT_FALSE(m_bare.GetParameterSet(root));
         },
         L"GetParameterSet(CParameterSet* &)"},
        {[&] { EXPECT_EQ(m_bare.GetReferenceMax(), 0.0); }, L"GetReferenceMax()"},
        {[&] { EXPECT_EQ(m_bare.GetMonitorData(0), nullptr); }, L"GetMonitorData(int)"},
        {[&] {
             EXPECT_EQ(m_bare.CheckCommissionWizard(),
                       CString(L"Missing virtual method implementation CTarget::CheckCommissionWizard()"));
         },
         L"CheckCommissionWizard()"},
        {[&] {
             int result = 0;
             // The returned text ends without the parentheses that the message box shows for the
             // same call.
             EXPECT_EQ(m_bare.LoadCommissionWizard(result),
                       CString(L"Missing virtual method implementation CTarget::LoadCommissionWizard"));
         },
         L"LoadCommissionWizard()"},
    };
    for (const auto& [call, signature] : cases) {
        // Emptied before each call, so the comparison with a one-element list catches a missing
        // message as well as a repeated one.
        m_messages.clear();
        call();
        EXPECT_EQ(m_messages, std::vector<CString>{prefix + signature}) << CString(signature).ToUtf8();
    }
}

} // namespace
