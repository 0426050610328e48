// SAP parameters made from the drive's descriptions: kinds, data types and
// scaling by display format and status word, value lists of every form, and the
// refresh of an existing parameter.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "CDriveLibrary.h"
#include "CLibraryDriveTable.h"
#include "CParCreator.h"
#include "CParameter.h"
#include "IdentificationTestSupport.h"

using identtest::FakeDrive;

namespace {
using StoreParameter = CSAPParameterStore::Parameter;

StoreParameter Described(BYTE index, BYTE format, WORD statusWord, WORD value = 0, WORD minimum = 0,
                         WORD maximum = 0xFFFF) {
    StoreParameter parameter;
    parameter.group = 20;
    parameter.index = index;
    parameter.displayFormat = format;
    parameter.statusWord = statusWord;
    parameter.value = value;
    parameter.minimum = minimum;
    parameter.maximum = maximum;
    return parameter;
}
} // namespace

class ParCreator : public identtest::SapDriveFixture {
protected:
    std::unique_ptr<CParameter> Create(BYTE group, BYTE index, WORD minimum, WORD maximum, BYTE format, BYTE unit = 0) {
        return CParCreator::CreateParameter(drive.get(), group, index, minimum, maximum, format, unit, &Group(group),
                                            true);
    }
    // The group of that number below the root, made on first use.
    CParameterGroup& Group(BYTE number) {
        const CString index = CString::FormatC(L"%d", number);
        for (const auto& child : root->Children())
            if (child->GetIndex() == index) return *static_cast<CParameterGroup*>(child.get());
        return AddGroup(index);
    }
};

TEST_F(ParCreator, KindDataTypeAndResolutionFollowFormatAndStatusWord) {
    struct Case {
        BYTE index, format;
        WORD statusWord;
        int type, dataType, resolution;
    };
    const WORD readOnly = CSAPParameterStore::kReadOnly;
    const WORD zeroOnly = CSAPParameterStore::kZeroOnly;
    const Case cases[] = {
        {1, 0, 0, 1, 8, 1},          {2, 3, 0, 1, 2, 10},       {3, 4, 0, 1, 8, 100},
        {4, 7, 0, 1, 2, 1000},       {5, 8, 0, 1, 8, 10000},    {6, 0, zeroOnly, 3, 8, 1},
        {7, 0, readOnly | zeroOnly, 2, 8, 1},                   {8, 12, readOnly, 4, 8, 1},
        {9, 12, 0, 6, 8, 1},         {10, 16, readOnly, 8, 8, 1}, {11, 19, 0, 7, 8, 1},
        {12, 10, 0, 1, 1, 1},        {13, 25, readOnly, 2, 1, 1}, {14, 13, 0, 1, 8, 1},
        {15, 21, 0, 1, 8, 1},        {16, 12, zeroOnly, 6, 8, 1},
    };
    for (const Case& c : cases) model->Parameters().AddParameter(Described(c.index, c.format, c.statusWord));
    for (const Case& c : cases) {
        const auto parameter = Create(20, c.index, 0, 100, c.format);
        ASSERT_TRUE(parameter) << int(c.index);
        EXPECT_EQ(parameter->GetType(), c.type) << int(c.index);
        EXPECT_EQ(parameter->GetDataType(), c.dataType) << int(c.index);
        EXPECT_EQ(parameter->GetResolution(), c.resolution) << int(c.index);
        EXPECT_EQ(parameter->GetRegister(), 2000 + c.index);
        EXPECT_EQ(parameter->GetIndex(), CString::FormatC(L"%02d", c.index));
        EXPECT_FALSE(parameter->IsValueList());
    }
}

TEST_F(ParCreator, LimitsAreSignedOnlyForSignedFormats) {
    model->Parameters().AddParameter(Described(1, 3, 0));
    model->Parameters().AddParameter(Described(2, 2, 0));
    const auto minus100 = static_cast<WORD>(-100);
    const auto signedTenths = Create(20, 1, minus100, 100, 3);
    EXPECT_DOUBLE_EQ(signedTenths->GetMinValue(), -10.0);
    EXPECT_DOUBLE_EQ(signedTenths->GetMaxValue(), 10.0);
    const auto unsignedTenths = Create(20, 2, minus100, 100, 2);
    EXPECT_DOUBLE_EQ(unsignedTenths->GetMinValue(), 6543.6);
    EXPECT_DOUBLE_EQ(unsignedTenths->GetMaxValue(), 10.0);
}

