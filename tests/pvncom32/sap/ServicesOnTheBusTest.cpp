// Panel-link and SAP services through the facade, against pvnsim's drives on a
// real pseudo-terminal: every operation once, the statuses the callers rely on,
// and file transfers including one aborted midway.
#include <gmock/gmock.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "CChildProcess.h"
#include "CGarbleOnce.h"
#include "CPanelLinkClient.h"
#include "CRecordingEventListener.h"
#include "CServiceDriveSet.h"
#include "CServiceStatus.h"
#include "CSimBusFixture.h"
#include "CSimOptions.h"
#include "CTempPortsFolder.h"
#include "CommStatus.h"
#include "CommandWordFrames.h"
#include "SapMessages.h"

using Status = CServiceStatus;
using ::testing::ElementsAre;

namespace {
// The first two nodes belong to the service drives that SetUp adds, the third to a plain register
// drive handed to StartBus. Several tests use node 5 as the counterexample that answers registers
// but neither of the two services.
constexpr WORD kSap = 3;
constexpr WORD kPanelLink = 4;
constexpr WORD kRegisterDrive = 5;

// Steps through a transfer; asks the library to stop after a number of blocks.
class CAbortingProgress : public CCommunicationProgressListener {
public:
    // A number that blocksDone never equals lets the transfer run to its end; the backup test
    // passes -1 for that. With 4, the fourth call asks for the abort.
    explicit CAbortingProgress(int stopAfter) : m_stopAfter(stopAfter) {}
    bool StepIt(int blocksDone) override {
        ++steps;
        // This latches: a single block reported while the library does not call itself busy turns
        // it false for good, so one check after the transfer covers every step.
        busyDuringTransfer = busyDuringTransfer && CCommunicationFacade::SAPIsBackgroundMessagingInProgress();
        // The abort is asked for from inside the callback and the method still returns true, so
        // what ends the transfer is the library's own abort request and not the listener's return
        // value.
        if (blocksDone == m_stopAfter) CSAPBase::AskToAbortSAPService();
        return true;
    }
    // The upper bound is kept so that a test can compare it with the number of steps that really
    // came.
    void SetRange(int lower, int upper) override { range = {lower, upper}; }
    void SetStep(int) override {}

    int steps = 0;
    bool busyDuringTransfer = true;
    std::pair<int, int> range;

private:
    int m_stopAfter;
};
} // namespace

// Puts a SAP drive, a panel-link drive and a register drive on one simulated bus and leaves the
// facade addressed to the SAP drive. A test of the panel link calls Address(kPanelLink) first. The
// sap and panelLink pointers let a test look into a drive directly, without going over the line,
// to check what really arrived there.
class ServicesOnTheBus : public CSimBusFixture {
protected:
    void SetUp() override {
        CSimBusFixture::SetUp();
        // Both service drives are set up before StartBus, so they are there when the bus begins to
        // serve. The models are returned by reference; the fixture keeps only their addresses and
        // never deletes them.
        sap = &drives.AddSapDrive(kSap, CSAPDriveModel::Sample());
        panelLink = &drives.AddPanelLinkDrive(kPanelLink, CPanelLinkDriveModel::Sample());
        StartBus({kRegisterDrive});
        Address(kSap);
    }
    void TearDown() override {
        // A test registers a listener that is a local of its own body and is gone by now. The
        // facade has to let go of the pointer before the base class shuts the bus down, or an
        // event could still be passed to a dead object.
        CCommunicationFacade::PLSetCommunicationEventListener(nullptr);
        CSimBusFixture::TearDown();
    }
    // Some tests make the drive go, and each lost answer costs a time-out: the
    // shorter wait for faults.
    static void Address(WORD node) {
        // Two attempts per request, each waiting kFaultTimeOutMs. The frame counts expected
        // further down rest on this 2. A failed ASSERT leaves only this function, not the test
        // that called it.
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(Settings(node, 2, kFaultTimeOutMs)));
    }

    // Built from m_simulator, which comes from the base class and is therefore ready before this
    // member is initialised.
    CServiceDriveSet drives{m_simulator};
    CSAPDriveModel* sap = nullptr;
    CPanelLinkDriveModel* panelLink = nullptr;
};

// Scans one node at a time. The scan returns the node for all three drives, so being found says
// nothing about the kind of drive: only the large flag and the name texts tell the panel-link
// drive apart.
TEST_F(ServicesOnTheBus, TheScanNamesAPanelLinkDriveAndOnlyThat) {
    struct Case {
        WORD node;
        int large;
        const wchar_t* name;
    };
    for (const Case& c : {Case{kPanelLink, 1, L"AVL800"}, Case{kSap, 0, L""}, Case{kRegisterDrive, 0, L""}}) {
        CBusSettings settings = Settings(c.node, 1, simbus::kAnswerTimeOutMs);
        // First and last node are the same, so the scan asks a single address and what it returns
        // can only be about that drive.
        settings.SetFirstNode(c.node);
        settings.SetLastNode(c.node);
        ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
        // Starts at a value that no case expects, so a flag the scan left untouched would fail the
        // comparison with 0 as well as with 1.
        int large = -1;
        CString name, version, text3, text4;
        EXPECT_EQ(c.node, CCommunicationFacade::ScanBus(large, name, version, text3, text4));
        EXPECT_EQ(c.large, large) << c.node;
        EXPECT_EQ(CString(c.name), name) << c.node;
        EXPECT_EQ(CString(c.large ? L"ASXR7360" : L""), version) << c.node;
    }
}

