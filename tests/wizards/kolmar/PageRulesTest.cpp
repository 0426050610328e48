// The page base's exchange passes and the rules of every page, run on a window
// of plain state over registers in memory; the page sequence's states; numbers
// in fields and messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "CArmatureCurrentPage.h"
#include "CConstantFieldPage.h"
#include "CEmfControlPage.h"
#include "CEncoderCheckPage.h"
#include "CFieldCurrentPage.h"
#include "CFieldWeakeningPage.h"
#include "CGeneralDataPage.h"
#include "CMonitoringPage.h"
#include "CNumberText.h"
#include "COutputsPage.h"
#include "CPageSequence.h"
#include "CParCache.h"
#include "CTachoAdjustPage.h"
#include "CTemplateBuilder.h"
#include "KolmarTestSupport.h"

using namespace kolmar_test;

namespace {
constexpr WORD kControl = CDcDrive::kControlRegister;
constexpr WORD kReference = CDcDrive::kReferenceRegister;
// The control words expected, in this order, when a drive that is not yet on gets started.
const std::vector<WORD> kStartSequence = {CDcDrive::kCommandOn, CDcDrive::kCommandEnableRun, CDcDrive::kCommandStart};

// A fresh drive's values of the parameters the general data page shows.
const std::map<WORD, WORD> kGeneralData = {
    {101, 100}, {102, 420}, {103, 250}, {104, 310}, {105, 1500}, {106, 1500}, {201, 0}, {203, 1},  {204, 0},
    {502, 0},   {503, 1024}, {509, 200}, {510, 200}, {511, 50},  {701, 1},
};

// Runs a page of the type on the bench with the registers given.
template <typename Page>
struct OpenPage {
    // The registers are filled before Open, because the first pass reads them. The logs are
    // cleared afterwards, so Writes reports only what the test itself causes.
    explicit OpenPage(const std::map<WORD, WORD>& values, wchar_t decimalPoint = L'.')
        : bench(decimalPoint), page(bench.services), controls(page.Template(), Texts()) {
        bench.registers.values = values;
        bench.Open(page, controls);
        bench.registers.Clear();
    }
    std::vector<WORD> Writes(WORD reg) const { return bench.registers.WritesTo(reg); }

    // Built in this order: the page takes the bench's services, and the window takes the page's
    // template.
    PageBench bench;
    Page page;
    FakeControls controls;
};
} // namespace

// --- the page base ---

TEST(PageBase, TheFirstPassShowsTheDrivesValuesWithTheUsersDecimalSeparator) {
    OpenPage<CGeneralDataPage> general(kGeneralData, L',');
    FakeControls& c = general.controls;
    EXPECT_EQ("420", c.Text(1022));
    // Register 103 counts in hundredths, so 250 shows as 2,5. Register 509 below counts in tenths,
    // so 200 shows as 20.
    EXPECT_EQ("2,5", c.Text(1023));
    EXPECT_EQ("20", c.Text(1047));
    EXPECT_EQ("1024", c.Text(1042));
    EXPECT_TRUE(c.Named("c1029b").checked);
    EXPECT_FALSE(c[1029].checked);
    EXPECT_TRUE(c[1039].checked);
    EXPECT_EQ(1, c[1031].selection);
    // All its parameters are writable: no refresh timer.
    EXPECT_EQ(0, c.timerMilliseconds);

    // A value typed with the user's separator is taken as it reads.
    c.Type(1023, "  2,75");
    // Leading blanks are skipped and the value is scaled back: 2,75 times 100 gives 275.
    general.page.OnOK();
    EXPECT_EQ(std::vector<WORD>{275}, general.Writes(103));
    EXPECT_EQ(kIdOk, c.endCode);
}

