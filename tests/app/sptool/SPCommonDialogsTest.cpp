// The eleven dialogs' own rules on scripted drives: the order in which each finds
// its parameters (the order of the missing parameters' lines) and the order in
// which it hands them over, in both parameter layouts; the position counters and
// the second logic block that only the extended layout has; the ramp dialog's
// fixed columns; the menu commands that open the dialogs.
#include <gmock/gmock.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <map>

#include "CSPCommonSettingsDialogs.h"
#include "CSPPositionCountersDlg.h"
#include "CSPSettingsWindow.h"
#include "ModalWindow.h"
#include "SPTextIds.h"
#include "SPToolTestSupport.h"

using namespace sptest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
using Numbers = std::vector<int>;

// Both ends are included: Range(2201, 2207) gives seven numbers. A first above last gives an empty
// list.
Numbers Range(int first, int last) {
    Numbers numbers;
    for (int number = first; number <= last; ++number) numbers.push_back(number);
    return numbers;
}
// The first list is taken by value and extended as a copy, so a caller's list, such as logic
// below, stays as it was.
Numbers Join(Numbers a, const Numbers& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each dialog's binding order and handing-over order in the basic and in the
// extended layout.
struct DialogOrders {
    SPCommonDialog dialog;
    // The bind lists are compared with the missing-parameter lines of an empty drive, the collect
    // lists with what a full drive hands over. An empty list means that the dialog must neither
    // look up nor hand over anything in that layout.
    Numbers bindBasic, collectBasic, bindExtended, collectExtended;
};
std::vector<DialogOrders> AllOrders() {
    const Numbers general{8401, 8402, 8403, 8404, 8405, 8415, 8416};
    const Numbers commands{1102, 1001, 1002, 1003, 2101, 2102, 1601, 1201, 1103, 1106, 4010};
    // 2204 and 2207 are looked up after the other ramp parameters, yet handed over in numeric
    // order, so the ramp entry needs two different lists.
    const Numbers rampBind{2201, 2202, 2203, 2205, 2206, 2204, 2207};
    const Numbers relay{1401, 1404, 1405, 1804, 1805, 1806, 1807};
    const Numbers timedBind{3601, 3604, 3605, 3608, 3609, 3612, 3613, 3616, 3617, 3622, 3626, 3627, 3628, 3629,
                            3602, 3603, 3606, 3607, 3610, 3611, 3614, 3615, 3623};
    // The same 23 numbers as timedBind, sorted: 17 from 3601 to 3617, then 3622 and 3623, then
    // 3626 to 3629. A number added to one list belongs in the other too.
    const Numbers timed = Join(Join(Range(3601, 3617), {3622, 3623}), Range(3626, 3629));
    const Numbers timerBind{1902, 1903, 1904, 1906, 1907, 1910, 1911, 1901, 1905, 1908, 1909};
    const Numbers logic = Range(8406, 8414);
    // The extended layout appends five numbers to the basic nine, so the order of the first nine
    // is the same in both layouts.
    const Numbers logic2 = Join(logic, Range(8501, 8505));
    return {
        {SPCommonDialog::GeneralSettings, general, general, general, general},
        {SPCommonDialog::CommandsAndReferences, commands, commands, commands, commands},
        {SPCommonDialog::Ramp, rampBind, Range(2201, 2207), rampBind, Range(2201, 2207)},
        {SPCommonDialog::RelayAndDigitalOutputs, relay, relay, relay, relay},
        {SPCommonDialog::AnalogOutputs, Range(1501, 1506), Range(1501, 1506), Range(1501, 1506), Range(1501, 1506)},
        {SPCommonDialog::AnalogInputs, Range(1301, 1306), Range(1301, 1306), Range(1301, 1306), Range(1301, 1306)},
        {SPCommonDialog::TriggeringConditions, logic, logic, logic2, logic2},
        {SPCommonDialog::TimedFunctions, timedBind, timed, timedBind, timed},
        {SPCommonDialog::Supervision, Range(3201, 3209), Range(3201, 3209), Range(3201, 3209), Range(3201, 3209)},
        {SPCommonDialog::TimerAndCounter, timerBind, Range(1901, 1911), timerBind, Range(1901, 1911)},
        {SPCommonDialog::CountersForPositionControl, {}, {}, Range(1912, 1929), Range(1912, 1929)},
    };
}

// The numbers of the error list's missing-parameter lines, in order.
Numbers MissingNumbers() {
    Numbers numbers;
    for (const CString& line : CErrorStorage::GetErrorsCopy()) {
        const std::string text = line.ToUtf8();
        const std::size_t at = text.find("Parameter ");
        // "Parameter " is ten characters long, so the number starts at at + 10, and stoi stops at
        // the first character after its digits. A line without that text becomes -1 and so fails
        // the comparison instead of being skipped.
        numbers.push_back(at == std::string::npos ? -1 : std::stoi(text.substr(at + 10)));
    }
    return numbers;
}
} // namespace