TEST_F(ServicesOnTheBus, PanelLinkParametersDescriptionsAndGroupLists) {
    Address(kPanelLink);
    DWORD value = 0, stored = 0;
    // Parameters are addressed by group and index: this is index 1 of group 10.
    ASSERT_EQ(0, CCommunicationFacade::PLReadParameterValue(10, 1, value));
    EXPECT_EQ(2u, value);
    // The store hands back the value the drive now holds in its last argument, so the caller can
    // see what was taken without a second read.
    ASSERT_EQ(0, CCommunicationFacade::PLStoreParameterValue(10, 1, 3, stored));
    EXPECT_EQ(3u, stored);
    // Operational values travel as the raw 32 bits of a float. The check reads the drive's model
    // directly, so it does not depend on a read over the bus converting the bits the same way.
    ASSERT_EQ(0, CCommunicationFacade::PLWriteOperationalParameterValue(200, 3, CPanelLinkDriveModel::FloatBits(750.0f)));
    ASSERT_TRUE(panelLink->GetValue(200, 3, value));
    EXPECT_EQ(CPanelLinkDriveModel::FloatBits(750.0f), value);
    EXPECT_EQ(Status::kReadOnly, CCommunicationFacade::PLStoreParameterValue(1, 1, 0, stored));

    WORD dataType = 0, format = 0, word = 0, next = 0;
    CString name, text;
    int hasNext = 0;
    // The answer also tells where to go on: from index 2 of group 99 the next is 4, so a caller
    // walking the group must follow next and not add one.
    ASSERT_EQ(0, CCommunicationFacade::PLReadParameterInfo1(99, 2, dataType, format, value, name, text, hasNext,
                                                            word, next));
    EXPECT_EQ(CString(L"APPLICATION MACRO"), name);
    EXPECT_EQ(1, hasNext);
    EXPECT_EQ(4, next);
    // 17 below a group's last index (a gap) and past it.
    EXPECT_EQ(Status::kNoParameter, CCommunicationFacade::PLReadParameterInfo1(1, 4, dataType, format, value, name,
                                                                               text, hasNext, word, next));
    EXPECT_EQ(Status::kNoParameter, CCommunicationFacade::PLReadParameterInfo1(1, 6, dataType, format, value, name,
                                                                               text, hasNext, word, next));
    DWORD minimum = 0, maximum = 0;
    CString unit;
    ASSERT_EQ(0, CCommunicationFacade::PLReadParameterInfo2(99, 4, minimum, maximum, unit));
    EXPECT_EQ(0x800000u, minimum);
    EXPECT_EQ(CString(L"A"), unit);
    ASSERT_EQ(0, CCommunicationFacade::PLReadParameterInfo3(33, 1, 0, text));
    EXPECT_EQ(CString(L"ASXR7360"), text);

    // The list has to be initialised before its segments are read, and segments count from 1. Here
    // the first segment holds all five groups and clears more, so asking for segment 2 is refused
    // with kNoSuchList.
    ASSERT_EQ(0, CCommunicationFacade::PLInitListGroups(1));
    int more = 1;
    std::vector<BYTE> groups;
    ASSERT_EQ(0, CCommunicationFacade::PLReadGroupListSegment(1, more, groups));
    EXPECT_THAT(groups, ElementsAre(10, 11, 33, 99, 200));
    EXPECT_EQ(0, more);
    EXPECT_EQ(Status::kNoSuchList, CCommunicationFacade::PLReadGroupListSegment(2, more, groups));
    WORD last = 0, first = 0;
    // The group's bounds come back last first. Group 1 runs from 1 to 5, which is why index 4
    // above was a gap inside the group and index 6 lay past its end.
    ASSERT_EQ(0, CCommunicationFacade::PLReadGroupInfo(1, last, first, name));
    EXPECT_EQ(5, last);
    EXPECT_EQ(1, first);
}

// A panel-link answer carries nothing of its request, so the answer to any
// earlier request may look like it. One that comes garbled settles its
// request all the same on a line known not to echo: each request after it is
// taken with its own answer and goes out once, a store reaching the drive once.
TEST_F(ServicesOnTheBus, AfterAGarbledPanelLinkAnswerEachRequestGoesOutOnce) {
    Address(kPanelLink);
    DWORD value = 0;
    ASSERT_EQ(0, CCommunicationFacade::PLReadParameterValue(10, 3, value));   // the line shows it does not echo
    // Atomic because the observer is called as the simulator takes requests in, which need not
    // happen on the test's thread.
    std::atomic<int> frames{0};
    m_simulator.SetRequestObserver([&](const std::vector<std::uint8_t>& request) {
        // Byte 1 of a frame is the function code; only frames with the panel link's code are
        // counted, so other traffic cannot disturb the numbers.
        if (request[1] == 0x41) ++frames;
    });
    struct Case {
        int garbled;   // answers in a row
        WORD status;   // of the read whose answers come garbled
    };
    // With two attempts per request, one garbled answer costs a repeat and the second attempt
    // succeeds: status 0 after 2 frames. Two in a row use up both attempts: kBadCrc, also after 2
    // frames. The frame count is the same, only the status differs.
    for (const Case& c : {Case{1, 0}, Case{2, pvn::comm::kBadCrc}}) {
        SCOPED_TRACE(c.garbled);
        m_simulator.Faults().Add(kPanelLink, {.kind = CFaultInjector::Kind::BadCrc, .count = c.garbled});
        frames = 0;
        EXPECT_EQ(c.status, CCommunicationFacade::PLReadParameterValue(10, 3, value));
        EXPECT_EQ(2, frames.load());
        // The values differ from each other and from the 2 that parameter 10.3 reads. If a store
        // were given the answer of an earlier request, stored would show 2, or 1 where 3 was
        // written, instead of its own value.
        for (DWORD written : {1u, 3u}) {
            frames = 0;
            DWORD stored = 0;
            EXPECT_EQ(0, CCommunicationFacade::PLStoreParameterValue(10, 1, written, stored));
            EXPECT_EQ(written, stored);
            EXPECT_EQ(1, frames.load()) << "the store went out once";
        }
        // The last store answered with 3, so reading 2 here shows that this request got its own
        // answer and the order of requests and answers has not slipped by one.
        ASSERT_EQ(0, CCommunicationFacade::PLReadParameterValue(10, 3, value));
        EXPECT_EQ(2u, value);
    }
    // The observer refers to the local counter, so it is taken off before the counter goes out of
    // scope.
    m_simulator.SetRequestObserver({});
}

TEST_F(ServicesOnTheBus, PanelLinkControlModeFaultTextAndEvents) {
    Address(kPanelLink);
    WORD mode = 0;
    // The first argument is a command and not the mode wanted; the mode that results comes back in
    // the second. Command 1 leads to mode 1, command 0 leaves it at 1, and command 2 leads back to
    // 0.
    ASSERT_EQ(0, CCommunicationFacade::PLChangeControlMode(1, mode));
    EXPECT_EQ(1, mode);
    // The call returns no status, so the drive's own count is the only evidence that the request
    // arrived.
    CCommunicationFacade::PLRequestWatchDog();
    EXPECT_EQ(1, panelLink->WatchdogRequests());
    ASSERT_EQ(0, CCommunicationFacade::PLChangeControlMode(0, mode));
    EXPECT_EQ(1, mode);
    ASSERT_EQ(0, CCommunicationFacade::PLChangeControlMode(2, mode));
    EXPECT_EQ(0, mode);

    panelLink->SetFault(L"MOTOR STALL", 0x7121);
    CString text;
    WORD code = 0;
    ASSERT_EQ(0, CCommunicationFacade::PLReadFaultText(0, text, code));
    EXPECT_EQ(CString(L"MOTOR STALL"), text);

    CRecordingEventListener listener;
    CCommunicationFacade::PLSetCommunicationEventListener(&listener);
    // The drive holds the event until there is traffic. The ordinary parameter read that follows
    // is enough for the listener to have been called by the time the read returns.
    panelLink->PostEvent(2, L"notice");
    DWORD value = 0;
    ASSERT_EQ(0, CCommunicationFacade::PLReadParameterValue(10, 1, value));
    ASSERT_EQ(1u, listener.events.size());
    EXPECT_EQ(2, listener.events[0].first);

    // Comes last in the test, since the panel-link drive answers nothing from here on.
    m_simulator.Faults().Gone(kPanelLink);
    EXPECT_EQ(pvn::comm::kNoAnswer, CCommunicationFacade::PLReadParameterValue(10, 1, value));
}

