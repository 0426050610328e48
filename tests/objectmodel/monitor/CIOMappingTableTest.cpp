// The I/O mapping table built from a definition file over a small parameter tree,
// its answers, and the builder's monitor step.
#include "CIOMappingTable.h"

#include <memory>
#include <string>
#include <vector>

#include "CDriveBuildContext.h"
#include "CIniFile.h"
#include "CMonitorBuild.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "MonitorTestSupport.h"

using namespace monitortest;

namespace {

// A drive that hands out its tree and records what the builder asks of it.
class FakeDrive : public CTarget {
public:
    CString GetDriveParameterPath() override { return CString(); }
    // The drive keeps ownership and hands out a bare pointer. Without a tree, set becomes null and
    // the answer is false, which is how a test takes the parameter tree away.
    bool GetParameterSet(CParameterSet*& set) override {
        set = root.get();
        return root != nullptr;
    }
    bool IsLargeDrive() override { return large; }
    // Each call is kept in order with its argument and reported as a success, so a test can
    // compare the whole list of calls at once.
    bool RemoveDriveMonitor(int monitor) override {
        removed.push_back(monitor);
        return true;
    }

    // Owns the tree that the groups and the fixture's parameter pointers refer to. Replacing or
    // resetting it destroys the old tree and leaves pointers into it dangling.
    std::unique_ptr<CParameterGroup> root;
    bool large = false;
    std::vector<int> removed;
};

// Keeps the order of the children, so comparing the result checks order and count as well as the
// names.
std::vector<CString> Names(const CParameterGroup& group) {
    std::vector<CString> names;
    for (const auto& child : group.Children()) names.push_back(child->GetName());
    return names;
}

// Gives null past the end, and also when the child there is no group, so a parameter in a group's
// place is not mistaken for one.
CParameterGroup* Child(const CParameterGroup& group, std::size_t at) {
    return at < group.Children().size() ? dynamic_cast<CParameterGroup*>(group.Children()[at].get()) : nullptr;
}

CParameter* Copy(const CParameterGroup& ioGroup, std::size_t at) {
    return at < ioGroup.Children().size() ? dynamic_cast<CParameter*>(ioGroup.Children()[at].get()) : nullptr;
}

class IOMappingTableTest : public MonitorTest {
protected:
    // Builds three groups holding the registers 1101 to 1103, 1205 and 1401, the ones most
    // definition lines here name. Numbers such as 9999, 9998 and 4242 are in no group and stand
    // for a missing parameter.
    void SetUp() override {
        MonitorTest::SetUp();
        m_drive.root = std::make_unique<CParameterGroup>(&m_drive);
        CParameterGroup* inputs = AddGroup(L"11");
        const CStringArray onOff = {L"Off", L"On"};
        m_p1101 = AddParameter(*inputs, 1101, L"Start function", &onOff);
        AddParameter(*inputs, 1102, L"Stop function");
        AddParameter(*inputs, 1103, L"Reference select");
        CParameterGroup* refs = AddGroup(L"12");
        m_p1205 = AddParameter(*refs, 1205, L"Constant speed 5");
        AddParameter(*AddGroup(L"14"), 1401, L"Relay output 1");
        // The context holds bare pointers to fixture members. The definition file is still unread
        // at this point; Build gives it a path and reads it before the builder runs.
        m_context.target = &m_drive;
        m_context.definitionFile = &m_definition;
    }

    CParameterGroup* AddGroup(const wchar_t* index) {
        auto group = std::make_unique<CParameterGroup>(m_drive.root.get(), L"Group", index, 0, 0, false);
        // The raw pointer is taken before the move, since the tree owns the group afterwards. It
        // stays valid as long as the tree does.
        CParameterGroup* raw = group.get();
        m_drive.root->AddChild(std::move(group));
        return raw;
    }
    static CParameter* AddParameter(CParameterGroup& group, WORD reg, const wchar_t* name,
                                    const CStringArray* values = nullptr) {
        // The register number doubles as the index, written as decimal text. The value list type
        // is 1 only when a list is given. The other values are fixed and differ from each other,
        // so a test can tell whether a copy carried each one over.
        auto parameter = std::make_unique<CParameter>(&group, CString::FormatC(L"%d", reg), name, reg, 0, -10.0, 500.0,
                                                      10, L"Hz", 2, values, values ? 1 : 0);
        CParameter* raw = parameter.get();
        group.AddChild(std::move(parameter));
        return raw;
    }

