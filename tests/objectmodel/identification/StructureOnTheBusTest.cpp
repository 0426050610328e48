// The parameter trees of pvnsim's SAP and panel-link drives on a pseudo-terminal:
// identified, the group list read, then group by group on first use with value
// lists and texts; the SAP group list answered busy first.
#include <gtest/gtest.h>

#include <chrono>

#include "CParameter.h"
#include "CParameterStructureReader.h"
#include "CServiceDriveSet.h"
#include "CSimBusFixture.h"
#include "IdentificationTestSupport.h"

using identtest::FakeDrive;
using identtest::GroupAt;
using identtest::NamesOf;
using identtest::ParameterAt;

namespace {
constexpr WORD kSapNode = 3;
constexpr WORD kPanelLinkNode = 4;
} // namespace

// Both drives sit on one simulated bus, and a test talks to one of them through the settings it
// applies. The SAP drive needs a text file from the temporary folder, while the panel-link test
// loads none.
class StructureOnTheBus : public CSimBusFixture, public drivetest::TextsFixture {
protected:
    void SetUp() override {
        CSimBusFixture::SetUp();
        LoadTexts();
        // The drives are added before StartBus, so both are in place when the first request goes
        // out. The pointer is kept so a test can change the model's answers later; the fixture
        // never deletes it.
        sap = &drives.AddSapDrive(kSapNode, CSAPDriveModel::Sample());
        drives.AddPanelLinkDrive(kPanelLinkNode, CPanelLinkDriveModel::Sample());
        StartBus({});
    }
    void TearDown() override {
        UnloadTexts();
        CSimBusFixture::TearDown();
    }

    // The SAP drive as the builder makes it: identified, with its drive text file,
    // read with the drive's time-out.
    std::unique_ptr<FakeDrive> SapDrive() {
        // The settings come first because IdentifyDrive has to reach this node. EXPECT is used
        // since gtest's ASSERT macros can't be used in a function that returns a value.
        EXPECT_EQ(1, CCommunicationFacade::SetBusSettings(DriveSettings(kSapNode)));
        auto drive = std::make_unique<FakeDrive>(0, 0);
        // Replacing the record is enough to change the drive's type, as FakeDrive asks its current
        // info on each call.
        drive->info = std::make_unique<CDriveInfo>(folder.Path());
        EXPECT_TRUE(drive->info->IdentifyDrive());
        folder.Write("MVR876Texts.txt", identtest::SampleDriveTexts());
        EXPECT_TRUE(drive->texts->LoadTextFile(folder.Path() + L"/MVR876Texts.txt"));
        // The language comes from the identified drive, so this must follow IdentifyDrive. It
        // picks the text column: the tests expect FORWARD, not VORWAERTS.
        drive->texts->SetActiveLanguage(static_cast<BYTE>(drive->info->GetLanguageID()));
        return drive;
    }

    drivetest::TempFolder folder;
    CServiceDriveSet drives{m_simulator};
    CSAPDriveModel* sap = nullptr;
};