TEST_F(ServicesOnTheBus, SapIdentificationTextsAndVersions) {
    CString text;
    // These three calls name the node outright. The calls with node 0 below go to the drive that
    // Address set, which is the same one.
    ASSERT_EQ(0, CCommunicationFacade::SAPGetDrive()->ReadSWVersion(kSap, text));
    EXPECT_EQ(CString(L"2410"), text);
    ASSERT_EQ(0, CCommunicationFacade::SAPGetDrive()->ReadDriveType(kSap, text));
    EXPECT_EQ(CString(L"MVR876"), text);
    ASSERT_EQ(0, CCommunicationFacade::SAPGetDrive()->ReadDriveModel(kSap, text));
    EXPECT_EQ(CString(L"01-4I-07A2-4"), text);
    WORD version = 0, support = 0;
    ASSERT_EQ(0, CCommunicationFacade::SAPGetSAP()->ReadSAPVersion(0, version));
    // Writes back the version that the drive itself just reported, so the value is one it
    // supports.
    ASSERT_EQ(0, CCommunicationFacade::SAPGetSAP()->WriteSAPVersion(0, version));
    ASSERT_EQ(0, CCommunicationFacade::SAPGetSAP()->ReadTextAndLanguageSupport(0, support));
    // Only the low byte is checked; the test expects nothing of the upper one.
    EXPECT_EQ(0, support & 0xFF);
    EXPECT_EQ(0, CCommunicationFacade::SAPGetCommunication()->WriteCommunicationSpeed(kSap, 1, 115200));
    EXPECT_EQ(115200u, sap->CommunicationSpeed());

    // A register drive does not speak SAP: the caller takes it as no SAP drive.
    EXPECT_EQ(pvn::comm::kIllegalFunction, CCommunicationFacade::SAPGetDrive()->ReadSWVersion(kRegisterDrive, text));
}

// A SAP drive told to run its link at another speed answers at the old one and
// then switches: a paced line follows it, an unpaced one stays unpaced, and a
// speed the drive refuses changes nothing.
TEST_F(ServicesOnTheBus, ASapDriveSwitchingItsLinkSpeedTakesAPacedLineWithIt) {
    // A pacing of 0 means that the line is not held to a speed. The last field is the line's
    // pacing after the drive has answered.
    struct Case {
        unsigned long pacing;
        DWORD speed;
        WORD status;
        unsigned long pacingAfter;
    };
    for (const Case& c :
         {Case{0, 19200, 0, 0}, Case{9600, 115200, 0, 115200}, Case{9600, 12345, Status::kValueRefused, 9600}}) {
        SCOPED_TRACE(std::to_string(c.pacing) + " baud, told " + std::to_string(c.speed));
        // Set anew for each case, so a speed taken over in one case does not carry into the next:
        // the third starts from 9600 although the second ended at 115200.
        m_simulator.SetPacing(c.pacing);
        // The status must be 0 even where the speed changes, which needs the drive to send its
        // answer at the old speed first. If it switched before answering, the library would not be
        // able to read the answer.
        EXPECT_EQ(c.status, CCommunicationFacade::SAPGetCommunication()->WriteCommunicationSpeed(kSap, 1, c.speed));
        EXPECT_EQ(c.pacingAfter, m_simulator.Pacing());
    }
    m_simulator.SetPacing(0);
}

// Tells apart one refusal, which the library hides by connecting again and repeating the request,
// from two in a row, which it passes on to the caller. Afterwards a Disconnect clears the way and
// the next read connects by itself.
TEST_F(ServicesOnTheBus, SapConnectionsAreDroppedAndOpenedAgain) {
    CParameterObject* parameters = CCommunicationFacade::SAPGetParameterObject();
    for (WORD dropped : {Status::kSessionTimedOut, Status::kNoSession}) {
        WORD value = 0;
        ASSERT_EQ(0, parameters->ReadValueOfTheParameter(0, 10, 1, value));
        sap->DropSession(dropped);   // asked once more on a new connection
        EXPECT_EQ(0, parameters->ReadValueOfTheParameter(0, 10, 1, value));
        sap->DropSession(dropped, 2);   // refused again: the caller hears of it
        EXPECT_EQ(dropped, parameters->ReadValueOfTheParameter(0, 10, 1, value));
        EXPECT_EQ(0, CCommunicationFacade::SAPGetSAP()->Disconnect(0));
        EXPECT_EQ(0, parameters->ReadValueOfTheParameter(0, 10, 1, value));
    }
    // Counted through: the first read opens 1. Each round then opens three more: one for the
    // repeat after a single drop, one for the repeat that is refused again, and one for the read
    // after Disconnect. That makes 1 + 2 * 3 = 7; a larger number would mean that the library
    // reconnects more than once per request.
    EXPECT_EQ(7, sap->Connections());

    // A SAP drive that stops answering is lost (3); once back it is reached again.
    m_simulator.Faults().Gone(kSap);
    DWORD statusWord = 0;
    EXPECT_EQ(Status::kConnectionLost, CCommunicationFacade::SAPGetDrive()->ReadStatusWord(0, statusWord));
    m_simulator.Faults().Clear(kSap);
    EXPECT_EQ(0, CCommunicationFacade::SAPGetDrive()->ReadStatusWord(0, statusWord));
}

