// The programme's shape, the parameter numbers of every state in every shape, the
// state records, and the connection table the diagram is drawn from.
#include <gmock/gmock.h>

#include <set>

#include "CParFile.h"
#include "CSPStateData.h"
#include "SPConnectionTable.h"
#include "SPParameterBinding.h"
#include "SPStateLayout.h"
#include "SPTextIds.h"
#include "SPToolTestSupport.h"

using namespace sptest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {
// Follows a sequence programme from the drive's parameters to the table its diagram is drawn from.
// The shape, meaning the last state and the layout, is detected from the parameters a drive has,
// and shape and state index together give the parameter numbers. A state record takes those
// numbers, looks the parameters up and loads their value lists, and SPBuildConnectionTable then
// reads triggers and targets from the records. A record therefore needs its numbers first, then
// FindParameters, and only then can its values be used. States are counted from 1 in parameter
// values and test names, but from 0 in indexes, in lastState and in the table.
struct Shape {
    const char* file;   // the sample drive's parameter file
    int lastState;
    int layout;
};
const Shape kEightStates{"MVR296/3a20_EUR_400V_Vector_Industrial_En.par", 7, SP_LAYOUT_BASIC};
const Shape kSixteenBasic{"MVR873/1873_EUR_600V_Vector_Industrial_En.par", 15, SP_LAYOUT_BASIC};
const Shape kExtended{"MVR297/3b10_US_400V_Vector_Industrial_En.par", 15, SP_LAYOUT_EXTENDED};

// A drive whose tree is read from a sample drive's parameter file.
class FileDrive : public ScriptedDrive {
public:
    // Reads the file straight into the drive's own root group. A constructor cannot return the
    // outcome, so it is kept in loaded.
    explicit FileDrive(const char* file) {
        sap = false;
        CParFile par(CString::FromUtf8(std::string(PVN_DRIVES_DIR) + "/" + file));
        loaded = par.ReadFile(&root, true);
    }
    // Tests assert this first, because a file that failed to load would otherwise look like a
    // drive that lacks the parameters.
    bool loaded = false;
};

// The numbers of a state in setter order, empty ones left out.
std::vector<CString> SetterOrder(const SPStateParameters& state) {
    // The fields run in setter order, with each branch's trigger next to its target, while in the
    // slots all triggers come before the targets. The numbers are indexed by slot, so each one is
    // fetched through field.slot.
    std::vector<CString> numbers;
    for (const SPStateField& field : SPStateFields())
        if (!state.numbers[field.slot].IsEmpty()) numbers.push_back(state.numbers[field.slot]);
    return numbers;
}

std::vector<CString> Numbers(std::initializer_list<int> numbers) {
    std::vector<CString> texts;
    for (int number : numbers) texts.push_back(CString::FormatC(L"%d", number));
    return texts;
}
} // namespace

class SPProgramme : public SPToolTest {};

TEST_F(SPProgramme, TheShapeFollowsTheSampleDrivesParameters) {
    for (const Shape& shape : {kSixteenBasic, kExtended, kEightStates}) {
        SCOPED_TRACE(shape.file);
        FileDrive drive(shape.file);
        ASSERT_TRUE(drive.loaded);
        // A new shape for each drive keeps the result of one detection from showing up in the
        // next.
        SPProgrammeShape detected;
        ASSERT_TRUE(detected.Detect(&drive));
        EXPECT_EQ(shape.lastState, detected.LastState());
        EXPECT_EQ(shape.layout, detected.Layout());
    }
}

TEST_F(SPProgramme, TheShapeIsDecidedOnlyForAnIdentifiedDriveAndAsksFor8510OnlyWith8498) {
    ScriptedDrive drive;
    drive.Add(8498);
    // The drive has 8498, which would mean sixteen states, but it is not identified. Detect
    // refuses, and the shape keeps its last state of 7.
    drive.identified = false;
    SPProgrammeShape& shape = m_tool.Shape();
    EXPECT_FALSE(shape.Detect(&drive));
    EXPECT_EQ(7, shape.LastState());

    ScriptedDrive without8498;
    // 8510 marks the extended layout only together with 8498. On its own it leaves eight states
    // and the basic layout.
    without8498.Add(8510);
    ASSERT_TRUE(shape.Detect(&without8498));
    EXPECT_EQ(7, shape.LastState());
    EXPECT_EQ(SP_LAYOUT_BASIC, shape.Layout());

    // A drive without any parameters still counts as decided: Detect succeeds and gives eight
    // states.
    ScriptedDrive noGroups;
    ASSERT_TRUE(shape.Detect(&noGroups));
    EXPECT_EQ(7, shape.LastState());
}