TEST_F(ParCreator, NamesUnitsSignalsAndCurrentValue) {
    const auto acceleration = Create(11, 5, 100, 18000, 2, 6);
    EXPECT_EQ(acceleration->GetName(), CString(L"ACCELER TIME 1"));
    EXPECT_EQ(acceleration->GetUnit(), CString(L"s"));
    EXPECT_EQ(acceleration->GetValue(), 500);
    EXPECT_EQ(acceleration->GetStringValue(), CString(L"50"));
    EXPECT_EQ(acceleration->IsChangingAffectsToOtherParameters(), 0);

    const auto nameless = Create(11, 6, 0, 500, 0, 9);   // neither name nor unit 9 in the texts
    EXPECT_EQ(nameless->GetName(), CString());
    EXPECT_EQ(nameless->GetUnit(), CString(L"N/A"));

    drive->info->SetParameterSignals({L"1105"});
    EXPECT_EQ(Create(11, 5, 100, 18000, 2, 6)->GetType(), 5);

    auto withoutName = CParCreator::CreateParameter(drive.get(), 11, 5, 100, 18000, 2, 6, &Group(11), false);
    EXPECT_EQ(withoutName->GetName(), CString());
}

// The permitted values are walked on the drive when something first needs them,
// not when the parameter is made: until then the value shows its own text.
TEST_F(ParCreator, AListOfPermittedValuesIsWalkedOnTheDriveWhenFirstNeeded) {
    CParameterGroup& group = Group(10);
    group.AddChild(Create(10, 1, 0, 10, 0x80));
    auto* commands = static_cast<CParameter*>(group.Children().back().get());
    EXPECT_EQ(commands->GetValueListType(), 1);
    EXPECT_EQ(commands->GetSAPDisplayFormat(), 0x80);
    EXPECT_TRUE(commands->ArePermittedValuesPending());
    EXPECT_FALSE(commands->IsValueListInitialized());
    EXPECT_EQ(commands->IsChangingAffectsToOtherParameters(), 1);
    const int made = bus.requests;
    EXPECT_EQ(commands->GetStringValue(), CString(L"DI1,2"));
    EXPECT_EQ(bus.requests, made);

    const CStringArray expected{L"NOT SEL", L"DI1",    L"DI1,2",  L"DI1P,2P", L"#excl#", L"#excl#",
                                L"#excl#",  L"#excl#", L"#excl#", L"#excl#",  L"COMM"};
    // Each of the list, its limits and a value other than the made-with one needs the walk.
    struct Need {
        const char* what;
        std::function<void(CParameter&)> use;
    };
    const Need needs[] = {
        {"list", [](CParameter& p) { p.GetValueList(); }},
        {"minimum", [](CParameter& p) { p.GetMinValue(); }},
        {"maximum", [](CParameter& p) { p.GetMaxValue(); }},
        {"other value", [](CParameter& p) { p.SetDWValue(10, false); p.GetStringValue(); }},
        {"text to write", [](CParameter& p) { p.SetValue(CString(L"COMM")); }},
    };
    for (const Need& need : needs) {
        SCOPED_TRACE(need.what);
        group.AddChild(Create(10, 1, 0, 10, 0x80));
        auto* made = static_cast<CParameter*>(group.Children().back().get());
        const int before = bus.requests;
        need.use(*made);
        EXPECT_GT(bus.requests, before);
        EXPECT_FALSE(made->ArePermittedValuesPending());
        EXPECT_TRUE(made->IsValueListInitialized());
        EXPECT_EQ(*made->GetValueList(), expected);
        EXPECT_DOUBLE_EQ(made->GetMinValue(), 0.0);
        EXPECT_DOUBLE_EQ(made->GetMaxValue(), 10.0);
        // Kept: asking again reads nothing.
        const int walked = bus.requests;
        made->GetValueList();
        made->GetMinValue();
        EXPECT_EQ(bus.requests, walked);
    }
    EXPECT_EQ(*commands->GetValueList(), expected);
    EXPECT_EQ(commands->GetStringValue(), CString(L"DI1,2"));

    // Refreshed from the drive (the structure read again) it waits again.
    CParCreator::CreateParameter(drive.get(), 10, 1, 0, 10, 0x80, 0, &group, commands, false);
    EXPECT_TRUE(commands->ArePermittedValuesPending());
    EXPECT_EQ(commands->GetStringValue(), CString(L"DI1,2"));
    EXPECT_EQ(*commands->GetValueList(), expected);

    // The texts name 2 and 3 (copied from 10.01); the drive does not permit them.
    const auto second = Create(10, 2, 0, 10, 0x80);
    EXPECT_EQ(second->GetValueList()->at(2), CString(L"#excl#"));
    EXPECT_EQ(second->GetValueList()->at(10), CString(L"COMM"));
}

