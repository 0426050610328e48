// The SAP service objects against the simulator's SAP drive model, wired directly
// (no serial line): connection handling, identification, parameters, group ring,
// texts, control, faults, notices and download exceptions.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "CCommunicationFacade.h"
#include "CCommunicationObject.h"
#include "CDriveObject.h"
#include "CDriveTextsObject.h"
#include "CFaultLoggerObject.h"
#include "CModelExchange.h"
#include "CPanelDisplayObject.h"
#include "CParameterObject.h"
#include "CParameterSignalGroupObject.h"
#include "CSAPObject.h"

using Status = CServiceStatus;

// Drives the library's service objects through their public calls and checks both what they return
// and what the simulated drive then holds. A call on a service object ends in CModelExchange,
// which hands the request to the drive model in the same process and passes its answer back, so a
// test can count requests, silence the drive or damage answers in between. The fixture's service
// objects share one connection to the drive, which is opened by the first request that needs it.
// Each test gets a fresh drive, bus and clock, but settings kept in CSAPBase outlive a test and
// have to be put back by the test that changes them.
class SapServices : public testing::Test {
protected:
    // The drive reads its time through this closure, so a test moves time on by changing now and
    // never has to wait.
    void SetUp() override { drive->SetClock([this] { return now; }); }

    // Declared before bus, which keeps a bare pointer to it: members are destroyed in reverse
    // order, so the drive outlives the bus.
    std::unique_ptr<CSAPDriveModel> drive = CSAPDriveModel::Sample();
    // Installs itself as the library's exchange for as long as it lives; its destructor also
    // forgets all connections, so the next test starts unconnected.
    CModelExchange bus{drive.get(), nullptr};
    // The drive's time in milliseconds: a step of 61000 passes its one-minute idle limit, and a
    // fault raised at 42000 is logged at 42 seconds.
    std::uint64_t now = 1000;

    // The connection does not belong to any one of these objects: a Disconnect through sap also
    // makes the next request through parameters connect again.
    CSAPObject sap;
    CDriveObject driveObject;
    CParameterObject parameters;
    CParameterSignalGroupObject groups;
    CDriveTextsObject texts;
};

TEST_F(SapServices, IdentificationTextsAndVersionsGoToTheCurrentNode) {
    CString text;
    ASSERT_EQ(driveObject.ReadSWVersion(0, text), 0);
    EXPECT_EQ(text, CString(L"2410"));
    // The calls pass node 0, which the bus's ResolveNode turns into 5, so this shows that the
    // resolved node is the one that reaches the exchange.
    EXPECT_EQ(bus.lastNode, 5);
    ASSERT_EQ(driveObject.ReadDriveType(0, text), 0);
    EXPECT_EQ(text, CString(L"MVR876"));
    ASSERT_EQ(driveObject.ReadDriveModel(0, text), 0);
    EXPECT_EQ(text, CString(L"01-4I-07A2-4"));

    WORD version = 0;
    ASSERT_EQ(sap.ReadSAPVersion(0, version), 0);
    EXPECT_EQ(version, 2);
    ASSERT_EQ(sap.WriteSAPVersion(0, 101), 0);
    EXPECT_EQ(drive->SAPVersion(), 101);
    WORD support = 0;
    // Written first so that the low byte of the support word read next has a known source: the 2
    // stored here comes back as the 02 of 0x0102.
    ASSERT_EQ(parameters.WriteValueOfTheParameter(0, 99, 1, 2), 0);
    ASSERT_EQ(sap.ReadTextAndLanguageSupport(0, support), 0);
    EXPECT_EQ(support, 0x0102);   // the language is the value of 99.01
}

// A drive that no longer knows the connection has not carried the request out:
// the library asks once more on a connection opened anew, and the caller sees
// the answer. Refused again, the caller hears of it, and may drop the
// connection and ask again itself.
TEST_F(SapServices, ConnectsOnceAndAgainAfterTheDriveDroppedTheConnection) {
    // Both refusals mean the drive no longer has the connection, and the library has to treat them
    // alike.
    for (WORD dropped : {Status::kSessionTimedOut, Status::kNoSession}) {
        WORD value = 0;
        ASSERT_EQ(parameters.ReadValueOfTheParameter(0, 10, 1, value), 0);
        int connections = drive->Connections();
        drive->DropSession(dropped);
        // Cleared so that the 2 expected below can only come from the repeated request, not from
        // the read before the drop.
        value = 0;
        EXPECT_EQ(parameters.ReadValueOfTheParameter(0, 10, 1, value), 0);
        EXPECT_EQ(value, 2);
        EXPECT_EQ(drive->Connections(), connections + 1);

        connections = drive->Connections();
        // The drive refuses twice, so the repeat on the new connection fails as well. The count
        // rises by one only, which shows that the library does not go on reconnecting.
        drive->DropSession(dropped, 2);
        EXPECT_EQ(parameters.ReadValueOfTheParameter(0, 10, 1, value), dropped);
        EXPECT_EQ(drive->Connections(), connections + 1);
        // Drops the library's side of the connection, so the next read opens another: with n
        // connections before the double refusal, the failed read makes n + 1 and this one n + 2.
        EXPECT_EQ(sap.Disconnect(0), 0);
        EXPECT_EQ(parameters.ReadValueOfTheParameter(0, 10, 1, value), 0);
        EXPECT_EQ(drive->Connections(), connections + 2);
    }
}