TEST_F(StructureOnTheBus, ASAPDrivesTreeIsReadGroupByGroup) {
    auto drive = SapDrive();
    ASSERT_EQ(drive->info->IsSAPDrive(), 1);
    CParameterGroup root(drive.get());
    bool create = true;
    // An empty string means success; a failed read returns the error message instead.
    ASSERT_EQ(CParameterStructureReader().ReadGroupList(&root, drive.get(), create), CString());
    // The sample file has GRN lines for five of these six groups; the one without a line shows as
    // N/A.
    EXPECT_EQ(NamesOf(root.Children()), (CStringArray{L"START-UP DATA", L"OPERATING DATA", L"START/STOP/DIR",
                                                      L"REFERENCE SELECT", L"N/A", L"MAINTENANCE TRIG"}));

    CParameterGroup& startUp = GroupAt(root, L"99");
    // This first GetChildren call reads the group. The sample file names only 9901, 9902 and 9904
    // here, so the last two parameters keep empty names instead of N/A.
    EXPECT_EQ(NamesOf(*startUp.GetChildren()),
              (CStringArray{L"LANGUAGE", L"APPLIC MACRO", L"MOTOR CTRL MODE", L"", L""}));
    CParameter& language = ParameterAt(startUp, 0);
    EXPECT_EQ(*language.GetValueList(), (CStringArray{L"ENGLISH", L"ENGLISH (AM)", L"DEUTSCH"}));
    EXPECT_EQ(language.GetStringValue(), CString(L"ENGLISH"));
    // The texts of 9904 start at raw value 1, so VECTOR:SPEED is raw 1 but first in the list.
    // Looking it up by position would give VECTOR:TORQ.
    EXPECT_EQ(ParameterAt(startUp, 2).GetStringValue(), CString(L"VECTOR:SPEED"));

    CParameterGroup& commands = GroupAt(root, L"10");
    CParameter& direction = ParameterAt(commands, 2);
    EXPECT_EQ(direction.GetName(), CString(L"DIRECTION"));
    EXPECT_EQ(*direction.GetValueList(), (CStringArray{L"FORWARD", L"REVERSE", L"REQUEST"}));
    // Parameter 1004 has a name but no VAN lines in the sample file, so its list holds plain
    // numbers.
    EXPECT_EQ(*ParameterAt(commands, 3).GetValueList(), (CStringArray{L"-1", L"0", L"1"}));
    EXPECT_EQ(ParameterAt(GroupAt(root, L"11"), 4).GetUnit(), CString(L"s"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(StructureOnTheBus, ABusyGroupListIsAskedAgainAfterAWait) {
    auto drive = SapDrive();
    bool create = true;

    sap->SetGroupListBusy(1);
    CParameterGroup root(drive.get());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CParameterStructureReader().ReadGroupList(&root, drive.get(), create), CString());
    // Only the lower bound is checked: a reader that asked again at once would also get the list,
    // but fail here.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
    EXPECT_EQ(root.Children().size(), 6u);

    // Two busy answers use up the first request and its one repeat, so the reader gives up with
    // the busy message and adds no groups.
    sap->SetGroupListBusy(2);   // still busy when asked again
    CParameterGroup busy(drive.get());
    EXPECT_EQ(CParameterStructureReader().ReadGroupList(&busy, drive.get(), create),
              CCommunicationFacade::GetErrorMessage(CServiceStatus::kGroupListBusy, false));
    EXPECT_TRUE(busy.Children().empty());
}

// A request of a group's walk that gets no reply on any attempt, or a
// parameter's status word read that gets none, says nothing about the group:
// it is not taken as read (empty, or without that parameter), the user is told,
// and the next look reads it whole.
TEST_F(StructureOnTheBus, AGroupWhoseReadGetsNoReplyIsReadAgainNotTakenAsRead) {
    const struct Case {
        const char* what;
        int answered;   // requests answered before one gets no reply
    } cases[] = {{"the walk's first request", 0}, {"the first parameter's status word", 1}};
    auto drive = SapDrive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CParameterGroup root(drive.get());
        bool create = true;
        ASSERT_EQ(CParameterStructureReader().ReadGroupList(&root, drive.get(), create), CString());
        CParameterGroup& startUp = GroupAt(root, L"99");
        UseTimeOut(kSapNode, kFaultTimeOutMs);
        // The Slow fault takes up the first request, which still gets its answer, so the NoAnswer
        // faults fall on the next one. With answered at 0 they hit the first request.
        if (c.answered > 0)
            m_simulator.Faults().Add(kSapNode, {.kind = CFaultInjector::Kind::Slow, .count = c.answered});
        // Two faults cover the request and its repeat; with one, the repeat would be answered and
        // the read would succeed.
        m_simulator.Faults().Add(kSapNode, {.kind = CFaultInjector::Kind::NoAnswer, .count = 2});   // every attempt
        EXPECT_TRUE(startUp.GetChildren()->empty());
        // The flag must stay false, or the empty list would pass for the group's real content and
        // never be read again.
        EXPECT_FALSE(startUp.IsChildrenInitialized());
        EXPECT_EQ(Errors(), (CStringArray{CCommunicationFacade::GetErrorMessage(CServiceStatus::kConnectionLost, false)}));

        ClearStore();
        // The faults are used up by now, so the same group object reads everything, with nothing
        // left over from the failed try.
        EXPECT_EQ(NamesOf(*startUp.GetChildren()),
                  (CStringArray{L"LANGUAGE", L"APPLIC MACRO", L"MOTOR CTRL MODE", L"", L""}));
        EXPECT_TRUE(startUp.IsChildrenInitialized());
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(StructureOnTheBus, APanelLinkDrivesTreeIsReadGroupByGroup) {
    CString name, version;
    // A panel-link drive is identified from the name and version texts of a scan, so the scan has
    // to run first.
    ASSERT_EQ(kPanelLinkNode, drivetest::ScanOneNode(Settings(kPanelLinkNode, 1, simbus::kAnswerTimeOutMs), kPanelLinkNode, name, version));
    FakeDrive drive(0, 0);
    drive.info = std::make_unique<CDriveInfo>(folder.Path());
    bool unsupported = false;
    ASSERT_TRUE(drive.info->IdentifyLargeDrive(name, version, unsupported));

    CParameterGroup root(&drive);
    bool create = true;
    ASSERT_EQ(CParameterStructureReader().ReadGroupList(&root, &drive, create), CString());
    EXPECT_EQ(NamesOf(root.Children()), (CStringArray{L"ACTUAL SIGNALS", L"START/STOP/DIR", L"REFERENCE SELECT",
                                                      L"INFORMATION", L"START-UP DATA", L"REFERENCES"}));

    CParameterGroup& reference = GroupAt(root, L"11");
    // Reading the group list leaves the parameters unread; the GetChildren call below fetches them
    // and sets the flag.
    EXPECT_FALSE(reference.IsChildrenInitialized());
    EXPECT_EQ(NamesOf(*reference.GetChildren()),
              (CStringArray{L"KEYPAD REF SEL", L"EXT1/EXT2 SELECT", L"EXT REF1 SELECT", L"EXT REF1 MINIMUM"}));
    EXPECT_TRUE(reference.IsChildrenInitialized());
    CParameter& ref1 = ParameterAt(reference, 2);
    EXPECT_EQ(ref1.GetStringValue(), CString(L"AI1"));
    EXPECT_EQ(*ref1.GetValueList(), (CStringArray{L"KEYPAD", L"AI1", L"AI2", L"AI3", L"COMM"}));
    EXPECT_EQ(ParameterAt(reference, 3).GetUnit(), CString(L"rpm"));
    EXPECT_TRUE(Errors().empty());
}