// The box names the field's range with the unit its row shows, in the user's
// decimal separator.
TEST(PageBase, AValueThatIsNoNumberOrOutOfLimitsKeepsThePageAndWritesNoValue) {
    struct Case {
        int control;
        const char* typed;
        const char* message;
        wchar_t decimalPoint = L'.';
    };
    // The limits are checked on the value as shown, not on the raw number: 3000.1 is just a tenth
    // above the 3000 sec limit, and 0.05 lies below 0.1 A although it is a whole 5 hundredths.
    const Case cases[] = {
        {1022, "abc", "Parameter value 1.02 is not a valid number. Please enter a value between 50 and 700 V!"},
        {1022, "", "Parameter value 1.02 is not a valid number. Please enter a value between 50 and 700 V!"},
        // The whole text is read: no number is taken from the start of it.
        {1022, "400V", "Parameter value 1.02 is not a valid number. Please enter a value between 50 and 700 V!"},
        {1022, "x5", "Parameter value 1.02 is not a valid number. Please enter a value between 50 and 700 V!"},
        {1022, "1e999", "Parameter value 1.02 is not a valid number. Please enter a value between 50 and 700 V!"},
        {1047, "3300", "Parameter value 5.09 is out of limits. Please enter a value between 0 and 3000 sec!"},
        {1047, "3000.1", "Parameter value 5.09 is out of limits. Please enter a value between 0 and 3000 sec!"},
        {1023, "0.05", "Parameter value 1.03 is out of limits. Please enter a value between 0.1 and 20 A!"},
        {1027, "7000", "Parameter value 1.06 is out of limits. Please enter a value between 100 and 6500 rpm!"},
        {1023, "0,05", "Parameter value 1.03 is out of limits. Please enter a value between 0,1 and 20 A!", L','},
        {1027, "x", "Parameter value 1.06 is not a valid number. Please enter a value between 100 and 6500 rpm!", L','},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A fresh page for each case, so the prompt holds exactly the one message that this case
        // caused.
        OpenPage<CGeneralDataPage> general(kGeneralData, c.decimalPoint);
        general.controls.Type(c.control, c.typed);
        general.page.OnOK();
        EXPECT_EQ(std::vector<std::string>{c.message}, general.bench.Messages());
        // The window records a position in the layout, not a control id, so the id has to be
        // converted before comparing.
        EXPECT_EQ(general.page.Template().PositionOf(c.control), general.controls.focused);
        // 0 means EndDialog was not called: the page is still open for a correction.
        EXPECT_EQ(0, general.controls.endCode);
        // Nothing, not even base speed, which follows maximum speed.
        EXPECT_TRUE(general.bench.registers.writes.empty());
    }
}

TEST(PageBase, NextBackAndApplyWriteEveryWritableValueAndAFailedWriteKeepsThePage) {
    struct Case {
        void (CWizDlg::*action)();
        int endCode;
    };
    // Apply writes the same values as Next and Back but leaves the end code at 0, since the page
    // stays open.
    for (const Case& c : {Case{&CWizDlg::OnOK, kIdOk}, Case{&CWizDlg::OnBack, kIdBack}, Case{&CWizDlg::OnApply, 0}}) {
        OpenPage<CMonitoringPage> monitoring({{515, 15}, {516, 1000}, {517, 1400}, {317, 150}, {318, 50}});
        (monitoring.page.*c.action)();
        EXPECT_EQ(c.endCode, monitoring.controls.endCode);
        for (const auto& [reg, value] : {std::pair{515, 15}, std::pair{516, 1000}, std::pair{517, 1400},
                                         std::pair{317, 150}, std::pair{318, 50}})
            EXPECT_EQ(std::vector<WORD>{static_cast<WORD>(value)}, monitoring.Writes(static_cast<WORD>(reg))) << reg;
    }

    OpenPage<CMonitoringPage> monitoring({{515, 15}, {516, 1000}, {517, 1400}, {317, 150}, {318, 50}});
    // Two of the five registers refuse. The page has to go on past the first refusal, collect
    // both, and stay open.
    monitoring.bench.registers.failing = {516, 317};
    monitoring.page.OnOK();
    EXPECT_EQ(0, monitoring.controls.endCode);
    // One message names both parameters. 5.16 stands before 3.17, so the order is the page's own
    // and not the numeric one.
    EXPECT_EQ(std::vector<std::string>{"Parameter 5.16, 3.17 could not be written to the drive. Please check the "
                                       "connection and try again."},
              monitoring.bench.Messages());
    // Every write was tried.
    EXPECT_EQ(std::vector<WORD>{1400}, monitoring.Writes(517));
}

namespace {
// A page of its own to show the base's mechanics: an edit, a box that enables
// a group, a list cut to its parameter's maximum, and a pass asked for from
// inside a pass.
class MechanicsPage : public CWizDlg {
public:
    // The layout is static because FakeControls keeps a reference to it.
    static const CDialogTemplate& Layout() {
        static const CDialogTemplate layout = [] {
            CTemplateBuilder t(999, 200, 100);
            t.Edit(500, 0, 0, 10).Check(501, 0, 0, 10);
            // 502 opens a group that takes in both labels. The group start on 503 ends it, which
            // is what the test checks with 503 staying enabled.
            t.Edit(502, 0, 0, 10).Group().Label("after1", 0, 0, 10).Label("after2", 0, 0, 10);
            t.Button(503, 0, 0, 10).Group().List(504, 0, 0, 10);
            return t.Build();
        }();
        return layout;
    }
    explicit MechanicsPage(const CPageServices& services) : CWizDlg(Layout(), services) {}

    int box = 0;
    // Starts at -1, so a 0 afterwards proves that the inner call was made and refused.
    BOOL nestedResult = -1;

protected:
    void DoDataExchange(CDataExchange& dx) override {
        // Each pass asks for another one from inside itself. Were it not refused, DoDataExchange
        // would call itself without end.
        nestedResult = SetModeAndUpdate(kRefreshPass);
        ExchangeFloat(dx, 500, CParInfo::IndexOf(101));
        ExchangeCheck(dx, 501, box);
        // Has to follow ExchangeCheck: in a take pass, box holds the state of the check box only
        // after that call.
        EnableGroup(502, box != 0);
        ExchangeComboIndex(dx, 504, CParInfo::IndexOf(606));
    }
};
} // namespace