// A minute without a request and the drive forgets the connection: the
// request after it is answered all the same, on a new connection.
TEST_F(SapServices, AnIdleConnectionTimesOutAndIsOpenedAgain) {
    WORD value = 0;
    ASSERT_EQ(parameters.ReadValueOfTheParameter(0, 10, 1, value), 0);
    // One second past the minute; the drive notices the lapse only when the next request arrives.
    now += 61000;
    const int requests = bus.requests;
    value = 0;
    EXPECT_EQ(parameters.ReadValueOfTheParameter(0, 10, 1, value), 0);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(drive->Connections(), 2);
    EXPECT_EQ(bus.requests, requests + 3) << "refused, connect, asked again";
}

TEST_F(SapServices, DisconnectWithoutConnectionTouchesNoDrive) {
    // No request has gone out yet, so there is no connection to close and the call succeeds
    // without a frame.
    EXPECT_EQ(sap.Disconnect(0), 0);
    EXPECT_EQ(bus.requests, 0);
}

TEST_F(SapServices, ASilentDriveIsLostAndTheNextRequestConnectsAnew) {
    WORD value = 0;
    ASSERT_EQ(parameters.ReadValueOfTheParameter(0, 10, 1, value), 0);
    bus.silent = true;
    // The bus reports that no answer came; the caller sees that as a lost connection, and the
    // library gives the connection up.
    EXPECT_EQ(parameters.ReadValueOfTheParameter(0, 10, 1, value), Status::kConnectionLost);
    bus.silent = false;
    EXPECT_EQ(parameters.ReadValueOfTheParameter(0, 10, 1, value), 0);
    // One connection from the first read and one after the silence. The silent request never
    // reached the drive model, so it adds none.
    EXPECT_EQ(drive->Connections(), 2);
}

// A Stop's reference message travels on a connection of its own, opened by
// the frame that carries it: it reaches a drive whose connection the library
// forgot when its answers stopped coming, and one that took a connect meanwhile
// (a late one, say), and the drive carries it out whatever becomes of its
// answer. Nothing else goes out for it; a drive that does not know such frames
// gets the message the ordinary way, once. Ordinary requests go on afterwards.
TEST_F(SapServices, AStopTravelsOnAConnectionOfItsOwn) {
    // The bit values come from the drive's own control model, so the test does not depend on the
    // layout of one drive type.
    const CSAPControlModel::Bits& bits = drive->Control().GetBits();
    struct Case {
        const char* name;
        std::function<void()> before;   // after the drive runs, before the Stop
        bool answersLost;
        WORD status;    // the Stop's
        int requests;   // the Stop's frames
    };
    // The frame counts tell the routes apart: 1 is the Stop alone on its own connection, with no
    // repeat even when its answer is lost, and 3 is the refused frame, a connect and the ordinary
    // message.
    const Case cases[] = {
        {"on a fine line", [] {}, false, 0, 1},
        {"its answer lost", [] {}, true, Status::kConnectionLost, 1},
        {"the connection forgotten",
         [&] {
             // A read that gets no answer makes the library forget its connection, while the
             // drive, which heard nothing, still holds the old one.
             bus.silent = true;
             WORD value = 0;
             ASSERT_EQ(parameters.ReadValueOfTheParameter(0, 10, 1, value), Status::kConnectionLost);
             bus.silent = false;
         },
         true, Status::kConnectionLost, 1},
        {"the drive took another connect",
         [&] {
             // Built by hand and given straight to the drive model, past the bus: the library does
             // not learn that its connection was replaced, and bus.requests does not count the
             // frame.
             std::vector<BYTE> connect;
             CServiceCodec::EncodeSapRequest<pvn::sap::Connect>({}, 0, connect);
             drive->Handle(connect);
         },
         false, 0, 1},
        // Refused unheard, then a connect and the message the ordinary way.
        {"a drive without such frames", [&] { bus.withoutOwnConnections = true; }, false, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UINT statusWord = 0;
        int actual = 0, minimum = 0, maximum = 0;
        // Takes control with a zero reference before the start, since a start without the control
        // value leaves the drive under its own control.
        ASSERT_EQ(driveObject.SpecialReferenceMessage(0, bits.control + 1, 0, 0, statusWord, actual, minimum, maximum),
                  0);
        ASSERT_EQ(driveObject.SpecialReferenceMessage(0, bits.control + bits.start, 25000, 0, statusWord, actual,
                                                      minimum, maximum),
                  0);
        // The drive must be running here, or the cleared running bit checked after the Stop would
        // prove nothing.
        ASSERT_NE(drive->StatusWord() & bits.runningStatus, 0u);
        // Runs before the frames are counted, so a request made while setting up the case is not
        // taken for one of the Stop's.
        c.before();
        bus.answersLost = c.answersLost;
        const int requestsBefore = bus.requests;
        WORD stopped = 0;
        {
            // The StopCommand object marks the message as a Stop for as long as it lives. The
            // inner block ends that right after the call, so the later status read travels the
            // ordinary way.
            const CCommunicationFacade::StopCommand stop;
            stopped = driveObject.SpecialReferenceMessage(0, bits.control + bits.stop, 0, 0, statusWord, actual,
                                                          minimum, maximum);
        }
        EXPECT_EQ(stopped, c.status);
        EXPECT_EQ(bus.requests - requestsBefore, c.requests);
        // Asks the drive model itself, because with a lost answer statusWord does not hold the
        // state after the Stop.
        EXPECT_EQ(drive->StatusWord() & bits.runningStatus, 0u) << "the drive carried out the Stop";
        if (c.status == 0) EXPECT_EQ(statusWord & bits.runningStatus, 0u) << "and its answer says so";

        // Both faults are lifted before the status read, which has to be an ordinary request on a
        // healthy line.
        bus.answersLost = false;
        bus.withoutOwnConnections = false;
        // Taken after the Stop, so only a connect caused by the status read can raise it.
        const int connections = drive->Connections();
        DWORD read = 0;
        EXPECT_EQ(driveObject.ReadStatusWord(0, read), 0);
        // The connection the Stop's answer named serves on; a lost answer named none.
        EXPECT_EQ(drive->Connections(), connections + (c.status == 0 ? 0 : 1));
    }
}

TEST_F(SapServices, MalformedAnswersGiveAStatus) {
    // Cut down to one byte, one byte too many and one byte too few: the answer's length has to fit
    // exactly, since surplus bytes are refused just as missing ones are.
    const std::vector<std::function<void(std::vector<BYTE>&)>> damages = {
        [](std::vector<BYTE>& answer) { answer.resize(1); },
        [](std::vector<BYTE>& answer) { answer.push_back(0); },
        [](std::vector<BYTE>& answer) { answer.pop_back(); },
    };
    for (const auto& damage : damages) {
        WORD value = 0;
        // Connects while answers still come intact, so the damage below hits the status word's
        // answer and not that of a connect.
        ASSERT_EQ(parameters.ReadValueOfTheParameter(0, 10, 1, value), 0);   // connected
        bus.mangle = [&](const std::vector<BYTE>&, std::vector<BYTE>& answer) { damage(answer); };
        // A value the drive did not send: finding it unchanged shows that a failed read leaves the
        // caller's variable alone.
        DWORD statusWord = 0xABCD;
        EXPECT_EQ(driveObject.ReadStatusWord(0, statusWord), Status::kBadAnswer);
        EXPECT_EQ(statusWord, 0xABCDu);
        // Intact answers again, or the read that opens the next round would fail.
        bus.mangle = nullptr;
    }
}

TEST_F(SapServices, ConcurrentCallersShareOneConnection) {
    std::vector<std::thread> callers;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&] {
            // Each thread has a service object of its own, so what the four share is the
            // connection below them.
            CParameterObject objects;
            for (int i = 0; i < 50; ++i) {
                WORD value = 0;
                if (objects.ReadValueOfTheParameter(0, 99, 1, value) != 0) ++failures;
            }
        });
    // The joins come before the checks, so all 4 times 50 reads are over when the failures and
    // connections are looked at.
    for (std::thread& caller : callers) caller.join();
    EXPECT_EQ(failures.load(), 0);
    // Whichever thread comes first connects; the others have to wait for that connection instead
    // of opening one each.
    EXPECT_EQ(drive->Connections(), 1);
}

