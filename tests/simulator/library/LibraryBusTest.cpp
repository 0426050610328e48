// The library's drives on a real pseudo-terminal, asked through the communication
// library as the program asks them: a register drive's registers, a SAP drive's
// identity and one group, a panel-link drive's scan texts and group lists, and
// pvnsim itself serving the whole table.
#include <gmock/gmock.h>

#include "CChildProcess.h"
#include "CParFile.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CServiceDriveSet.h"
#include "CSimBusFixture.h"
#include "CommStatus.h"
#include "LibraryTestSupport.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {
// Runs the sample drives on a simulated bus and questions them through CCommunicationFacade, so
// that drive files, simulator and communication library are tested together. The fixture loads six
// drives and starts the bus; a test then picks a drive with Address, since the facade's calls
// share one set of bus settings, and compares the answers with fixed values or with the parameter
// file read directly. The last test uses no fixture: it starts pvnsim as a child process and
// reaches its drives through a numbered port.
constexpr WORD kMvr612 = 1;
constexpr WORD kGvr612 = 2;
constexpr WORD kMvr876 = 3;
constexpr WORD kGvr936 = 9;
constexpr WORD kMvr936Standard = 11;
constexpr WORD kMvr918 = 14;

struct Described {
    BYTE index;
    CString name;
    WORD value;
    friend bool operator==(const Described&, const Described&) = default;
};

// The parameters of one group as the parameter file has them.
std::vector<Described> GroupInFile(const char* file, const wchar_t* group) {
    // Has to live until ReadFile is done: its destructor takes the language texts away again.
    pvntest::CEnglishTexts texts;
    CParameterGroup root(nullptr);
    CParFile par(CString::FromUtf8(std::string(PVN_DRIVES_DIR) + "/" + file));
    EXPECT_TRUE(par.ReadFile(&root, true));
    std::vector<Described> parameters;
    for (const auto& node : root.Children()) {
        if (node->GetIndex() != group) continue;
        for (const auto& leaf : static_cast<CParameterGroup*>(node.get())->Children()) {
            auto* parameter = static_cast<CParameter*>(leaf.get());
            // Registers are group times 100 plus index, so 9905 gives index 5, the form in which
            // the bus reports it.
            parameters.push_back({static_cast<BYTE>(parameter->GetRegister() % 100), parameter->GetName(),
                                  static_cast<WORD>(parameter->GetDWValue())});
        }
    }
    return parameters;
}

// The groups of a panel-link group list, segment by segment.
std::vector<BYTE> GroupList(WORD list) {
    std::vector<BYTE> groups;
    // The segment calls below do not name a list; they go on with the one chosen here, so this
    // call has to come first.
    EXPECT_EQ(0, CCommunicationFacade::PLInitListGroups(list));
    // Starting at 1 makes the loop ask for the first segment; after that each answer says whether
    // another follows.
    int more = 1;
    for (WORD segment = 1; more; ++segment) {
        std::vector<BYTE> part;
        // A failed segment ends the loop with the groups gathered so far, which the caller's
        // comparison then shows as a short list.
        if (CCommunicationFacade::PLReadGroupListSegment(segment, more, part) != 0) break;
        groups.insert(groups.end(), part.begin(), part.end());
    }
    return groups;
}
} // namespace

class LibraryBus : public CSimBusFixture {
protected:
    void SetUp() override {
        CSimBusFixture::SetUp();
        // Needed only while Load reads the files; the handle is cleared when SetUp returns.
        pvntest::CEnglishTexts texts;
        CDriveLibrary library;
        std::string error;
        ASSERT_TRUE(library.Load(PVN_DRIVES_DIR, {kMvr612, kGvr612, kMvr876, kGvr936, kMvr936Standard, kMvr918}, error))
            << error;
        library.Install(m_simulator, m_drives);
        StartBus({});
    }
    // The drive is there: its answers get the time-out that leaves room for a
    // simulator starved on a busy machine.
    void Address(WORD node) { ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(DriveSettings(node))); }

    // m_simulator comes from the base class, so it is built before this member and destroyed after
    // it.
    CServiceDriveSet m_drives{m_simulator};
};

TEST_F(LibraryBus, RegisterDrivesAnswerTheirFileRegisters) {
    Address(kMvr612);
    const std::vector<WORD> registers = {85, 86, 87, 88, 3301, 9901, 9905, 9906, 9907};
    std::vector<WORD> values, statuses;
    ASSERT_EQ(0, CCommunicationFacade::ReadRegisters(registers, values, statuses, static_cast<int>(registers.size())));
    EXPECT_THAT(values, ElementsAre(1, 612, 18, 13398, 0x0231, 0, 400, 72, 500));

    EXPECT_EQ(pvn::comm::kIllegalValue, CCommunicationFacade::WriteRegister(9905, 800));
    EXPECT_EQ(pvn::comm::kIllegalAddress, CCommunicationFacade::WriteRegister(101, 1));   // a signal
    ASSERT_EQ(0, CCommunicationFacade::WriteRegister(9905, 690));
    WORD value = 0;
    ASSERT_EQ(0, CCommunicationFacade::ReadRegister(9905, &value));
    EXPECT_EQ(690, value);

    // This form names the node itself, so node 2 answers although Address chose node 1.
    ASSERT_EQ(0, CCommunicationFacade::ReadRegister(kGvr612, 706, &value));
    EXPECT_EQ(0x0120, value);
    ASSERT_EQ(0, CCommunicationFacade::ReadRegister(kGvr612, 85, &value));
    EXPECT_EQ(2, value);
}