TEST(PageBase, GroupsEndAtTheNextGroupStartAndListsLoseEntriesAboveTheMaximum) {
    PageBench bench;
    MechanicsPage page(bench.services);
    FakeControls controls(MechanicsPage::Layout(), Texts());
    // The count is set before Open, as the first pass is the one that trims the list. Five entries
    // shrink to two, indices 0 and 1, because 606 allows nothing above 1.
    controls[504].count = 5;
    bench.registers.values = {{101, 100}, {606, 1}};
    bench.Open(page, controls);

    EXPECT_EQ(0, page.nestedResult);   // a pass asked for during a pass is refused
    // The mode is back to 0 once the pass is over; a later pass is accepted again, as the take
    // pass below shows.
    EXPECT_EQ(0, page.GetMode());
    EXPECT_EQ(2, controls[504].count);
    EXPECT_EQ(1, controls[504].selection);
    // box was 0 in the first pass, so the edit 502 and its two labels are disabled together.
    for (const char* name : {"after1", "after2"}) EXPECT_FALSE(controls.Named(name).enabled) << name;
    EXPECT_FALSE(controls[502].enabled);
    EXPECT_TRUE(controls[503].enabled);

    controls[501].checked = true;
    // A take pass carries the tick into box and enables the group. It reads the window only;
    // nothing goes to the drive.
    EXPECT_EQ(1, page.SetModeAndUpdate(CWizDlg::kTakePass));
    EXPECT_TRUE(controls[502].enabled);
    EXPECT_TRUE(controls.Named("after2").enabled);
    EXPECT_TRUE(bench.registers.writes.empty());
}

TEST(PageBase, ATimerTickRefreshesActualValuesOnlyAndClosingStopsTheDrive) {
    OpenPage<CFieldCurrentPage> field({{104, 310}, {402, 250}, {703, 7}});
    FakeControls& c = field.controls;
    EXPECT_EQ(CWizDlg::kRefreshMilliseconds, c.timerMilliseconds);
    EXPECT_EQ("2.5", c.Text(1038));
    // Text that is no number stands in an editable field during the tick. It must survive, and the
    // tick must not complain about it.
    c.Type(1024, "typed");
    field.bench.registers.values[402] = 180;
    field.bench.registers.values[703] = 12;
    // The registers were changed behind the page's back, so the new texts can only come from
    // reading them again: 180 hundredths show as 1.8.
    field.page.OnTimer();
    EXPECT_EQ("1.8", c.Text(1038));
    EXPECT_EQ("12", c.Text(1011));
    EXPECT_EQ("typed", c.Text(1024));

    // The drive is started directly, not through the page's button, and the log is cleared so that
    // only the closing's own command remains in it. Closing thus stops a drive that the page did
    // not start itself.
    field.bench.drive.Start();
    field.bench.registers.Clear();
    field.page.DestroyWindow();
    EXPECT_EQ(0, c.timerMilliseconds);
    EXPECT_EQ(std::vector<WORD>{CDcDrive::kCommandStop}, field.Writes(kControl));
}

TEST(PageBase, HelpGoesToTheRunsHandler) {
    OpenPage<COutputsPage> outputs(std::map<WORD, WORD>{});
    outputs.page.OnCommand(kIdHelp);
    EXPECT_EQ(1, outputs.bench.helpRequests);
}

// --- general data ---

TEST(GeneralDataPage, BaseSpeedFollowsMaximumSpeedWhileFieldWeakeningIsClear) {
    OpenPage<CGeneralDataPage> general(kGeneralData);
    FakeControls& c = general.controls;
    EXPECT_FALSE(c[1026].checked);
    EXPECT_FALSE(c[1025].enabled);
    EXPECT_FALSE(c.Named("label1025").enabled);
    EXPECT_FALSE(c.Named("unit1025").enabled);
    c[1026].checked = true;
    // The window does not toggle a box by itself: the test sets the state first, and OnCommand
    // then plays the click's notification.
    general.page.OnCommand(1026);
    EXPECT_TRUE(c[1025].enabled);
    EXPECT_TRUE(c.Named("label1025").enabled);
    EXPECT_TRUE(general.bench.registers.writes.empty());

    // Cleared again: base speed is written as maximum speed at once, when that
    // lies within its limits.
    c.Type(1027, "9999");
    c[1026].checked = false;
    general.page.OnCommand(1026);
    EXPECT_TRUE(general.bench.registers.writes.empty());
    // The box is ticked again so that the next click is once more a change from ticked to clear.
    c[1026].checked = true;
    general.page.OnCommand(1026);
    c.Type(1027, "1800");
    c[1026].checked = false;
    general.page.OnCommand(1026);
    // 1800 reaches base speed with the click itself, without waiting for Next.
    EXPECT_EQ(std::vector<WORD>{1800}, general.Writes(105));
}