TEST_F(SapServices, ParameterDescriptionsFollowEachOtherThroughAGroup) {
    std::vector<BYTE> indices;
    // Index 0 asks for the group's first parameter; after that, each index returned is handed back
    // to get the one behind it.
    BYTE previous = 0;
    for (;;) {
        BYTE group = 0, index = 0, format = 0, unit = 0;
        WORD minimum = 0, maximum = 0, third = 0;
        ASSERT_EQ(parameters.ReadSpecialParameterMessageForTool(0, 10, previous, group, index, format, unit, minimum,
                                                                maximum, third),
                  0);
        // The walk has no end mark: it is over when the answer names another group. After 10.04
        // comes a parameter of group 11, which must not be added to the indices of group 10.
        if (group != 10) {
            EXPECT_EQ(group, 11);   // past the last one: the next group's first
            break;
        }
        if (index == 1) {
            EXPECT_EQ(format, 0x80);
            EXPECT_EQ(minimum, 0);
            EXPECT_EQ(maximum, 10);
            EXPECT_EQ(third, 2);
        }
        indices.push_back(index);
        previous = index;
    }
    EXPECT_EQ(indices, (std::vector<BYTE>{1, 2, 3, 4}));

    BYTE group = 0, index = 0, format = 0, unit = 0;
    WORD minimum = 0, maximum = 0, third = 0;
    // 99.06 is the last parameter of the last group, so the walk wraps round instead of failing.
    ASSERT_EQ(parameters.ReadSpecialParameterMessageForTool(0, 99, 6, group, index, format, unit, minimum, maximum,
                                                            third),
              0);
    EXPECT_EQ(group, 1);   // round to the first group
}

TEST_F(SapServices, ValueWritesKeepToWhatTheParameterAllows) {
    struct Case {
        BYTE group, index;
        WORD value;
        WORD status;
    };
    // The rows run in order against one drive, so a value taken in one row is still there for the
    // rows after it.
    const Case cases[] = {
        {10, 1, 10, 0},                              // a listed value
        {10, 1, 5, Status::kValueRefused},           // a gap of the list
        {1, 1, 100, Status::kWriteProtected},        // read-only signal
        {11, 1, 1, Status::kValueRefused},           // may only be written with 0
        {11, 1, 0, 0},
        {11, 5, 50, Status::kValueRefused},          // below the minimum
        {11, 5, 18000, 0},
        {10, 4, 0xFFFF, 0},                          // -1 of a signed list
        {12, 1, 0, Status::kNoSuchParameter},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parameters.WriteValueOfTheParameter(0, c.group, c.index, c.value), c.status)
            << int(c.group) << "." << int(c.index) << " = " << c.value;
        WORD value = 0;
        // A write that was taken is read back, so a status of 0 alone is not enough; for -1 the
        // same 0xFFFF has to return.
        if (c.status == 0) {
            ASSERT_EQ(parameters.ReadValueOfTheParameter(0, c.group, c.index, value), 0);
            EXPECT_EQ(value, c.value);
        }
    }
    // This status word describes the parameter, not the drive: 1.01 is marked read-only, in line
    // with its refused write above, and 10.01 as one that affects others.
    WORD statusWord = 0;
    ASSERT_EQ(parameters.ReadStatusWord(0, 1, 1, statusWord), 0);
    EXPECT_EQ(statusWord, CSAPParameterStore::kReadOnly);
    ASSERT_EQ(parameters.ReadStatusWord(0, 10, 1, statusWord), 0);
    EXPECT_EQ(statusWord, CSAPParameterStore::kAffectsOthers);
}