TEST_F(LibraryBus, SapDriveIdentifiesItselfAndDescribesAGroup) {
    Address(kMvr876);
    CDriveObject* drive = CCommunicationFacade::SAPGetDrive();
    CString text;
    ASSERT_EQ(0, drive->ReadSWVersion(kMvr876, text));
    EXPECT_EQ(CString(L"2410"), text);
    ASSERT_EQ(0, drive->ReadDriveType(kMvr876, text));
    EXPECT_EQ(CString(L"MVR876"), text);
    ASSERT_EQ(0, drive->ReadDriveModel(kMvr876, text));
    EXPECT_EQ(CString(L"01-4I-07A2-4"), text);
    // support starts with all bits set, so a call that leaves it untouched cannot pass the check
    // for 0.
    WORD support = 0xFFFF, response = 0;
    ASSERT_EQ(0, CCommunicationFacade::SAPGetSAP()->ReadTextAndLanguageSupport(kMvr876, support));
    EXPECT_EQ(0, support & 0xFF);   // 99.01 English

    ASSERT_EQ(0, CCommunicationFacade::SAPGetParameterSignalGroupObject()->ReadNameOfTheGroup(kMvr876, 99, text,
                                                                                              response));
    EXPECT_EQ(CString(L"START-UP DATA"), text);
    // The group's walk: each description leads to the next, until the next group begins.
    CParameterObject* parameters = CCommunicationFacade::SAPGetParameterObject();
    std::vector<Described> walked;
    // previous 0 asks for the first parameter of the group; each index received is sent back to
    // get the one after it. The end shows as an answer from another group, so the group has to be
    // tested before anything is stored.
    for (BYTE previous = 0;;) {
        BYTE group = 0, index = 0, format = 0, unit = 0;
        WORD minimum = 0, maximum = 0, value = 0;
        ASSERT_EQ(0, parameters->ReadSpecialParameterMessageForTool(kMvr876, 99, previous, group, index, format, unit,
                                                                    minimum, maximum, value));
        if (group != 99) break;
        ASSERT_EQ(0, parameters->ReadParameterName(kMvr876, group, index, text, response));
        walked.push_back({index, text, value});
        if (index == 5) {
            EXPECT_EQ(115, minimum);
            EXPECT_EQ(760, maximum);
            ASSERT_EQ(0, parameters->ReadUnitInText(kMvr876, group, index, unit, text, response));
            EXPECT_EQ(CString(L"V"), text);
        }
        previous = index;
    }
    // GroupInFile returns an empty list when it does not find the group, so this keeps two empty
    // lists from passing as equal.
    EXPECT_GE(walked.size(), 9u);
    EXPECT_THAT(walked, ElementsAreArray(GroupInFile("MVR876/2410_EUR_400V_Vector_Industrial_En.par", L"99")));

    // The DC drive answers its fault texts from its drive text file.
    Address(kGvr936);
    ASSERT_EQ(0, drive->ReadDriveModel(kGvr936, text));
    EXPECT_EQ(CString(L"DC-936"), text);
    ASSERT_EQ(0, CCommunicationFacade::SAPGetDriveTextsObject()->ReadFaultText(kGvr936, 1, text, response));
    EXPECT_EQ(CString(L"OVERCURRENT"), text);
}