// The permitted values come from the value texts service upwards from below the
// lowest limit, as many an answer as it holds, asking for as many values as the
// limits span: a list with gaps ends with one answer more that finds none
// left, one without with the answer that holds its highest value; never one
// question a value.
TEST_F(ParCreator, ThePermittedValuesComeAsManyAnAnswerAsItHolds) {
    CParameterGroup& group = Group(10);
    group.AddChild(Create(10, 1, 0, 10, 0x80));
    auto* commands = static_cast<CParameter*>(group.Children().back().get());
    const auto permittedIn = [](CParameter& parameter) {
        int permitted = 0;
        const std::unique_ptr<CStringArray> list = parameter.GetValueList();
        for (const CString& entry : *list) permitted += entry != CParameter::kExcludedEntry ? 1 : 0;
        return permitted;
    };
    int before = bus.requests;
    EXPECT_EQ(5, permittedIn(*commands));
    // Five of the eleven values 0 to 10: their answer, and one that finds none left.
    EXPECT_EQ(2, bus.requests - before);

    // 201 permitted values, 0 to 200, the parameter made holding 100.
    StoreParameter longList = Described(30, 0x80, 0, 100, 0, 200);
    std::string lines;
    for (int value = 0; value <= 200; ++value) {
        longList.valueTexts[value] = CString::FormatC(L"SPEED %d", value);
        lines += "VAN\t2030\t" + std::to_string(value) + "\t\t\t\tSPEED " + std::to_string(value) + "\r\n";
    }
    model->Parameters().AddParameter(longList);
    folder.Write("long.txt", lines);
    ASSERT_TRUE(drive->texts->LoadTextFile(folder.Path() + L"/long.txt"));
    const auto speeds = Create(20, 30, 0, 200, 0x80);
    ASSERT_TRUE(speeds);
    EXPECT_TRUE(speeds->ArePermittedValuesPending());
    before = bus.requests;
    EXPECT_EQ(201, permittedIn(*speeds));
    EXPECT_EQ(speeds->GetValueList()->at(0), CString(L"SPEED 0"));
    EXPECT_EQ(speeds->GetValueList()->at(200), CString(L"SPEED 200"));
    EXPECT_DOUBLE_EQ(speeds->GetMaxValue(), 200.0);
    // At most 250 bytes an answer, 3 and the text's bytes a value: the 201
    // values of 10 to 12 bytes fill ten answers, the last holding the highest.
    EXPECT_EQ(10, bus.requests - before);
}