TEST_F(SapServices, NeighboursWalkThePermittedValues) {
    struct Case {
        BYTE group, index;
        WORD value, previous, next;
    };
    // 10.01 permits 0, 1, 2, 3 and 10, so 3 lies between 2 and 10. 0xFC18 is -1000 as a signed
    // word; compared unsigned it would sort behind 0 and 1 and the walk would go wrong.
    const Case cases[] = {
        {10, 1, 3, 2, 10},              // over the gap of the list
        {10, 1, 10, 3, 10},             // the last value is its own next
        {10, 1, 0, 0, 1},               // the first its own previous
        {10, 4, 0xFC18, 0xFC18, 0xFFFF},// signed list walked from -1000: -1 is next
        {10, 4, 1, 0, 1},
        {11, 5, 50, 50, 100},           // a range below its minimum
        {11, 5, 18000, 17999, 18000},
    };
    for (const Case& c : cases) {
        WORD previous = 0, next = 0;
        ASSERT_EQ(parameters.ReadNextAndPreviousValue(0, c.group, c.index, c.value, previous, next), 0);
        EXPECT_EQ(previous, c.previous) << int(c.group) << "." << int(c.index) << " at " << c.value;
        EXPECT_EQ(next, c.next) << int(c.group) << "." << int(c.index) << " at " << c.value;
    }
}

TEST_F(SapServices, NamesUnitsAndGroupNamesAnswerNoTextWithTheirResponseWords) {
    CString text;
    // Starts at a value other than 0, so that the 0 expected after the first call must have been
    // written by it.
    WORD response = 0xFFFF;
    ASSERT_EQ(parameters.ReadParameterName(0xFFFF, 10, 3, text, response), 0);
    EXPECT_EQ(text, CString(L"DIRECTION"));
    EXPECT_EQ(response, 0);
    ASSERT_EQ(parameters.ReadParameterName(0xFFFF, 99, 6, text, response), 0);
    // The call itself succeeds: a missing name is reported in the response word only, so a caller
    // that looks at the status alone would take the text for valid.
    EXPECT_EQ(response, Status::kResponseNoName);
    ASSERT_EQ(parameters.ReadUnitInText(0xFFFF, 1, 1, 4, text, response), 0);
    EXPECT_EQ(text, CString(L"rpm"));
    ASSERT_EQ(parameters.ReadUnitInText(0xFFFF, 11, 6, 9, text, response), 0);
    EXPECT_EQ(response, Status::kResponseNoUnit);
    ASSERT_EQ(groups.ReadNameOfTheGroup(0xFFFF, 10, text, response), 0);
    EXPECT_EQ(text, CString(L"START/STOP/DIR"));
    // Group 17 is in the group ring and yet has no name, so a missing name does not mean that the
    // group is absent.
    ASSERT_EQ(groups.ReadNameOfTheGroup(0xFFFF, 17, text, response), 0);
    EXPECT_EQ(response, Status::kResponseNoName);
    EXPECT_EQ(bus.lastNode, 5);

    ASSERT_EQ(texts.ReadFaultText(0xFFFF, 16, text, response), 0);
    EXPECT_EQ(text, CString(L"EARTH FAULT"));
    EXPECT_EQ(response, 0);
    ASSERT_EQ(texts.ReadFaultText(0xFFFF, 7, text, response), 0);
    EXPECT_EQ(response, Status::kResponseNoDriveText);
    ASSERT_EQ(texts.ReadAlarmText(0xFFFF, 2009, text, response), 0);
    EXPECT_EQ(text, CString(L"DEVICE OVERTEMP"));
    ASSERT_EQ(texts.ReadAlarmText(0xFFFF, 2010, text, response), 0);
    EXPECT_EQ(response, Status::kResponseNoDriveText);
}

TEST_F(SapServices, ValueTextsComeOneByOneOrAsAWholeList) {
    std::vector<CValueTextEntry> entries;
    // One value: count 1 upwards from the value minus 1.
    ASSERT_EQ(parameters.ReadNextAndPreviousTextValues(0xFFFF, 10, 1, 1, 2, 2, entries), 0);
    // Starting from 2, the next value upwards is 3; the call after it starts from 3 and has to
    // cross the gap to 10.
    EXPECT_EQ(entries, (std::vector<CValueTextEntry>{{3, L"DI1P,2P"}}));
    ASSERT_EQ(parameters.ReadNextAndPreviousTextValues(0xFFFF, 10, 1, 1, 2, 3, entries), 0);
    EXPECT_EQ(entries, (std::vector<CValueTextEntry>{{10, L"COMM"}}));
    // The whole list from its first value (0) minus 1.
    ASSERT_EQ(parameters.ReadNextAndPreviousTextValues(0xFFFF, 10, 1, 9, 2, 0xFFFF, entries), 0);
    // Nine were asked for, but the list has the five values 0, 1, 2, 3 and 10. Starting at 0xFFFF,
    // which is 0 minus 1 in a word, includes the value 0 itself.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries.front(), (CValueTextEntry{0, L"NOT SEL"}));
    // Direction 1 walks downwards and leaves out the start: two entries from 3 are 2 and then 1,
    // in that order.
    ASSERT_EQ(parameters.ReadNextAndPreviousTextValues(0xFFFF, 10, 1, 2, 1, 3, entries), 0);
    EXPECT_EQ(entries, (std::vector<CValueTextEntry>{{2, L"DI1,2"}, {1, L"DI1"}}));
}

