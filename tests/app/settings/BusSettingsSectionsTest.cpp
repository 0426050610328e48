// The four bus settings sections: defaults per section, whole-section reset,
// narrowing, the user mark, the shared automatic-mode port, the active settings.
#include "SettingsFixture.h"

namespace {

using BusSections = SettingsFixture;

struct Expected {
    DWORD baud;
    BYTE byteSize, port, flow, parity, stopBits;
    DWORD timeOut;
    WORD first, last, retries;
    int largeDrive;
};

void ExpectBus(const CBusSettings& bus, const Expected& e, const std::string& where) {
    EXPECT_EQ(bus.GetBaudRate(), e.baud) << where;
    EXPECT_EQ(bus.GetByteSize(), e.byteSize) << where;
    EXPECT_EQ(bus.GetCommPort(), e.port) << where;
    EXPECT_EQ(bus.GetFlowControl(), e.flow) << where;
    EXPECT_EQ(bus.GetParity(), e.parity) << where;
    EXPECT_EQ(bus.GetStopBits(), e.stopBits) << where;
    EXPECT_EQ(bus.GetTimeOut(), e.timeOut) << where;
    EXPECT_EQ(bus.GetFirstNode(), e.first) << where;
    EXPECT_EQ(bus.GetLastNode(), e.last) << where;
    EXPECT_EQ(bus.GetRetries(), e.retries) << where;
    EXPECT_EQ(bus.IsForceLargeDriveIdentifyEnabled(), e.largeDrive) << where;
}

std::string Section(const char* name, int parity) {
    return std::string("[") + name +
           "]\nBaudRate=9600\nByteSize=8\nCommPort=1\nFlowControl=0\nParity=" + std::to_string(parity) +
           "\nStopBits=2\nTimeOut=750\nFirstNode=1\nLastNode=10\nRetries=4\nMVR936Series=0\n";
}

TEST_F(BusSections, MissingSectionsGetTheirDefaultsAndTheSecondaryOddParity) {
    CAppSettings& settings = Store("[SecondaryBusSettings]\n");
    ExpectBus(settings.GetPrimaryBusSettings(), {9600, 8, 1, 0, 0, 2, 750, 1, 10, 4, 0}, "primary");
    ExpectBus(settings.GetSecondaryBusSettings(), {9600, 8, 1, 0, 1, 2, 750, 1, 10, 4, 0}, "secondary");
    EXPECT_EQ(Saved(), Section("PrimaryBusSettings", 0) + Section("SecondaryBusSettings", 1));
}

TEST_F(BusSections, ASectionMissingOneKeyIsResetWhole) {
    CAppSettings& settings = Store(
        "[UserBusSettings]\nBaudRate=19200\nByteSize=7\nCommPort=3\nFlowControl=1\nParity=2\nStopBits=0\n"
        "TimeOut=100\nFirstNode=5\nLastNode=6\nMVR936Series=1\n");
    ExpectBus(settings.GetUserBusSettings(), {9600, 8, 1, 0, 0, 2, 750, 1, 10, 4, 0}, "user");
    std::string expected = Section("UserBusSettings", 0);
    expected.replace(expected.find("Retries=4\n"), 10, "");
    EXPECT_EQ(Saved(), expected + "Retries=4\n") << "the missing key is added at the end";
}

TEST_F(BusSections, ACompleteSectionIsReadNarrowedToEachField) {
    CAppSettings& settings = Store(
        "[PrimaryBusSettings]\nBaudRate=115200\nByteSize=7\nCommPort=300\nFlowControl=1\nParity=2\nStopBits=1\n"
        "TimeOut=100\nFirstNode=65537\nLastNode=20\nRetries=2\nMVR936Series=1\n");
    ExpectBus(settings.GetPrimaryBusSettings(), {115200, 7, 44, 1, 2, 1, 100, 1, 20, 2, 1}, "primary");
    EXPECT_NE(Saved().find("CommPort=300\n"), std::string::npos) << "the file keeps what it held";
}

// Each read is a copy of its own: the reads after it leave it as it was.
TEST_F(BusSections, OnlyTheUserSettingsCarryTheUserMarkAndEachReadIsACopyOfItsOwn) {
    CAppSettings& settings = Store();
    const CBusSettings primary = settings.GetPrimaryBusSettings();
    const CBusSettings user = settings.GetUserBusSettings();
    const CBusSettings secondary = settings.GetSecondaryBusSettings();
    EXPECT_EQ(primary.IsUserSettings(), 0);
    EXPECT_EQ(user.IsUserSettings(), 1);
    EXPECT_EQ(secondary.IsUserSettings(), 0);
    EXPECT_EQ(primary.GetParity(), 0);
    EXPECT_EQ(secondary.GetParity(), 1);
}

TEST_F(BusSections, WritingTheUserSettingsAndTheAutomaticPort) {
    CAppSettings& settings = Store();
    CBusSettings bus;
    bus.SetBaudRate(38400);
    bus.SetByteSize(8);
    bus.SetCommPort(7);
    bus.SetFlowControl(0);
    bus.SetParity(2);
    bus.SetStopBits(0);
    bus.SetTimeOut(200);
    bus.SetFirstNode(2);
    bus.SetLastNode(3);
    bus.SetRetries(1);
    bus.EnableForceLargeDriveIdentify(1);
    settings.WriteUserBusSettings(&bus);
    settings.SetAutoCommPort(4);
    EXPECT_EQ(Saved(),
              "[UserBusSettings]\nBaudRate=38400\nByteSize=8\nCommPort=7\nFlowControl=0\nParity=2\nStopBits=0\n"
              "TimeOut=200\nFirstNode=2\nLastNode=3\nRetries=1\nMVR936Series=1\n"
              "[PrimaryBusSettings]\nCommPort=4\n[SecondaryBusSettings]\nCommPort=4\n");
    ExpectBus(settings.GetUserBusSettings(), {38400, 8, 7, 0, 2, 0, 200, 2, 3, 1, 1}, "read back");
}

TEST_F(BusSections, ActiveSettingsAreNotRecordedWhileNoPortIsOpen) {
    CAppSettings& settings = Store("[Startup]\nStartInOnlineMode=0\n");
    settings.SetConfirmStart(1);
    EXPECT_TRUE(settings.SaveActiveBusSettings());
    EXPECT_EQ(m_folder.Read("cpvn2.ini"), "[Startup]\nStartInOnlineMode=0\n") << "the disk is not touched";
    EXPECT_EQ(Saved().find("ActiveBusSettings"), std::string::npos);
}

} // namespace
