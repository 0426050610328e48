// The parameter structure of SAP and panel-link drives read into the tree: group
// lists, groups read on first use, a SAP parameter read alone, update mode, value
// lists read when needed, faulty drives whose lists never end, and texts that
// would break a file line.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "CCommunicationFacade.h"
#include "CParFile.h"
#include "CParameter.h"
#include "CParameterStructureReader.h"
#include "IdentificationTestSupport.h"

using identtest::FakeDrive;
using identtest::GroupAt;
using identtest::IndexesOf;
using identtest::NamesOf;
using identtest::ParameterAt;
using identtest::RewriteAnswers;

// ---- SAP drives ----

class SapStructure : public identtest::SapDriveFixture {
protected:
    CString ReadGroupList(bool create = true) { return CParameterStructureReader().ReadGroupList(root.get(), drive.get(), create); }
    CString Update(CParameterGroup& group) {
        bool create = false, readNames = true;
        return CParameterStructureReader().ReadGroupChildren(&group, 0, 0, 0, create, readNames);
    }
};

TEST_F(SapStructure, GroupsComeFromTheRingWith99FirstAndTheirChildrenOnFirstUse) {
    ASSERT_EQ(ReadGroupList(), CString());
    EXPECT_EQ(IndexesOf(root->Children()), (CStringArray{L"99", L"1", L"10", L"11", L"17", L"29"}));
    EXPECT_EQ(NamesOf(root->Children()), (CStringArray{L"START-UP DATA", L"OPERATING DATA", L"START/STOP/DIR",
                                                       L"REFERENCE SELECT", L"N/A", L"MAINTENANCE TRIG"}));
    for (const auto& group : root->Children()) EXPECT_FALSE(group->IsChildrenInitialized());

    CParameterGroup& commands = GroupAt(*root, L"10");
    const CParameterSetList* children = commands.GetChildren();
    EXPECT_EQ(IndexesOf(*children), (CStringArray{L"01", L"02", L"03", L"04"}));
    EXPECT_EQ(NamesOf(*children), (CStringArray{L"EXT1 COMMANDS", L"EXT2 COMMANDS", L"DIRECTION", L"JOG SELECT"}));
    EXPECT_TRUE(commands.IsChildrenInitialized());
    EXPECT_EQ(*ParameterAt(commands, 2).GetValueList(), (CStringArray{L"FORWARD", L"REVERSE", L"REQUEST"}));
    EXPECT_EQ(ParameterAt(commands, 2).GetStringValue(), CString(L"REQUEST"));
    EXPECT_FALSE(GroupAt(*root, L"99").IsChildrenInitialized());   // untouched groups stay unread

    CParameterGroup& data = GroupAt(*root, L"1");
    EXPECT_EQ(NamesOf(*data.GetChildren()), (CStringArray{L"SPEED", L"OUTPUT FREQ", L"CURRENT"}));
    EXPECT_EQ(ParameterAt(data, 0).GetUnit(), CString(L"rpm"));
    EXPECT_EQ(ParameterAt(data, 0).GetType(), CParameter::kSignal);
    EXPECT_EQ(IndexesOf(*GroupAt(*root, L"29").GetChildren()), (CStringArray{L"02", L"04", L"06", L"08"}));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SapStructure, UpdateModeChangesOnlyWhatIsThere) {
    ASSERT_EQ(ReadGroupList(), CString());
    CParameterGroup& reference = GroupAt(*root, L"11");
    reference.GetChildren();
    const std::size_t parameters = reference.Children().size();

    // The drive's structure changed: a new limit, a new parameter, a new group.
    CSAPParameterStore::Parameter acceleration = *model->Parameters().Find(11, 5);
    acceleration.maximum = 9000;
    model->Parameters().AddParameter(acceleration);
    CSAPParameterStore::Parameter added = acceleration;
    added.index = 7;
    model->Parameters().AddParameter(added);
    model->Parameters().AddGroup(40, L"NEW GROUP");
    drive->texts->SetActiveLanguage(2);

    EXPECT_EQ(ReadGroupList(false), CString());
    EXPECT_EQ(root->Children().size(), 6u);
    EXPECT_EQ(GroupAt(*root, L"10").GetName(), CString(L"START/STOP/DREHR"));
    EXPECT_EQ(Update(reference), CString());
    EXPECT_EQ(reference.Children().size(), parameters);
    EXPECT_DOUBLE_EQ(ParameterAt(reference, 4).GetMaxValue(), 900.0);

    CParameterGroup& neverRead = GroupAt(*root, L"99");
    EXPECT_EQ(Update(neverRead), CString());
    EXPECT_TRUE(neverRead.Children().empty());
    EXPECT_FALSE(neverRead.IsChildrenInitialized());
}