    // Builds the table from an IOMappingTable section of these lines.
    bool Build(const std::string& lines, const CString& language = CString()) {
        const CString path = m_folder.File("Drive.ini");
        // The file is written anew on each call, so a second Build in one test starts from its own
        // lines alone. The section before the table's makes the reader find the right one by name.
        WriteBytes(path, "[Wizard]\r\nDefault=x\r\n[IOMappingTable]\r\n" + lines);
        m_definition.SetPath(path);
        // An EXPECT, because the fatal ASSERT forms return without a value and cannot be used in a
        // function that returns bool.
        EXPECT_TRUE(m_definition.ReadFile());
        return CMonitorBuild::BuildIOMappingTable(m_context, m_table, language);
    }
    // Dereferences the table, so it may be called only after a Build that succeeded.
    CParameterGroup& Root() { return *m_table->GetIORoot(); }

    FakeDrive m_drive;
    CIniFile m_definition;
    CDriveBuildContext m_context;
    // Members are destroyed in reverse order of declaration, so the table goes before the context,
    // the definition file and the drive with its tree.
    std::unique_ptr<CIOMappingTable> m_table;
    CParameter* m_p1101 = nullptr;
    CParameter* m_p1205 = nullptr;
};
} // namespace

TEST_F(IOMappingTableTest, KindsInTheirOrderWithTheirIOUpToTheFirstMissingNumber) {
    // The lines are out of order on purpose: RO2 comes first in the file, yet the relay kind comes
    // last in the table. AI4 is complete but never reached, because AI3 is missing and ends the
    // count after AI2. DO without a number gives an I/O named without one.
    ASSERT_TRUE(Build("RO2=1401\r\nRO2Type=0\r\nAI1=1101\r\nAI1Type=0\r\nAI2=1102\r\nAI2Type=2\r\nAI4=1103\r\n"
                      "AI4Type=0\r\nDO=1401\r\nDOType=0\r\nRO1=\r\nRO1Type=0\r\nDI1=1101\r\n"));
    ASSERT_NE(m_table, nullptr);
    EXPECT_EQ(Root().GetName(), CString(L"IOMappingTable"));
    EXPECT_TRUE(Root().GetIndex().IsEmpty());
    // No AO keys at all; DI1 without its Type key is no I/O; RO1 is empty and RO2 still read.
    EXPECT_EQ(Names(Root()), (std::vector<CString>{L"Analog Input", L"Digital Output", L"Relay Output"}));
    EXPECT_EQ(Names(*Child(Root(), 0)), (std::vector<CString>{L"Analog Input1", L"Analog Input2"}));
    EXPECT_EQ(Names(*Child(Root(), 1)), (std::vector<CString>{L"Digital Output"}));
    EXPECT_EQ(Names(*Child(Root(), 2)), (std::vector<CString>{L"Relay Output2"}));
    // Keys that are left out, empty or without a type are passed over silently; they are no
    // errors.
    EXPECT_TRUE(Messages().empty());

    const CParameterGroup& input1 = *Child(*Child(Root(), 0), 0);
    EXPECT_EQ(input1.GetIOType(), CIOMappingTable::kSingleParameter);
    EXPECT_TRUE(input1.GetIndex().IsEmpty());
    EXPECT_FALSE(const_cast<CParameterGroup&>(input1).IsLargeDrive());
    EXPECT_EQ(Child(*Child(Root(), 0), 1)->GetIOType(), CIOMappingTable::kSelectorParameter);

    CParameter* copy = Copy(input1, 0);
    ASSERT_NE(copy, nullptr);
    // The I/O group holds its own object, not the tree's, with that group as its parent. Setting a
    // value on the copy therefore addresses a different object from the drive's parameter.
    EXPECT_NE(copy, m_p1101);
    EXPECT_EQ(copy->GetParent(), &input1);
    EXPECT_EQ(copy->GetIndex(), m_p1101->GetIndex());
    EXPECT_EQ(copy->GetName(), m_p1101->GetName());
    EXPECT_EQ(copy->GetRegister(), 1101);
    EXPECT_EQ(copy->GetMinValue(), -10.0);
    EXPECT_EQ(copy->GetMaxValue(), 500.0);
    EXPECT_EQ(copy->GetResolution(), 10);
    EXPECT_EQ(copy->GetUnit(), CString(L"Hz"));
    EXPECT_EQ(copy->GetDataType(), 2);
    EXPECT_EQ(copy->GetValueListType(), 1);
    ASSERT_NE(copy->GetValueList(), nullptr);
    EXPECT_EQ(*copy->GetValueList(), (CStringArray{L"Off", L"On"}));
    // Type 0 has no codes, so there is no list at all, in contrast to the coded entries of type 1.
    EXPECT_EQ(copy->GetIOList(), nullptr);
}