// The drive runs; then its answers come garbled or late for good, a read
// fails (the library forgets the connection) and the bus declares the drive
// lost. An ordinary request fails at once with nothing on the wire; a Stop's
// reference message goes out with all its attempts and nothing before it (no
// connect: it travels on a connection of its own), and the drive stops. Once
// the line is fine again, ordinary requests reach the drive again.
TEST_F(ServicesOnTheBus, AStopReachesASapDriveDeclaredLostWhoseAnswersAreLateOrGarbled) {
    using Fault = CFaultInjector::Fault;
    constexpr int kAttempts = 2;   // Address's settings
    // The two lines differ in what can be known about the Stop. On the garbled one no answer is
    // ever whole, so its failure and the number of its attempts are certain. On the late one the
    // answer to an early attempt can arrive during a later one.
    const struct {
        const char* name;
        Fault fault;
        bool garbled;   // a late answer may still serve for a later attempt
    } lines[] = {
        {"garbled", {.kind = CFaultInjector::Kind::BadCrc, .count = CFaultInjector::kForever}, true},
        {"late",
         {.kind = CFaultInjector::Kind::Slow,
          .count = CFaultInjector::kForever,
          .delay = std::chrono::milliseconds(3 * kFaultTimeOutMs)},
         false},
    };
    std::mutex lock;
    std::vector<std::vector<std::uint8_t>> frames;
    m_simulator.SetRequestObserver([&](const std::vector<std::uint8_t>& frame) {
        std::lock_guard guard(lock);
        // Keeps only the SAP frames meant for this drive: byte 0 is the node and byte 1 the
        // function code.
        if (frame[0] == kSap && frame[1] == pvn::wire::kSapFunction) frames.push_back(frame);
    });
    // Hands out a copy made under the lock, so the loop below can walk through the frames while
    // the observer goes on adding to the original.
    const auto sapFrames = [&] {
        std::lock_guard guard(lock);
        return frames;
    };
    CDriveObject* driveObject = CCommunicationFacade::SAPGetDrive();
    // The bit values are taken from the drive's model, so the test follows whatever layout the
    // simulated drive uses.
    const CSAPControlModel::Bits& bits = sap->Control().GetBits();
    for (const auto& line : lines) {
        SCOPED_TRACE(line.name);
        UINT statusWord = 0;
        int actual = 0, minimum = 0, maximum = 0;
        // The drive is set running while the line is still good. It takes two messages in this
        // order: one with the reference at 0, then the start with a reference of 25000.
        ASSERT_EQ(
            0, driveObject->SpecialReferenceMessage(0, bits.control + 1, 0, 0, statusWord, actual, minimum, maximum));
        ASSERT_EQ(0, driveObject->SpecialReferenceMessage(0, bits.control + bits.start, 25000, 0, statusWord, actual,
                                                          minimum, maximum));
        // Read from the model and not from the answer. Without a drive that really runs, the later
        // check that it stopped would pass without proving anything.
        ASSERT_NE(0u, sap->StatusWord() & bits.runningStatus);

        m_simulator.Faults().Add(kSap, line.fault);
        DWORD read = 0;
        // Which error comes back depends on the line, garbled or late, so the test asks only that
        // the read fails.
        EXPECT_NE(0, driveObject->ReadStatusWord(0, read));
        // Called directly, so the test need not wait until the bus comes to this verdict by
        // itself.
        CCommunicationFacade::DeclareDriveLost(kSap);
        {
            std::lock_guard guard(lock);
            frames.clear();   // the read's frames may still come in: the drive takes them in turn
        }
        WORD fault = 0;
        // Its status is only half of the check: the count of other frames below shows that it put
        // nothing on the wire.
        EXPECT_NE(0, driveObject->ReadActiveFaultCode(0, fault));
        WORD stopped = 0;
        {
            // The object marks requests made during its lifetime as a Stop. The braces end it
            // right after the message, so the requests that follow are ordinary ones again.
            const CCommunicationFacade::StopCommand stop;
            stopped = driveObject->SpecialReferenceMessage(0, bits.control + bits.stop, 0, 0, statusWord, actual,
                                                           minimum, maximum);
        }
        if (line.garbled) EXPECT_NE(0, stopped) << "nothing came back whole";
        // Waits instead of checking at once, since what the caller is told and when the drive acts
        // on the frame are separate things here.
        EXPECT_TRUE(WaitFor([&] { return (sap->StatusWord() & bits.runningStatus) == 0; })) << "the drive stopped";
        int stops = 0, others = 0;
        for (const auto& frame : sapFrames()) {
            // Byte 3 is the object and byte 4 the operation. Status reads are recognised because
            // frames of the failed read may still arrive after the list was cleared; they are
            // tolerated and not counted.
            const bool statusRead = frame[3] == pvn::sap::kDriveObject && frame[4] == 0x04;
            const std::optional<DWORD> word = CommandWordIn(frame, std::nullopt);
            const bool ownConnection = frame[3] == pvn::sap::kSapObject && frame[4] == pvn::sap::kOnOwnConnection;
            // A frame counts as a Stop only if it carries a command word with the stop bit and
            // travels on its own connection. A Stop sent over the ordinary connection, or a
            // connect sent before it, ends up in others and fails the test.
            if (word && (*word & bits.stop) && ownConnection) ++stops;
            else if (!statusRead) ++others;
        }
        EXPECT_EQ(0, others) << "nothing for the ordinary request, no connect before the Stop";
        // Garbled, each attempt fails, so exactly 2 frames must have arrived. Late, an answer can
        // settle the Stop before its second attempt, so only the lower limit is certain.
        if (line.garbled) EXPECT_EQ(kAttempts, stops) << "every attempt of the Stop";
        else EXPECT_GE(stops, 1);

        // The line fine again and new settings: the drive is no longer taken for lost.
        m_simulator.Faults().Clear(kSap);
        Address(kSap);
        EXPECT_TRUE(WaitFor([&] { return driveObject->ReadStatusWord(0, read) == 0; }));
        // Still at rest after the drive is reachable again: nothing in the recovery started it
        // anew.
        EXPECT_EQ(0u, read & bits.runningStatus);
    }
    m_simulator.SetRequestObserver({});
}

