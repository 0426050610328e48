// Monitored-signal sections: read without defaults, written whole in the C
// locale, deleted up to the configured number.
#include <clocale>

#include "CMonitorSignal.h"
#include "SettingsFixture.h"

namespace {

using MonitorSections = SettingsFixture;

// Checks that the settings store carries MonitorSignal sections between the ini file and
// CMonitorSignal records without filling gaps. This text is the input of the reading tests and,
// with its register changed, the exact output expected of the writing test, so key order and
// number formats count. Saved writes the store out before it reads the file back.
const char* const kSignal0 =
    "[MonitorSignal0]\nIndex=1.02\nName=Speed\nRegister=70000\nInterval=100\nMaxY=1500\nMinY=-1500\n"
    "XAxisLength=30\nVisibleMaxY=1000\nVisibleMinY=-1000\nResolution=10\nDataType=2\nScale=1.500000e+00\n"
    "SampleAmount=500\nEnablePointMarks=1\nIsAutoCoefficient=0\nMVR936Series=1\n";

TEST_F(MonitorSections, ACompleteSectionIsReadIntoAValidRecord) {
    CAppSettings& settings = Store(kSignal0);
    CMonitorSignal signal;
    settings.ReadMonitorSignal(0, &signal);
    EXPECT_TRUE(signal.IsValid());
    EXPECT_EQ(signal.GetIndex(), CString(L"1.02"));
    EXPECT_EQ(signal.GetName(), CString(L"Speed"));
    // The register is kept in 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(signal.GetRegister(), 70000 & 0xFFFF);
    EXPECT_EQ(signal.GetMinY(), -1500);
    EXPECT_EQ(signal.GetVisibleMaxY(), 1000);
    EXPECT_DOUBLE_EQ(signal.GetScale(), 1.5);
    EXPECT_EQ(signal.GetMVR936Series(), 1);
}

TEST_F(MonitorSections, AMissingKeyOrSectionMakesTheRecordInvalidAndChangesNothing) {
    std::string withoutScale = kSignal0;
    withoutScale.erase(withoutScale.find("Scale="), std::string("Scale=1.500000e+00\n").size());
    CAppSettings& settings = Store(withoutScale.c_str());
    CMonitorSignal signal;
    settings.ReadMonitorSignal(0, &signal);
    EXPECT_FALSE(signal.IsValid());
    EXPECT_EQ(signal.GetScale(), 0.0);
    EXPECT_EQ(signal.GetSampleAmount(), 500) << "the keys found are read";

    CMonitorSignal absent;
    // Old values go in first, so that the read must clear them and not just leave a new record
    // empty.
    absent.SetName(L"old");
    absent.SetInterval(9);
    settings.ReadMonitorSignal(3, &absent);
    EXPECT_FALSE(absent.IsValid());
    EXPECT_TRUE(absent.GetName().IsEmpty());
    EXPECT_EQ(absent.GetInterval(), 0);
    EXPECT_EQ(Saved(), withoutScale);
}

TEST_F(MonitorSections, AWrittenRecordReadsBackInAnyLocale) {
    // A null locale only asks for the current name; it is copied because a later setlocale may
    // overwrite it.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // German uses a decimal comma, so a locale-bound format would write 1,500000e+00. Where the
    // locale is missing, null comes back, the locale stays as it was and the test still runs.
    const bool german = std::setlocale(LC_ALL, "de_DE.utf8") != nullptr;
    CAppSettings& settings = Store();
    CMonitorSignal signal;
    signal.SetIndex(L"1.02");
    signal.SetName(L"Speed");
    signal.SetRegister(4464);
    signal.SetInterval(100);
    signal.SetMaxY(1500);
    signal.SetMinY(-1500);
    signal.SetXAxisLength(30);
    signal.SetVisibleMaxY(1000);
    signal.SetVisibleMinY(-1000);
    signal.SetResolution(10);
    signal.SetDataType(2);
    signal.SetScale(1.5);
    signal.SetSampleAmount(500);
    signal.SetEnablePointMarks(1);
    signal.SetIsAutoCoefficient(0);
    signal.SetMVR936Series(1);
    // The record is written whole even when marked invalid; the flag reads back true because the
    // keys are all found.
    signal.SetValid(false);
    settings.WriteMonitorSignal(0, signal);
    std::string expected = kSignal0;
    expected.replace(expected.find("70000"), 5, "4464");
    EXPECT_EQ(Saved(), expected) << (german ? "under a German locale" : "German locale not installed");
    CMonitorSignal back;
    settings.ReadMonitorSignal(0, &back);
    EXPECT_TRUE(back.IsValid());
    EXPECT_DOUBLE_EQ(back.GetScale(), 1.5);
    std::setlocale(LC_ALL, previous.c_str());
}

TEST_F(MonitorSections, DeletionStopsAtTheConfiguredNumber) {
    CAppSettings& settings =
        Store("[DriveMonitoring]\nMaxMonitoredItems=2\n[MonitorSignal0]\nIndex=a\n[MonitorSignal1]\nIndex=b\n"
              "[MonitorSignal2]\nIndex=c\n[MonitorSignal3]\nIndex=d\n");
    // With a maximum of 2, numbers 0 and 1 go; 2 and 3 stay although the file holds them.
    settings.DeleteMonitorSignals();
    EXPECT_EQ(Saved(), "[DriveMonitoring]\nMaxMonitoredItems=2\n[MonitorSignal2]\nIndex=c\n[MonitorSignal3]\nIndex=d\n");
}

} // namespace