TEST_F(IOMappingTableTest, CodedEntriesAreClosedBySemicolonsAndCarryTheirCodes) {
    // Each entry is a register followed by its codes: "1101,1,3;1102,2;" gives register 1101 with
    // codes 1 and 3, then register 1102 with code 2.
    ASSERT_TRUE(Build("DI1=1101,1,3;1102,2;\r\nDI1Type=1\r\nDI2=1101,1,3\r\nDI2Type=1\r\nDI3=1101,-12,7;\r\n"
                      "DI3Type=1\r\n"));
    const CParameterGroup& inputs = *Child(Root(), 0);
    ASSERT_EQ(Names(inputs), (std::vector<CString>{L"Digital Input1", L"Digital Input2", L"Digital Input3"}));
    const CParameterGroup& first = *Child(inputs, 0);
    EXPECT_EQ(first.GetIOType(), CIOMappingTable::kCodedParameters);
    ASSERT_EQ(first.Children().size(), 2u);
    EXPECT_EQ(*Copy(first, 0)->GetIOList(), (CWordArray{1, 3}));
    EXPECT_EQ(*Copy(first, 1)->GetIOList(), (CWordArray{2}));
    EXPECT_EQ(Copy(first, 1)->GetRegister(), 1102);
    EXPECT_TRUE(Child(inputs, 1)->Children().empty());  // no ";": no entry at all
    // Codes are kept as 16-bit words, so -12 wraps to 65536 - 12 = 65524, which is 0xFFF4.
    EXPECT_EQ(*Copy(*Child(inputs, 2), 0)->GetIOList(), (CWordArray{0xFFF4, 7}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(IOMappingTableTest, MissingParametersAndCodesAreReportedTogetherAndTheRestIsBuilt) {
    // AI1 names a known register but no code, AI2 an unknown register, and DI1 an unknown register
    // with a code. AI3 is good and shows that building goes on. The build still returns true, so
    // its result alone does not tell of a miss.
    ASSERT_TRUE(Build("AI1=1101;\r\nAI1Type=1\r\nAI2=9999\r\nAI2Type=0\r\nAI3=1103\r\nAI3Type=0\r\nDI1=9998,1;\r\n"
                      "DI1Type=1\r\n"));
    // The texts are joined without a separator in table order, analog before digital. Text 382 is
    // for missing codes and 381 for a missing parameter, where the whole entry "9998,1" is quoted
    // and not just the register.
    const CString expected =
        CLibraryFrame::ReplaceAll(CLibraryFrame::ReplaceAll(Text(382), L"REPLACE1", L"1101"), L"REPLACE2",
                                  L"Analog Input1") +
        CLibraryFrame::ReplaceAll(CLibraryFrame::ReplaceAll(Text(381), L"REPLACE1", L"9999"), L"REPLACE2",
                                  L"Analog Input2") +
        CLibraryFrame::ReplaceAll(CLibraryFrame::ReplaceAll(Text(381), L"REPLACE1", L"9998,1"), L"REPLACE2",
                                  L"Digital Input1");
    EXPECT_EQ(m_context.errorText, expected);
    EXPECT_EQ(Messages(), std::vector<CString>{expected});
    const CParameterGroup& analog = *Child(Root(), 0);
    ASSERT_EQ(analog.Children().size(), 3u);
    EXPECT_EQ(Copy(*Child(analog, 2), 0)->GetRegister(), 1103);
}

TEST_F(IOMappingTableTest, ActiveParametersFollowTheCopiesValues) {
    ASSERT_TRUE(Build("AI1=1101\r\nAI1Type=0\r\nAI2=1102\r\nAI2Type=2\r\nAI3=1101,1,3;1102,2,2;1103,4;\r\nAI3Type=1\r\n"
                      "AI4=1101\r\nAI4Type=5\r\n"));
    const CParameterGroup& analog = *Child(Root(), 0);
    CParameterGroup* single = Child(analog, 0);
    CParameterGroup* selector = Child(analog, 1);
    CParameterGroup* coded = Child(analog, 2);
    CParameterGroup* other = Child(analog, 3);
    // No active parameter is answered with one null entry, not with an empty vector.
    const std::vector<CParameterSet*> none{nullptr};

    EXPECT_EQ(m_table->GetActiveIOParameter(single), std::vector<CParameterSet*>{Copy(*single, 0)});

    Copy(*selector, 0)->SetValue(WORD{1205}, false);  // the selector names register 1205
    // The answer is the tree's own parameter, found by the register the selector's value names,
    // and not a copy.
    EXPECT_EQ(m_table->GetActiveIOParameter(selector), std::vector<CParameterSet*>{m_p1205});
    Copy(*selector, 0)->SetValue(WORD{4242}, false);
    EXPECT_EQ(m_table->GetActiveIOParameter(selector), none);

    EXPECT_EQ(m_table->GetActiveIOParameter(coded), none);  // no copy at one of its codes
    // Value 3 matches one of the codes 1 and 3, so copy 0 is listed once. Value 2 matches both
    // codes of "1102,2,2", so copy 1 is listed twice.
    Copy(*coded, 0)->SetValue(WORD{3}, false);
    Copy(*coded, 1)->SetValue(WORD{2}, false);  // a code listed twice lists its copy twice
    EXPECT_EQ(m_table->GetActiveIOParameter(coded),
              (std::vector<CParameterSet*>{Copy(*coded, 0), Copy(*coded, 1), Copy(*coded, 1)}));

    EXPECT_TRUE(other->Children().empty());
    EXPECT_EQ(m_table->GetActiveIOParameter(other), none);
    EXPECT_EQ(m_table->GetActiveIOParameter(nullptr), none);
    // Without a parameter root even the single parameter gets no answer, though its copy is still
    // in the table.
    m_table->SetParameterRoot(nullptr);
    EXPECT_EQ(m_table->GetActiveIOParameter(single), none);
}

TEST_F(IOMappingTableTest, KindNamesAreGermanOnlyWithTheGermanLibrary) {
    // AI and AI1 are both present: the entry without a number comes first and the numbered ones
    // follow.
    const std::string lines = "AI=1101\r\nAIType=0\r\nAI1=1101\r\nAI1Type=0\r\nDO1=1401\r\nDO1Type=0\r\n";
    ASSERT_TRUE(Build(lines, L"pvnger.dll"));
    EXPECT_EQ(Names(Root()), (std::vector<CString>{L"Analogeingang", L"Digital Ausgang"}));
    EXPECT_EQ(Names(*Child(Root(), 0)), (std::vector<CString>{L"Analogeingang", L"Analogeingang1"}));
    EXPECT_EQ(Names(*Child(Root(), 1)), (std::vector<CString>{L"Digital Ausgang1"}));
    // The library name is compared with its case, so the same name in capitals gives the English
    // kinds.
    ASSERT_TRUE(Build(lines, L"PVNGER.DLL"));
    EXPECT_EQ(Names(Root()), (std::vector<CString>{L"Analog Input", L"Digital Output"}));
}

TEST_F(IOMappingTableTest, CopiesOfALargeDriveCarryTheirPanelLinkAddress) {
    m_drive.large = true;
    m_drive.root = std::make_unique<CParameterGroup>(&m_drive);
    m_drive.root->SetIsLargeDrive(true);
    auto group = std::make_unique<CParameterGroup>(m_drive.root.get(), L"Inputs", L"11", 3, 1, true);
    group->SetIsChildrenInitialized(true);  // nothing to read from a drive
    // The register is group * 256 + index: 11 * 256 + 3 = 2819, the number the definition line
    // below uses.
    CParameter* found = AddParameter(*group, 11 * 256 + 3, L"Start function");
    WORD panelGroup = 11, panelIndex = 3;
    found->SetLargeDriveParameter(panelGroup, panelIndex);
    m_drive.root->AddChild(std::move(group));

    ASSERT_TRUE(Build("AI1=2819,1;\r\nAI1Type=1\r\n"));
    CParameterGroup* input = Child(*Child(Root(), 0), 0);
    EXPECT_TRUE(input->IsLargeDrive());
    // Both start at 0, so 11 and 3 can only have come from the copy.
    WORD copiedGroup = 0, copiedIndex = 0;
    Copy(*input, 0)->GetLargeDriveParameter(copiedGroup, copiedIndex);
    EXPECT_EQ(copiedGroup, 11);
    EXPECT_EQ(copiedIndex, 3);
}

TEST_F(IOMappingTableTest, NoTableWithoutADriveADefinitionFileOrAParameterTree) {
    m_drive.root.reset();
    EXPECT_FALSE(Build("AI1=1101\r\nAI1Type=0\r\n"));
    EXPECT_EQ(m_table, nullptr);

    // The steps add up: the tree is already gone here, and the definition file is still missing
    // when the target is taken away too.
    m_context.definitionFile = nullptr;
    EXPECT_FALSE(CMonitorBuild::BuildIOMappingTable(m_context, m_table));

    m_context.target = nullptr;
    m_context.errorText = L"earlier step failed";
    EXPECT_FALSE(CMonitorBuild::BuildIOMappingTable(m_context, m_table));
    EXPECT_EQ(Messages(), std::vector<CString>{L"earlier step failed"});  // the builder's text is shown
}

TEST_F(IOMappingTableTest, TheMonitorStepEmptiesTheDrivesMonitorList) {
    std::vector<std::unique_ptr<CDriveMonitor>> monitors;
    // One monitor is put in first, so that the emptied list shows the step's work.
    monitors.push_back(std::make_unique<CDriveMonitor>());
    EXPECT_TRUE(CMonitorBuild::BuildDriveMonitors(m_context, 0xFFFF, monitors));
    EXPECT_TRUE(monitors.empty());
    // The drive is asked once, with -1.
    EXPECT_EQ(m_drive.removed, std::vector<int>{-1});

    m_context.target = nullptr;
    EXPECT_FALSE(CMonitorBuild::BuildDriveMonitors(m_context, 0xFFFF, monitors));
}

// The sample register drive's definition file over the tree of its parameter file:
// every mapped parameter is there.
TEST_F(IOMappingTableTest, TheSampleDriveBuildsItsTableWithoutAMiss) {
    CString error;
    std::unique_ptr<CParameterSet> tree = CTarget::LoadRestoredParameterSet(
        CString::FromUtf8(std::string(PVN_DRIVES_DIR) + "/MVR612-231_EUR_400V_Scalar_Industrial_En.par"), error);
    ASSERT_TRUE(error.IsEmpty()) << error.ToUtf8();
    m_drive.root.reset(dynamic_cast<CParameterGroup*>(tree.release()));
    ASSERT_NE(m_drive.root, nullptr);
    m_definition.SetPath(CString::FromUtf8(std::string(PVN_DRIVES_DIR) + "/Mvr612.ini"));
    ASSERT_TRUE(m_definition.ReadFile());

    ASSERT_TRUE(CMonitorBuild::BuildIOMappingTable(m_context, m_table));
    // A build with misses returns true as well, so it is the empty error text that shows every
    // mapped parameter was found.
    EXPECT_TRUE(m_context.errorText.IsEmpty()) << m_context.errorText.ToUtf8();
    EXPECT_EQ(Names(Root()), (std::vector<CString>{L"Analog Input", L"Analog Output", L"Digital Input",
                                                   L"Relay Output"}));
    // An I/O can be in the table and still have no copy, as an unknown type shows, so the names
    // above are not enough. The reference casts throw if a child is not a group.
    for (const auto& kind : Root().Children())
        for (const auto& io : dynamic_cast<CParameterGroup&>(*kind).Children())
            EXPECT_FALSE(dynamic_cast<CParameterGroup&>(*io).Children().empty()) << io->GetName().ToUtf8();
}
