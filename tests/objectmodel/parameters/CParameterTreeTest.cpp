// The tree: base operations, groups, search by text and by register, lazy
// reading, modified marks, and references between parameters.
#include <algorithm>

#include "CControlParameter.h"
#include "ParameterTestSupport.h"

using testsupport::ParameterTest;

namespace {

// Adds nothing to ParameterTest; it only gives the tests below a suite name of their own.
class ParameterTreeTest : public ParameterTest {};

// A group's full index joins its parent's full index and its own with a dot, so the root's empty
// one gives ".12". A parameter puts its group's plain index in front instead, which gives "12.01"
// without the leading dot.
TEST_F(ParameterTreeTest, IndexesTargetsAndErrorTexts) {
    CParameterGroup* group = AddGroup(m_root, L"12");
    CParameter* parameter = AddParameter(*group, Fields{});
    EXPECT_EQ(m_root.GetFQParameterIndex(), CString());
    EXPECT_EQ(group->GetFQParameterIndex(), CString(L".12"));
    EXPECT_EQ(parameter->GetFQParameterIndex(), CString(L"12.01"));

    // The root's drive, even when a group in between has one of its own.
    testsupport::FakeTarget other;
    group->SetTarget(&other);
    EXPECT_EQ(parameter->GetTarget(), &m_target);
    EXPECT_EQ(group->GetTarget(), &other);

    // Type 3 takes no value but zero, so the write of 1 below is refused and leaves its text
    // behind.
    parameter->SetType(3);
    parameter->SetValue(WORD{1}, true);  // leaves string 71 as the last error text
    // Without an argument the text is returned and kept, so the second call finds it again, and by
    // then the error store holds it twice.
    EXPECT_EQ(parameter->GetLastError(), Text(71));
    EXPECT_EQ(parameter->GetLastError(), Text(71));
    EXPECT_EQ(Errors(), (CStringArray{Text(71), Text(71)}));
    ClearStore();
    // With 0 the text is handed out once and cleared, so the next call gets an empty string.
    // Neither form with an argument puts anything into the error store.
    EXPECT_EQ(parameter->GetLastError(0), Text(71));
    EXPECT_EQ(parameter->GetLastError(0), CString());
    EXPECT_EQ(parameter->GetLastError(1), CString());
    EXPECT_TRUE(Errors().empty());

    EXPECT_EQ(m_root.GetOsVersion(), CString(L"0"));
    // The OS version set on the group is read back at the root, so the tree shares it and does not
    // keep it per group.
    group->SetOsVersion(L"2.31");
    group->SetHwVersion(L"B");
    EXPECT_EQ(m_root.GetOsVersion(), CString(L"2.31"));
    EXPECT_EQ(group->GetHwVersion(), CString(L"B"));
    // The updated mark differs: a new group starts without it while the root already has it.
    EXPECT_FALSE(group->IsUpdated());
    EXPECT_TRUE(m_root.IsUpdated());
}

// Base class bodies that a derived class leaves alone return a neutral value and send a message,
// which the fixture collects in m_messages.
TEST_F(ParameterTreeTest, DefaultBodiesWarn) {
    CParameterGroup* group = AddGroup(m_root, L"1");
    CParameter* parameter = AddParameter(*group, Fields{});
    EXPECT_EQ(parameter->DoDownloadIDRunResults(), 0);

    // Overrides nothing but UpdateSlaveAddress, so the calls below end in the CParameterSet
    // bodies.
    struct Bare : CParameterSet {
        Bare() : CParameterSet(nullptr, L"", L"", nullptr) {}
        bool UpdateSlaveAddress(WORD) override { return true; }
    } bare;
    EXPECT_FALSE(bare.IsLargeDrive());
    EXPECT_EQ(bare.IsModified(), 0);
    bare.SetModified(1);
    EXPECT_EQ(bare.DoUpload(), 0);
    EXPECT_EQ(bare.DoDownload(false), 0);
    EXPECT_EQ(bare.GetChildren(), nullptr);
    EXPECT_EQ(bare.IsAllInitialized(), 1);
    // The messages are compared in call order, the first one coming from the parameter above.
    // GetChildren and IsAllInitialized leave none, so a call added or moved above has to be
    // matched in this list.
    EXPECT_EQ(m_messages, (std::vector<CString>{
                              L"Missing virtual method implementation CParameterSet::DoDownloadIDRunResults()",
                              L"Warning : You called virtual function CParameterSet::IsLargeDrive()",
                              L"Warning : You called virtual function CParameterSet::IsModified()",
                              L"Warning : You called virtual function CParameterSet::SetModified()",
                              L"Warning : You called virtual function CParameterSet::DoUpload()",
                              L"Warning : You called virtual function CParameterSet::DoDownload()",
                          }));
}

// root: 1 "Motor" {01 Speed, 02 Current}, 2 "Drive" {01 Speed limit}, 3 "Brake" {01 Delay}
class TextSearchTest : public ParameterTest {
protected:
    // The order in which nodes are added here is the order the searches walk, so the expected
    // results below depend on it.
    void SetUp() override {
        ParameterTest::SetUp();
        m_motor = AddGroup(m_root, L"1", L"Motor");
        m_speed = Add(*m_motor, L"01", L"Speed", 101);
        m_current = Add(*m_motor, L"02", L"Current", 102);
        m_drive = AddGroup(m_root, L"2", L"Drive");
        m_limit = Add(*m_drive, L"01", L"Speed limit", 201);
        m_brake = AddGroup(m_root, L"3", L"Brake");
        m_delay = Add(*m_brake, L"01", L"Delay", 301);
    }
    CParameter* Add(CParameterGroup& group, const wchar_t* index, const wchar_t* name, WORD reg) {
        Fields fields;
        fields.index = index;
        fields.name = name;
        fields.reg = reg;
        return AddParameter(group, fields);
    }
    CParameterGroup *m_motor = nullptr, *m_drive = nullptr, *m_brake = nullptr;
    CParameter *m_speed = nullptr, *m_current = nullptr, *m_limit = nullptr, *m_delay = nullptr;
};

TEST_F(TextSearchTest, ForwardAndBackwardOrder) {
    // One row is one FindChild call. The search runs in the group "in" and goes on from "start"; a
    // null start means the first node going forward or the last one going backward.
    struct Case {
        CParameterGroup* in;
        const wchar_t* text;
        CParameterSet* start;
        int forward, matchCase, includeStart;
        CParameterSet* expected;
    } cases[] = {
        {&m_root, L"speed", nullptr, 1, 0, 0, m_speed},
        {m_motor, L"speed", m_speed, 1, 0, 0, m_limit},     // climbs to the next group
        {m_brake, L"speed", m_delay, 1, 0, 0, m_speed},     // last group: the root's whole list again
        {m_brake, L"current", m_delay, 0, 0, 0, m_current}, // backward through the earlier groups
        {m_brake, L"brake", m_delay, 0, 0, 0, m_brake},     // backward tests the group itself first
        {m_drive, L"", m_limit, 0, 0, 0, m_drive},
        {&m_root, L"", nullptr, 1, 0, 0, m_motor},          // empty text: the first node visited
        {&m_root, L"", nullptr, 0, 0, 0, m_delay},          // backward: a group's children before it
        {&m_root, L"SPEED", nullptr, 1, 1, 0, nullptr},
        {&m_root, L"Speed l", nullptr, 1, 1, 0, m_limit},
        {&m_root, L"02", nullptr, 1, 0, 0, m_current},      // index texts match too
        {m_motor, L"speed", m_speed, 1, 0, 1, m_speed},     // include start
        {m_motor, L"speed", m_limit, 1, 0, 0, nullptr},     // start that is not a child
        {&m_root, L"nothing", nullptr, 1, 0, 0, nullptr},
    };
    // Example for "current" going backward from Delay: Brake itself is tested, then Speed limit
    // and Drive, then Motor's children from the end, where Current matches first. Names match on a
    // part of the text: "Speed l" with case passes over "Speed" and stops at "Speed limit".
    for (const Case& c : cases) {
        EXPECT_EQ(c.in->FindChild(c.text, c.start, c.forward, c.matchCase, c.includeStart), c.expected)
            << CString(c.text).ToUtf8() << " forward " << c.forward;
    }
    // Here case counts, unlike in FindChild with matchCase 0.
    EXPECT_EQ(m_root.FindGroupFromChildren(L"Drive"), m_drive);
    EXPECT_EQ(m_root.FindGroupFromChildren(L"drive"), nullptr);
}

TEST_F(TextSearchTest, RegistersOnARegisterDrive) {
    Fields duplicate;
    // Register 201 now exists twice, in Drive and in Brake. A search from the root returns the one
    // in Drive, which comes first in the tree.
    duplicate.reg = 201;
    duplicate.index = L"09";
    CParameter* later = AddParameter(*m_brake, duplicate);
    // The text is read as a number up to the first character that is no digit, so "301xyz" finds
    // 301, while "abc" finds nothing.
    const std::pair<const wchar_t*, CParameterSet*> cases[] = {
        {L"101", m_speed}, {L"201", m_limit}, {L"301", m_delay}, {L"9999", nullptr}, {L"abc", nullptr},
        {L"301xyz", m_delay},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CParameterGroup::FindChildByRegister(&m_root, text), expected) << CString(text).ToUtf8();
    EXPECT_EQ(CParameterGroup::FindChildByRegister(nullptr, L"101"), nullptr);
    // A search started at Brake looks below Brake only, so it finds the second 201 although Drive
    // comes earlier in the tree.
    EXPECT_EQ(m_brake->FindChild(WORD{201}), later);

    // Registers that change, nodes that come and go: the lookups follow.
    m_limit->GetControlParameter()->SetRegister(222);
    // With Speed limit moved to 222, the second 201 becomes the match. A result remembered from
    // the searches above would be out of date here.
    EXPECT_EQ(m_root.FindChild(WORD{201}), later);
    EXPECT_EQ(m_root.FindChild(WORD{222}), m_limit);
    AddGroup(*m_drive, L"7");
    Fields added;
    added.reg = 555;
    CParameter* fresh = AddParameter(*m_motor, added);
    EXPECT_EQ(m_root.FindChild(WORD{555}), fresh);
    // This group names the root as its parent but is never passed to AddChild. Both searches
    // return null, so neither climbs to the parent when there are no children, not even for the
    // empty text that matches any node.
    CParameterGroup empty(&m_root, L"Empty", L"9", 0, 0, false);
    EXPECT_EQ(empty.FindChild(WORD{101}), nullptr);
    EXPECT_EQ(empty.FindChild(L"", nullptr, 1, 0, 0), nullptr);
    EXPECT_TRUE(empty.UpdateSlaveAddress(3));
    EXPECT_FALSE(empty.IsModified());
}

TEST_F(ParameterTreeTest, RegistersOnSAPAndPanelLinkDrives) {
    // On this kind of drive the register is group number x 100 + parameter number: 1203 is
    // parameter 03 of group 12.
    m_target.sap = true;
    CParameterGroup* g12 = AddGroup(m_root, L"12");
    CParameterGroup* g13 = AddGroup(m_root, L"13");
    // Marked as read so that the searches do not try to fetch the children from the drive first.
    g12->SetIsChildrenInitialized(true);
    g13->SetIsChildrenInitialized(true);
    Fields fields;
    fields.reg = 1201;
    CParameter* p1201 = AddParameter(*g12, fields);
    fields.reg = 1203;
    fields.index = L"03";
    CParameter* p1203 = AddParameter(*g12, fields);
    fields.reg = 1301;
    // The index is still "03" from the parameter before, yet 1301 is found below, so the register
    // decides and not the index text.
    CParameter* p1301 = AddParameter(*g13, fields);
    EXPECT_EQ(CParameterGroup::FindChildByRegister(&m_root, L"1201"), p1201);
    EXPECT_EQ(CParameterGroup::FindChildByRegister(&m_root, L"1203"), p1203);
    EXPECT_EQ(CParameterGroup::FindChildByRegister(&m_root, L"1301"), p1301);
    EXPECT_EQ(CParameterGroup::FindChildByRegister(g13, L"1301"), p1301);  // the group itself
    // Two kinds of miss: 1401 has no group 14, and 1202 has its group but no such parameter.
    // Neither one reports an error.
    EXPECT_EQ(CParameterGroup::FindChildByRegister(&m_root, L"1401"), nullptr);
    EXPECT_EQ(CParameterGroup::FindChildByRegister(&m_root, L"1202"), nullptr);
    EXPECT_TRUE(Errors().empty());

    // Panel-link: group x 256 + index, the register given by the index texts.
    testsupport::FakeTarget panelLink;
    CParameterGroup root(&panelLink);
    root.SetIsLargeDrive(true);
    CParameterGroup* g3 = AddGroup(root, L"3", L"Large", true);
    // Starts without a register; SetLargeDriveParameterFromIndex works it out from group "3" and
    // index "17" as 3 x 256 + 17 = 785.
    fields.reg = 0;
    fields.index = L"17";
    CParameter* p317 = AddParameter(*g3, fields);
    EXPECT_TRUE(p317->SetLargeDriveParameterFromIndex());
    EXPECT_EQ(p317->GetRegister(), 3 * 256 + 17);
    EXPECT_EQ(CParameterGroup::FindChildByRegister(&root, L"785"), p317);
    // 1041 is 4 x 256 + 17, the same index in a group 4 that does not exist.
    EXPECT_EQ(CParameterGroup::FindChildByRegister(&root, L"1041"), nullptr);
}

// A group that reads its children from a scripted drive: each read adds two
// parameters, and the first read then fails.
class FlakyGroup : public CParameterGroup {
public:
    using CParameterGroup::CParameterGroup;
    // Counts the reads, so the tests can tell a retry from an answer out of the children already
    // there.
    int reads = 0;

protected:
    // An empty return text means success. The children are added before the result is known, so
    // after the failed first read the caller has to drop them again. For group 12 the registers
    // are 1201 and 1202.
    CString ReadChildrenFromDrive(WORD groupNumber, WORD, WORD) override {
        ++reads;
        for (WORD i = 1; i <= 2; ++i)
            AddChild(std::make_unique<CParameter>(this, CString::FormatC(L"%02d", i), L"Read", groupNumber * 100 + i, 1,
                                                  0.0, 100.0, 1, L"", 8, nullptr, 0));
        return reads == 1 ? CString(L"Drive did not answer") : CString();
    }
};

TEST_F(ParameterTreeTest, FailedLazyReadIsRetriedWithoutDuplicates) {
    // Set before the group is made, because on a register drive a group counts as read from the
    // start.
    m_target.sap = true;
    auto owned = std::make_unique<FlakyGroup>(&m_root, L"Flaky", L"12", 0, 0, false);
    // Taken before the move below, which leaves "owned" empty; from then on the tree owns the
    // group.
    FlakyGroup* group = owned.get();
    m_root.AddChild(std::move(owned));
    EXPECT_FALSE(group->IsChildrenInitialized());

    // GetChildren starts the first read. It adds two parameters and fails, and the empty list
    // shows that they were thrown away.
    EXPECT_EQ(group->GetChildren()->size(), 0u);
    EXPECT_EQ(Errors(), CStringArray{L"Drive did not answer"});
    // The lookup needs group 12, finds it unread and reads it a second time, now with success.
    EXPECT_EQ(CParameterGroup::FindChildByRegister(&m_root, L"1202")->GetName(), CString(L"Read"));
    // Two and not four: nothing is left over from the failed read. Once the group is marked as
    // read, further calls to GetChildren do not go to the drive.
    EXPECT_EQ(group->GetChildren()->size(), 2u);
    EXPECT_EQ(group->reads, 2);
    EXPECT_TRUE(group->IsChildrenInitialized());
    group->GetChildren();
    EXPECT_EQ(group->reads, 2);
    EXPECT_TRUE(m_root.IsAllInitialized());
}

TEST_F(ParameterTreeTest, LazyReadingWithoutAStructureReaderFailsWithAText) {
    m_target.sap = true;
    CParameterGroup* group = AddGroup(m_root, L"12");
    // A plain CParameterGroup cannot read its structure from this drive, so the attempt returns
    // false, leaves one text in the store and the group stays unread.
    EXPECT_FALSE(group->InitializeChildren());
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_FALSE(m_root.IsAllInitialized());
    EXPECT_FALSE(m_root.InitializeChildren());  // the root never reads; it is marked read
    EXPECT_TRUE(m_root.IsChildrenInitialized());

    // Register drives need no reading.
    testsupport::FakeTarget registerDrive;
    CParameterGroup root(&registerDrive);
    EXPECT_TRUE(AddGroup(root, L"1")->IsChildrenInitialized());
}

TEST_F(ParameterTreeTest, ModifiedMarksAndSlaveAddresses) {
    CParameterGroup* first = AddGroup(m_root, L"1");
    CParameterGroup* second = AddGroup(m_root, L"2");
    CParameter* plain = AddParameter(*first, Fields{});
    Fields signalFields;
    // Type 2 is a signal, type 3 a parameter that takes only zero.
    signalFields.type = 2;
    CParameter* signal = AddParameter(*first, signalFields);
    Fields zeroFields;
    zeroFields.type = 3;
    CParameter* zeroOnly = AddParameter(*second, zeroFields);

    // The marks are set on the parameters themselves; the groups work theirs out from their
    // children when asked.
    signal->SetModified(1);
    zeroOnly->SetModified(1);
    EXPECT_FALSE(m_root.IsModified());  // signals and zero-only parameters do not count
    plain->SetModified(1);
    EXPECT_TRUE(first->IsModified());
    EXPECT_FALSE(second->IsModified());
    EXPECT_TRUE(m_root.IsModified());

    m_root.SetModified(0);
    EXPECT_EQ(plain->IsModified(), 0);
    EXPECT_EQ(signal->IsModified(), 1);  // never touched by a group

    // Any text already in the store, even a warning from elsewhere, ends the group's walk before
    // it reaches a parameter.
    CErrorStorage::AddWarning(L"earlier warning");
    m_root.SetModified(1);
    EXPECT_EQ(plain->IsModified(), 0);  // the walk stops at once
    ClearStore();

    // The address goes down through both groups to each parameter. 0xFFFF is refused below, and
    // the address set before stays.
    EXPECT_TRUE(m_root.UpdateSlaveAddress(7));
    EXPECT_EQ(plain->GetControlParameter()->GetSlaveAddress(), 7);
    EXPECT_EQ(zeroOnly->GetControlParameter()->GetSlaveAddress(), 7);
    EXPECT_FALSE(m_root.UpdateSlaveAddress(0xFFFF));
    EXPECT_EQ(plain->GetControlParameter()->GetSlaveAddress(), 7);
}

// root: group 1 {101 base: min 10, max 90, res 10, unit Hz; 102 pointer = 101;
// 103 exponent = 2; 104 list {V, A} = 1; 105 pointer = 205; 106 data type 2}
class ReferenceTest : public ParameterTest {
protected:
    void SetUp() override {
        ParameterTest::SetUp();
        m_base = AddGroup(m_root, L"1");
        Fields fields;
        fields.reg = 101;
        fields.minimum = 10;
        fields.maximum = 90;
        fields.resolution = 10;
        fields.unit = L"Hz";
        m_p101 = AddParameter(*m_base, fields);
        // 102 holds the register number 101, so "#cp102#" leads to parameter 101, while "#p102#"
        // would name 102 itself.
        Set(AddParameter(*m_base, Reg(102)), 101);
        Set(AddParameter(*m_base, Reg(103)), 2);
        Fields list = Reg(104);
        list.list = {L"V", L"A"};
        list.listType = 1;
        // Value 1 picks the second entry of the list, "A".
        Set(AddParameter(*m_base, list), 1);
        // Points at register 205, which a test below gives to the very parameter that uses this
        // pointer.
        Set(AddParameter(*m_base, Reg(105)), 205);
        Fields signedFields = Reg(106);
        signedFields.dataType = 2;
        AddParameter(*m_base, signedFields);
        m_users = AddGroup(m_root, L"2");
    }
    static Fields Reg(WORD reg) {
        Fields fields;
        fields.reg = reg;
        return fields;
    }
    static void Set(CParameter* parameter, DWORD value) { parameter->SetDWValue(value, false); }
    // Makes a parameter in group 2 whose properties come from reference texts; an empty text means
    // no reference for that property. The unit serves both as the plain field and as the
    // reference.
    CParameter* User(WORD reg, CString minimum, CString maximum, CString resolution, CString parameter, CString dataType,
                     const wchar_t* unit = L"") {
        Fields fields = Reg(reg);
        // Its own limits 5 and 6 differ from the 10 and 90 of parameter 101 and from the fallback
        // 0, so a result shows where it came from.
        fields.minimum = 5;
        fields.maximum = 6;
        fields.unit = unit;
        CParameter* user = AddParameter(*m_users, fields);
        CString unitReference = unit;
        user->SetReferences(minimum, maximum, resolution, parameter, dataType, unitReference);
        return user;
    }
    CParameterGroup* m_base = nullptr;
    CParameterGroup* m_users = nullptr;
    CParameter* m_p101 = nullptr;
};

TEST_F(ReferenceTest, LimitsResolutionUnitAndDataTypeFollowReferences) {
    // The minimum and the resolution come straight from 101. The maximum takes one more step: 102
    // holds 101, so the maximum of 101 is used, 90.
    CParameter* a = User(201, L"#p101#", L"#cp102#", L"#p101#", L"", L"");
    EXPECT_EQ(a->GetMinValue(), 10.0);
    EXPECT_EQ(a->GetMaxValue(), 90.0);
    EXPECT_EQ(a->GetResolution(), 10);
    EXPECT_TRUE(a->IsDynamicParameter());

    CParameter* unresolved = User(202, L"#p999#", L"#cp999#", L"#p999#", L"", L"#p999#", L"#p999#");
    // A reference that finds no parameter gives fixed fallbacks, 0 for the limits, 1 for the
    // resolution, no unit and data type 8, and not the parameter's own 5 and 6.
    EXPECT_EQ(unresolved->GetMinValue(), 0.0);
    EXPECT_EQ(unresolved->GetMaxValue(), 0.0);
    EXPECT_EQ(unresolved->GetResolution(), 1);
    EXPECT_EQ(unresolved->GetUnit(), CString());
    EXPECT_EQ(unresolved->GetDataType(), 8);

    // A "#p" unit: the referenced value is the power of ten, the unit its display text.
    CParameter* c = User(203, L"", L"", L"#p103#", L"", L"", L"#p104#");
    // 103 holds 2, so the resolution is 10 to the power of 2 = 100. 104 holds 1, which its list
    // shows as "A".
    EXPECT_EQ(c->GetResolution(), 100);
    EXPECT_EQ(c->GetUnit(), CString(L"A"));
    CParameter* d = User(204, L"", L"", L"", L"", L"", L"#cp102#");
    EXPECT_EQ(d->GetUnit(), CString(L"Hz"));
    // A pointer to the value's own register resolves to nothing.
    CParameter* e = User(205, L"#cp105#", L"", L"", L"", L"");
    EXPECT_EQ(e->GetMinValue(), 0.0);
    CParameter* f = User(206, L"", L"", L"", L"", L"#p106#");
    // Data type 2, taken from 106, is signed, so 0xFFFF is shown as -1.
    f->SetValue(WORD{0xFFFF}, false);
    EXPECT_EQ(f->GetDataType(), 2);
    EXPECT_EQ(f->GetStringValue(), CString(L"-1"));
    // References are read anew each time.
    m_p101->SetMinValue(20);
    EXPECT_EQ(a->GetMinValue(), 20.0);
}

TEST_F(ReferenceTest, ParameterReferenceTakesLimitsAndValueList) {
    // One parameter reference supplies the value list and its type, so value 0 is shown as the
    // first entry, "V".
    CParameter* g = User(207, L"", L"", L"", L"#p104#", L"");
    g->SetValue(WORD{0}, false);
    EXPECT_EQ(g->GetStringValue(), CString(L"V"));
    EXPECT_EQ(g->GetValueListType(), 1);
    CParameter* h = User(208, L"", L"", L"", L"#p101#", L"");
    // The resolution 10 of parameter 101 applies as well: 155 / 10 = 15.5.
    h->SetValue(WORD{155}, false);
    EXPECT_EQ(h->GetStringValue(), CString(L"15.5"));
    EXPECT_EQ(h->GetMinValue(), 10.0);
    CParameter* lost = User(209, L"", L"", L"", L"#p999#", L"");
    // Its own type 2 would show 0xFFFF as -1.
    lost->SetDataType(2);
    lost->SetValue(WORD{0xFFFF}, false);
    EXPECT_EQ(lost->GetStringValue(), CString(L"65535"));  // unsigned when the reference is lost
}

TEST_F(ReferenceTest, ReferenceCyclesFailWithAnErrorText) {
    // 301 and 302 refer to each other, the units by way of the pointers 110 and 111. Those two are
    // added after their users, which works because a reference is looked up when a value is read.
    CParameter* x = User(301, L"#p302#", L"#p302#", L"#p302#", L"", L"#p302#", L"#cp110#");
    CParameter* y = User(302, L"#p301#", L"#p301#", L"#p301#", L"", L"#p301#", L"#cp111#");
    Set(AddParameter(*m_base, Reg(110)), 302);
    Set(AddParameter(*m_base, Reg(111)), 301);
    // A cycle ends in the same fallbacks as a reference to a missing parameter.
    EXPECT_EQ(x->GetMinValue(), 0.0);
    EXPECT_EQ(x->GetMaxValue(), 0.0);
    EXPECT_EQ(x->GetResolution(), 1);
    EXPECT_EQ(x->GetUnit(), CString());
    EXPECT_EQ(y->GetDataType(), 8);
    EXPECT_EQ(x->GetStringValue(), CString(L"0"));
    const CStringArray errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].Find(L"leads back to itself"), -1);
    // Reading again adds no copy of the same text.
    x->GetMinValue();
    EXPECT_EQ(Errors().size(), errors.size());
}

TEST_F(ReferenceTest, OnlineAReferenceReadsItsGroupOnce) {
    CParameter* a = User(201, L"#p101#", L"", L"", L"", L"");
    a->GetMinValue();
    EXPECT_TRUE(m_base->GetLastError(0).IsEmpty());  // offline: no upload

    // Static, so it switches all parameter sets to online and not just this tree.
    CParameterSet::SetOnline(true);
    a->GetMinValue();
    // The bus of this test answers nothing: the upload failed and the group stays unread.
    EXPECT_FALSE(m_base->GetLastError(0).IsEmpty());
    // The check above also cleared the group's error text, so the last check sees only what the
    // next read leaves.
    EXPECT_FALSE(m_base->IsUpdated());
    // Marks the group as read, as a successful upload would; the next reference then uses the
    // values at hand and starts no upload.
    m_base->SetUpdated(true);
    a->GetMinValue();
    EXPECT_TRUE(m_base->GetLastError(0).IsEmpty());
}

} // namespace