TEST_F(ServicesOnTheBus, SapParameterStructureTextsAndGroupRing) {
    CParameterObject* parameters = CCommunicationFacade::SAPGetParameterObject();
    BYTE group = 0, index = 0, format = 0, unitCode = 0;
    WORD minimum = 0, maximum = 0, third = 0;
    // Asked with group 11, index 4, the drive describes index 5. The caller therefore has to go by
    // the group and index that come back and not by those it sent.
    ASSERT_EQ(0, parameters->ReadSpecialParameterMessageForTool(0, 11, 4, group, index, format, unitCode, minimum,
                                                                maximum, third));
    EXPECT_EQ(11, group);
    EXPECT_EQ(5, index);
    EXPECT_EQ(2, format);
    EXPECT_EQ(6, unitCode);
    EXPECT_EQ(100, minimum);

    WORD statusWord = 0, value = 0, previous = 0, next = 0, response = 0;
    // This is the status word of parameter 1.1, not that of the drive, although the method shares
    // its name with the one on the drive object.
    ASSERT_EQ(0, parameters->ReadStatusWord(0, 1, 1, statusWord));
    EXPECT_EQ(0x2000, statusWord);
    ASSERT_EQ(0, parameters->WriteValueOfTheParameter(0, 10, 3, 1));
    ASSERT_EQ(0, parameters->ReadValueOfTheParameter(0, 10, 3, value));
    EXPECT_EQ(1, value);
    EXPECT_EQ(Status::kWriteProtected, parameters->WriteValueOfTheParameter(0, 1, 1, 5));
    // Parameter 10.1 takes values from a list with gaps. The neighbours of 3 are 2 and 10, so 4 to
    // 9 do not exist, which is also why the register test has its write of 5 to this parameter
    // refused.
    ASSERT_EQ(0, parameters->ReadNextAndPreviousValue(0, 10, 1, 3, previous, next));
    EXPECT_EQ(2, previous);
    EXPECT_EQ(10, next);

    CString text;
    // Two results have to be looked at: the call succeeds with 0 because the drive answered, and
    // response then says that there is no name. A caller that checks only the status would show an
    // empty or old text. The same holds for units, group names, faults and alarms below.
    ASSERT_EQ(0, parameters->ReadParameterName(0xFFFF, 99, 6, text, response));
    EXPECT_EQ(Status::kResponseNoName, response);
    ASSERT_EQ(0, parameters->ReadUnitInText(0xFFFF, 11, 6, 9, text, response));
    EXPECT_EQ(Status::kResponseNoUnit, response);
    std::vector<CValueTextEntry> entries;
    ASSERT_EQ(0, parameters->ReadNextAndPreviousTextValues(0xFFFF, 10, 1, 5, 2, 0xFFFF, entries));
    ASSERT_EQ(5u, entries.size());
    EXPECT_EQ(CString(L"COMM"), entries[4].text);

    CParameterSignalGroupObject* groups = CCommunicationFacade::SAPGetParameterSignalGroupObject();
    // Makes the next two requests for the group list fail. They fail differently: the first answer
    // reports that the list is being rebuilt, the second that it is busy, and the third request
    // gets the groups.
    sap->SetGroupListBusy(2);
    WORD flag = 0;
    BYTE p1 = 0, p2 = 0, n1 = 0, n2 = 0;
    EXPECT_EQ(Status::kGroupListRebuilding, groups->ReadNextAndPreviousGroup(0, 1, flag, p1, p2, n1, n2));
    EXPECT_EQ(Status::kGroupListBusy, groups->ReadNextAndPreviousGroup(0, 1, flag, p1, p2, n1, n2));
    ASSERT_EQ(0, groups->ReadNextAndPreviousGroup(0, 1, flag, p1, p2, n1, n2));
    EXPECT_EQ(0, flag);
    // After group 1 come 10 and 11, so group numbers, like values, are not consecutive.
    EXPECT_EQ(10, n1);
    EXPECT_EQ(11, n2);
    ASSERT_EQ(0, groups->ReadNameOfTheGroup(0xFFFF, 17, text, response));
    EXPECT_EQ(Status::kResponseNoName, response);

    CDriveTextsObject* texts = CCommunicationFacade::SAPGetDriveTextsObject();
    ASSERT_EQ(0, texts->ReadFaultText(0xFFFF, 2, text, response));
    EXPECT_EQ(CString(L"DC OVERVOLT"), text);
    ASSERT_EQ(0, texts->ReadAlarmText(0xFFFF, 2010, text, response));
    EXPECT_EQ(Status::kResponseNoDriveText, response);
}

TEST_F(ServicesOnTheBus, SapParametersAreAlsoRegisters) {
    // A register number is the group times 100 plus the index: 1001 is parameter 10.1 and 1002 is
    // 10.2. The drive has no 10.5, so 1005 is refused on its own while the block read as a whole
    // still counts as done; each register's status must be checked.
    std::vector<WORD> registers{1001, 1002, 1003, 1005}, values(4), statuses(4);
    EXPECT_EQ(CCommunicationFacade::kBlockReadDone, CCommunicationFacade::ReadRegisters(registers, values, statuses, 4));
    EXPECT_THAT(statuses, ElementsAre(0, 0, 0, pvn::comm::kIllegalAddress));
    EXPECT_EQ(2, values[0]);
    EXPECT_EQ(0, CCommunicationFacade::WriteRegisters({1001, 1002}, {3, 10}, statuses, 2));
    WORD value = 0;
    // Reads 10.2 through the SAP service to show that the value written to register 1002 went to
    // the same parameter and not to a separate copy.
    ASSERT_EQ(0, CCommunicationFacade::SAPGetParameterObject()->ReadValueOfTheParameter(0, 10, 2, value));
    EXPECT_EQ(10, value);
    EXPECT_EQ(pvn::comm::kIllegalValue, CCommunicationFacade::WriteRegister(1001, 5));   // a gap of the list
}

TEST_F(ServicesOnTheBus, SapControlFaultsAndAlarms) {
    CDriveObject* driveObject = CCommunicationFacade::SAPGetDrive();
    const CSAPControlModel::Bits& bits = sap->Control().GetBits();
    UINT statusWord = 0;
    int actual = 0, minimum = 0, maximum = 0;
    ASSERT_EQ(0, driveObject->SpecialReferenceMessage(0, bits.control + 1, 0, 0, statusWord, actual, minimum, maximum));
    ASSERT_EQ(0, driveObject->SpecialReferenceMessage(0, bits.control + bits.start, 30000, 0, statusWord, actual,
                                                      minimum, maximum));
    // The answer to the start already carries the new state: running, with the actual value at the
    // reference of 30000. No further read is needed.
    EXPECT_NE(0u, statusWord & bits.runningStatus);
    EXPECT_EQ(30000, actual);
    EXPECT_EQ(50000, maximum);

    DWORD read = 0;
    ASSERT_EQ(0, driveObject->WriteControlWord(0, bits.control + bits.stop));
    ASSERT_EQ(0, driveObject->WriteControlWord(0, 0x40000000 + bits.control));
    ASSERT_EQ(0, driveObject->ReadStatusWord(0, read));
    // The bit written into the control word is expected at the same place in the status word.
    EXPECT_NE(0u, read & 0x40000000);
    ASSERT_EQ(0, driveObject->WriteParameterSystemCommand(0, 1));
    // Asked of the library and not of the drive: the getter is static and names no node.
    EXPECT_EQ(1, CSAPBase::GetInternalParameterSystemCommand());
    ASSERT_EQ(0, driveObject->WriteParameterSystemCommand(0, 0));

    WORD code = 0;
    // Having no alarm is reported by a status of its own, not by success with code 0. This has to
    // be asked before RaiseAlarm below.
    EXPECT_EQ(Status::kNoActiveAlarm, driveObject->ReadAlarm(0, code));
    sap->RaiseFault(2);
    sap->RaiseAlarm(2009);
    ASSERT_EQ(0, driveObject->ReadActiveFaultCode(0, code));
    EXPECT_EQ(2, code);
    ASSERT_EQ(0, driveObject->ReadAlarm(0, code));
    EXPECT_EQ(2009, code);
    WORD node = 0;
    std::vector<BYTE> information;
    ASSERT_EQ(0, CCommunicationFacade::SAPGetFaultLoggerObject()->ReadFaultInformationOne(node, 0, 0, information));
    EXPECT_THAT(information, ElementsAre(0, 2));
    WORD kind = 0;
    std::vector<WORD> codes, numbers;
    std::vector<BYTE> message, attributes;
    ASSERT_EQ(0, CCommunicationFacade::SAPGetPanelDisplayObject()->ReagLongDisplayMessage(0, kind, codes, numbers,
                                                                                           message, attributes));
    EXPECT_EQ(1, kind);
}

