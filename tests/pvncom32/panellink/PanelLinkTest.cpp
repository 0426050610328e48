// The panel-link protocol against the simulator's panel-link drive model, wired
// directly: parameters by group and index, descriptions, group lists, the
// control mode with its watchdog, fault texts and drive events.
#include <gtest/gtest.h>

#include <memory>

#include "CCommunicationFacade.h"
#include "CModelExchange.h"
#include "CPanelLinkClient.h"
#include "CRecordingEventListener.h"

using Status = CServiceStatus;

// The bus is built from the drive's pointer, so `drive` must stay declared before `bus`; it is
// then also destroyed after it.
class PanelLink : public testing::Test {
protected:
    // The clock reads `now` through the fixture at each call, so a test lets time pass just by
    // adding to it.
    void SetUp() override { drive->SetClock([this] { return now; }); }
    // The listener is set through a static call and outlives the test, while a test's own listener
    // is a local that is gone by now. Without this the next test could call into it.
    void TearDown() override { CCommunicationFacade::PLSetCommunicationEventListener(nullptr); }

    std::unique_ptr<CPanelLinkDriveModel> drive = CPanelLinkDriveModel::Sample();
    CModelExchange bus{nullptr, drive.get()};
    std::uint64_t now = 1000;
};

TEST_F(PanelLink, ValuesAreReadStoredAndWrittenForOperation) {
    DWORD value = 0;
    ASSERT_EQ(CCommunicationFacade::PLReadParameterValue(10, 1, value), 0);
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(bus.lastNode, 0);   // the bus's current node

    DWORD stored = 0;
    ASSERT_EQ(CCommunicationFacade::PLStoreParameterValue(10, 1, 4, stored), 0);
    EXPECT_EQ(stored, 4u);
    ASSERT_EQ(CCommunicationFacade::PLWriteOperationalParameterValue(200, 3, CPanelLinkDriveModel::FloatBits(-1200.0f)), 0);
    // Looked up in the model itself, so that the check of the write does not rest on the
    // protocol's read.
    ASSERT_TRUE(drive->GetValue(200, 3, value));
    EXPECT_EQ(value, CPanelLinkDriveModel::FloatBits(-1200.0f));

    struct Refusal {
        WORD group, index;
        DWORD value;
        WORD status;
    };
    // One row for each way to be refused: a list value, a float and an offset number out of
    // limits, a read-only parameter and an index that does not exist. In the offset form 0x800000
    // is zero, so one less is the first value below it.
    const Refusal refusals[] = {
        {10, 1, 6, Status::kValueOutOfLimits},                      // past the list
        {200, 3, CPanelLinkDriveModel::FloatBits(-18000.5f), Status::kValueOutOfLimits},  // float limits
        {1, 5, 0xFFFF, Status::kReadOnly},
        {99, 4, 0x800000 - 1, Status::kValueOutOfLimits},           // offset form below 0
        {10, 9, 0, Status::kNoParameter},
    };
    // Both ways of writing must refuse a row with the same status. The group and index are printed
    // because the loop would otherwise not tell which row failed.
    for (const Refusal& r : refusals) {
        EXPECT_EQ(CCommunicationFacade::PLStoreParameterValue(r.group, r.index, r.value, stored), r.status)
            << r.group << "." << r.index;
        EXPECT_EQ(CCommunicationFacade::PLWriteOperationalParameterValue(r.group, r.index, r.value), r.status)
            << r.group << "." << r.index;
    }
}

TEST_F(PanelLink, DescriptionsAnswer17WhereNoParameterIs) {
    WORD dataType = 0, format = 0, word = 0, nextIndex = 0;
    DWORD value = 0;
    CString name, text;
    // Starts at a value the call is not expected to give, so the 0 checked below must have been
    // written by it.
    int hasNext = -1;
    ASSERT_EQ(CCommunicationFacade::PLReadParameterInfo1(10, 3, dataType, format, value, name, text, hasNext, word, nextIndex),
              0);
    EXPECT_EQ(dataType, 9);
    EXPECT_EQ(format, 255);
    EXPECT_EQ(name, CString(L"DIRECTION"));
    EXPECT_EQ(hasNext, 0);
    // Index 3 is missing in group 99, and the description of 99.02 announces it by naming 4 as the
    // next.
    ASSERT_EQ(CCommunicationFacade::PLReadParameterInfo1(99, 2, dataType, format, value, name, text, hasNext, word, nextIndex),
              0);
    EXPECT_EQ(hasNext, 1);
    EXPECT_EQ(nextIndex, 4);
    // Index 4 is a gap between 3 and 5, index 6 lies past the end of the group. Both give the same
    // status, so a reader has to know the last index to tell them apart.
    EXPECT_EQ(CCommunicationFacade::PLReadParameterInfo1(1, 4, dataType, format, value, name, text, hasNext, word, nextIndex),
              Status::kNoParameter);
    EXPECT_EQ(CCommunicationFacade::PLReadParameterInfo1(1, 6, dataType, format, value, name, text, hasNext, word, nextIndex),
              Status::kNoParameter);

    DWORD minimum = 0, maximum = 0;
    CString unit;
    ASSERT_EQ(CCommunicationFacade::PLReadParameterInfo2(1, 1, minimum, maximum, unit), 0);
    EXPECT_EQ(minimum, CPanelLinkDriveModel::FloatBits(-18000.0f));
    EXPECT_EQ(unit, CString(L"rpm"));

    ASSERT_EQ(CCommunicationFacade::PLReadParameterInfo3(10, 3, 1, text), 0);
    EXPECT_EQ(text, CString(L"REVERSE"));
    ASSERT_EQ(CCommunicationFacade::PLReadParameterInfo3(33, 1, 0, text), 0);
    EXPECT_EQ(text, CString(L"ASXR7360"));
    // The parameter exists, but has no text of number 7; that has a status of its own, apart from
    // a missing parameter.
    EXPECT_EQ(CCommunicationFacade::PLReadParameterInfo3(10, 3, 7, text), Status::kNoText);
}