TEST(GeneralDataPage, OpensWithFieldWeakeningWhenBaseAndMaximumSpeedDiffer) {
    auto values = kGeneralData;
    // 1200 against a maximum of 1500: the difference alone makes the page open with the box
    // ticked.
    values[105] = 1200;
    OpenPage<CGeneralDataPage> general(values);
    EXPECT_TRUE(general.controls[1026].checked);
    EXPECT_TRUE(general.controls[1025].enabled);
    general.page.OnOK();
    // With the box ticked, base speed keeps its own value instead of being overwritten by the
    // maximum of 1500.
    EXPECT_EQ(std::vector<WORD>{1200}, general.Writes(105));
    EXPECT_EQ(std::vector<WORD>{1500}, general.Writes(106));
}

TEST(GeneralDataPage, TheEncoderAloneEnablesThePulseCountWhichIsWrittenEitherWay) {
    struct Case {
        int button;
        bool enabled;
        WORD feedback;
    };
    // The buttons are not numbered in the order of their codes' meaning on the drive side: 1039
    // writes 0, 1040 writes 1 and 1041 writes 2 to register 502.
    for (const Case& choice : {Case{1041, true, 2}, Case{1039, false, 0}, Case{1040, false, 1}}) {
        SCOPED_TRACE(choice.button);
        OpenPage<CGeneralDataPage> general(kGeneralData);
        FakeControls& c = general.controls;
        // The plain window knows no radio groups, so the other two buttons must be cleared by
        // hand.
        for (const int button : {1039, 1040, 1041}) c[button].checked = button == choice.button;
        general.page.OnCommand(choice.button);
        EXPECT_EQ(choice.enabled, c[1042].enabled);
        EXPECT_EQ(choice.enabled, c.Named("label1042").enabled);
        general.page.OnOK();
        EXPECT_EQ(std::vector<WORD>{choice.feedback}, general.Writes(502));
        // A disabled pulse count is still written with the value it shows.
        EXPECT_EQ(std::vector<WORD>{1024}, general.Writes(503));
    }
}

// --- autotuning ---

TEST(AutotuningPages, StartWritesTheCommandStartsTheDriveAndComesBackWhenTheDriveIsDone) {
    OpenPage<CFieldCurrentPage> field({{104, 310}, {402, 250}, {703, 7}});
    FakeControls& c = field.controls;
    EXPECT_TRUE(c[1002].enabled);
    EXPECT_EQ("7", c.Text(1011));
    EXPECT_TRUE(c[1011].bold);

    field.page.OnCommand(1002);
    EXPECT_EQ(std::vector<WORD>{CFieldCurrentPage::kAutotuningCommand}, field.Writes(702));
    // The control register sees the full sequence, as the simulated drive starts out without its
    // On bit.
    EXPECT_EQ(kStartSequence, field.Writes(kControl));
    EXPECT_FALSE(c[1002].enabled);
    // The simulated registers do not change 703 on a start, so the switch from 7 to 2 comes from
    // the code under test.
    EXPECT_EQ("2", c.Text(1011));

    // Register 702 still holds the command on this tick, so the page keeps waiting and the button
    // stays disabled.
    field.page.OnTimer();
    EXPECT_FALSE(c[1002].enabled);
    // The drive has finished: the command is 0 again.
    field.bench.registers.values[702] = 0;
    field.bench.registers.values[703] = 102;
    field.page.OnTimer();
    EXPECT_EQ(0, field.page.CommandRunning());
    EXPECT_TRUE(c[1002].enabled);
    EXPECT_EQ("102", c.Text(1011));
}

TEST(AutotuningPages, NextOnTheFieldCurrentPageLeavesTheFieldVoltageAlone) {
    OpenPage<CFieldCurrentPage> field({{104, 310}, {402, 250}});
    // The typed 999 must neither reach a register nor keep the page from closing.
    field.controls.Type(1024, "999");
    field.page.OnOK();
    EXPECT_EQ(kIdOk, field.controls.endCode);
    EXPECT_TRUE(field.bench.registers.writes.empty());
}