TEST_F(ServicesOnTheBus, SapNoticesAndDownloadExceptions) {
    CDriveObject* driveObject = CCommunicationFacade::SAPGetDrive();
    sap->PostNotice(4011);
    WORD notice = 0;
    ASSERT_EQ(0, driveObject->ReadNotice(0, true, notice));
    EXPECT_EQ(4011, notice);
    std::vector<WORD> notices;
    // The notice is still listed after ReadNotice has returned it: reading takes nothing away,
    // only an acknowledgement does.
    ASSERT_EQ(0, driveObject->ReadNotices(0, false, notices));
    EXPECT_THAT(notices, ElementsAre(4011));
    ASSERT_EQ(0, driveObject->WriteNoticeSAPVersion100(0, false, 4011, 8));
    sap->PostNotice(4005);
    ASSERT_EQ(0, driveObject->WriteNoticeSAPVersion101(0, false, 4005, 6, 1800));
    // One acknowledgement through each of the two versions of the service, and both removed their
    // notice.
    EXPECT_EQ(2u, sap->Acknowledgements().size());
    EXPECT_TRUE(sap->PendingNotices().empty());

    CParameterObject* parameters = CCommunicationFacade::SAPGetParameterObject();
    WORD count = 0;
    std::vector<WORD> amounts;
    ASSERT_EQ(0, parameters->ReadTheExceptionAmountsOfDownload(0, count, amounts));
    EXPECT_THAT(amounts, ElementsAre(0x0801, 0x0A01, 0x1E01, 0x1F03));
    WORD first = 0, second = 0;
    BYTE firstInfo = 0, secondInfo = 0;
    ASSERT_EQ(0, parameters->ReadNextAndPreviousExceptionInDownload(0, 0, 31, 1, first, firstInfo, second, secondInfo));
    EXPECT_EQ(0x0A03, first);
    EXPECT_EQ(0x6301, second);
    WORD value = 0, parameterStatus = 0, downloaded = 0;
    BYTE format = 0, unitCode = 0;
    ASSERT_EQ(0, parameters->ReadSpecialDownloadExceptionParameterMessage(0, 10, 1, value, parameterStatus,
                                                                          downloaded, format, unitCode));
    EXPECT_EQ(7, downloaded);
    WORD minimum = 0, maximum = 0;
    // A parameter without limits is answered with a status, so minimum and maximum must not be
    // used unless the call returns 0.
    EXPECT_EQ(Status::kNoLimits, parameters->ReadParameterMaximumAndMinimum(0, 12, 1, minimum, maximum));
    ASSERT_EQ(0, parameters->ReadParameterMaximumAndMinimum(0, 11, 5, minimum, maximum));
    EXPECT_EQ(18000, maximum);
}

TEST_F(ServicesOnTheBus, ABackupIsReadAndRestoredAndAnAbortMidwayChangesNothing) {
    CParameterObject* parameters = CCommunicationFacade::SAPGetParameterObject();
    WORD version = 0, storage = 0, count = 0, blockSize = 0;
    std::vector<WORD> entries;
    DWORD size = 0;
    // Comes before the transfers because it supplies the storage that each of them needs.
    ASSERT_EQ(0, parameters->ReadParameterDownUploadFileIndexes(0, version, storage, count, entries, size, blockSize));
    ASSERT_EQ(count, entries.size());
    // The two bytes of an entry are the two numbers that name a file: 0x0103 is the file passed as
    // 1, 3 below.
    EXPECT_EQ(0x0103, entries[0]);

    CMassStorageDeviceObject* files = CCommunicationFacade::SAPGetMassStorageDeviceObject();
    CAbortingProgress whole(-1);
    std::vector<BYTE> image;
    ASSERT_EQ(0, files->ReadFileData(0, storage, 1, 3, image, &whole));
    EXPECT_EQ(sap->StoredFile({storage, 1, 3}), image);
    // One step per block and none missing: the steps that came equal the upper end announced
    // through SetRange.
    EXPECT_EQ(whole.range.second, whole.steps);
    EXPECT_TRUE(whole.busyDuringTransfer);
    EXPECT_FALSE(CCommunicationFacade::SAPIsBackgroundMessagingInProgress());

    // The image back to front has the same size and so the same number of blocks, but other
    // contents, so the old file and the new one can be told apart.
    std::vector<BYTE> changed(image.rbegin(), image.rend());
    // The abort request is set through a static function and belongs to the library, not to one
    // transfer, so it is cleared before the next one starts.
    CSAPBase::ClearAbortRequest();
    CAbortingProgress aborting(4);
    EXPECT_EQ(Status::kAborted, files->WriteFileData(0, storage, 1, 3, changed, &aborting));
    // The fourth step asked for the abort and no fifth one followed, so the library stops before
    // it sends another block.
    EXPECT_EQ(4, aborting.steps);
    // The drive had already received four blocks, yet still holds the old file: a restore takes
    // effect only when it is finished, never block by block.
    EXPECT_EQ(image, sap->StoredFile({storage, 1, 3}));
    EXPECT_EQ(1, sap->AbortedTransfers());
    CSAPBase::ClearAbortRequest();
    CAbortingProgress readAbort(2);
    // Starts with a byte of its own to show that an aborted read leaves the caller's vector alone
    // and does not hand out half a file.
    std::vector<BYTE> partial{7};
    EXPECT_EQ(Status::kAborted, files->ReadFileData(0, storage, 1, 3, partial, &readAbort));
    EXPECT_THAT(partial, ElementsAre(7));

    // Each start forgets the abort asked for the transfer before it.
    CSAPBase::ClearAbortRequest();
    ASSERT_EQ(0, files->WriteFileData(0, storage, 1, 3, changed, nullptr));
    EXPECT_EQ(changed, sap->StoredFile({storage, 1, 3}));

    // A drive without the new file interface has no directory to read; the caller learns this from
    // the status.
    sap->SetNewFileInterface(false);
    EXPECT_EQ(Status::kNoFileDirectory,
              parameters->ReadParameterDownUploadFileIndexes(0, version, storage, count, entries, size, blockSize));
}