TEST_F(SapServices, ALongValueListArrivesInSeveralAnswers) {
    CSAPParameterStore::Parameter list;
    list.group = 20;
    list.index = 1;
    list.displayFormat = 0x80;
    // Each text has 19 characters, so the 40 of them come to 760, too many for one answer.
    for (int value = 0; value < 40; ++value)
        list.valueTexts[value] = CString::FormatC(L"SELECTION NUMBER %02d", value);
    list.maximum = 39;
    drive->Parameters().AddParameter(list);

    std::vector<CValueTextEntry> entries;
    ASSERT_EQ(parameters.ReadNextAndPreviousTextValues(0xFFFF, 20, 1, 40, 2, 0xFFFF, entries), 0);
    ASSERT_EQ(entries.size(), 40u);
    // The count includes the connect, so more than 4 means that the list itself took at least four
    // requests.
    EXPECT_GT(bus.requests, 4);
    // Checks each position, because an entry lost or repeated where two answers meet would shift
    // all those behind it.
    for (int value = 0; value < 40; ++value) EXPECT_EQ(entries[value].value, value);
    EXPECT_EQ(entries[39].text, CString(L"SELECTION NUMBER 39"));
    // Asking for more than there are gives what there is.
    ASSERT_EQ(parameters.ReadNextAndPreviousTextValues(0xFFFF, 20, 1, 60, 2, 0xFFFF, entries), 0);
    EXPECT_EQ(entries.size(), 40u);
}

TEST_F(SapServices, TheGroupRingLeadsBackToTheFirstGroupAndMayBeBusy) {
    // The walk of a reader of the group list: start at 1, take present groups and
    // the next one, continue two ahead, stop when the ring is closed.
    auto walk = [&](std::vector<BYTE>& taken, int& busyAnswers) {
        // first stays 0 until a present group is found; from then on, meeting it again means that
        // the ring is closed.
        BYTE g = 1, first = 0;
        for (int guard = 0; guard < 100; ++guard) {
            WORD flag = 0;
            BYTE p1 = 0, p2 = 0, n1 = 0, n2 = 0;
            WORD status = groups.ReadNextAndPreviousGroup(0, g, flag, p1, p2, n1, n2);
            // A busy answer says nothing about the group, so the same group is asked for again
            // without moving on.
            while (status == Status::kGroupListBusy || status == Status::kGroupListRebuilding) {
                ++busyAnswers;
                status = groups.ReadNextAndPreviousGroup(0, g, flag, p1, p2, n1, n2);
            }
            if (status != 0) return status;
            // A flag other than 0 means that g is absent. Its next group is then the one to ask
            // about, and g is not listed.
            if (flag != 0) {
                g = n1;
            } else {
                taken.push_back(g);
                // With an odd number of groups the last one's next is already the first, which
                // must not be listed twice.
                if (n1 != first) taken.push_back(n1);
                if (first == 0) first = g;
                // n1 was listed without a request of its own, so the walk goes on behind it: 1
                // lists 1 and 10, 11 lists 11 and 17, 29 lists 29 and 99, and there the ring
                // closes.
                g = n2;
            }
            if (n1 == first || n2 == first) return WORD{0};
        }
        // The ring did not close within 100 steps. The returns spell out WORD because the lambda's
        // return type is deduced and has to be the same at each of them.
        return WORD{0xFFFF};
    };
    // The first two answers are busy ones; the walk has to count exactly two and still find every
    // group.
    drive->SetGroupListBusy(2);
    std::vector<BYTE> taken;
    int busy = 0;
    ASSERT_EQ(walk(taken, busy), 0);
    EXPECT_EQ(busy, 2);
    EXPECT_EQ(taken, (std::vector<BYTE>{1, 10, 11, 17, 29, 99}));

    drive->Parameters().AddGroup(5, L"EXTRA");
    WORD flag = 1;
    BYTE p1 = 0, p2 = 0, n1 = 0, n2 = 0;
    ASSERT_EQ(groups.ReadNextAndPreviousGroup(0, 4, flag, p1, p2, n1, n2), 0);
    EXPECT_NE(flag, 0);       // 4 is absent
    EXPECT_EQ(n1, 5);
    EXPECT_EQ(n2, 10);
    // Backwards from 4 comes 1, and before that the ring wraps round to 99.
    EXPECT_EQ(p1, 1);
    EXPECT_EQ(p2, 99);
}