class SPCommonDialogsTest : public SPToolTest {
protected:
    void SetUp() override {
        SPToolTest::SetUp();
        // The extended handing-over lists contain each number that the other three lists use, so
        // m_full lacks nothing a dialog may ask for in either layout.
        for (const DialogOrders& orders : AllOrders())
            for (int number : orders.collectExtended) m_full.Add(number, 1, 3600);
    }
    ScriptedDrive m_full;
    // The ramp test adds parameters here. GoogleTest builds a new fixture for each test, so the
    // others still get an empty drive.
    ScriptedDrive m_empty;   // a root group without any group
    RecordingPrompt m_prompt;
};

TEST_F(SPCommonDialogsTest, EachDialogFindsItsParametersAndHandsThemOverInItsOwnOrder) {
    for (int layout : {SP_LAYOUT_BASIC, SP_LAYOUT_EXTENDED}) {
        m_tool.Shape().SetLayout(layout);
        const bool extended = layout == SP_LAYOUT_EXTENDED;
        // Both sets are built anew for each layout, after it is set, so no dialog carries over
        // parameters bound under the previous one.
        CSPCommonSettingsDialogs onEmpty(m_tool, m_prompt);
        onEmpty.SetTarget(&m_empty);
        CSPCommonSettingsDialogs onFull(m_tool, m_prompt);
        onFull.SetTarget(&m_full);
        for (const DialogOrders& orders : AllOrders()) {
            SCOPED_TRACE(testing::Message() << "layout " << layout << ", dialog "
                                            << onEmpty.Get(orders.dialog).GetTemplateId());
            // MissingNumbers reads the whole error list, so lines left by the previous dialog
            // would count as this one's.
            CErrorStorage::ClearErrorArray();
            onEmpty.Get(orders.dialog).Create();
            // On the empty drive each lookup fails and leaves a line, so the order of the lines is
            // the order of the lookups. The position counters in the basic layout must leave none.
            EXPECT_EQ(extended ? orders.bindExtended : orders.bindBasic, MissingNumbers());
            onEmpty.Get(orders.dialog).DestroyWindow();
            CErrorStorage::ClearErrorArray();   // else the window-less load below shows them

            CSPParameterList list;
            onFull.CollectParameters(orders.dialog, list);
            Numbers collected;
            // The list holds base pointers. The cast is unchecked and relies on the dialogs
            // handing over single parameters, whose register is the number used in the tables,
            // such as 2201.
            for (CParameterSet* parameter : list) collected.push_back(static_cast<CParameter*>(parameter)->GetRegister());
            EXPECT_EQ(extended ? orders.collectExtended : orders.collectBasic, collected);
        }
    }
    EXPECT_THAT(m_prompt.warnings, IsEmpty());
}

// The first half sets no layout and relies on the tool's shape starting out as basic.
TEST_F(SPCommonDialogsTest, ThePositionCountersServeOnlyTheExtendedLayout) {
    CSPPositionCountersDlg dialog(m_prompt);
    dialog.SetTool(&m_tool);
    dialog.SetTarget(&m_full);
    CSPSettingsWindow* window = dialog.Create();
    for (std::size_t row = 0; row < window->RowCount(); ++row) {
        EXPECT_FALSE(window->Row(row).edit->isEnabled());
        EXPECT_FALSE(window->Row(row).unit->isEnabled());
    }
    // m_full does have 1912, so this fixed text, in place of the drive's own name for it, shows
    // that the drive was not asked.
    EXPECT_EQ(QStringLiteral("1912 TAR A HI VALUE"), window->Row(0).label->text());
    EXPECT_EQ(QStringLiteral("[unit]"), window->Row(0).unit->text());

    // In the extended layout a row the drive lacks is reported, yet enabled; typing
    // into it stores nothing.
    m_tool.Shape().SetLayout(SP_LAYOUT_EXTENDED);
    ScriptedDrive without1927;
    for (int number : Range(1912, 1929))
        if (number != 1927) without1927.Add(number);
    dialog.SetTarget(&without1927);
    window = dialog.Create();
    // Rows count from 0 at 1912, so 1927 is row 1927 - 1912 = 15.
    constexpr std::size_t k1927 = 15;
    EXPECT_TRUE(window->Row(k1927).edit->isEnabled());
    EXPECT_EQ(QStringLiteral("1927 DI5 PPR"), window->Row(k1927).label->text());
    // The neighbour that the drive has shows the drive's name, while the missing 1927 above keeps
    // the dialog's fixed text.
    EXPECT_EQ(QStringLiteral("1928 PARAM 1928"), window->Row(k1927 + 1).label->text());
    EXPECT_EQ(Numbers{1927}, MissingNumbers());
    EXPECT_EQ(nullptr, dialog.GetParameter(k1927));
    window->Row(k1927).edit->setText(QStringLiteral("5"));
    // The missing row's parameter is null, so this passes null to SaveControl, which must answer
    // false and leave the drive's log empty.
    EXPECT_FALSE(dialog.SaveControl(dialog.GetParameter(k1927), nullptr));
    EXPECT_THAT(without1927.log, IsEmpty());
}