// A dropped connection is opened again; a reply that does not come says nothing
// about where the list ends: the read fails with the reason.
TEST_F(SapStructure, ADroppedConnectionIsOpenedAgainAndALostReplyFailsTheRead) {
    ASSERT_EQ(ReadGroupList(), CString());
    model->DropSession(CServiceStatus::kSessionTimedOut);
    EXPECT_EQ(GroupAt(*root, L"10").GetChildren()->size(), 4u);

    bus.silent = true;
    bool create = true, readNames = true;
    CParameterGroup& silent = GroupAt(*root, L"11");
    EXPECT_EQ(CParameterStructureReader().ReadGroupChildren(&silent, 11, 0, 0, create, readNames),
              CCommunicationFacade::GetErrorMessage(CServiceStatus::kConnectionLost, false));
    EXPECT_TRUE(silent.Children().empty());
}

TEST_F(SapStructure, ListsThatNeverEndStopWithAnErrorText) {
    // A ring that never leads back to the first group.
    bus.mangle = RewriteAnswers<pvn::sap::ReadNextAndPreviousGroup>([](pvn::sap::GroupRingAnswer& answer) {
        answer.next1 = answer.next2 = 50;
    });
    const CString ringError = ReadGroupList();
    EXPECT_NE(ringError.Find(L"did not lead back"), -1) << ringError.ToUtf8();
    EXPECT_EQ(IndexesOf(root->Children()), (CStringArray{L"1", L"50"}));

    // A parameter walk that keeps answering the same index.
    bus.mangle = RewriteAnswers<pvn::sap::ReadSpecialParameterMessageForTool>(
        [](pvn::sap::ParameterMessageAnswer& answer) { answer.index = 1; });
    CParameterGroup& group = GroupAt(*root, L"1");
    EXPECT_FALSE(group.InitializeChildren());
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors().front(), CString(L"The drive's parameter list of group 1 did not end."));
    EXPECT_TRUE(group.Children().empty());   // the tree drops what the failed read added
}

// ---- a SAP parameter read alone ----

class SapParameterAlone : public SapStructure {
protected:
    void SetUp() override {
        SapStructure::SetUp();
        ASSERT_EQ(ReadGroupList(), CString());
        CountWalkSteps();
    }
    // Counts the parameter walk's questions; a rewrite of its answers, when given, comes after.
    void CountWalkSteps(std::function<void(pvn::sap::ParameterMessageAnswer&)> rewrite = {}) {
        auto change = RewriteAnswers<pvn::sap::ReadSpecialParameterMessageForTool>(
            [rewrite](pvn::sap::ParameterMessageAnswer& answer) {
                if (rewrite) rewrite(answer);
            });
        bus.mangle = [this, change](const std::vector<BYTE>& request, std::vector<BYTE>& answer) {
            if (request.size() >= 2 && request[0] == pvn::sap::ReadSpecialParameterMessageForTool::kObject &&
                request[1] == pvn::sap::ReadSpecialParameterMessageForTool::kOperation)
                ++walkSteps;
            change(request, answer);
        };
    }
    // The walk steps and all requests the call made.
    std::pair<int, int> Cost(const std::function<void()>& call) {
        const int steps = walkSteps, requests = bus.requests;
        call();
        return {walkSteps - steps, bus.requests - requests};
    }
    CParameter* Alone(const wchar_t* number) {
        return dynamic_cast<CParameter*>(
            CParameterGroup::FindChildByRegister(root.get(), number, CParameterGroup::Lookup::ParameterAlone));
    }
    static bool HoldsOnce(const CParameterSetList& list, const CParameterSet* node) {
        return std::count_if(list.begin(), list.end(), [node](const auto& child) { return child.get() == node; }) == 1;
    }

    int walkSteps = 0;
};