// A list's values begin at its lowest limit and end at its highest limit or
// the highest value its texts name: asked for from below the lowest, all of
// them permitted come in one answer, a gap costs one more that finds none left.
// Where the limits do not hold the value (or none were given) the list is read
// on each side of the value held. The list is the same whichever way.
TEST_F(ParCreator, AListIsReadFromItsLowestLimitWhereTheLimitsHoldItsValue) {
    struct Case {
        const char* what;
        BYTE index;
        WORD minimum, maximum;   // as the walk answer gives them
        int answers;
    };
    const Case cases[] = {
        {"every value between the limits", 41, 1, 3, 1},
        {"a value below the first not permitted", 42, 0, 3, 2},
        {"texts past the highest limit", 43, 1, 2, 1},
        {"limits not holding the value", 44, 5, 9, 4},
        {"no limits given", 45, 0, 0, 4},
    };
    // Each list permits 1, 2 and 3 and holds 2.
    const std::pair<int, const char*> values[] = {{1, "ONE"}, {2, "TWO"}, {3, "THREE"}};
    std::string lines;
    for (const Case& c : cases) {
        StoreParameter list = Described(c.index, 0x80, 0, 2, 0, 3);
        for (const auto& [value, text] : values) {
            list.valueTexts[value] = CString::FromUtf8(text);
            lines += "VAN\t20" + std::to_string(c.index) + "\t" + std::to_string(value) + "\t\t\t\t" + text + "\r\n";
        }
        model->Parameters().AddParameter(list);
    }
    folder.Write("bounds.txt", lines);
    ASSERT_TRUE(drive->texts->LoadTextFile(folder.Path() + L"/bounds.txt"));
    const CStringArray expected{L"ONE", L"TWO", L"THREE"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto list = Create(20, c.index, c.minimum, c.maximum, 0x80);
        ASSERT_TRUE(list);
        ASSERT_TRUE(list->ArePermittedValuesPending());
        const int before = bus.requests;
        EXPECT_EQ(*list->GetValueList(), expected);
        EXPECT_EQ(c.answers, bus.requests - before);
        EXPECT_DOUBLE_EQ(list->GetMinValue(), 1.0);
        EXPECT_DOUBLE_EQ(list->GetMaxValue(), 3.0);
        EXPECT_EQ(list->GetStringValue(), CString(L"TWO"));
    }
}

TEST_F(ParCreator, WithoutTextsTheListHoldsThePermittedValuesThemselves) {
    struct Case {
        BYTE format;
        CStringArray values;
    };
    for (const Case& c : {Case{0x81, {L"-1", L"0", L"1"}}, Case{0x83, {L"65535", L"0", L"1"}}}) {
        const auto jog = Create(10, 4, 0, 0, c.format);
        ASSERT_TRUE(jog);
        EXPECT_EQ(jog->GetValueListType(), 2);
        // Read when needed: the value held shows as its number meanwhile.
        const int made = bus.requests;
        EXPECT_TRUE(jog->ArePermittedValuesPending());
        EXPECT_EQ(jog->GetStringValue(), CString(L"0"));
        EXPECT_EQ(bus.requests, made);
        EXPECT_EQ(*jog->GetValueList(), c.values) << int(c.format);
        EXPECT_TRUE(jog->IsValueListInitialized());
        EXPECT_EQ(jog->GetSAPDisplayFormat(), c.format);
        EXPECT_DOUBLE_EQ(jog->GetMinValue(), 0.0);
        EXPECT_DOUBLE_EQ(jog->GetMaxValue(), 0.0);
    }
}

TEST_F(ParCreator, AListSizedByTheTextsIsReadWhenNeeded) {
    model->Parameters().AddParameter(Described(14, 0, 0, 2, 0, 3));
    model->Parameters().AddParameter(Described(15, 0, 0, 9, 0, 3));
    folder.Write("more.txt", "VAN\t2014\t0\t\t\t\tA\r\nVAN\t2014\t1\t\t\t\tB\r\nVAN\t2014\t2\t\t\t\tC\r\n"
                             "VAN\t2014\t3\t\t\t\tD\r\nVAN+\t2014&2015\r\n");
    ASSERT_TRUE(drive->texts->LoadTextFile(folder.Path() + L"/more.txt"));

    // Only the current value's text is there until the list is needed.
    CParameterGroup& group = Group(20);
    group.AddChild(Create(20, 14, 0, 3, 0));
    auto* sized = static_cast<CParameter*>(group.Children().back().get());
    EXPECT_EQ(sized->GetValueListType(), 1);
    EXPECT_FALSE(sized->IsValueListInitialized());
    EXPECT_EQ(sized->GetStringValue(), CString(L"C"));
    EXPECT_EQ(*sized->GetValueList(), (CStringArray{L"A", L"B", L"C", L"D"}));
    EXPECT_TRUE(sized->IsValueListInitialized());

    // A current value outside the list: the whole list is read at once.
    const auto outside = Create(20, 15, 0, 3, 0);
    EXPECT_TRUE(outside->IsValueListInitialized());
    EXPECT_EQ(*outside->GetValueList(), (CStringArray{L"A", L"B", L"C", L"D"}));
}