TEST_F(SapServices, TheSpecialReferenceMessageRunsTheDrive) {
    const CSAPControlModel::Bits& bits = drive->Control().GetBits();
    UINT statusWord = 0;
    int actual = 0, minimum = 0, maximum = 0;
    // Without the control value the drive stays under its own control.
    ASSERT_EQ(driveObject.SpecialReferenceMessage(0, bits.start, 25000, 0, statusWord, actual, minimum, maximum), 0);
    // The message is answered with status 0 although the start had no effect; only the status word
    // shows that.
    EXPECT_EQ(statusWord & bits.runningStatus, 0u);
    EXPECT_EQ(statusWord & bits.remoteStatus, 0u);
    EXPECT_EQ(minimum, -50000);
    EXPECT_EQ(maximum, 50000);

    // From here on each command carries the control value, without which the drive would not obey
    // the message.
    const DWORD control = bits.control;
    ASSERT_EQ(driveObject.SpecialReferenceMessage(0, control + 1, 0, 0, statusWord, actual, minimum, maximum), 0);
    EXPECT_NE(statusWord & bits.remoteStatus, 0u);
    ASSERT_EQ(driveObject.SpecialReferenceMessage(0, control + bits.start, 25000, 0, statusWord, actual, minimum,
                                                  maximum),
              0);
    EXPECT_NE(statusWord & bits.runningStatus, 0u);
    EXPECT_EQ(actual, 25000);
    // The kept command word without the start pulse keeps it running.
    ASSERT_EQ(driveObject.SpecialReferenceMessage(0, control, 25000, 0, statusWord, actual, minimum, maximum), 0);
    EXPECT_NE(statusWord & bits.runningStatus, 0u);
    ASSERT_EQ(driveObject.SpecialReferenceMessage(0, control + bits.reverse, 60000, 0, statusWord, actual, minimum,
                                                  maximum),
              0);
    EXPECT_NE(statusWord & CSAPControlModel::kReverseStatus, 0u);
    // 60000 is first limited to the maximum of 50000 and then takes its sign from the reverse bit.
    EXPECT_EQ(actual, -50000);   // clamped to the range, reversed
    ASSERT_EQ(driveObject.SpecialReferenceMessage(0, control + bits.stop, 0, 0, statusWord, actual, minimum, maximum),
              0);
    EXPECT_EQ(statusWord & bits.runningStatus, 0u);
    EXPECT_EQ(actual, 0);

    DWORD read = 0;
    ASSERT_EQ(driveObject.ReadStatusWord(0, read), 0);
    // The word in the message's answer and the one read separately have to agree, so a caller may
    // use either.
    EXPECT_EQ(read, statusWord);
}

TEST_F(SapServices, TheStartInhibitIsGrantedOnlyToAStandingDrive) {
    const CSAPControlModel::Bits& bits = drive->Control().GetBits();
    DWORD statusWord = 0;
    // The same bit asks for the inhibit in the control word and reports it as granted in the
    // status word.
    ASSERT_EQ(driveObject.WriteControlWord(0, 0x40000000 + bits.control), 0);
    ASSERT_EQ(driveObject.ReadStatusWord(0, statusWord), 0);
    EXPECT_NE(statusWord & 0x40000000u, 0u);
    ASSERT_EQ(driveObject.WriteControlWord(0, bits.control), 0);
    ASSERT_EQ(driveObject.ReadStatusWord(0, statusWord), 0);
    EXPECT_EQ(statusWord & 0x40000000u, 0u);

    ASSERT_EQ(driveObject.WriteControlWord(0, bits.control + bits.start), 0);
    // The drive is running now. The write still succeeds, so a caller must read the status word to
    // learn that the inhibit was not granted.
    ASSERT_EQ(driveObject.WriteControlWord(0, 0x40000000 + bits.control), 0);
    ASSERT_EQ(driveObject.ReadStatusWord(0, statusWord), 0);
    EXPECT_EQ(statusWord & 0x40000000u, 0u);
}

TEST_F(SapServices, TheParameterSystemCommandIsRememberedOnlyWhenWritten) {
    ASSERT_EQ(driveObject.WriteParameterSystemCommand(0, 0x0021), 0);
    EXPECT_EQ(CSAPBase::GetInternalParameterSystemCommand(), 0x0021);
    EXPECT_EQ(drive->ParameterSystemCommand(), 0x0021);
    bus.silent = true;
    EXPECT_EQ(driveObject.WriteParameterSystemCommand(0, 0x0020), Status::kConnectionLost);
    // The failed write of 0x0020 leaves the remembered command at 0x0021, so the library's record
    // does not run ahead of what the drive took.
    EXPECT_EQ(CSAPBase::GetInternalParameterSystemCommand(), 0x0021);
    bus.silent = false;
    // The remembered command is kept in CSAPBase and not in the fixture, so it is set back to 0
    // for the tests that follow.
    ASSERT_EQ(driveObject.WriteParameterSystemCommand(0, 0), 0);
}

TEST_F(SapServices, FaultsAlarmsTheFaultLoggerAndThePanelDisplay) {
    const CSAPControlModel::Bits& bits = drive->Control().GetBits();
    WORD code = 0;
    // Having no alarm is a status of its own, so code is not to be read as an alarm number here.
    EXPECT_EQ(driveObject.ReadAlarm(0, code), Status::kNoActiveAlarm);

    // Set before the fault is raised, because the logger entry takes its time from the clock at
    // that moment.
    now = 42000;
    drive->RaiseFault(16);
    DWORD statusWord = 0;
    ASSERT_EQ(driveObject.ReadStatusWord(0, statusWord), 0);
    EXPECT_NE(statusWord & bits.faultStatus, 0u);
    ASSERT_EQ(driveObject.ReadActiveFaultCode(0, code), 0);
    EXPECT_EQ(code, 16);

    CFaultLoggerObject logger;
    WORD node = 0;
    std::vector<BYTE> data;
    // The last number picks the part of entry 0: 0 is the fault code, 1 the time in seconds as
    // four bytes with the highest first, and 2 the text.
    ASSERT_EQ(logger.ReadFaultInformationOne(node, 0, 0, data), 0);
    EXPECT_EQ(data, (std::vector<BYTE>{0, 16}));
    ASSERT_EQ(logger.ReadFaultInformationOne(node, 0, 1, data), 0);
    EXPECT_EQ(data, (std::vector<BYTE>{0, 0, 0, 42}));
    ASSERT_EQ(logger.ReadFaultInformationOne(node, 0, 2, data), 0);
    EXPECT_EQ(std::string(data.begin(), data.end()), "EARTH FAULT");
    // A single fault has been logged, so entry 1, the second, does not exist.
    EXPECT_EQ(logger.ReadFaultInformationOne(node, 1, 0, data), Status::kNoSuchEntry);

    CPanelDisplayObject display;
    WORD kind = 0;
    std::vector<WORD> codes, values;
    std::vector<BYTE> text, attributes;
    ASSERT_EQ(display.ReagLongDisplayMessage(0, kind, codes, values, text, attributes), 0);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(codes, std::vector<WORD>{16});

    UINT status = 0;
    int actual = 0, minimum = 0, maximum = 0;
    ASSERT_EQ(driveObject.SpecialReferenceMessage(0, bits.control + bits.reset, 0, 0, status, actual, minimum,
                                                  maximum),
              0);
    // The reset clears the fault before an alarm is raised, so the display below has only the
    // alarm to show, as kind 2 instead of 1.
    EXPECT_EQ(status & bits.faultStatus, 0u);

    drive->RaiseAlarm(2009);
    ASSERT_EQ(driveObject.ReadAlarm(0, code), 0);
    EXPECT_EQ(code, 2009);
    ASSERT_EQ(display.ReagLongDisplayMessage(0, kind, codes, values, text, attributes), 0);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(std::string(text.begin(), text.end()), "DEVICE OVERTEMP");
}