// A parameter looked up alone costs one step of the walk, its status word and
// its value; the group stays not read, and meets uploads, downloads and the
// modified mark as the empty group did; asked again, it is found without the
// bus. Each way of reading the group whole keeps the objects read alone in the
// drive's order, refreshed in place, with no duplicate.
TEST_F(SapParameterAlone, CostsOneWalkStepAndJoinsTheWholeReadInPlace) {
    struct Case {
        const char* name;
        std::function<void(CParameterGroup&)> readWhole;
    };
    const Case cases[] = {
        {"GetChildren", [](CParameterGroup& group) { group.GetChildren(); }},
        {"FindChild by register", [](CParameterGroup& group) { group.FindChild(WORD{1101}); }},
        {"FindChild by text", [](CParameterGroup& group) { group.FindChild(L"REF1", nullptr, 1, 0, 0); }},
        {"DoUpload", [](CParameterGroup& group) { group.DoUpload(); }},   // its block read is not wired here
        {"a lookup of a row", [this](CParameterGroup&) { CParameterGroup::FindChildByRegister(root.get(), L"1106"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->SetParameterValue(11, 5, 500);
        UseDrive(1, 876);
        ASSERT_EQ(ReadGroupList(), CString());
        CParameterGroup& group = GroupAt(*root, L"11");
        CParameter* acceleration = nullptr;
        EXPECT_EQ(Cost([&] { acceleration = Alone(L"1105"); }), std::make_pair(1, 3));
        ASSERT_NE(acceleration, nullptr);
        EXPECT_EQ(acceleration->GetName(), CString(L"ACCELER TIME 1"));
        EXPECT_EQ(acceleration->GetDWValue(), 500u);
        EXPECT_EQ(acceleration->GetParent(), &group);
        CParameter* setpoint = Alone(L"1103");
        ASSERT_NE(setpoint, nullptr);
        EXPECT_FALSE(group.IsChildrenInitialized());
        EXPECT_TRUE(group.ReadsChildrenWhenUsed());
        EXPECT_TRUE(group.Children().empty());
        EXPECT_EQ(group.ChildrenReadAlone().size(), 2u);
        EXPECT_EQ(Cost([&] { EXPECT_EQ(Alone(L"1105"), acceleration); }), std::make_pair(0, 0));

        // As the empty group: nothing of it is modified, downloaded or indexed.
        acceleration->SetModified(true);
        EXPECT_FALSE(group.IsModified());
        EXPECT_FALSE(group.IsAllInitialized());
        EXPECT_EQ(Cost([&] { EXPECT_EQ(group.DoDownload(false), 1); }), std::make_pair(0, 0));
        acceleration->SetModified(false);

        model->SetParameterValue(11, 5, 700);
        c.readWhole(group);
        EXPECT_TRUE(group.IsChildrenInitialized());
        EXPECT_EQ(IndexesOf(group.Children()), (CStringArray{L"01", L"02", L"03", L"04", L"05", L"06"}));
        EXPECT_EQ(group.Children()[4].get(), acceleration);
        EXPECT_EQ(group.Children()[2].get(), setpoint);
        EXPECT_TRUE(HoldsOnce(group.Children(), acceleration));
        EXPECT_TRUE(group.ChildrenReadAlone().empty());
        EXPECT_EQ(acceleration->GetDWValue(), 700u);   // refreshed in place
        EXPECT_EQ(Cost([&] { EXPECT_EQ(Alone(L"1105"), acceleration); }), std::make_pair(0, 0));
        EXPECT_TRUE(Errors().empty());
    }
}

// Whatever answers the walk step but the parameter asked for (the next index
// of the group, another group's first parameter, the drive's refusal) means
// the drive has no such parameter.
TEST_F(SapParameterAlone, AParameterTheDriveLacksIsNotFound) {
    struct Case {
        const wchar_t* number;
        int walkSteps;
    };
    const Case cases[] = {
        {L"2903", 1},   // the drive answers 29.04
        {L"1107", 1},   // past the group's last: the next group's first
        {L"2909", 1},   // past the last group's last
        {L"1100", 0},   // no index 0: no walk answers it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.number).ToUtf8());
        EXPECT_EQ(Cost([&] { EXPECT_EQ(Alone(c.number), nullptr); }).first, c.walkSteps);
    }
    EXPECT_TRUE(GroupAt(*root, L"29").ChildrenReadAlone().empty());
    EXPECT_TRUE(GroupAt(*root, L"11").ChildrenReadAlone().empty());
    EXPECT_NE(Alone(L"2904"), nullptr);
    EXPECT_TRUE(Errors().empty());
}

// A whole read that fails gives back only what it added: the parameter read
// alone stays, found without the bus, and the next whole read takes it.
// A lookup whose line fails finds nothing and says why.
TEST_F(SapParameterAlone, AFailedReadKeepsWhatWasReadAlone) {
    CParameterGroup& group = GroupAt(*root, L"10");
    CParameter* direction = Alone(L"1003");
    ASSERT_NE(direction, nullptr);
    // The walk goes back after 10.03: the list would never end.
    CountWalkSteps([](pvn::sap::ParameterMessageAnswer& answer) {
        if (answer.group == 10 && answer.index == 4) answer.index = 1;
    });
    EXPECT_FALSE(group.InitializeChildren());
    EXPECT_EQ(Errors().size(), 1u);
    ClearStore();
    EXPECT_TRUE(group.Children().empty());
    ASSERT_EQ(group.ChildrenReadAlone().size(), 1u);
    EXPECT_EQ(group.ChildrenReadAlone().front().get(), direction);
    EXPECT_FALSE(group.IsChildrenInitialized());
    EXPECT_EQ(Cost([&] { EXPECT_EQ(Alone(L"1003"), direction); }), std::make_pair(0, 0));

    CountWalkSteps();
    ASSERT_EQ(group.GetChildren()->size(), 4u);
    EXPECT_EQ(group.Children()[2].get(), direction);
    EXPECT_TRUE(HoldsOnce(group.Children(), direction));

    bus.silent = true;
    EXPECT_EQ(Alone(L"1102"), nullptr);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors().front(), CCommunicationFacade::GetErrorMessage(CServiceStatus::kConnectionLost, false));
    EXPECT_TRUE(GroupAt(*root, L"11").ChildrenReadAlone().empty());
}

// After a write changed the drive's structure, a parameter read alone is read
// again, in place, when it is next looked up.
TEST_F(SapParameterAlone, AChangedStructureReadsItAgainInPlace) {
    CParameter* acceleration = Alone(L"1105");
    ASSERT_NE(acceleration, nullptr);
    CSAPParameterStore::Parameter changed = *model->Parameters().Find(11, 5);
    changed.maximum = 9000;
    model->Parameters().AddParameter(changed);
    GroupAt(*root, L"11").MarkChildrenStale();
    EXPECT_EQ(Cost([&] { EXPECT_EQ(Alone(L"1105"), acceleration); }).first, 1);
    EXPECT_DOUBLE_EQ(acceleration->GetMaxValue(), 900.0);
    EXPECT_EQ(Cost([&] { EXPECT_EQ(Alone(L"1105"), acceleration); }).first, 0);
}

TEST_F(SapStructure, MissingPartsAreNamed) {
    CParameterStructureReader reader;
    bool create = true, readNames = true;
    EXPECT_EQ(reader.ReadGroupList(nullptr, drive.get(), create), CString(L"Out of memory: prParameterRootGroup==NULL"));
    EXPECT_EQ(reader.ReadGroupList(root.get(), nullptr, create), CString(L"Target is NULL"));
    EXPECT_EQ(reader.ReadGroupChildren(nullptr, 1, 0, 0, create, readNames), CString(L"Parent group is NULL"));
    CParameterGroup& group = AddGroup(L"10");
    drive->texts.reset();
    EXPECT_EQ(reader.ReadGroupList(root.get(), drive.get(), create), Text(348));
    EXPECT_EQ(reader.ReadGroupChildren(&group, 10, 0, 0, create, readNames), Text(349));
    drive->info.reset();
    EXPECT_EQ(reader.ReadGroupChildren(&group, 10, 0, 0, create, readNames), CString(L"Drive info is NULL"));
    CParameterGroup orphan(nullptr, L"", L"1", 0, 0, false);
    EXPECT_EQ(reader.ReadGroupChildren(&orphan, 1, 0, 0, create, readNames), CString(L"Target is NULL"));
}

TEST_F(SapStructure, ValueListsFromTheTextsOnDemand) {
    folder.Write("lists.txt", "VAN\t3001\t0\t\t\t\tZERO\r\nVAN\t3001\t2\t\t\t\tTWO\r\nVAN\t3001\t3\t\t\t\tTHREE\r\n"
                              "VAN\t3002\t0\t\t\t\tZERO\r\nVAN\t3002\t1\t\t\t\tONE\r\n");
    ASSERT_TRUE(drive->texts->LoadTextFile(folder.Path() + L"/lists.txt"));
    CParameterGroup& group = AddGroup(L"30");
    struct Case {
        WORD index;
        BYTE format;
        double maximum;
        std::size_t size;
        CStringArray expected;
        bool valueAndList;
    };
    const Case cases[] = {
        // A value without text is excluded; the list grows so that every text still fits.
        {1, 0x80, 3, 3, {L"ZERO", L"#excl#", L"TWO", L"THREE"}, false},
        // Without the list bit the parameter also takes plain values.
        {1, 0x00, 3, 3, {L"ZERO", L"#excl#", L"TWO", L"THREE"}, true},
        {2, 0x00, 5, 2, {L"ZERO", L"ONE"}, true},
        // At the maximum the list is cut to the parameter's range.
        {2, 0x00, 2, 4, {L"ZERO", L"ONE", L"#excl#"}, true},
        {2, 0x00, 1, 2, {L"ZERO", L"ONE"}, false},
    };
    for (const Case& c : cases) {
        CParameter parameter(&group, CString::FormatC(L"%02d", c.index), L"", 0, 1, 0.0, c.maximum, 1, L"", 8, nullptr, 0);
        parameter.SetSAPDisplayFormat(c.format);
        CStringArray list(c.size);
        EXPECT_TRUE(CParameterStructureReader().ReadValueList(drive.get(), &parameter, 0, 0, 30, c.index, list));
        EXPECT_EQ(list, c.expected) << c.index << " format " << int(c.format);
        EXPECT_EQ(parameter.IsValueListAndValueParameter(), c.valueAndList) << c.index;
    }
    // Without texts for the list and a maximum the texts cannot bound.
    CParameter open(&group, L"09", L"", 0, 1, 0.0, 40000.0, 1, L"", 8, nullptr, 0);
    CStringArray list(2);
    EXPECT_FALSE(CParameterStructureReader().ReadValueList(drive.get(), &open, 0, 0, 30, 9, list));
}

TEST_F(SapStructure, DriveHeldNamesThatWouldBreakAFileLineAreMarked) {
    UseDrive(2, 936);
    CSAPParameterStore::Parameter speed = *model->Parameters().Find(1, 1);
    speed.name = L"SPEED;ACT\tVAL\r\n";
    model->Parameters().AddParameter(speed);
    model->Parameters().AddGroup(1, L"DATA;1");
    ASSERT_EQ(ReadGroupList(), CString());
    CParameterGroup& data = GroupAt(*root, L"1");
    EXPECT_EQ(data.GetName(), CString(L"DATA#R#1"));
    ASSERT_EQ(data.GetChildren()->size(), 3u);
    EXPECT_EQ(ParameterAt(data, 0).GetName(), CString(L"SPEED#R#ACT#R#VAL#R##R#"));
}

// A drive text file may hold the parameter file's separators in its texts too: a
// parameter document written from such texts reopens with every text in place.
TEST_F(SapStructure, FileTextsThatWouldBreakAFileLineAreMarkedAndTheDocumentReopens) {
    folder.Write("odd.txt", "GRN\t10\t\t\t\t\tSTART;STOP\rDIR\r\n"
                            "PAN\t1003\t\t\t\t\tDIREC;TION\r\n"
                            "UNN\t4\t\t\t\t\tr;pm\r\n"
                            "VAN\t1003\t1\t\t\t\tFOR;WARD\r\n"
                            "VAN\t1003\t2\t\t\t\tRE\fVERSE\r\n");
    ASSERT_TRUE(drive->texts->LoadTextFile(folder.Path() + L"/odd.txt"));
    ASSERT_EQ(ReadGroupList(), CString());
    root->SetName(L"SAP DRIVE");
    const CString path = folder.Path() + L"/odd.pvp";
    CParFile written(path);
    ASSERT_TRUE(written.WriteFile(root.get(), true)) << written.GetErrorMessage().ToUtf8();

    CParameterGroup reopened(nullptr);
    CParFile reader(path);
    ASSERT_TRUE(reader.ReadFile(&reopened, true));
    EXPECT_EQ(reader.GetErrorMessage(), CString());
    struct Case {
        const wchar_t* group;
        int position;   // -1: the group itself
        std::function<CString(CParameterSet&)> text;
        const wchar_t* expected;
    };
    auto name = [](CParameterSet& node) { return node.GetName(); };
    auto unit = [](CParameterSet& node) { return static_cast<CParameter&>(node).GetUnit(); };
    auto list = [](CParameterSet& node) {
        CString joined;
        const std::unique_ptr<CStringArray> entries = static_cast<CParameter&>(node).GetValueList();
        for (const CString& entry : *entries) joined += entry + L"|";
        return joined;
    };
    const Case cases[] = {
        {L"10", -1, name, L"START#R#STOP#R#DIR"},
        {L"10", 2, name, L"DIREC#R#TION"},
        {L"10", 2, list, L"FOR#R#WARD|RE#R#VERSE|REQUEST|"},
        {L"1", 0, unit, L"r#R#pm"},
        {L"1", 0, name, L"SPEED"},
    };
    for (const Case& c : cases) {
        CParameterGroup& group = GroupAt(reopened, c.group);
        CParameterSet& node = c.position < 0 ? static_cast<CParameterSet&>(group) : ParameterAt(group, c.position);
        EXPECT_EQ(c.text(node), CString(c.expected)) << CString(c.group).ToUtf8() << "/" << c.position;
    }
}

// ---- panel-link drives ----

namespace {
// Lets a number of requests through and then leaves every further one unanswered.
class CFailingExchange : public CModelExchange {
public:
    using CModelExchange::CModelExchange;
    WORD Exchange(WORD node, BYTE function, const std::vector<BYTE>& request, std::vector<BYTE>& answer,
                  pvn::comm::WriteKind kind) override {
        if (answersLeft == 0) return CServiceStatus::kNoAnswer;
        if (answersLeft > 0) --answersLeft;
        return CModelExchange::Exchange(node, function, request, answer, kind);
    }
    int answersLeft = -1;   // -1: no limit
};

CPanelLinkDriveModel::Parameter Plain(WORD group, WORD index, const wchar_t* name, WORD nextIndex = 0) {
    CPanelLinkDriveModel::Parameter parameter;
    parameter.group = group;
    parameter.index = index;
    parameter.dataType = 3;
    parameter.maximum = 100;
    parameter.name = name;
    parameter.nextIndex = nextIndex;
    return parameter;
}
} // namespace

class PanelLinkStructure : public ::testing::Test, public drivetest::TextsFixture {
protected:
    void SetUp() override {
        LoadTexts();
        model->SetClock([] { return std::uint64_t{1000}; });
        model->SetSegmentSize(2);
    }
    void TearDown() override { UnloadTexts(); }

    CString ReadGroupList(bool create = true) { return CParameterStructureReader().ReadGroupList(&root, drive.get(), create); }
    CString ReadChildren(CParameterGroup& group) {
        bool create = true, readNames = true;
        return CParameterStructureReader().ReadGroupChildren(&group, GroupNumber(group),
                                                             group.GetLastParameterIndex(),
                                                             group.GetFirstParameterIndex(), create, readNames);
    }
    static WORD GroupNumber(CParameterGroup& group) { return static_cast<WORD>(std::stoi(group.GetIndex().ToUtf8())); }

    std::unique_ptr<CPanelLinkDriveModel> model = CPanelLinkDriveModel::Sample();
    CFailingExchange bus{nullptr, model.get()};
    std::unique_ptr<FakeDrive> drive = identtest::PanelLinkDrive();
    CParameterGroup root{drive.get()};
};

TEST_F(PanelLinkStructure, SignalGroupsComeFirstThenParameterGroups) {
    ASSERT_EQ(ReadGroupList(), CString());
    EXPECT_EQ(IndexesOf(root.Children()), (CStringArray{L"1", L"10", L"11", L"33", L"99", L"200"}));
    EXPECT_EQ(root.Children().front()->GetName(), CString(L"ACTUAL SIGNALS"));
    CParameterGroup& signals = GroupAt(root, L"1");
    EXPECT_TRUE(signals.IsSignalGroup());
    EXPECT_TRUE(signals.IsLargeDrive());
    EXPECT_FALSE(GroupAt(root, L"10").IsSignalGroup());
    CParameterGroup& references = GroupAt(root, L"200");
    EXPECT_EQ(references.GetFirstParameterIndex(), 3);
    EXPECT_EQ(references.GetLastParameterIndex(), 10);
    // No update mode: the list stays as it is.
    EXPECT_EQ(ReadGroupList(false), CString());
    EXPECT_EQ(root.Children().size(), 6u);
}

TEST_F(PanelLinkStructure, ParametersWithTheirDescriptionsGroupByGroup) {
    ASSERT_EQ(ReadGroupList(), CString());
    CParameterGroup& signals = GroupAt(root, L"1");
    ASSERT_EQ(ReadChildren(signals), CString());
    EXPECT_EQ(IndexesOf(signals.Children()), (CStringArray{L"01", L"02", L"03", L"05"}));   // 1.04 is missing
    CParameter& speed = ParameterAt(signals, 0);
    EXPECT_EQ(speed.GetName(), CString(L"MOTOR SPEED"));
    EXPECT_EQ(speed.GetType(), CParameter::kSignal);
    EXPECT_EQ(speed.GetDataType(), CParameter::kFloat);
    EXPECT_EQ(speed.GetResolution(), 10);
    EXPECT_DOUBLE_EQ(speed.GetMinValue(), -18000.0);
    EXPECT_EQ(speed.GetRegister(), 1 * 256 + 1);
    EXPECT_EQ(speed.GetDWValue(), CPanelLinkDriveModel::FloatBits(1450.0f));
    EXPECT_EQ(ParameterAt(signals, 3).GetDataType(), CParameter::kPanelSigned16);

    CParameterGroup& startUp = GroupAt(root, L"99");
    ASSERT_EQ(ReadChildren(startUp), CString());
    EXPECT_EQ(IndexesOf(startUp.Children()), (CStringArray{L"01", L"02", L"04", L"05", L"06", L"07"}));
    CParameter& current = ParameterAt(startUp, 2);
    EXPECT_EQ(current.GetDataType(), CParameter::kSigned24);
    EXPECT_DOUBLE_EQ(current.GetMaxValue(), 20000.0);
    EXPECT_EQ(current.GetType(), 1);

    CParameterGroup& references = GroupAt(root, L"200");
    ASSERT_EQ(ReadChildren(references), CString());
    EXPECT_EQ(references.Children().size(), 8u);
}

TEST_F(PanelLinkStructure, AValueListHoldsOnlyTheCurrentTextUntilItIsNeeded) {
    ASSERT_EQ(ReadGroupList(), CString());
    CParameterGroup& commands = GroupAt(root, L"10");
    ASSERT_EQ(ReadChildren(commands), CString());
    CParameter& ext1 = ParameterAt(commands, 0);
    EXPECT_EQ(ext1.GetValueListType(), 1);
    EXPECT_FALSE(ext1.IsValueListInitialized());
    EXPECT_EQ(ext1.GetStringValue(), CString(L"DI1,2"));
    const int requests = bus.requests;
    EXPECT_EQ(*ext1.GetValueList(),
              (CStringArray{L"NOT SEL", L"DI1", L"DI1,2", L"DI1P,2P", L"COMM", L"KEYPAD"}));
    EXPECT_EQ(bus.requests - requests, 5);   // every text but the current one's
    EXPECT_TRUE(ext1.IsValueListInitialized());
}

TEST_F(PanelLinkStructure, GapsNextIndexesAndTheEndOfAGroup) {
    model->AddGroup({50, L"TEST", 1, 4}, 1);
    model->AddParameter(Plain(50, 1, L"FIRST"));
    model->AddParameter(Plain(50, 2, L"SECOND"));
    model->AddGroup({51, L"CIRCLE", 1, 4}, 1);
    model->AddParameter(Plain(51, 1, L"FIRST"));
    model->AddParameter(Plain(51, 2, L"BACK", 1));   // names the index before it as the next one
    ASSERT_EQ(ReadGroupList(), CString());

    CParameterGroup& test = GroupAt(root, L"50");
    EXPECT_EQ(ReadChildren(test), CString());   // 50.03 skipped, no parameter at the last index: the end
    EXPECT_EQ(IndexesOf(test.Children()), (CStringArray{L"01", L"02"}));

    CParameterGroup& circle = GroupAt(root, L"51");
    EXPECT_EQ(ReadChildren(circle), CString(L"The drive's parameter list of group 51 did not end."));
}

// A panel-link group is read parameter by parameter: past one the drive does not
// have, not past a lost drive. What was not read keeps its value, marked as not read.
TEST_F(PanelLinkStructure, AGroupUploadGoesPastARefusedParameterButNotPastALostDrive) {
    CPanelLinkDriveModel::Parameter first = Plain(50, 1, L"FIRST"), second = Plain(50, 2, L"SECOND");
    first.value = 11;
    second.value = 22;
    model->AddGroup({50, L"TEST", 1, 4}, 1);
    model->AddParameter(first);
    model->AddParameter(second);
    ASSERT_EQ(ReadGroupList(), CString());
    CParameterGroup& test = GroupAt(root, L"50");
    ASSERT_EQ(ReadChildren(test), CString());
    auto missing = std::make_unique<CParameter>(&test, L"03", L"MISSING", 0, 1, 0.0, 100.0, 1, L"", 121, nullptr, 0);
    missing->SetLargeDriveParameterFromIndex();
    test.AddChildAtHead(std::move(missing));   // read first, refused by the drive

    struct Case {
        const char* name;
        int answersLeft;
        std::vector<DWORD> values;   // afterwards, in list order; 7: not read
    };
    const Case cases[] = {{"refused", -1, {7, 11, 22}}, {"drive lost", 0, {7, 7, 7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < 3; ++i) {
            ParameterAt(test, i).SetDWValue(7, false);
            ParameterAt(test, i).SetDriveDependent(false);
        }
        bus.answersLeft = c.answersLeft;
        EXPECT_EQ(test.DoUpload(), 0);
        EXPECT_FALSE(test.GetLastError(0).IsEmpty());
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(ParameterAt(test, i).GetDWValue(), c.values[i]) << i;
            EXPECT_EQ(ParameterAt(test, i).IsDriveDependent(), c.values[i] == 7) << i;
        }
    }
}

TEST_F(PanelLinkStructure, ALostDriveEndsTheGroupWithWhatWasRead) {
    ASSERT_EQ(ReadGroupList(), CString());
    CParameterGroup& signals = GroupAt(root, L"1");
    bus.answersLeft = 4;   // info 1 and 2 of two parameters
    EXPECT_EQ(ReadChildren(signals), CCommunicationFacade::GetErrorMessage(CServiceStatus::kNoAnswer, false));
    EXPECT_EQ(signals.Children().size(), 2u);

    bus.answersLeft = 1;   // the group list is prepared, its first segment gets no answer
    CParameterGroup fresh(drive.get());
    bool create = true;
    EXPECT_EQ(CParameterStructureReader().ReadGroupList(&fresh, drive.get(), create),
              CCommunicationFacade::GetErrorMessage(CServiceStatus::kNoAnswer, false));
    EXPECT_TRUE(fresh.Children().empty());
}

TEST_F(PanelLinkStructure, TextsThatWouldBreakAFileLineAreMarked) {
    CPanelLinkDriveModel::Parameter odd = Plain(60, 1, L"NAME;A\tB\r\nC");
    odd.dataType = 9;
    odd.format = 255;
    odd.maximum = 1;
    odd.value = 1;
    odd.unit = L"m;s";
    odd.valueTexts = {{0, L"OFF"}, {1, L"ON;\fNOW"}};
    model->AddGroup({60, L"ODD;GROUP", 1, 1}, 1);
    model->AddParameter(odd);
    ASSERT_EQ(ReadGroupList(), CString());
    CParameterGroup& group = GroupAt(root, L"60");
    EXPECT_EQ(group.GetName(), CString(L"ODD#R#GROUP"));
    ASSERT_EQ(ReadChildren(group), CString());
    CParameter& parameter = ParameterAt(group, 0);
    EXPECT_EQ(parameter.GetName(), CString(L"NAME#R#A#R#B#R##R#C"));
    EXPECT_EQ(parameter.GetUnit(), CString(L"m#R#s"));
    EXPECT_EQ(parameter.GetStringValue(), CString(L"ON#R##R#NOW"));
}