TEST_F(ParCreator, DCDrivesSendTheirValueTextsWhenTheListIsNeeded) {
    UseDrive(2, 936);
    CParameterGroup& group = Group(10);
    group.AddChild(Create(10, 3, 1, 3, 0x80));
    auto* direction = static_cast<CParameter*>(group.Children().back().get());
    EXPECT_EQ(direction->GetName(), CString(L"DIRECTION"));   // from the drive
    EXPECT_FALSE(direction->IsValueListInitialized());
    EXPECT_EQ(*direction->GetValueList(), (CStringArray{L"FORWARD", L"REVERSE", L"REQUEST"}));
    EXPECT_EQ(direction->GetValueListType(), 1);
    EXPECT_EQ(direction->GetStringValue(), CString(L"REQUEST"));
}

TEST_F(ParCreator, RefreshingKeepsNameAndTypeUnlessNamesAreRead) {
    CParameterGroup& group = Group(11);
    CParameter existing(&group, L"05", L"OLD NAME", 1105, 5, 0.0, 1.0, 1, L"", 8, nullptr, 0);
    CParameter* refreshed =
        CParCreator::CreateParameter(drive.get(), 11, 5, 100, 18000, 2, 6, &group, &existing, false);
    ASSERT_EQ(refreshed, &existing);
    EXPECT_EQ(existing.GetName(), CString(L"OLD NAME"));
    EXPECT_EQ(existing.GetType(), 5);
    EXPECT_DOUBLE_EQ(existing.GetMaxValue(), 1800.0);
    EXPECT_EQ(existing.GetResolution(), 10);
    EXPECT_EQ(existing.GetUnit(), CString(L"s"));
    EXPECT_EQ(existing.GetRegister(), 1105);

    CParCreator::CreateParameter(drive.get(), 11, 5, 100, 18000, 2, 6, &group, &existing, true);
    EXPECT_EQ(existing.GetName(), CString(L"ACCELER TIME 1"));
    EXPECT_EQ(existing.GetType(), 1);
}

TEST_F(ParCreator, NothingIsMadeWithoutTextsOrAStatusWord) {
    CParameterGroup& group = Group(11);
    CParameter existing(&group, L"09", L"KEPT", 1109, 1, 0.0, 1.0, 1, L"", 8, nullptr, 0);
    // 11.09 does not exist on the drive.
    EXPECT_FALSE(CParCreator::CreateParameter(drive.get(), 11, 9, 0, 10, 0, 0, &group, true));
    EXPECT_EQ(CParCreator::CreateParameter(drive.get(), 11, 9, 0, 10, 0, 0, &group, &existing, true), nullptr);
    EXPECT_EQ(existing.GetName(), CString(L"KEPT"));
    EXPECT_DOUBLE_EQ(existing.GetMaxValue(), 1.0);
    EXPECT_FALSE(CParCreator::CreateParameter(nullptr, 11, 5, 0, 10, 0, 0, &group, true));
    drive->texts.reset();
    EXPECT_FALSE(CParCreator::CreateParameter(drive.get(), 11, 5, 0, 10, 0, 0, &group, true));
}

TEST_F(ParCreator, ParametersAskTheIdentificationWhetherAChangeAffectsOthers) {
    CParameterGroup& group = Group(99);
    CParameter listed(&group, L"02", L"", 9902, 1, 0.0, 1.0, 1, L"", 8, nullptr, 0);
    CParameter other(&group, L"03", L"", 9903, 1, 0.0, 1.0, 1, L"", 8, nullptr, 0);
    drive->info->SetChangingAffectsToOther({L"9902"});
    EXPECT_EQ(listed.IsChangingAffectsToOtherParameters(), 1);
    EXPECT_EQ(other.IsChangingAffectsToOtherParameters(), 0);
    other.SetChangingAffectsToOtherParameters(1);   // the drive's own word wins
    EXPECT_EQ(other.IsChangingAffectsToOtherParameters(), 1);
    drive->info.reset();
    EXPECT_EQ(listed.IsChangingAffectsToOtherParameters(), 0);
}

// The library's MVR265 as the simulator builds it from drives/, wired straight to
// the communication library, with its own drive text file.
class ParCreatorOnMVR265 : public ::testing::Test, public drivetest::TextsFixture {
protected:
    static constexpr std::uint16_t kMVR265Node = 7;

