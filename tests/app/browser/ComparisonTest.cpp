// The comparison of two parameter sets held in memory: which parameters get a
// row, and what the row says.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "CParameter.h"
#include "CParameterGroup.h"
#include "ParameterComparison.h"

namespace {

using comparison::CompareRow;
using comparison::CompareRows;

// The fourth text fills the middle column of a row for a missing group, and the last stands for a
// value that one side cannot give. The first three make up the header row, which every expected
// result starts with.
const comparison::CompareTexts kTexts{L"Name", L"Browser", L"Drive/File", L"Group", L"n/a"};
const CompareRow kHeader{L"Name", L"Browser", L"Drive/File"};

// Two groups of a register drive: 10 START/STOP (a value list and two numbers)
// and 01 OPERATING DATA (a signal), and a third, 20 LIMITS, with one number.
struct Set {
    // Owns the whole tree: the root holds the groups and each group its parameters. They live on
    // the heap, so the raw pointers handed out below stay valid when a Set is moved.
    std::unique_ptr<CParameterGroup> root = std::make_unique<CParameterGroup>(nullptr);

    CParameterGroup* AddGroup(const wchar_t* index, const wchar_t* name) {
        auto group = std::make_unique<CParameterGroup>(root.get(), name, index, 0, 0, false);
        group->SetIsChildrenInitialized(true);
        // Taken before the move, which leaves the unique_ptr empty; the root owns the group from
        // then on.
        CParameterGroup* raw = group.get();
        root->AddChild(std::move(group));
        return raw;
    }
    // The value is the raw one, shown divided by 10 for the numbers: 15 reads 1.5. With a list,
    // the raw value picks the text counting from zero, so 0 reads FORWARD. Type 2 makes the
    // parameter a signal, whose differing value gives no row.
    static CParameter* AddParameter(CParameterGroup* group, const wchar_t* index, const wchar_t* name, WORD reg,
                                    WORD value, int type = 1, const CStringArray* list = nullptr) {
        auto parameter = std::make_unique<CParameter>(group, index, name, reg, type, 0.0, 1000.0, 10, L"s", 8, list,
                                                      list ? 1 : 0);
        parameter->SetValue(value, false);
        CParameter* raw = parameter.get();
        group->AddChild(std::move(parameter));
        return raw;
    }
    // Searches through the groups by register. The result is null when no parameter has that
    // register, and the cases use it unchecked, so they must name one that is still in the set.
    CParameter* Find(WORD reg) { return dynamic_cast<CParameter*>(root->FindChild(reg)); }
    CParameterGroup* Group(const wchar_t* index) {
        for (const auto& group : root->Children())
            if (group->GetIndex() == index) return dynamic_cast<CParameterGroup*>(group.get());
        return nullptr;
    }
};

// Each call builds a separate set with the same contents, so a row in a result can come only from
// what a case changed. The cases that erase by position rely on the order in which groups and
// parameters are added here.
Set MakeSet() {
    // Static because the parameters are given its address and outlive this call.
    static const CStringArray kDirections{L"FORWARD", L"REVERSE", L"REQUEST"};
    Set set;
    CParameterGroup* operating = set.AddGroup(L"1", L"OPERATING DATA");
    Set::AddParameter(operating, L"01", L"SPEED", 101, 500, 2);
    CParameterGroup* start = set.AddGroup(L"10", L"START/STOP");
    Set::AddParameter(start, L"03", L"DIRECTION", 1003, 0, 1, &kDirections);
    Set::AddParameter(start, L"04", L"RAMP TIME", 1004, 15);
    Set::AddParameter(start, L"05", L"STOP TIME", 1005, 30);
    CParameterGroup* limits = set.AddGroup(L"20", L"LIMITS");
    Set::AddParameter(limits, L"01", L"MAXIMUM SPEED", 2001, 500);
    return set;
}

// The callback supplies the children of each group straight from memory. The argument order
// matters: the document decides which rows appear and in what order, and its values fill the
// middle column.
CompareRows Compare(Set& document, Set& other) {
    return comparison::CompareSets(document.root.get(), other.root.get(),
                                   [](CParameterSet* group) { return group->GetChildren(); }, kTexts);
}

TEST(ParameterComparison, RowsNameEachDifferenceWithBothValues) {
    struct Case {
        const char* what;
        std::function<void(Set& document, Set& other)> change;
        CompareRows rows;
    } cases[] = {
        {"equal sets", [](Set&, Set&) {}, {kHeader}},
        {"a value differs", [](Set&, Set& other) { other.Find(1004)->SetValue(20, false); },
         {kHeader, {L"04 RAMP TIME", L"1.5", L"2"}}},
        {"value-list texts", [](Set&, Set& other) { other.Find(1003)->SetValue(1, false); },
         {kHeader, {L"03 DIRECTION", L"FORWARD", L"REVERSE"}}},
        {"every difference, in the document's order",
         [](Set&, Set& other) {
             // Changed out of order on purpose: the expected rows still run 03, 05, then group 20,
             // as in the document.
             other.Find(1005)->SetValue(31, false);
             other.Find(1003)->SetValue(2, false);
             other.Find(2001)->SetValue(400, false);
         },
         {kHeader, {L"03 DIRECTION", L"FORWARD", L"REQUEST"}, {L"05 STOP TIME", L"3", L"3.1"},
          {L"01 MAXIMUM SPEED", L"50", L"40"}}},
        {"a signal that differs is no difference", [](Set&, Set& other) { other.Find(101)->SetValue(1, false); },
         {kHeader}},
        {"the parameter is missing in the other set",
         [](Set&, Set& other) {
             CParameterGroup* group = other.Group(L"10");
             auto& children = const_cast<CParameterSetList&>(group->Children());
             // Position 1 is 04 RAMP TIME. Erasing it destroys the parameter, so register 1004 can
             // no longer be looked up in this set.
             children.erase(children.begin() + 1);
         },
         {kHeader, {L"04 RAMP TIME", L"1.5", L"n/a"}}},
        {"a parameter only in the other set is not listed",
         [](Set&, Set& other) { Set::AddParameter(other.Group(L"10"), L"09", L"EXTRA", 1009, 1); }, {kHeader}},
        {"a group missing in the other set: one row, none for its parameters",
         [](Set&, Set& other) {
             auto& groups = const_cast<CParameterSetList&>(other.root->Children());
             // Position 1 is group 10, and its three parameters go with it. The change to 2001
             // that follows shows that the comparison carries on with the next group.
             groups.erase(groups.begin() + 1);
             other.Find(2001)->SetValue(1, false);
         },
         {kHeader, {L"10 START/STOP", L"Group", L"n/a"}, {L"01 MAXIMUM SPEED", L"50", L"0.1"}}},
        {"drive-dependent on both sides", [](Set& document, Set& other) {
             document.Find(1004)->SetDriveDependent(true);
             other.Find(1004)->SetDriveDependent(true);
             // The raw values are now 15 and 99, yet no row is expected, since neither side's
             // value counts as known. In the next case only one side is marked, and a row appears
             // although both raw values are 15.
             other.Find(1004)->SetValue(99, false);
         }, {kHeader}},
        {"drive-dependent on one side", [](Set& document, Set&) { document.Find(1004)->SetDriveDependent(true); },
         {kHeader, {L"04 RAMP TIME", L"n/a", L"1.5"}}},
    };
    for (const Case& c : cases) {
        // Fresh sets for each case, as the changes erase children and set marks that would
        // otherwise carry over.
        Set document = MakeSet();
        Set other = MakeSet();
        c.change(document, other);
        EXPECT_EQ(Compare(document, other), c.rows) << c.what;
    }
}

TEST(ParameterComparison, TheWalkGoesOnOverEveryGroupAndParameter) {
    Set document = MakeSet();
    // The other set has no groups at all: every group of the document is named.
    Set empty;
    // A missing group gets its row even when all it holds is a signal, as group 1 does.
    EXPECT_EQ(Compare(document, empty), (CompareRows{kHeader,
                                                     {L"1 OPERATING DATA", L"Group", L"n/a"},
                                                     {L"10 START/STOP", L"Group", L"n/a"},
                                                     {L"20 LIMITS", L"Group", L"n/a"}}));
    // A matched group without parameters: every parameter of the document's group is named.
    Set hollow;
    hollow.AddGroup(L"1", L"OPERATING DATA");
    hollow.AddGroup(L"10", L"START/STOP");
    Set::AddParameter(hollow.AddGroup(L"20", L"LIMITS"), L"01", L"MAXIMUM SPEED", 2001, 500);
    // SPEED is listed here although it is a signal: only a differing value is passed over, not a
    // missing parameter. Group 20 is equal on both sides and adds nothing.
    EXPECT_EQ(Compare(document, hollow), (CompareRows{kHeader,
                                                      {L"01 SPEED", L"50", L"n/a"},
                                                      {L"03 DIRECTION", L"FORWARD", L"n/a"},
                                                      {L"04 RAMP TIME", L"1.5", L"n/a"},
                                                      {L"05 STOP TIME", L"3", L"n/a"}}));
    // Nothing to compare with: the header alone.
    EXPECT_EQ(comparison::CompareSets(document.root.get(), nullptr, [](CParameterSet* g) { return g->GetChildren(); },
                                      kTexts),
              CompareRows{kHeader});
}

TEST(ParameterComparison, LargeDrivesCompareTheirWholeValue) {
    Set document = MakeSet();
    Set other = MakeSet();
    for (Set* set : {&document, &other}) set->Group(L"20")->SetIsLargeDrive(true);
    // The two values share the low word 5 and differ only in the high word, 1 against 2, so
    // comparing 16 bits would find them equal.
    document.Find(2001)->SetDWValue(0x00010005, false);
    other.Find(2001)->SetDWValue(0x00020005, false);
    EXPECT_FALSE(comparison::ValuesEqual(*document.Find(2001), other.Find(2001)));
    EXPECT_EQ(document.Find(2001)->GetValue(), other.Find(2001)->GetValue()) << "the low words are the same";
    // Another drive's parameter: the registers differ.
    EXPECT_FALSE(comparison::ValuesEqual(*document.Find(1004), other.Find(1005)));
}

} // namespace