TEST_F(PanelLink, AGroupIsReadUpToItsLastIndexFollowingAnnouncedJumps) {
    // The reading loop of a group: 17 below the last index skips one index, 17 at
    // or after it ends the list; an announced next index is jumped to.
    auto read = [](WORD group, WORD first, WORD last, std::vector<WORD>& found) -> WORD {
        WORD status = 0;
        // Goes on after a missing parameter but stops at any other failure, which is then the
        // result of the whole reading.
        for (WORD i = first; (status == 0 || status == Status::kNoParameter) && i <= last;) {
            WORD dataType = 0, format = 0, word = 0, next = 0;
            DWORD value = 0;
            CString name, text;
            int hasNext = 0;
            status = CCommunicationFacade::PLReadParameterInfo1(group, i, dataType, format, value, name, text, hasNext, word,
                                                          next);
            // Without this a group whose last index is missing would end with the status of a
            // missing parameter, though it was read to its end.
            if (i >= last && status == Status::kNoParameter) return 0;
            if (status == 0) found.push_back(i);
            // In group 1 the refused index 4 simply leads on to 5. In group 99 the answer for 2
            // names 4, so the loop asks for 1, 2, 4, 5, 6 and 7.
            i = hasNext ? next : static_cast<WORD>(i + 1);
        }
        return status;
    };
    std::vector<WORD> signals, startUp;
    ASSERT_EQ(read(1, 1, 5, signals), 0);
    EXPECT_EQ(signals, (std::vector<WORD>{1, 2, 3, 5}));
    // The bus has already counted the requests for group 1, so only the difference tells what
    // group 99 took.
    const int before = bus.requests;
    ASSERT_EQ(read(99, 1, 7, startUp), 0);
    EXPECT_EQ(startUp, (std::vector<WORD>{1, 2, 4, 5, 6, 7}));
    EXPECT_EQ(bus.requests - before, 6);   // 99.03 was never asked for
}

TEST_F(PanelLink, GroupListsComeInSegments) {
    // With two groups to a segment the five parameter groups need three segments of 2, 2 and 1,
    // while the one signal group fits in the first.
    drive->SetSegmentSize(2);
    auto readList = [](WORD list, std::vector<BYTE>& groups) -> WORD {
        // The segment request carries no list number, so the list has to be chosen first.
        if (const WORD status = CCommunicationFacade::PLInitListGroups(list)) return status;
        int more = 1;
        // Segments count from 1, and `more` starts at 1 so that the first is asked for at all;
        // each answer then says whether another follows.
        for (WORD segment = 1; more; ++segment) {
            std::vector<BYTE> part;
            if (const WORD status = CCommunicationFacade::PLReadGroupListSegment(segment, more, part)) return status;
            groups.insert(groups.end(), part.begin(), part.end());
        }
        return 0;
    };
    std::vector<BYTE> signalGroups, parameterGroups;
    ASSERT_EQ(readList(2, signalGroups), 0);
    EXPECT_EQ(signalGroups, std::vector<BYTE>{1});
    ASSERT_EQ(readList(1, parameterGroups), 0);
    EXPECT_EQ(parameterGroups, (std::vector<BYTE>{10, 11, 33, 99, 200}));

    int more = 0;
    std::vector<BYTE> part;
    // The parameter list was chosen last and ended with segment 3, so a fourth is refused.
    EXPECT_EQ(CCommunicationFacade::PLReadGroupListSegment(4, more, part), Status::kNoSuchList);
    EXPECT_EQ(CCommunicationFacade::PLInitListGroups(3), Status::kNoSuchList);

    WORD last = 0, first = 0;
    CString name;
    // The last index comes before the first among the results; swapped variables would still
    // compile, as both are of the same type.
    ASSERT_EQ(CCommunicationFacade::PLReadGroupInfo(200, last, first, name), 0);
    EXPECT_EQ(last, 10);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(name, CString(L"REFERENCES"));
    EXPECT_EQ(CCommunicationFacade::PLReadGroupInfo(42, last, first, name), Status::kNoParameter);
}