TEST_F(LibraryBus, PanelLinkDriveNamesItselfAndListsItsGroups) {
    Address(kMvr936Standard);
    int large = 0;
    CString name, version, text3, text4;
    ASSERT_EQ(kMvr936Standard, CCommunicationFacade::ScanBus(large, name, version, text3, text4));
    EXPECT_EQ(1, large);
    EXPECT_EQ(CString(L"MVR936"), name);
    EXPECT_EQ(CString(L"ASLD7110"), version);

    // The two lists share no group: what list 2 names is absent from list 1.
    EXPECT_THAT(GroupList(2), ElementsAre(1, 2, 7, 8, 9));
    EXPECT_THAT(GroupList(1), ElementsAre(10, 11, 13, 14, 15, 16, 20, 21, 22, 30, 33, 97, 99, 200));
    WORD last = 0, first = 0;
    ASSERT_EQ(0, CCommunicationFacade::PLReadGroupInfo(99, last, first, name));
    EXPECT_EQ(CString(L"START-UP DATA"), name);
    EXPECT_EQ(1, first);
    EXPECT_EQ(10, last);

    WORD dataType = 0, format = 0, word = 0, next = 0;
    DWORD value = 0, minimum = 0, maximum = 0;
    int hasNext = 0;
    ASSERT_EQ(0, CCommunicationFacade::PLReadParameterInfo1(99, 7, dataType, format, value, name, text3, hasNext,
                                                            word, next));
    EXPECT_EQ(8, dataType);   // float with two decimals
    EXPECT_EQ(2, format);
    EXPECT_EQ(CString(L"MOTOR NOM FREQ"), name);
    ASSERT_EQ(0, CCommunicationFacade::PLReadParameterInfo2(99, 7, minimum, maximum, text3));
    // Limits of a float parameter travel as the bits of the float: 8.0 is 0x41000000, not 8.
    EXPECT_EQ(CPanelLinkDriveModel::FloatBits(8.0f), minimum);
    EXPECT_EQ(CString(L"Hz"), text3);
    ASSERT_EQ(0, CCommunicationFacade::PLReadParameterInfo3(33, 1, 0, text3));
    EXPECT_EQ(CString(L"AMXR7110"), text3);
    // Signed 24-bit values in two's complement within limits in offset form.
    DWORD stored = 0;
    // 0xFFFF06 is 0x1000000 minus 0xFA, that is -250 in 24 bits.
    EXPECT_EQ(0, CCommunicationFacade::PLStoreParameterValue(97, 5, 0xFFFF06, stored));
    EXPECT_EQ(0u, CCommunicationFacade::PLReadParameterInfo2(97, 5, minimum, maximum, text3));
    EXPECT_EQ(0u, minimum);
    EXPECT_EQ(0xFFFFFFu, maximum);
    // A pointer's limits are those of the file; its value is no number they bound.
    ASSERT_EQ(0, CCommunicationFacade::PLReadParameterInfo2(14, 2, minimum, maximum, text3));
    EXPECT_EQ(0u, maximum);
    // 0x10802 is far above the maximum of 0 just read, and is still accepted.
    EXPECT_EQ(0, CCommunicationFacade::PLStoreParameterValue(14, 2, 0x10802, stored));
    // The main control word takes the tool's commands; other status words are read-only.
    EXPECT_EQ(0, CCommunicationFacade::PLWriteOperationalParameterValue(7, 1, 0x0403));
    EXPECT_NE(0, CCommunicationFacade::PLWriteOperationalParameterValue(8, 1, 0x0403));

    Address(kMvr918);
    ASSERT_EQ(kMvr918, CCommunicationFacade::ScanBus(large, name, version, text3, text4));
    EXPECT_EQ(CString(L"MVR918"), name);
    EXPECT_EQ(CString(L"AHLD7240"), version);
}

TEST(LibraryPvnsim, ServesTheWholeTableByDefault) {
    // Declared before the child process and so destroyed after it: the folder outlives pvnsim even
    // when an ASSERT leaves the test early.
    CTempPortsFolder ports;
    CChildProcess pvnsim;
    ASSERT_TRUE(pvnsim.Start({std::string(PVN_BIN_DIR) + "/pvnsim", "--port", "14", "--ports-dir", ports.Path(),
                              "--library", PVN_DRIVES_DIR}));
    std::string line;
    ASSERT_TRUE(pvnsim.ReadLine(line, std::chrono::seconds(20)));
    // The port is opened only after pvnsim has named it, so the scan does not run ahead of a
    // simulator that is still starting.
    ASSERT_THAT(line, ::testing::HasSubstr("COM14"));
    CBusSettings settings;
    settings.SetCommPort(14);
    settings.SetBaudRate(115200);
    settings.SetTimeOut(simbus::kAnswerTimeOutMs);   // the scan tries each drive once
    settings.SetRetries(2);
    settings.SetFirstNode(1);
    settings.SetLastNode(20);
    settings.SetSlaveAddress(1);
    ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
    std::vector<WORD> nodes;
    ASSERT_TRUE(CCommunicationFacade::ScanBus(nodes));
    EXPECT_EQ(20u, nodes.size());
    WORD value = 0;
    // Registers can be read by node with slave address 1 still set; 740 identifies the drive at
    // node 16.
    ASSERT_EQ(0, CCommunicationFacade::ReadRegister(16, 86, &value));
    EXPECT_EQ(740, value);
    settings.SetSlaveAddress(20);
    ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
    CString text;
    ASSERT_EQ(0, CCommunicationFacade::SAPGetDrive()->ReadDriveType(20, text));
    EXPECT_EQ(CString(L"MVP876"), text);
    // The library lets go of the bus while pvnsim is still running, and only then is the process
    // stopped.
    CCommunicationFacade::DeInit();
    pvnsim.Stop();
}