TEST_F(SapServices, NoticesArePendingUntilAcknowledged) {
    drive->PostNotice(4003);
    drive->PostNotice(4005);
    DWORD statusWord = 0;
    ASSERT_EQ(driveObject.ReadStatusWord(0, statusWord), 0);
    EXPECT_NE(statusWord & CSAPControlModel::kNoticePending, 0u);

    WORD notice = 0;
    ASSERT_EQ(driveObject.ReadNotice(0, true, notice), 0);
    EXPECT_EQ(notice, 4003);
    std::vector<WORD> notices;
    ASSERT_EQ(driveObject.ReadNotices(0, false, notices), 0);
    // Reading 4003 on its own did not take it off the list; only an acknowledgement does.
    EXPECT_EQ(notices, (std::vector<WORD>{4003, 4005}));

    ASSERT_EQ(driveObject.WriteNoticeSAPVersion100(0, false, 4003, 3), 0);
    ASSERT_EQ(driveObject.WriteNoticeSAPVersion101(0, false, 4005, 6, 1800), 0);
    // 4005 is no longer pending, so a second acknowledgement is refused, and it is not recorded
    // either: two remain below.
    EXPECT_EQ(driveObject.WriteNoticeSAPVersion101(0, false, 4005, 6, 1800), Status::kValueRefused);
    const auto acknowledgements = drive->Acknowledgements();
    ASSERT_EQ(acknowledgements.size(), 2u);
    EXPECT_EQ(acknowledgements[0].version, 100);
    EXPECT_EQ(acknowledgements[0].code, 3);
    EXPECT_EQ(acknowledgements[1].further, 1800);

    ASSERT_EQ(driveObject.ReadStatusWord(0, statusWord), 0);
    // The pending bit goes out only now that both notices are acknowledged.
    EXPECT_EQ(statusWord & CSAPControlModel::kNoticePending, 0u);
    ASSERT_EQ(driveObject.ReadNotices(0, false, notices), 0);
    EXPECT_TRUE(notices.empty());
}

TEST_F(SapServices, DownloadExceptionsAreWalkedTwoAtATime) {
    WORD count = 0;
    std::vector<WORD> amounts;
    ASSERT_EQ(parameters.ReadTheExceptionAmountsOfDownload(0, count, amounts), 0);
    EXPECT_EQ(count, 4);
    // Each word holds the kind of exception in its high byte and their number in the low byte:
    // 0x1F03 is three of kind 31, and 0x0801 is one of kind 8.
    EXPECT_EQ(amounts, (std::vector<WORD>{0x0801, 0x0A01, 0x1E01, 0x1F03}));

    // The walk of the download differences: wrap detection by the first identifier.
    auto walk = [&](BYTE kind, std::vector<WORD>& rows) -> WORD {
        // Position 0 asks from the start of the list; later positions are the last identifier
        // received.
        WORD position = 0, first = 0;
        for (int guard = 0; guard < 100; ++guard) {
            WORD a = 0, b = 0;
            BYTE ia = 0, ib = 0;
            if (const WORD status = parameters.ReadNextAndPreviousExceptionInDownload(0, position, kind, 1, a, ia, b, ib))
                return status;
            // The answer has wrapped to the first identifier, which happens when the number of
            // exceptions is even.
            if (a == first) return 0;
            // An odd number ends here: for kind 31 the second answer pairs 0x6302 with 0x0A03, the
            // first one again, so only 0x6302 is added.
            if (b == first) { rows.push_back(a); return 0; }
            rows.push_back(a);
            // Both halves naming the same parameter means a single exception, which is listed
            // once.
            if (a == b) return 0;
            rows.push_back(b);
            if (first == 0) first = a;
            position = b;
        }
        return 0xFFFF;
    };
    std::vector<WORD> missing, below;
    ASSERT_EQ(walk(31, missing), 0);
    // An identifier has the group in its high byte and the index in the low one: 0x0A03 is 10.03
    // and 0x6301 is 99.01.
    EXPECT_EQ(missing, (std::vector<WORD>{0x0A03, 0x6301, 0x6302}));
    ASSERT_EQ(walk(8, below), 0);
    EXPECT_EQ(below, std::vector<WORD>{0x0B05});
    std::vector<WORD> none;
    EXPECT_EQ(walk(12, none), Status::kNoException);

    WORD value = 0, statusWord = 0, downloaded = 0;
    BYTE format = 0, unit = 0;
    ASSERT_EQ(parameters.ReadSpecialDownloadExceptionParameterMessage(0, 11, 5, value, statusWord, downloaded, format,
                                                                      unit),
              0);
    // The drive still holds 500, while the 50 that was downloaded lies below the minimum of 100;
    // that is why 11.05 is listed under kind 8.
    EXPECT_EQ(value, 500);
    EXPECT_EQ(downloaded, 50);
    EXPECT_EQ(format, 2);
    EXPECT_EQ(unit, 6);
    ASSERT_EQ(parameters.ReadSpecialDownloadExceptionParameterMessage(0, 12, 1, value, statusWord, downloaded, format,
                                                                      unit),
              0);
    EXPECT_EQ(downloaded, 5);
    EXPECT_EQ(unit, 1);

    struct Limits {
        BYTE group, index;
        WORD status, minimum, maximum;
    };
    // 12.01 and 50.01 answer differently: the first, which has a download exception, is said to
    // have no limits, the second not to exist.
    for (const Limits& l : {Limits{11, 5, 0, 100, 18000}, Limits{99, 5, Status::kNoLimits, 0, 0},
                            Limits{12, 1, Status::kNoLimits, 0, 0}, Limits{50, 1, Status::kNoSuchParameter, 0, 0}}) {
        WORD minimum = 0, maximum = 0;
        EXPECT_EQ(parameters.ReadParameterMaximumAndMinimum(0, l.group, l.index, minimum, maximum), l.status);
        EXPECT_EQ(minimum, l.minimum);
        EXPECT_EQ(maximum, l.maximum);
    }
}

