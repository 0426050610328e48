// A parameter on the register the drive's definition names its command word
// acts in the drive on each write it takes (the DC drive's control bit toggles
// the PC's control): written from the parameter tree it goes out once, never
// again because an answer was lost or garbled, and it is not confirmed where
// its answer did not show it done. A parameter on any other register is a
// value, harmless twice.
#include "CParameter.h"
#include "CParameterGroup.h"
#include "ControlOnTheBusFixture.h"

namespace {
constexpr WORD kDcCommandRegister = 81;   // GVR612.ini: [Command] Register
constexpr WORD kDcReference = 82;
constexpr WORD kToggleControl = 0x0200;   // GVR612.ini: [Command] Control
}   // namespace

TEST_F(ControlOnTheBus, AParameterOnTheDrivesCommandWordGoesOutOnce) {
    using Kind = CFaultInjector::Kind;
    struct Case {
        const char* name;
        std::optional<Kind> fault;   // on the write's first request
        WORD reg;
        WORD value;
        std::uint64_t requests;   // the write's
        bool written;
        bool underBusControl;   // after the write, the drive under the PC's control before
    };
    const Case cases[] = {
        {"the command word, answered", std::nullopt, kDcCommandRegister, kToggleControl, 1, true, false},
        {"the command word, its answer lost", Kind::AnswerLost, kDcCommandRegister, kToggleControl, 1, false, false},
        {"the command word, its answer garbled", Kind::BadCrc, kDcCommandRegister, kToggleControl, 1, false, false},
        // The reference is a value: it goes out again and is done.
        {"the reference, its answer lost", Kind::AnswerLost, kDcReference, 1200, 2, true, true},
    };
    auto drive = Build(kDcNode, Identification(2, 612), "GVR612.ini");
    drive->drive.panel = drive->panel.get();
    CParameterGroup root(&drive->drive);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(drive->panel->SetLocalMode());
        ASSERT_TRUE(dc->IsUnderBusControl());
        if (test.fault) m_simulator.Faults().Add(kDcNode, {.kind = *test.fault, .count = 1, .function = 6});
        CStringArray noList;
        CParameter parameter(&root, L"01", L"Parameter", test.reg, 1, 0.0, 65535.0, 1, L"", 8, &noList, 0);
        ASSERT_TRUE(parameter.SetValue(test.value, false));
        const std::uint64_t before = Requests();
        const int written = parameter.DoDownload(false);
        const WORD status = parameter.TakeLastErrorCode();
        EXPECT_EQ(test.requests, Requests() - before);
        EXPECT_EQ(test.written, written == 1) << status;
        if (!test.written) EXPECT_EQ(pvn::comm::kNotConfirmed, status);
        EXPECT_EQ(test.underBusControl, dc->IsUnderBusControl()) << "the write acted as often as it went out";
        m_simulator.Faults().ClearAll();
        // The drive back under its own control for the next row, as its status shows it.
        ASSERT_TRUE(drive->status->UploadStatusWord());
        if (drive->panel->IsLocalMode()) EXPECT_TRUE(drive->panel->SetRemoteMode());
        ASSERT_FALSE(dc->IsUnderBusControl());
    }
}