TEST_F(SPProgramme, EveryStateHasTheParameterNumbersOfItsShape) {
    struct Case {
        const char* what;
        int stateIndex;
        Shape shape;
        // The kind grows with the number of fields: kind 1 has eight, kind 2 has ten, kind 3
        // eleven and kind 4 fourteen. A state beyond the last one has the unset kind and no
        // numbers.
        int kind;
        std::vector<CString> numbers;   // setter order
    };
    // States 1 to 8 start at 8420 plus ten per index, so index 7 gives 8490. States 9 to 16 start
    // again at 8520, so index 15 gives 8590. State 8 is the exception: its trigger to the next
    // state is 8495 with eight states, 8498 with sixteen in the basic layout and 8510 in the
    // extended one, where 8498 and 8495 serve further branches.
    const Case cases[] = {
        {"state 1 of 8", 0, kEightStates, SP_STATE_KIND_1, Numbers({8420, 8421, 8422, 8423, 8424, 8425, 8426, 8427})},
        {"state 8 of 8", 7, kEightStates, SP_STATE_KIND_1, Numbers({8490, 8491, 8492, 8493, 8494, 8495, 8496, 8497})},
        {"state 9 of 8", 8, kEightStates, SP_STATE_KIND_UNSET, {}},
        {"state 8 of 16 basic", 7, kSixteenBasic, SP_STATE_KIND_1,
         Numbers({8490, 8491, 8492, 8493, 8494, 8498, 8496, 8497})},
        {"state 9 of 16 basic", 8, kSixteenBasic, SP_STATE_KIND_1,
         Numbers({8520, 8521, 8522, 8523, 8524, 8525, 8526, 8527})},
        {"state 16 of 16 basic", 15, kSixteenBasic, SP_STATE_KIND_1,
         Numbers({8590, 8591, 8592, 8593, 8594, 8595, 8596, 8597})},
        {"state 7 extended", 6, kExtended, SP_STATE_KIND_2,
         Numbers({8480, 8481, 8482, 8483, 8484, 8485, 8486, 8487, 8488, 8489})},
        {"state 8 extended", 7, kExtended, SP_STATE_KIND_3,
         Numbers({8490, 8491, 8492, 8493, 8494, 8510, 8496, 8497, 8498, 8499, 8495})},
        {"state 9 extended", 8, kExtended, SP_STATE_KIND_4,
         Numbers({8520, 8521, 8522, 8523, 8524, 8525, 8526, 8527, 8528, 8529, 8512, 8513, 8514, 8515})},
        {"state 10 extended", 9, kExtended, SP_STATE_KIND_4,
         Numbers({8530, 8531, 8532, 8533, 8534, 8535, 8536, 8537, 8538, 8539, 8516, 8517, 8518, 8519})},
        {"state 11 extended", 10, kExtended, SP_STATE_KIND_2,
         Numbers({8540, 8541, 8542, 8543, 8544, 8545, 8546, 8547, 8548, 8549})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SPStateParameters state = SPStateParameterNumbers(c.stateIndex, c.shape.lastState, c.shape.layout);
        EXPECT_EQ(c.kind, state.kind);
        EXPECT_THAT(SetterOrder(state), ElementsAreArray(c.numbers));
    }
}

TEST_F(SPProgramme, EveryNumberOfEveryShapeIsAParameterOfItsSampleDriveAndIsUsedOnce) {
    for (const Shape& shape : {kEightStates, kSixteenBasic, kExtended}) {
        SCOPED_TRACE(shape.file);
        FileDrive drive(shape.file);
        ASSERT_TRUE(drive.loaded);
        CParameterGroup* root = SPGetRootGroup(&drive);
        // Kept across all states of one shape but made anew for the next, since the shapes share
        // numbers such as 8420.
        std::set<CString> used;
        for (int i = 0; i <= shape.lastState; ++i) {
            const SPStateParameters state = SPStateParameterNumbers(i, shape.lastState, shape.layout);
            for (const SPStateField& field : SPStateFields()) {
                const CString& number = state.numbers[field.slot];
                // A field has a number exactly when the state's kind reaches the field's fromKind.
                // State 8 in the extended layout, kind 3, has a trigger for its third branch but
                // no target for it.
                EXPECT_EQ(!number.IsEmpty(), field.fromKind <= state.kind) << i << " " << field.field;
                if (number.IsEmpty()) continue;
                // insert reports false in second when the number is already there, which would
                // mean two fields sharing one parameter.
                EXPECT_TRUE(used.insert(number).second) << number.ToUtf8();
                EXPECT_NE(nullptr, CParameterGroup::FindChildByRegister(root, number)) << number.ToUtf8();
            }
        }
    }
}

TEST_F(SPProgramme, TheFieldsCarryTheirPageLabelsInSetterOrder) {
    std::vector<CString> labels;
    for (const SPStateField& field : SPStateFields()) labels.push_back(Text(field.labelId));
    EXPECT_THAT(labels, ElementsAre(L"Ref Sel", L"Command", L"Ramp", L"Out Control", L"Change Dly", L"Trig To Next St",
                                    L"Trig To St N", L"State N", L"Trig To St N2", L"State N2", L"Trig To St N3",
                                    L"State N3", L"Trig To St N4", L"State N4"));
}

TEST_F(SPProgramme, AStateRecordKeepsItsTextsInSlotOrderAndFindsWhatTheDriveHas) {
    ScriptedDrive drive;
    // 8495 is left out on purpose, so that exactly one of the eleven numbers set below cannot be
    // found.
    for (int number : {8490, 8491, 8492, 8493, 8494, 8510, 8496, 8497, 8498, 8499}) drive.Add(number);
    CSPStateData state;
    // The numbers are passed in setter order and their count decides the kind; eleven make kind 3.
    // The tenth, 8499, becomes the second branch's target and the eleventh, 8495, the third
    // branch's trigger.
    state.SetParameters(&drive, 7, L"8490", L"8491", L"8492", L"8493", L"8494", L"8510", L"8496", L"8497", L"8498",
                        L"8499", L"8495");
    EXPECT_EQ(SP_STATE_KIND_3, state.GetKind());
    EXPECT_EQ(CString(L"8495"), state.GetNumber(SP_SLOT_BRANCH3_TRIGGER));
    EXPECT_EQ(CString(L"8499"), state.GetNumber(SP_SLOT_BRANCH2_TARGET));
    EXPECT_EQ(CString(), state.GetNumber(SP_SLOT_BRANCH3_TARGET));
    // One missing parameter makes the whole search return false, but the others are still found
    // and stay usable, as the checks below show.
    EXPECT_FALSE(state.FindParameters());
    EXPECT_THAT(Errors(), ElementsAre(Text(sptext::kParameterNotFound, L"REPLACE", L"8495")));
    EXPECT_EQ(nullptr, state.GetParameter(SP_SLOT_BRANCH3_TRIGGER));
    EXPECT_NE(nullptr, state.GetParameter(SP_SLOT_BRANCH2_TARGET));
    // The base parameters are the first eight numbers. 8495 is the eleventh, so its absence does
    // not count here.
    EXPECT_TRUE(state.HasBaseParameters());
    EXPECT_EQ(SP_NO_STATE, state.GetRow());

    CSPStateData basic;
    // Now the missing number, 8420, is the eighth and so one of the base parameters.
    basic.SetParameters(&drive, 0, L"8490", L"8491", L"8492", L"8493", L"8494", L"8510", L"8496", L"8420");
    EXPECT_EQ(SP_STATE_KIND_1, basic.GetKind());
    EXPECT_FALSE(basic.FindParameters());
    EXPECT_FALSE(basic.HasBaseParameters());
}

TEST_F(SPProgramme, AStateReadsOnlyItsUnreadValueListsAndTheFurtherBranchesOnlyInTheExtendedLayout) {
    const std::vector<CString> triggers{L"NOT SEL", L"DI1", L"DI2"};
    ScriptedDrive drive;
    CSPStateData state;
    // The numbers have to be in the record first, because the loop below builds the drive's
    // parameters from them. FindParameters can succeed only after that.
    state.SetParametersFromLayout(&drive, 0, 15, SP_LAYOUT_EXTENDED);
    for (int slot = 0; slot < SP_SLOT_COUNT; ++slot)
        if (!state.GetNumber(static_cast<SPStateSlot>(slot)).IsEmpty())
            drive.AddList(static_cast<int>(std::wcstol(state.GetNumber(static_cast<SPStateSlot>(slot)), nullptr, 10)),
                          triggers);
    ASSERT_TRUE(state.FindParameters());
    // Makes the texts of 8422 and 8428 unread. The other lists already have theirs, so they must
    // not show up in the upload log.
    for (SPStateSlot slot : {SP_SLOT_RAMP, SP_SLOT_BRANCH2_TRIGGER})
        static_cast<ScriptedParameter*>(state.GetParameter(slot))->HoldTextsInDrive();
    SetOnline(true);
    // The record keeps its extended numbers. The basic layout only makes LoadValueLists pass over
    // the second branch, so 8428 stays unread.
    m_tool.Shape().SetLayout(SP_LAYOUT_BASIC);
    EXPECT_TRUE(state.LoadValueLists(m_tool.IsOnline(), m_tool.Shape().IsExtendedLayout()));
    EXPECT_THAT(drive.log, ElementsAre("up 8422"));
    drive.log.clear();
    // The first load fetched the ramp's texts, so they are held back again. 8428 was never loaded
    // and needs no reset.
    static_cast<ScriptedParameter*>(state.GetParameter(SP_SLOT_RAMP))->HoldTextsInDrive();
    m_tool.Shape().SetLayout(SP_LAYOUT_EXTENDED);
    EXPECT_TRUE(state.LoadValueLists(m_tool.IsOnline(), m_tool.Shape().IsExtendedLayout()));
    EXPECT_THAT(drive.log, ElementsAre("up 8422", "up 8428"));
}

namespace {
// A programme of the shape on a scripted drive: every field of every state a
// parameter, the records found, and the transitions set by state number.
class StateListDrive : public ScriptedDrive {
public:
    StateListDrive(int lastState, int layout) {
        shape.SetLastState(lastState);
        shape.SetLayout(layout);
        for (int i = 0; i < SP_MAX_STATES; ++i) {
            // The record's numbers tell which parameters to add, so they come first and
            // FindParameters last. Records past lastState get no numbers, and nothing is added for
            // them.
            states[i].SetParametersFromLayout(this, i, lastState, layout);
            for (int slot = 0; slot < SP_SLOT_COUNT; ++slot) {
                const CString& number = states[i].GetNumber(static_cast<SPStateSlot>(slot));
                if (!number.IsEmpty() && !CParameterGroup::FindChildByRegister(&root, number))
                    Add(static_cast<int>(std::wcstol(number, nullptr, 10)));
            }
            states[i].FindParameters();
        }
    }
    // Sets a field of state s (1-based) to the value.
    void Set(int s, SPStateSlot slot, WORD value) {
        // The shape must give state s this slot. Otherwise GetParameter returns null and the call
        // goes through a null pointer.
        static_cast<ScriptedParameter*>(states[s - 1].GetParameter(slot))->SetValue(value, false);
    }
    SPProgrammeShape shape;
    CSPStateList states;
};

SPStateConnection Entry(int state, int next = SP_NO_STATE, int branch1 = SP_NO_STATE, int branch2 = SP_NO_STATE,
                        int branch3 = SP_NO_STATE, int branch4 = SP_NO_STATE, int kind = SP_STATE_KIND_1) {
    return {state, next, branch1, branch2, branch3, branch4, kind};
}

// The used entries, then default entries up to sixteen.
CSPConnectionTable Table(std::vector<SPStateConnection> used) {
    // resize fills up with default entries, so a table has sixteen rows whatever the shape is.
    used.resize(SP_MAX_STATES);
    return used;
}
} // namespace

TEST_F(SPProgramme, TheConnectionTableHoldsTheUsedStatesInStateOrder) {
    struct Case {
        const char* what;
        int lastState;
        int layout;
        // The states here count from 1, while the expected entries hold indexes: state 8 with its
        // next trigger set is Entry(7, 0) in an eight-state programme, because the last state
        // leads on to state 1.
        std::vector<std::tuple<int, SPStateSlot, WORD>> fields;   // state number, slot, value
        CSPConnectionTable expected;
    };
    // State 1 is listed even without a transition. Another state is listed when one of its
    // triggers is set or when a transition leads to it, as with state 16, which has no trigger of
    // its own. Any trigger value but 0 counts, such as 19. A target that is 0, above 16 or beyond
    // the last state becomes SP_NO_STATE, yet the state holding the trigger stays listed. State
    // 8's third branch in the extended layout has no target parameter and goes to state 1.
    const Case cases[] = {
        {"no trigger set", 7, SP_LAYOUT_BASIC, {}, Table({Entry(0)})},
        {"the last of 8 states continues with state 1",
         7,
         SP_LAYOUT_BASIC,
         {{8, SP_SLOT_NEXT_TRIGGER, 1}},
         Table({Entry(0), Entry(7, 0)})},
        {"a chain 1-2-3 and a branch back",
         7,
         SP_LAYOUT_BASIC,
         {{1, SP_SLOT_NEXT_TRIGGER, 1},
          {2, SP_SLOT_NEXT_TRIGGER, 19},
          {3, SP_SLOT_BRANCH1_TRIGGER, 2},
          {3, SP_SLOT_BRANCH1_TARGET, 1}},
         Table({Entry(0, 1), Entry(1, 2), Entry(2, SP_NO_STATE, 0)})},
        {"targets 0 and 17 lead nowhere",
         15,
         SP_LAYOUT_BASIC,
         {{1, SP_SLOT_BRANCH1_TRIGGER, 1}, {1, SP_SLOT_BRANCH1_TARGET, 17}, {5, SP_SLOT_BRANCH1_TRIGGER, 1}},
         Table({Entry(0), Entry(4)})},
        {"a trigger of 0 ignores its target", 7, SP_LAYOUT_BASIC, {{2, SP_SLOT_BRANCH1_TARGET, 5}}, Table({Entry(0)})},
        {"a branch into a state the 8-state programme lacks leads nowhere",
         7,
         SP_LAYOUT_BASIC,
         {{2, SP_SLOT_BRANCH1_TRIGGER, 3}, {2, SP_SLOT_BRANCH1_TARGET, 12}},
         Table({Entry(0), Entry(1)})},
        {"16 states: state 8 to 9 and a branch to 16",
         15,
         SP_LAYOUT_BASIC,
         {{8, SP_SLOT_NEXT_TRIGGER, 1}, {9, SP_SLOT_BRANCH1_TRIGGER, 4}, {9, SP_SLOT_BRANCH1_TARGET, 16}},
         Table({Entry(0), Entry(7, 8), Entry(8, SP_NO_STATE, 15), Entry(15)})},
        {"extended: state 8's third branch leads to state 1",
         15,
         SP_LAYOUT_EXTENDED,
         {{8, SP_SLOT_BRANCH3_TRIGGER, 1}, {8, SP_SLOT_BRANCH2_TRIGGER, 1}, {8, SP_SLOT_BRANCH2_TARGET, 11}},
         Table({Entry(0, SP_NO_STATE, SP_NO_STATE, SP_NO_STATE, SP_NO_STATE, SP_NO_STATE, SP_STATE_KIND_2),
                Entry(7, SP_NO_STATE, SP_NO_STATE, 10, 0, SP_NO_STATE, SP_STATE_KIND_3),
                Entry(10, SP_NO_STATE, SP_NO_STATE, SP_NO_STATE, SP_NO_STATE, SP_NO_STATE, SP_STATE_KIND_2)})},
        {"extended: branches 3 and 4 of state 10",
         15,
         SP_LAYOUT_EXTENDED,
         {{10, SP_SLOT_BRANCH3_TRIGGER, 1},
          {10, SP_SLOT_BRANCH3_TARGET, 14},
          {10, SP_SLOT_BRANCH4_TRIGGER, 1},
          {10, SP_SLOT_BRANCH4_TARGET, 3}},
         Table({Entry(0, SP_NO_STATE, SP_NO_STATE, SP_NO_STATE, SP_NO_STATE, SP_NO_STATE, SP_STATE_KIND_2),
                Entry(2, SP_NO_STATE, SP_NO_STATE, SP_NO_STATE, SP_NO_STATE, SP_NO_STATE, SP_STATE_KIND_2),
                Entry(9, SP_NO_STATE, SP_NO_STATE, SP_NO_STATE, 13, 2, SP_STATE_KIND_4),
                Entry(13, SP_NO_STATE, SP_NO_STATE, SP_NO_STATE, SP_NO_STATE, SP_NO_STATE, SP_STATE_KIND_2)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StateListDrive drive(c.lastState, c.layout);
        for (const auto& [state, slot, value] : c.fields) drive.Set(state, slot, value);
        CSPConnectionTable table;
        ASSERT_TRUE(SPBuildConnectionTable(drive.states, table, drive.shape, m_tool.IsOnline()));
        EXPECT_EQ(c.expected, table);
        // Building the table assigns no rows; the records keep SP_NO_STATE there.
        for (int i = 0; i <= c.lastState; ++i) EXPECT_EQ(SP_NO_STATE, drive.states[i].GetRow());
    }
}

TEST_F(SPProgramme, AStateWithoutItsBaseParametersCountsAsAStateWithoutTransitions) {
    ScriptedDrive drive;
    CSPStateList states;
    for (int i = 0; i < SP_MAX_STATES; ++i) states[i].SetParametersFromLayout(&drive, i, 7, SP_LAYOUT_BASIC);
    // Only state 2 has its fields in this drive, with a transition to state 3.
    for (int number = 8430; number <= 8437; ++number) drive.Add(number);
    // The results are ignored, because the search is bound to fail for states whose parameters
    // this drive lacks.
    for (CSPStateData& state : states) state.FindParameters();
    states[1].GetParameter(SP_SLOT_NEXT_TRIGGER)->SetValue(1, false);
    CSPConnectionTable table;
    ASSERT_TRUE(SPBuildConnectionTable(states, table, m_tool.Shape(), m_tool.IsOnline()));
    // State 1 is listed as the start and state 3 as the target of state 2, although neither has a
    // parameter on this drive.
    EXPECT_EQ(Table({Entry(0), Entry(1, 2), Entry(2)}), table);
}

TEST_F(SPProgramme, AFailedValueListReadLeavesTheTableEmpty) {
    StateListDrive drive(7, SP_LAYOUT_BASIC);
    drive.Set(1, SP_SLOT_NEXT_TRIGGER, 1);
    // Index 4 is state 5, whose numbers start at 8460. The first branch's trigger is the seventh
    // of them, 8466, the number named in the error below.
    auto* trigger = static_cast<ScriptedParameter*>(drive.states[4].GetParameter(SP_SLOT_BRANCH1_TRIGGER));
    // StateListDrive adds its fields as plain parameters, so this one needs a value list type
    // before a read of its list is tried.
    trigger->SetValueListType(1);
    trigger->HoldTextsInDrive();
    trigger->failUploads = 1;
    SetOnline(true);
    // The table starts with an entry so that the check below proves it was emptied, not merely
    // left alone. State 1's transition, set above, must not appear in it either.
    CSPConnectionTable table{Entry(3)};
    EXPECT_FALSE(SPBuildConnectionTable(drive.states, table, drive.shape, m_tool.IsOnline()));
    EXPECT_EQ(Table({}), table);
    EXPECT_THAT(Errors(), ElementsAre(CString(L"upload of 8466 failed")));
}

// Covers both edges of the range 1 to 16 and the largest WORD. The shape plays no part: 16 gives
// index 15 even where a programme has eight states, so the table has to check against the last
// state separately.
TEST_F(SPProgramme, StateNumbersMapOntoIndexes) {
    EXPECT_EQ(SP_NO_STATE, SPStateIndex(0));
    EXPECT_EQ(0, SPStateIndex(1));
    EXPECT_EQ(15, SPStateIndex(16));
    EXPECT_EQ(SP_NO_STATE, SPStateIndex(17));
    EXPECT_EQ(SP_NO_STATE, SPStateIndex(0xFFFF));
}