TEST_F(SapServices, WritesTheDriveRefusesDuringADownloadAreItsExceptions) {
    // Uses EXPECT_EQ because ASSERT_EQ returns without a value and so cannot stand in a function
    // that returns the list.
    auto amounts = [&] {
        WORD count = 0;
        std::vector<WORD> words;
        EXPECT_EQ(parameters.ReadTheExceptionAmountsOfDownload(0, count, words), 0);
        return words;
    };
    // Outside a download a refused write is no exception of it.
    EXPECT_EQ(parameters.WriteValueOfTheParameter(0, 11, 5, 50), Status::kValueRefused);
    EXPECT_EQ(amounts().size(), 4u) << "the sample's own exceptions";

    // A new download begins without exceptions and keeps those of its refused writes.
    ASSERT_EQ(driveObject.WriteParameterSystemCommand(0, 1), 0);
    EXPECT_TRUE(amounts().empty());
    struct Write {
        BYTE group, index;
        // 50 is below the range of 11.05 and 20000 above it, 7 is not permitted for 10.03, and the
        // last two values are taken.
        WORD value;
    } writes[] = {{11, 5, 50}, {11, 5, 20000}, {10, 3, 7}, {11, 5, 600}, {10, 3, 2}};
    // The statuses are not looked at, since three of the five writes are meant to be refused; the
    // exception list shows the outcome.
    for (const Write& w : writes) parameters.WriteValueOfTheParameter(0, w.group, w.index, w.value);
    ASSERT_EQ(driveObject.WriteParameterSystemCommand(0, 0), 0);
    // The last refused value of 11.05 is over its limit; 10.03's invalid one stays
    // listed although a later write was taken.
    EXPECT_EQ(amounts(), (std::vector<WORD>{0x0901, 0x0A01}));
    WORD value = 0, statusWord = 0, downloaded = 0;
    BYTE format = 0, unit = 0;
    ASSERT_EQ(parameters.ReadSpecialDownloadExceptionParameterMessage(0, 11, 5, value, statusWord, downloaded, format,
                                                                      unit),
              0);
    EXPECT_EQ(downloaded, 20000);
    EXPECT_EQ(value, 600) << "the drive keeps the value it took";
}

TEST_F(SapServices, TheDriveTakesOnlyStandardSpeedsOnItsBusChannel) {
    CCommunicationObject communication;
    EXPECT_EQ(communication.WriteCommunicationSpeed(5, 1, 115200), 0);
    EXPECT_EQ(drive->CommunicationSpeed(), 115200u);
    EXPECT_EQ(bus.lastNode, 5);
    // This one is refused for its speed, the next for its channel, as 9600 would be a usual speed;
    // neither changes the 115200 already set.
    EXPECT_EQ(communication.WriteCommunicationSpeed(5, 1, 12345), Status::kValueRefused);
    EXPECT_EQ(communication.WriteCommunicationSpeed(5, 2, 9600), Status::kValueRefused);
    EXPECT_EQ(drive->CommunicationSpeed(), 115200u);
}

TEST(SapSettings, ForcedSpeedAndExtendedParameterSetRecordKeepWhatWasSet) {
    CSAPBase::SetForceSAPSpeed(57600);
    EXPECT_EQ(CSAPBase::GetForceSAPSpeed(), 57600u);
    // Both settings are static and outlive the test, so each is put back to its empty state once
    // it has been checked.
    CSAPBase::SetForceSAPSpeed(0);
    EXPECT_EQ(CSAPBase::GetForceSAPSpeed(), 0u);

    // A reference to the library's one record, not a copy: what is assigned through it shows up in
    // the next call of the getter.
    CSAPBase::CExtendedParameterSetConfiguration& record = CSAPBase::GetExtendedParameterSetConfiguration();
    record = {1, 3, 9902};
    EXPECT_EQ(CSAPBase::GetExtendedParameterSetConfiguration().reg, 9902);
    record = {};
}