TEST(AutotuningPages, TheArmatureCurrentPageStartsOnlyAfterTheLimitsAreConfirmed) {
    // Registers hold 16 bits, so -100 is stored as 65536 - 100 = 65436, or 0xFF9C. The page has to
    // show it with its sign and write the same bits back.
    const std::map<WORD, WORD> limits = {{304, 100}, {307, 100}, {308, static_cast<WORD>(-100)}};
    OpenPage<CArmatureCurrentPage> armature(limits);
    FakeControls& c = armature.controls;
    EXPECT_FALSE(c[1002].enabled);
    EXPECT_EQ("-100", c.Text(1037));

    // 250 is above the 200 % limit, so the confirmation is turned down before Start becomes
    // available.
    c.Type(1065, "250");
    armature.page.OnCommand(1003);
    EXPECT_EQ(
        std::vector<std::string>{"Parameter value 3.07 is out of limits. Please enter a value between 0 and 200 %!"},
        armature.bench.Messages());
    EXPECT_FALSE(c[1002].enabled);

    // Now the values are valid but one write fails. Confirmation needs every limit on the drive,
    // so it is still refused.
    armature.bench.registers.failing = {304};
    c.Type(1065, "120");
    armature.page.OnCommand(1003);
    EXPECT_EQ(0, armature.page.Confirmed());
    EXPECT_FALSE(c[1002].enabled);

    armature.bench.registers.failing.clear();
    // The refused attempt may have left writes in the log. Clearing it makes the single entries
    // checked below belong to the second attempt. Note that failing is emptied separately, as
    // Clear does not touch it.
    armature.bench.registers.Clear();
    armature.page.OnCommand(1003);
    EXPECT_EQ(1, armature.page.Confirmed());
    EXPECT_TRUE(c[1002].enabled);
    EXPECT_EQ(std::vector<WORD>{120}, armature.Writes(307));
    EXPECT_EQ(std::vector<WORD>{0xFF9C}, armature.Writes(308));

    armature.page.OnCommand(1002);
    EXPECT_EQ(std::vector<WORD>{CArmatureCurrentPage::kAutotuningCommand}, armature.Writes(702));
    EXPECT_FALSE(c[1002].enabled);
}

// --- speed measurement ---

TEST(SpeedMeasurementPages, ShowTheReferenceAndTheSpeedOfTheirFeedback) {
    struct Case {
        // A plain function pointer, to which the lambdas without captures convert. It lets one
        // loop run two page types through their common base.
        std::unique_ptr<CSpeedAdjustPage> (*make)(const CPageServices&);
        const char* actual;
    };
    const Case cases[] = {
        {[](const CPageServices& s) -> std::unique_ptr<CSpeedAdjustPage> { return std::make_unique<CTachoAdjustPage>(s); },
         "-97"},
        {[](const CPageServices& s) -> std::unique_ptr<CSpeedAdjustPage> { return std::make_unique<CEncoderCheckPage>(s); },
         "101"},
    };
    for (const Case& c : cases) {
        PageBench bench;
        // The two speeds differ on purpose: the tacho page must show 506 and the encoder page 505,
        // so a mix-up cannot pass. -97 also checks that the sign survives 16 bits.
        bench.registers.values = {{106, 1500}, {505, 101}, {506, static_cast<WORD>(-97)}};
        const std::unique_ptr<CSpeedAdjustPage> page = c.make(bench.services);
        FakeControls controls(page->Template(), Texts());
        // OpenPage holds a page of a known type by value. A page behind a base pointer is opened
        // on the bench directly instead.
        bench.Open(*page, controls);
        SCOPED_TRACE(page->Template().id);
        // A tenth of the maximum speed: 1500 / 10 = 150.
        EXPECT_EQ("150", controls.Text(1012));
        EXPECT_EQ(c.actual, controls.Text(1013));
        EXPECT_TRUE(controls[1013].bold);
        EXPECT_EQ(CCtlColor::kDarkGreen, controls[1013].textColor);
        EXPECT_EQ(CCtlColor::kWindowBackground, controls[1013].background);
    }
}

TEST(SpeedMeasurementPages, DriveOnRunsAtATenthOfMaximumSpeedAndTheButtonsFollowTheDrive) {
    OpenPage<CEmfControlPage> emf(std::map<WORD, WORD>{{106, 1500}});
    FakeControls& c = emf.controls;
    // Reads the enabled states of Drive On, Drive Off and the optimisation start, in this order,
    // at the time of each call.
    const auto buttons = [&c] { return std::vector<bool>{c[1004].enabled, c[1005].enabled, c[1002].enabled}; };
    EXPECT_EQ((std::vector<bool>{true, false, true}), buttons());

    emf.page.OnCommand(1004);
    EXPECT_EQ(std::vector<WORD>{150}, emf.Writes(kReference));
    EXPECT_EQ(kStartSequence, emf.Writes(kControl));
    // While the drive runs only Drive Off is offered, so neither a second start nor an
    // optimisation can be requested.
    EXPECT_EQ((std::vector<bool>{false, true, false}), buttons());

    emf.page.OnCommand(1005);
    EXPECT_EQ((std::vector<bool>{true, false, true}), buttons());

    emf.bench.registers.Clear();
    emf.page.OnCommand(1002);
    EXPECT_EQ(std::vector<WORD>{CSpeedAdjustPage::kOptimisationCommand}, emf.Writes(702));
    // No On command this time: the simulated drive keeps its On bit through a stop, so the
    // sequence begins with enabling the run.
    EXPECT_EQ(std::vector<WORD>({CDcDrive::kCommandEnableRun, CDcDrive::kCommandStart}), emf.Writes(kControl));
    EXPECT_EQ((std::vector<bool>{false, true, false}), buttons());
}

