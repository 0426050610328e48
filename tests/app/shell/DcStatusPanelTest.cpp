// The status panel of a DC drive running on the simulated bus, in German: each
// operating value stands under the label that names it and carries its own
// unit. The value a DC drive's definition file gives in the place of an AC
// drive's frequency is its armature voltage, and the speed follows the
// reference. With PVN2_GUI_SNAPSHOT_DIR set, a picture of the panel.
#include <gtest/gtest.h>

#include "CAppSettings.h"
#include "CRegisterDriveControl.h"
#include "OnlineFixture.h"

using namespace online;

namespace {

constexpr int kCurrent = 1018, kPower = 1021, kSpeed = 1022;
constexpr std::uint16_t kReferenceRpm = 1450;

using DcStatusPanel = OnlineFixture;

double Number(const QString& text) { return text.section(QLatin1Char(' '), 0, 0).toDouble(); }

} // namespace

TEST_F(DcStatusPanel, EachValueOfTheRunningDriveStandsUnderItsOwnLabelWithItsUnit) {
    m_extraSettings = "[Language]\nResource=pvnger.dll\n";
    ASSERT_NO_FATAL_FAILURE(StartBus({kRegisterDC}));
    ASSERT_TRUE(StartApp({.firstNode = kRegisterDC, .lastNode = kRegisterDC}));
    m_app->GetSettings()->SetConfirmStart(0);
    CDriveDoc* document = NewOnlineDriveUntilFound();
    ASSERT_TRUE(document && document->IsOnline());
    CRegisterDriveControl* drive = m_controls->Register(kRegisterDC);
    ASSERT_NE(drive, nullptr);

    Frame().RouteCommand(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil([&] { return drive->IsUnderBusControl(); }));
    m_simulator.Drive(kRegisterDC)->SetValue(CRegisterDriveControl::kDcReference, kReferenceRpm);
    Frame().RouteCommand(Cmd::Start);
    ASSERT_TRUE(guitest::PollUntil([&] { return drive->IsRunning(); }));
    // Live values move a few counts around their level.
    ASSERT_TRUE(guitest::PollUntil([&] { return std::abs(Number(Panel().Text(kSpeed)) - kReferenceRpm) < 20; }))
        << Panel().Text(kSpeed).toStdString();

    const struct {
        int control;
        const char* label;
        const char* unit;
    } kValues[] = {{kFrequency, "Ankerspannung", " V"},
                   {kCurrent, "Strom", " A"},
                   {kPower, "Leistung", " kW"},
                   {kSpeed, "Drehzahl", " rpm"}};
    for (const auto& value : kValues) {
        SCOPED_TRACE(value.label);
        EXPECT_EQ(Panel().LabelText(value.control), QString::fromUtf8(value.label));
        EXPECT_TRUE(Panel().Text(value.control).endsWith(QLatin1String(value.unit)))
            << Panel().Text(value.control).toStdString();
        EXPECT_GT(Number(Panel().Text(value.control)), 0) << "the drive runs";
    }
    guitest::SaveSnapshot(&Panel(), "german_dc_status_panel");

    Frame().RouteCommand(Cmd::Stop);
    EXPECT_TRUE(guitest::PollUntil([&] { return !drive->IsRunning(); }));
}
