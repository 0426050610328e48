// The four bus settings sections: defaults per section, whole-section reset,
// narrowing, the user mark, the shared automatic-mode port, the active settings.
#include "SettingsFixture.h"

namespace {

using BusSections = SettingsFixture;

// The rows below fill this by position, in the order of the keys in a section. In {9600, 8, 1, 0,
// 1, 2, 750, 1, 10, 4, 0} the fifth number is the parity and the last one comes from MVR936Series.
struct Expected {
    DWORD baud;
    BYTE byteSize, port, flow, parity, stopBits;
    DWORD timeOut;
    WORD first, last, retries;
    int largeDrive;
};

// The checks do not stop at the first mismatch, so one run names each wrong field, and the last
// argument tells which section it belongs to.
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

// Builds the text of a section holding nothing but defaults, with the keys in the order they are
// written. Parity is a parameter because it is the one default that differs: 1 for the secondary
// bus, 0 for the others.
std::string Section(const char* name, int parity) {
    return std::string("[") + name +
           "]\nBaudRate=9600\nByteSize=8\nCommPort=1\nFlowControl=0\nParity=" + std::to_string(parity) +
           "\nStopBits=2\nTimeOut=750\nFirstNode=1\nLastNode=10\nRetries=4\nMVR936Series=0\n";
}

TEST_F(BusSections, MissingSectionsGetTheirDefaultsAndTheSecondaryOddParity) {
    // The primary section is missing altogether and the secondary one has a header but no keys;
    // both end up complete. They are saved in the order in which they were read, although the file
    // named only the secondary one.
    CAppSettings& settings = Store("[SecondaryBusSettings]\n");
    ExpectBus(settings.GetPrimaryBusSettings(), {9600, 8, 1, 0, 0, 2, 750, 1, 10, 4, 0}, "primary");
    ExpectBus(settings.GetSecondaryBusSettings(), {9600, 8, 1, 0, 1, 2, 750, 1, 10, 4, 0}, "secondary");
    EXPECT_EQ(Saved(), Section("PrimaryBusSettings", 0) + Section("SecondaryBusSettings", 1));
}

TEST_F(BusSections, ASectionMissingOneKeyIsResetWhole) {
    // Only Retries is missing here. The other ten values are readable, yet none of them survives:
    // 19200 baud becomes 9600 and port 3 becomes 1.
    CAppSettings& settings = Store(
        "[UserBusSettings]\nBaudRate=19200\nByteSize=7\nCommPort=3\nFlowControl=1\nParity=2\nStopBits=0\n"
        "TimeOut=100\nFirstNode=5\nLastNode=6\nMVR936Series=1\n");
    ExpectBus(settings.GetUserBusSettings(), {9600, 8, 1, 0, 0, 2, 750, 1, 10, 4, 0}, "user");
    std::string expected = Section("UserBusSettings", 0);
    // Keys already in the section keep their places and only change their values. The ten
    // characters of the Retries line are therefore cut from the middle of the expected text and
    // put after MVR936Series.
    expected.replace(expected.find("Retries=4\n"), 10, "");
    EXPECT_EQ(Saved(), expected + "Retries=4\n") << "the missing key is added at the end";
}

// A hand-edited value its field cannot hold would be cut to the field's bits
// (COM300 would be COM44): it is refused, its default takes its place, the
// user is told once when the file is read, and the file keeps what it held.
TEST_F(BusSections, AValueItsFieldCannotHoldIsRefusedNotNarrowed) {
    // Unlike a missing key, a refused value costs only itself: the primary bus keeps 115200 baud
    // and 7 data bits beside its default port. Some limits are tighter than the field:
    // LastNode=256 would fit a WORD and Parity=3 a BYTE, but both are refused.
    CAppSettings& settings = Store(
        "[PrimaryBusSettings]\nBaudRate=115200\nByteSize=7\nCommPort=300\nFlowControl=1\nParity=2\nStopBits=1\n"
        "TimeOut=100\nFirstNode=65537\nLastNode=20\nRetries=2\nMVR936Series=1\n"
        "[UserBusSettings]\nBaudRate=-9600\nByteSize=9\nCommPort=0\nFlowControl=1\nParity=3\nStopBits=2\n"
        "TimeOut=100\nFirstNode=2\nLastNode=256\nRetries=70000\nMVR936Series=0\n");
    ExpectBus(settings.GetPrimaryBusSettings(), {115200, 7, 1, 1, 2, 1, 100, 1, 20, 2, 1}, "primary");
    ExpectBus(settings.GetUserBusSettings(), {9600, 8, 1, 1, 0, 2, 100, 2, 10, 4, 0}, "user");
    // All eight refusals from both sections share one prompt. For FirstNode=65537 the message is
    // the real proof, as cutting it to 16 bits would also give 1, the same as its default.
    ASSERT_EQ(m_prompt.Entries().size(), 1u);
    const CString path = m_folder.PathC() + L"/cpvn2.ini";
    EXPECT_EQ(m_prompt.Entries()[0].text,
              L"These settings in " + path +
                  L" are outside their ranges and are not used; the file keeps them as "
                  L"written:\n[PrimaryBusSettings] CommPort=300 is not within 1 to 255; 1 is used.\n"
                  L"[PrimaryBusSettings] FirstNode=65537 is not within 0 to 255; 1 is used.\n"
                  L"[UserBusSettings] BaudRate=-9600 is not within 1 to 2147483647; 9600 is used.\n"
                  L"[UserBusSettings] ByteSize=9 is not within 5 to 8; 8 is used.\n"
                  L"[UserBusSettings] CommPort=0 is not within 1 to 255; 1 is used.\n"
                  L"[UserBusSettings] Parity=3 is not within 0 to 2; 0 is used.\n"
                  L"[UserBusSettings] LastNode=256 is not within 0 to 255; 10 is used.\n"
                  L"[UserBusSettings] Retries=70000 is not within 0 to 65535; 4 is used.");
    EXPECT_EQ(m_prompt.Entries()[0].style, UINT(pvn::MB_ICONWARNING));
    // The getters have run by now, and still the refused values are not replaced by the defaults
    // in use. This differs from a missing key, whose default is written back.
    const std::string saved = Saved();
    for (const char* kept : {"CommPort=300\n", "FirstNode=65537\n", "BaudRate=-9600\n", "Retries=70000\n"})
        EXPECT_NE(saved.find(kept), std::string::npos) << kept << ": the file keeps what it held";
}

TEST_F(BusSections, ValuesWithinTheirRangesAreTakenWithoutAWord) {
    // These values sit on the limits themselves: 5 data bits, port 255, nodes 0 and 255, no
    // retries. MVR936Series is handed on as the number it is, so 7 stays 7 and is not turned into
    // 1.
    CAppSettings& settings = Store(
        "[UserBusSettings]\nBaudRate=1200\nByteSize=5\nCommPort=255\nFlowControl=0\nParity=0\nStopBits=0\n"
        "TimeOut=0\nFirstNode=0\nLastNode=255\nRetries=0\nMVR936Series=7\n");
    ExpectBus(settings.GetUserBusSettings(), {1200, 5, 255, 0, 0, 0, 0, 0, 255, 0, 7}, "user");
    EXPECT_TRUE(m_prompt.Entries().empty());
}

// Each read is a copy of its own: the reads after it leave it as it was.
TEST_F(BusSections, OnlyTheUserSettingsCarryTheUserMarkAndEachReadIsACopyOfItsOwn) {
    CAppSettings& settings = Store();
    // All three reads come before the first check, so the primary's parity of 0 has to outlast the
    // read of the secondary, whose default is 1.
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
    // One call sets the port of both automatic sections. Neither exists yet, so each is created
    // with CommPort as its only key.
    settings.SetAutoCommPort(4);
    EXPECT_EQ(Saved(),
              "[UserBusSettings]\nBaudRate=38400\nByteSize=8\nCommPort=7\nFlowControl=0\nParity=2\nStopBits=0\n"
              "TimeOut=200\nFirstNode=2\nLastNode=3\nRetries=1\nMVR936Series=1\n"
              "[PrimaryBusSettings]\nCommPort=4\n[SecondaryBusSettings]\nCommPort=4\n");
    // At this point only the user section holds all eleven keys, so what was written comes back
    // and no default steps in.
    ExpectBus(settings.GetUserBusSettings(), {38400, 8, 7, 0, 2, 0, 200, 2, 3, 1, 1}, "read back");
}

TEST_F(BusSections, ActiveSettingsAreNotRecordedWhileNoPortIsOpen) {
    CAppSettings& settings = Store("[Startup]\nStartInOnlineMode=0\n");
    // This change is pending in memory, so the store and the disk now differ and a write to the
    // file would show.
    settings.SetConfirmStart(1);
    EXPECT_TRUE(settings.SaveActiveBusSettings());
    // The call reports success without writing. The disk is read directly, ahead of Saved(), and
    // must not yet hold the pending [Confirmations] change.
    EXPECT_EQ(m_folder.Read("cpvn2.ini"), "[Startup]\nStartInOnlineMode=0\n") << "the disk is not touched";
    EXPECT_EQ(Saved().find("ActiveBusSettings"), std::string::npos);
}

} // namespace