// Drive Off tells what its stop came to as the program's panel tells a Stop:
// nothing more where the drive's status shows it standing; "Stop was sent; the
// drive has not confirmed it." where the status cannot be read after the stop
// or still shows the drive running. The stop command goes out in every case.
TEST(SpeedMeasurementPages, DriveOffTellsAStopTheDrivesStatusDoesNotShow) {
    const std::string notConfirmed = "Stop was sent; the drive has not confirmed it.";
    const struct {
        const char* what;
        WORD failing;   // a register whose transfers fail after Drive On; 0: none
        bool told;
    } cases[] = {
        {"the drive stands", 0, false},
        {"its status cannot be read", CDcDrive::kStatusRegister, true},
        {"the stop does not reach it", kControl, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenPage<CEmfControlPage> emf(std::map<WORD, WORD>{{106, 1500}});
        emf.page.OnCommand(1004);
        // Failures begin only after Drive On has succeeded, so the drive really is running when
        // the stop is sent.
        if (c.failing) emf.bench.registers.failing.insert(c.failing);
        emf.bench.registers.Clear();
        emf.page.OnCommand(1005);
        // This holds even when the control register fails, because the registers log an attempt
        // before refusing it. The refused stop leaves the running bit set, which is what the page
        // then reads.
        EXPECT_EQ(std::vector<WORD>{CDcDrive::kCommandStop}, emf.Writes(kControl));
        const std::vector<std::string> messages = emf.bench.Messages();
        // Counts this one text instead of comparing the whole list, so other messages would not
        // disturb the check, while a repeated one would.
        EXPECT_EQ(std::count(messages.begin(), messages.end(), notConfirmed), c.told ? 1 : 0);
        EXPECT_EQ(emf.controls[1005].enabled, c.told) << "Drive Off stays at hand while the stop is not confirmed";
    }
}

// --- field control ---

TEST(FieldControlPages, TheSliderSetsTheReferenceInPercentOfMaximumSpeedWhileTheDriveRuns) {
    OpenPage<CConstantFieldPage> constant(std::map<WORD, WORD>{{106, 2000}});
    FakeControls& c = constant.controls;
    // The slider counts percent of maximum speed and opens at 10: 10 % of 2000 is the 200 shown
    // beside it.
    EXPECT_EQ(10, c[1019].scroll);
    EXPECT_EQ(100, c[1019].scrollMaximum);
    EXPECT_EQ("200", c.Text(1008));
    EXPECT_FALSE(c[1019].enabled);
    EXPECT_FALSE(c.Named("unit1008").enabled);

    constant.page.OnCommand(1004);
    EXPECT_EQ(std::vector<WORD>{200}, constant.Writes(kReference));
    EXPECT_TRUE(c[1019].enabled);

    struct Case {
        int from, code, position, to;
        // -1 can mark "none" because a reference of 0 is a real value that must be sent.
        int reference;   // -1: none sent
    };
    // The ends clamp: a page step right from 95 stops at 100 and sends 2000. A line left from 0
    // changes nothing and sends nothing, whereas a page left from 10 arrives at 0 and does send 0.
    // One line right from 10 gives 11 %, which is 220. Code 8 leaves the slider where it is.
    const Case cases[] = {
        {95, CFieldControlPage::kPageRight, 0, 100, 2000}, {0, CFieldControlPage::kLineLeft, 0, 0, -1},
        {10, CFieldControlPage::kThumbTrack, 55, 55, 1100}, {10, CFieldControlPage::kThumbPosition, 30, 30, 600},
        {10, CFieldControlPage::kLineRight, 0, 11, 220},   {10, CFieldControlPage::kPageLeft, 0, 0, 0},
        {50, CFieldControlPage::kLeft, 0, 0, 0},           {50, CFieldControlPage::kRight, 0, 100, 2000},
        {50, 8, 0, 50, -1},
    };
    for (const Case& s : cases) {
        SCOPED_TRACE(testing::Message() << s.from << " code " << s.code);
        // The position is set directly, so no case depends on where the one before it ended.
        c[1019].scroll = s.from;
        constant.bench.registers.Clear();
        // Only the two thumb codes use the position passed in; the other cases pass 0 and move
        // relative to the slider or to an end.
        constant.page.OnHScroll(s.code, s.position, 1019);
        EXPECT_EQ(s.to, c[1019].scroll);
        EXPECT_EQ(s.reference < 0 ? std::vector<WORD>{} : std::vector<WORD>{static_cast<WORD>(s.reference)},
                  constant.Writes(kReference));
    }

    constant.bench.registers.Clear();
    constant.page.OnCommand(1005);
    EXPECT_EQ(std::vector<WORD>{CDcDrive::kCommandStop}, constant.Writes(kControl));
    // Drive Off puts the slider and its text back to 10 % without sending that reference; the next
    // Drive On is when it would count.
    EXPECT_TRUE(constant.Writes(kReference).empty());
    EXPECT_EQ(10, c[1019].scroll);
    EXPECT_EQ("200", c.Text(1008));
    EXPECT_FALSE(c[1019].enabled);
}

TEST(FieldControlPages, TheDeterminationOfTheFieldCharacteristicStartsFromReferenceZero) {
    OpenPage<CFieldWeakeningPage> weakening({{105, 1200}, {106, 2000}, {402, 250}});
    EXPECT_EQ("2.5", weakening.controls.Text(1038));
    weakening.page.OnCommand(1006);
    const auto& writes = weakening.bench.registers.writes;
    // Fatal on purpose: the entries indexed below must exist.
    ASSERT_GE(writes.size(), 3u);
    // Compared on the full log, since WritesTo looks at one register and loses the order between
    // registers. Reference zero has to come before the command.
    EXPECT_EQ((std::pair<WORD, WORD>{kReference, 0}), writes[0]);
    EXPECT_EQ((std::pair<WORD, WORD>{702, CFieldWeakeningPage::kDeterminationCommand}), writes[1]);
    EXPECT_EQ(kStartSequence, weakening.Writes(kControl));
    EXPECT_FALSE(weakening.controls[1006].enabled);
}

// --- monitoring and outputs ---

TEST(MonitoringPage, WithoutStallProtectionTheStallTimeIsWrittenAsZero) {
    // A stall time of 0 in 318 is how the page recognises that stall protection is off; both stall
    // fields are then disabled.
    OpenPage<CMonitoringPage> monitoring({{317, 150}, {318, 0}});
    FakeControls& c = monitoring.controls;
    EXPECT_FALSE(c[1034].checked);
    for (const int id : {1035, 1036}) EXPECT_FALSE(c[id].enabled) << id;
    monitoring.page.OnOK();
    EXPECT_EQ(std::vector<WORD>{0}, monitoring.Writes(318));

    OpenPage<CMonitoringPage> ticked({{317, 150}, {318, 0}});
    ticked.controls[1034].checked = true;
    ticked.page.OnCommand(1034);
    EXPECT_TRUE(ticked.controls[1036].enabled);
    EXPECT_TRUE(ticked.controls.Named("unit1036").enabled);
    // Ticking the box only enables the fields. The drive learns of it when the page is written.
    EXPECT_TRUE(ticked.bench.registers.writes.empty());
    ticked.controls.Type(1036, "12.5");
    ticked.page.OnOK();
    // The time is held in tenths: 12.5 becomes 125.
    EXPECT_EQ(std::vector<WORD>{125}, ticked.Writes(318));
}

TEST(OutputsPage, AnOutputSignalBeyondItsListShowsNoChoiceUntilOneIsMade) {
    OpenPage<COutputsPage> outputs({{605, 1}, {606, 0}, {607, 1000}, {611, 40}, {612, 2}});
    FakeControls& c = outputs.controls;
    EXPECT_EQ(13, c[1050].count);
    EXPECT_EQ(2, c[1051].count);
    EXPECT_EQ(33, c[1056].count);
    // The list has 33 entries, indices 0 to 32, so the 40 held by register 611 finds no entry and
    // nothing is selected.
    EXPECT_EQ(-1, c[1056].selection);
    EXPECT_EQ("10", c.Text(1067));
    outputs.page.OnOK();
    // Without a choice, Next is turned down like any value outside the limits. The range named is
    // the parameter's, 0 to 64, which is wider than the list.
    EXPECT_EQ(std::vector<std::string>{"Parameter value 6.11 is out of limits. Please enter a value between 0 and 64!"},
              outputs.bench.Messages());
    c[1056].selection = 5;
    outputs.page.OnOK();
    // The single entry also shows that the refused Next before it had not written 611.
    EXPECT_EQ(std::vector<WORD>{5}, outputs.Writes(611));
    EXPECT_EQ(kIdOk, c.endCode);
}

// --- the sequence of pages ---

TEST(PageSequence, NextBackAndOtherEndCodesPickTheNextState) {
    for (int state = 1; state <= 7; ++state) {
        // The last state, 7, is followed by 0, and going back from 1 gives 0 as well. Any end code
        // other than Next and Back is represented by Cancel, which gives 0 from every state.
        EXPECT_EQ(state == 7 ? 0 : state + 1, CPageSequence::NextState(state, kIdOk));
        EXPECT_EQ(state - 1, CPageSequence::NextState(state, kIdBack));
        EXPECT_EQ(0, CPageSequence::NextState(state, kIdCancel));
    }
}

TEST(PageSequence, TheSpeedFeedbackAndTheSpeedsChooseThePages) {
    struct Case {
        int state;
        std::map<WORD, WORD> values;
        int templateId;   // 0: no page
    };
    // State 4 picks its page by the feedback code in 502, and state 5 by whether base speed 105
    // equals maximum speed 106. A feedback code of 3 has no page.
    const Case cases[] = {
        {4, {{502, 0}}, CEmfControlPage::kTemplateId},
        {4, {{502, 1}}, CTachoAdjustPage::kTemplateId},
        {4, {{502, 2}}, CEncoderCheckPage::kTemplateId},
        {4, {{502, 3}}, 0},
        {5, {{105, 1500}, {106, 1500}}, CConstantFieldPage::kTemplateId},
        {5, {{105, 1200}, {106, 1500}}, CFieldWeakeningPage::kTemplateId},
    };
    for (const Case& c : cases) {
        PageBench bench;
        bench.registers.values = c.values;
        CPageSequence sequence(bench.drive, bench.services);
        sequence.SetState(c.state);
        // Starts with the opposite of the expected result, so the check fails unless MakePage sets
        // the flag.
        bool unknown = true;
        const std::unique_ptr<CWizDlg> page = sequence.MakePage(unknown);
        EXPECT_FALSE(unknown);
        EXPECT_EQ(c.templateId, page ? page->Template().id : 0);
        // A known state without a page ends the sequence at 0. That differs from the unknown state
        // 9 below, which is reported through the flag.
        if (!page) {
            EXPECT_EQ(0, sequence.State());
        }
    }

    PageBench bench;
    CPageSequence sequence(bench.drive, bench.services);
    sequence.SetState(9);
    bool unknown = false;
    EXPECT_EQ(nullptr, sequence.MakePage(unknown));
    EXPECT_TRUE(unknown);
}

TEST(PageSequence, TheTachoPageRunsWithEmfFeedbackAndLeavesTachoWhateverTheEnd) {
    for (const int endCode : {kIdOk, kIdBack, kIdCancel}) {
        PageBench bench;
        bench.registers.values = {{502, 1}};
        CPageSequence sequence(bench.drive, bench.services);
        sequence.SetState(4);
        bool unknown = false;
        const std::unique_ptr<CWizDlg> page = sequence.MakePage(unknown);
        // Switching to EMF feedback, code 0, happens when the page is made, before it has a
        // window.
        EXPECT_EQ(std::vector<WORD>{0}, bench.registers.WritesTo(502));
        sequence.PageEnded(endCode);
        // Code 1 is written back by PageEnded, so a page that was made must be followed by this
        // call or the drive would stay on EMF feedback.
        EXPECT_EQ((std::vector<WORD>{0, 1}), bench.registers.WritesTo(502));
        EXPECT_EQ(CPageSequence::NextState(4, endCode), sequence.State());
    }
}

// --- numbers ---

TEST(NumberText, FieldsShowSixDigitsAndReadTheWholeText) {
    struct Shown {
        double value;
        wchar_t point;
        const char* text;
    };
    // Six significant digits hide the rounding of float values such as 0.1f. 1234567 needs seven,
    // so it turns to exponent form, while 0.000123 is still written out.
    for (const Shown& s : {Shown{420, L'.', "420"}, Shown{2.5, L',', "2,5"}, Shown{0.1f, L'.', "0.1"},
                           Shown{655.35f, L'.', "655.35"}, Shown{1234567, L'.', "1.23457e+06"},
                           Shown{-3276.7f, L',', "-3276,7"}, Shown{0.000123, L'.', "0.000123"}})
        EXPECT_EQ(s.text, pvn::kolmar::FormatG(s.value, 6, s.point).ToUtf8());

    // Text after the number, as in "-3.7rpm", makes the whole text invalid. "1e39" would fit a
    // double but not a float, whose largest value is about 3.4e38, so it is refused just as
    // "1e999" is.
    struct Read {
        const char* text;
        wchar_t point;
        float value;
    };
    // Compared with EXPECT_EQ below, so this marker has to be a value that equals itself, which an
    // IEEE NaN does not.
    const float none = pvn::kolmar::kNotANumber;
    // The whole text, "." and "," as decimal marks beside the user's own.
    for (const Read& r :
         {Read{"12.5", L'.', 12.5f}, Read{" \t12,5", L',', 12.5f}, Read{"12,5", L'.', 12.5f},
          Read{"12\u00B75", 0x00B7, 12.5f}, Read{"-3.7rpm", L'.', none}, Read{"x5", L'.', none}, Read{"+4", L'.', 4.0f},
          Read{"1e3", L'.', 1000.0f}, Read{".5", L'.', 0.5f}, Read{"abc", L'.', none}, Read{"", L'.', none},
          Read{"-", L'.', none}, Read{"1e999", L'.', none}, Read{"1e39", L'.', none}})
        EXPECT_EQ(r.value, pvn::kolmar::ParseNumber(CString::FromUtf8(r.text), r.point)) << r.text;
}