// One garbled answer in a SAP backup or restore (two attempts of 600 ms): the
// transfer completes with the drive's file or the new one in the drive. A block
// whose answer came garbled goes out again and the drive's refusal of it (it
// holds it) is asked about; the finish goes out once, and the drive says how
// the transfer it ended came out.
TEST_F(ServicesOnTheBus, ABackupAndARestoreGoThroughAGarbledAnswerOnABlockOrTheFinish) {
    using pvn::sap::kMassStorageDeviceObject;
    constexpr BYTE kReadBlock = pvn::sap::ReadFileBlock::kOperation, kWriteBlock = pvn::sap::WriteFileBlock::kOperation,
                   kFinish = pvn::sap::FinishFileTransfer::kOperation;
    // Offsets count from 0, so the third block begins after two whole ones. A block in the middle
    // has neighbours on both sides, so a skipped or doubled one would spoil the file.
    constexpr DWORD kThirdBlock = 2 * pvn::wire::kFileBlock;
    struct Case {
        const char* what;
        bool restore;
        BYTE operation;   // the request whose answer comes garbled
        int blockSends;   // frames of that block at the drive
    };
    const Case cases[] = {
        {"restore, the third block", true, kWriteBlock, 2},
        {"restore, the finish", true, kFinish, 1},
        {"backup, the third block", false, kReadBlock, 2},
        {"backup, the finish", false, kFinish, 1},
    };
    CMassStorageDeviceObject* files = CCommunicationFacade::SAPGetMassStorageDeviceObject();
    const CSAPMassStorage::FileKey image{2, 1, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, since a restore changes the file. The first case stores it
        // reversed and the second reverses it again, so the new contents differ from the old ones
        // each time.
        const std::vector<BYTE> before = sap->StoredFile(image);
        const std::vector<BYTE> restored(before.rbegin(), before.rend());
        std::atomic<int> thirdBlockSends{0};
        // The predicate does two jobs. It counts each sending of the third block, including the
        // repeat after the garbled answer, and its result picks the request whose answer is to be
        // garbled.
        CGarbleOnce garble(m_simulator, kSap, [&](const CGarbleOnce::Frame& frame) {
            const BYTE block = c.restore ? kWriteBlock : kReadBlock;
            if (IsSapRequest(frame, kMassStorageDeviceObject, block) && BlockOffset(frame) == kThirdBlock)
                ++thirdBlockSends;
            // The finish is matched by its operation alone; the order of the condition keeps
            // BlockOffset from being applied to a frame that is not a block.
            return IsSapRequest(frame, kMassStorageDeviceObject, c.operation) &&
                   (c.operation == kFinish || BlockOffset(frame) == kThirdBlock);
        });
        // The drive's count runs on over all four cases, so only the difference belongs to this
        // one.
        const int finishesBefore = sap->FinishedTransfers();
        std::vector<BYTE> read;
        const WORD status = c.restore ? files->WriteFileData(0, image.storage, 1, 3, restored, nullptr)
                                      : files->ReadFileData(0, image.storage, 1, 3, read, nullptr);
        // Guards the test itself: if the predicate matched no frame, the transfer would succeed
        // without having met a fault.
        EXPECT_TRUE(garble.Garbled());
        EXPECT_EQ(0, status);
        if (c.restore) EXPECT_EQ(restored, sap->StoredFile(image)) << "the drive holds the new file";
        else EXPECT_EQ(before, read);
        // Unlike a block, the finish must not be repeated: it goes out once even when its own
        // answer is the garbled one, and the drive's count of finished transfers confirms it from
        // the other side.
        EXPECT_EQ(1, garble.Frames(kMassStorageDeviceObject, kFinish)) << "the finish went out once";
        EXPECT_EQ(1, sap->FinishedTransfers() - finishesBefore);
        EXPECT_EQ(c.blockSends, thirdBlockSends.load());
        EXPECT_EQ(0, sap->AbortedTransfers());
        // Neither a repeated block nor an unreadable finish may leave a transfer open in the
        // drive.
        EXPECT_FALSE(sap->Storage().TransferOpen());
    }
}

// A notice's acknowledgement and a fault reset act on each one the drive
// takes: with their answer garbled they went out once, were carried out once,
// and are not confirmed (24); the drive's notices and status tell the rest.
TEST_F(ServicesOnTheBus, AnAcknowledgementAndAResetWithAGarbledAnswerGoOutOnce) {
    using pvn::sap::kDriveObject;
    CDriveObject* driveObject = CCommunicationFacade::SAPGetDrive();
    DWORD statusWord = 0;
    ASSERT_EQ(0, driveObject->ReadStatusWord(0, statusWord));   // the connection open, the line's echo known

    sap->PostNotice(4011);
    {
        // The braces end this one before the second is set up for the reset, so there are never
        // two watching the same drive at once.
        CGarbleOnce garble(m_simulator, kSap, [](const CGarbleOnce::Frame& frame) {
            return IsSapRequest(frame, kDriveObject, pvn::sap::WriteNoticeSAPVersion100::kOperation);
        });
        EXPECT_EQ(pvn::comm::kNotConfirmed, driveObject->WriteNoticeSAPVersion100(0, false, 4011, 8));
        EXPECT_EQ(1, garble.Frames(kDriveObject, pvn::sap::WriteNoticeSAPVersion100::kOperation));
    }
    // The caller was told that the notice is not confirmed, yet the drive has carried it out. That
    // is why such a status must not simply be answered by sending the acknowledgement again.
    EXPECT_EQ(1u, sap->Acknowledgements().size());
    EXPECT_TRUE(sap->PendingNotices().empty());

    const CSAPControlModel::Bits& bits = sap->Control().GetBits();
    sap->RaiseFault(16);
    CGarbleOnce garble(m_simulator, kSap, [](const CGarbleOnce::Frame& frame) {
        return IsSapRequest(frame, kDriveObject, pvn::sap::SpecialReferenceMessage::kOperation);
    });
    UINT answered = 0;
    int actual = 0, minimum = 0, maximum = 0;
    WORD reset = 0;
    {
        // Marks the message as a command word to be sent a single time. This is the opposite of
        // StopCommand, under which the message uses all its attempts: repeating a Stop does no
        // harm, repeating a reset could clear a fault that came up in between.
        const CCommunicationFacade::CommandWord once;
        reset = driveObject->SpecialReferenceMessage(0, bits.control | bits.reset, 0, 0, answered, actual, minimum,
                                                     maximum);
    }
    EXPECT_EQ(pvn::comm::kNotConfirmed, reset);
    EXPECT_EQ(1, garble.Frames(kDriveObject, pvn::sap::SpecialReferenceMessage::kOperation));
    EXPECT_EQ(0u, sap->StatusWord() & bits.faultStatus) << "the drive took the reset";
}

namespace {
// Ordinary requests other threads make of the SAP drive meanwhile.
WORD ReadSapParameter() {
    WORD value = 0;
    // Names the node instead of passing 0, so the request does not depend on which drive the
    // facade is addressed to.
    return CCommunicationFacade::SAPGetParameterObject()->ReadValueOfTheParameter(kSap, 10, 1, value);
}
WORD ReadSapStatusWord() {
    DWORD statusWord = 0;
    return CCommunicationFacade::SAPGetDrive()->ReadStatusWord(kSap, statusWord);
}
}   // namespace