TEST_F(PanelLink, ToolControlLastsWhileTheWatchdogIsFed) {
    // Starts at 9, so that the 0 expected next must come from the call.
    WORD mode = 9;
    ASSERT_EQ(CCommunicationFacade::PLChangeControlMode(0, mode), 0);
    EXPECT_EQ(mode, 0);
    ASSERT_EQ(CCommunicationFacade::PLChangeControlMode(1, mode), 0);
    EXPECT_EQ(mode, 1);
    // In all 13500 pass, more than twice the 6000 that end control below, but never more than 2700
    // between two watchdog requests.
    for (int tick = 0; tick < 5; ++tick) {
        now += 2700;
        CCommunicationFacade::PLRequestWatchDog();
        ASSERT_EQ(CCommunicationFacade::PLChangeControlMode(1, mode), 0);
        EXPECT_EQ(mode, 1);
    }
    EXPECT_EQ(drive->WatchdogRequests(), 5);
    now += 6000;   // no request in time: the drive takes control back
    ASSERT_EQ(CCommunicationFacade::PLChangeControlMode(0, mode), 0);
    EXPECT_EQ(mode, 0);

    ASSERT_EQ(CCommunicationFacade::PLChangeControlMode(1, mode), 0);
    ASSERT_EQ(CCommunicationFacade::PLChangeControlMode(2, mode), 0);
    EXPECT_EQ(mode, 0);
    // A refusal is no failed call: the status stays 0 and only the mode handed back shows that
    // control was not given. A caller has to look at both. An unknown mode such as 3, in contrast,
    // gives a status.
    drive->SetControlRefused(true);
    ASSERT_EQ(CCommunicationFacade::PLChangeControlMode(1, mode), 0);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(CCommunicationFacade::PLChangeControlMode(3, mode), Status::kValueOutOfLimits);
}

TEST_F(PanelLink, TheFaultTextIsEmptyWithoutFault) {
    // Text and code start filled, so the test sees that the call clears them where there is no
    // fault.
    CString text = L"old";
    WORD code = 1;
    ASSERT_EQ(CCommunicationFacade::PLReadFaultText(0, text, code), 0);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(code, 0);
    drive->SetFault(L"OVERCURRENT", 2310);
    ASSERT_EQ(CCommunicationFacade::PLReadFaultText(0, text, code), 0);
    EXPECT_EQ(text, CString(L"OVERCURRENT"));
    EXPECT_EQ(code, 2310);
}

TEST_F(PanelLink, DriveEventsReachTheListenerAfterTheCall) {
    CRecordingEventListener listener;
    drive->PostEvent(1, L"parameter changed");
    DWORD value = 0;
    ASSERT_EQ(CCommunicationFacade::PLReadParameterValue(10, 1, value), 0);   // no listener yet: events stay
    CCommunicationFacade::PLSetCommunicationEventListener(&listener);
    drive->PostEvent(3, L"fault reset");
    // By the end of this call both events must have arrived, the one posted before there was a
    // listener first.
    ASSERT_EQ(CCommunicationFacade::PLReadParameterValue(10, 1, value), 0);
    ASSERT_EQ(listener.events.size(), 2u);
    EXPECT_EQ(listener.events[0], std::make_pair(BYTE{1}, CString(L"parameter changed")));
    EXPECT_EQ(listener.events[1].first, 3);
    // Events also ride on failed answers.
    drive->PostEvent(2, L"warning");
    EXPECT_EQ(CCommunicationFacade::PLReadParameterValue(10, 9, value), Status::kNoParameter);
    EXPECT_EQ(listener.events.size(), 3u);
}

TEST_F(PanelLink, TheScanTextsOfTheDrive) {
    CString name, version, text3, text4;
    // Asks the client directly, not through the facade. The version expected is the same text that
    // parameter 33.01 gives in the test of the descriptions.
    ASSERT_EQ(CPanelLinkClient::ReadIdentity(0, name, version, text3, text4), 0);
    EXPECT_EQ(name, CString(L"AVL800"));
    EXPECT_EQ(version, CString(L"ASXR7360"));
}

TEST_F(PanelLink, MalformedAnswersGiveAStatusAndNoSilentDriveIsMistaken) {
    // One byte too many at the end must be enough to reject an answer, even if all before it is
    // well formed.
    bus.mangle = [](const std::vector<BYTE>&, std::vector<BYTE>& answer) { answer.push_back(0xEE); };
    DWORD value = 7;
    EXPECT_EQ(CCommunicationFacade::PLReadParameterValue(10, 1, value), Status::kBadAnswer);
    // A rejected answer leaves the caller's variable as it was, here 7.
    EXPECT_EQ(value, 7u);
    // Taken off again so that the next check sees silence alone, which must give a status
    // different from that of a bad answer.
    bus.mangle = nullptr;
    bus.silent = true;
    EXPECT_EQ(CCommunicationFacade::PLReadParameterValue(10, 1, value), Status::kNoAnswer);
    CCommunicationFacade::PLRequestWatchDog();   // no result, no crash
}