    void SetUp() override {
        LoadTexts();
        const CLibraryDriveTable::Entry* entry = CLibraryDriveTable::Find(kMVR265Node);
        ASSERT_TRUE(entry && entry->model == std::wstring_view(L"MVR265"));
        std::string error;
        ASSERT_TRUE(CDriveLibrary::LoadDrive(PVN_DRIVES_DIR, *entry, library, error)) << error;
        library.sap->SetClock([] { return std::uint64_t{1000}; });
        bus = std::make_unique<CModelExchange>(library.sap.get(), nullptr);
        ASSERT_TRUE(drive.texts->LoadTextFile(CString::FromUtf8(PVN_DRIVES_DIR) + L"/MVR265Texts.txt"));
    }
    void TearDown() override { UnloadTexts(); }

    // Answers the value reads of one parameter with a malformed answer.
    void FailValueReadsOf(BYTE group, BYTE index) {
        bus->mangle = [group, index](const std::vector<BYTE>& request, std::vector<BYTE>& answer) {
            using Op = pvn::sap::ReadValueOfTheParameter;
            constexpr std::size_t kHeader = 3;   // object, operation, session
            pvn::sap::ParameterAddress address;
            if (request.size() < kHeader || request[0] != Op::kObject || request[1] != Op::kOperation) return;
            if (!CServiceCodec::DecodeFields(request.data() + kHeader, request.size() - kHeader, address)) return;
            if (address.group == group && address.index == index) answer.resize(1);
        };
    }

    CDriveLibrary::Drive library;
    std::unique_ptr<CModelExchange> bus;
    FakeDrive drive{1, 265};
};

TEST_F(ParCreatorOnMVR265, AFailedValueReadLeavesTheValueListAsItWas) {
    CParameterGroup root(&drive);
    bool create = true;
    ASSERT_EQ(CParameterStructureReader().ReadGroupList(&root, &drive, create), CString());
    CParameterGroup& startUp = identtest::GroupAt(root, L"99");
    CParameter& language = identtest::ParameterAt(startUp, 0);
    ASSERT_EQ(language.GetRegister(), 9901);
    ASSERT_EQ(language.GetValue(), 0);
    const CStringArray languages = *language.GetValueList();
    ASSERT_EQ(languages.front(), CString(L"ENGLISH"));

    // The structure is read again (a language change does it), and the one read
    // of 99.01's value fails.
    FailValueReadsOf(99, 1);
    bool update = false;
    bool readNames = true;
    CParameterStructureReader().ReadGroupChildren(&startUp, 99, 0, 0, update, readNames);
    bus->mangle = nullptr;

    EXPECT_EQ(*language.GetValueList(), languages);
    EXPECT_EQ(language.GetStringValue(), CString(L"ENGLISH"));
    CParameterStructureReader().ReadGroupChildren(&startUp, 99, 0, 0, update, readNames);
    EXPECT_EQ(*language.GetValueList(), languages);
}

// A value the structure read could not read is not the drive's: it is marked
// not read, so that whoever shows it reads it again and no download writes it,
// when the group is first read and when it is read again; a good read clears it.
TEST_F(ParCreatorOnMVR265, AValueTheStructureReadCouldNotReadIsMarkedNotRead) {
    CParameterGroup root(&drive);
    bool create = true;
    ASSERT_EQ(CParameterStructureReader().ReadGroupList(&root, &drive, create), CString());
    CParameterGroup& startUp = identtest::GroupAt(root, L"99");
    FailValueReadsOf(99, 1);
    CParameter& language = identtest::ParameterAt(startUp, 0);
    bus->mangle = nullptr;
    ASSERT_EQ(language.GetRegister(), 9901);
    EXPECT_TRUE(language.IsDriveDependent());
    EXPECT_FALSE(identtest::ParameterAt(startUp, 1).IsDriveDependent());

    bool update = false;
    bool readNames = true;
    CParameterStructureReader().ReadGroupChildren(&startUp, 99, 0, 0, update, readNames);
    EXPECT_FALSE(language.IsDriveDependent());
    FailValueReadsOf(99, 1);
    CParameterStructureReader().ReadGroupChildren(&startUp, 99, 0, 0, update, readNames);
    bus->mangle = nullptr;
    EXPECT_TRUE(language.IsDriveDependent());
    EXPECT_FALSE(identtest::ParameterAt(startUp, 1).IsDriveDependent());
}