// Four threads of 20 requests each use three kinds of service on one line. Failures are only
// counted in the threads and judged after all of them have been joined.
TEST_F(ServicesOnTheBus, CallersOnSeveralThreadsShareTheBus) {
    std::atomic<int> failures{0};
    auto loop = [&](auto call) {
        return std::thread([&failures, call] {
            for (int i = 0; i < 20; ++i)
                if (call() != 0) ++failures;
        });
    };
    std::vector<std::thread> threads;
    threads.push_back(loop(ReadSapParameter));
    threads.push_back(loop(ReadSapStatusWord));
    threads.push_back(loop([] {
        WORD value = 0;
        return CCommunicationFacade::ReadRegister(kRegisterDrive, 86, &value);
    }));
    threads.push_back(loop([] {
        CString name, version, text3, text4;
        return CPanelLinkClient::ReadIdentity(kPanelLink, name, version, text3, text4);
    }));
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(0, failures.load());
    // Two threads talk to the SAP drive and both may find it unconnected at first, yet only one
    // connection may be opened: they have to share it.
    EXPECT_EQ(1, sap->Connections());
}

// Stops among ordinary requests of other threads: each Stop reaches the
// drive and its answer shows it stopped. No request is on its way with the
// connection a Stop replaces: every other request is answered, none with "no
// connection" (on which the SAP panel would let go of the drive's control).
TEST_F(ServicesOnTheBus, StopsAmongCallersOnSeveralThreads) {
    CDriveObject* driveObject = CCommunicationFacade::SAPGetDrive();
    const CSAPControlModel::Bits& bits = sap->Control().GetBits();
    // Both flags are shared without the lock and are therefore atomic; the list of failures is
    // not, so it is guarded by the mutex.
    std::atomic<bool> reading{true};
    std::atomic<int> answered{0};
    std::mutex lock;
    std::vector<WORD> failures;
    const auto reader = [&](std::function<WORD()> call) {
        // The call is copied into the thread, while everything else is used by reference and must
        // outlive it.
        return std::thread([&, call] {
            while (reading) {
                const WORD status = call();
                if (status == 0) ++answered;
                else {
                    std::lock_guard guard(lock);
                    failures.push_back(status);
                }
            }
        });
    };
    std::vector<std::thread> readers;
    readers.push_back(reader(ReadSapParameter));
    readers.push_back(reader(ReadSapStatusWord));
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        UINT statusWord = 0;
        int actual = 0, minimum = 0, maximum = 0;
        ASSERT_EQ(0, driveObject->SpecialReferenceMessage(0, bits.control + bits.start, 25000, 0, statusWord, actual,
                                                          minimum, maximum));
        ASSERT_NE(0u, sap->StatusWord() & bits.runningStatus);
        // Waits for at least one answer newer than this count, so the readers are known to be at
        // work when the Stop goes out.
        const int before = answered;
        ASSERT_TRUE(WaitFor([&] { return answered > before; })) << "the readers go on";
        WORD stopped = 0;
        {
            const CCommunicationFacade::StopCommand stop;
            stopped = driveObject->SpecialReferenceMessage(0, bits.control + bits.stop, 0, 0, statusWord, actual,
                                                           minimum, maximum);
        }
        // The line is good here, so the Stop must be confirmed as well as carried out: the status,
        // the answer's status word and the drive's own all have to agree.
        EXPECT_EQ(0, stopped);
        EXPECT_EQ(0u, statusWord & bits.runningStatus);
        EXPECT_EQ(0u, sap->StatusWord() & bits.runningStatus);
    }
    // Must come before the joins, because the readers run until they see it.
    reading = false;
    for (std::thread& thread : readers) thread.join();
    // Read without the lock, which is fine once both readers have been joined. The statuses are
    // kept and not merely counted, so a failure shows which ones came.
    EXPECT_THAT(failures, ::testing::IsEmpty()) << "the readers' statuses other than 0";
}

// Runs the simulator as a separate program instead of inside the test, so its command line and its
// start are covered too. It uses no fixture and sets up and closes down everything itself.
TEST(PvnsimServiceDrives, TheProgramPutsSapAndPanelLinkDrivesOnItsBus) {
    CSimOptions options;
    std::string error;
    EXPECT_TRUE(options.Parse({"--port", "13", "--drive", "3:sap", "--drive", "4:panellink"}, error)) << error;
    EXPECT_EQ(CSimOptions::kSapDrive, options.drives[0].driveType);
    // An extra field after the SAP type is refused. A fresh object is used, so the options parsed
    // above stay as they are.
    EXPECT_FALSE(CSimOptions().Parse({"--port", "13", "--drive", "3:sap:876"}, error));

    // Declared before the program that puts its port there, so the folder is destroyed after it.
    CTempPortsFolder ports;
    CChildProcess pvnsim;
    ASSERT_TRUE(pvnsim.Start({std::string(PVN_BIN_DIR) + "/pvnsim", "--port", "13", "--ports-dir", ports.Path(),
                              "--drive", "3:sap", "--drive", "4:panellink"}));
    std::string line;
    // The first line of output is the sign that the program is up; opening the port earlier could
    // find nothing there. The wait ends after ten seconds at the latest.
    ASSERT_TRUE(pvnsim.ReadLine(line, std::chrono::seconds(10)));
    CBusSettings settings;
    settings.SetCommPort(13);
    settings.SetBaudRate(115200);
    settings.SetTimeOut(simbus::kAnswerTimeOutMs);
    settings.SetRetries(2);
    settings.SetSlaveAddress(kSap);
    ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
    CString text;
    EXPECT_EQ(0, CCommunicationFacade::SAPGetDrive()->ReadDriveType(0, text));
    EXPECT_EQ(CString(L"MVR876"), text);
    WORD value = 0;
    EXPECT_EQ(0, CCommunicationFacade::ReadRegister(9901, &value));   // a SAP parameter as a register
    // The same settings with only the address changed: from here on the calls go to the panel-link
    // drive on the same port.
    settings.SetSlaveAddress(kPanelLink);
    ASSERT_EQ(1, CCommunicationFacade::SetBusSettings(settings));
    CString unit;
    DWORD minimum = 0, maximum = 0;
    EXPECT_EQ(0, CCommunicationFacade::PLReadParameterInfo2(1, 1, minimum, maximum, unit));
    EXPECT_EQ(CString(L"rpm"), unit);
    // The library lets go of the port first, while the program at the other end still runs, and
    // only then is the program stopped.
    CCommunicationFacade::DeInit();
    pvnsim.Stop();
}