TEST_F(SPCommonDialogsTest, TheRampDialogsShapeListsKeepTheirFixedColumns) {
    const std::vector<CString> shapes{L"LINEAR", L"S CURVE"};
    // The list parameters are given only their texts, so the unit and limits expected in their
    // rows below cannot have come from this drive.
    for (int number : {2201, 2204, 2207}) m_empty.AddList(number, shapes);
    for (int number : {2202, 2203, 2205, 2206}) m_empty.Add(number, 50, 1800);
    CSPCommonSettingsDialogs dialogs(m_tool, m_prompt);
    dialogs.SetTarget(&m_empty);
    CSPSettingsWindow* window = dialogs.Get(SPCommonDialog::Ramp).Create();
    // Rows follow the numbers from 2201, so 3 is 2204 and 6 is 2207.
    for (std::size_t shapeRow : {3u, 6u}) {
        EXPECT_EQ(QStringLiteral("s"), window->Row(shapeRow).unit->text());
        EXPECT_EQ(QStringLiteral("0"), window->Row(shapeRow).minimum->text());
        EXPECT_EQ(QStringLiteral("100"), window->Row(shapeRow).maximum->text());
    }
    // Row 1 is 2202, a plain number: its maximum is the 1800 given to the drive above, not a fixed
    // column.
    EXPECT_EQ(QStringLiteral("1800"), window->Row(1).maximum->text());
    EXPECT_EQ(QString(), window->Row(1).unit->text());   // the drive gives this one no unit
}

TEST_F(SPCommonDialogsTest, EachMenuCommandOpensItsDialogAndOnlyTheExtendedLayoutEnablesThePositionCounters) {
    // Menu command to the text id of the caption its dialog must show. The position counters'
    // command stands apart from the consecutive run of the other ten.
    const std::map<UINT, UINT> captions{
        {32879, sptext::kGeneralCaption},        {32880, sptext::kCommandsCaption},
        {32881, sptext::kRampCaption},           {32882, sptext::kRelayCaption},
        {32883, sptext::kAnalogOutputsCaption},  {32884, sptext::kAnalogInputsCaption},
        {32885, sptext::kTriggeringCaption},     {32886, sptext::kTimedFunctionsCaption},
        {32887, sptext::kSupervisionCaption},    {32888, sptext::kTimerCounterCaption},
        {59147, sptext::kPositionCountersCaption},
    };
    CSPCommonSettingsDialogs dialogs(m_tool, m_prompt);
    dialogs.SetTarget(&m_full);
    // Equal sizes make a dialog added to Entries fail here until its command and caption are
    // listed above.
    ASSERT_EQ(captions.size(), CSPCommonSettingsDialogs::Entries().size());
    for (const auto& [command, caption] : captions) {
        SCOPED_TRACE(command);
        QString shown;
        // The init capture copies command into an ordinary variable, because C++17 does not let a
        // lambda capture a structured binding directly.
        const auto open = [&dialogs, command = command] { EXPECT_TRUE(dialogs.OnCommand(command, nullptr)); };
        // The title has to be read while the dialog is open, since its window is gone once
        // OnCommand returns, as the check on GetWindow below requires.
        EXPECT_TRUE(guitest::WhileModal(open, [&shown](QWidget* window) { shown = window->windowTitle(); }));
        EXPECT_EQ(QString::fromStdWString(Text(caption).str()), shown);
        EXPECT_EQ(nullptr, dialogs.Get(*CSPCommonSettingsDialogs::DialogForCommand(command)).GetWindow());
    }
    // A command that belongs to none of the dialogs must be answered with false.
    EXPECT_FALSE(dialogs.OnCommand(32877, nullptr));

    for (int layout : {SP_LAYOUT_BASIC, SP_LAYOUT_EXTENDED}) {
        m_tool.Shape().SetLayout(layout);
        EXPECT_EQ(layout == SP_LAYOUT_EXTENDED, dialogs.IsCommandEnabled(59147));
        // The general settings' command is the counterpart: the layout must not affect it.
        EXPECT_TRUE(dialogs.IsCommandEnabled(32879));
    }
}
