// The common-settings dialog base over a small table of rows, its window shown
// offscreen on a scripted drive: what a value list's change and an edit's typing
// write and when, a parameter that affects others, missing parameters and failed
// rows, and the parameters handed to the transfers without a window.
#include <gmock/gmock.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "CSPCommonSettingsDlg.h"
#include "CSPSettingsWindow.h"
#include "ISPPleaseWait.h"
#include "SPBrowserFlags.h"
#include "SPParameterBinding.h"
#include "SPTextIds.h"
#include "SPToolTestSupport.h"

using namespace sptest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
// The list index is the raw value the parameter holds. The entry #excl# is a placeholder that
// keeps raw value 3 occupied but is left out of the combo box, so DI3 has raw value 4 yet stands
// at combo index 3.
const std::vector<CString> kSources{L"NOT SEL", L"DI1", L"DI2", L"#excl#", L"DI3"};

// A value list, two edits of group 13 (one with limits beside it) and a value
// list of the extended layout only.
constexpr std::size_t kListRow = 0;
constexpr std::size_t kLimitsRow = 1;
constexpr std::size_t kPlainRow = 2;
constexpr std::size_t kExtendedRow = 3;
// The row constants above are indexes into this table, so a row that is moved or inserted needs
// them changed too. The table order is also the order in which the last test expects the registers
// to be handed over: 8415, 1303, 1304, then 8501.
constexpr SPSettingsRow kRows[] = {
    {.number = L"8415", .kind = SPRowKind::Combo},
    {.number = L"1303", .kind = SPRowKind::Edit, .limits = true, .unit = L"s", .minimum = L"0", .maximum = L"10"},
    {.number = L"1304", .kind = SPRowKind::Edit, .bindRank = 1},
    {.number = L"8501", .kind = SPRowKind::Combo, .side = 1, .extendedOnly = true},
};
constexpr SPSettingsBlock kBlocks[] = {{.title = sptext::kCommandsBox}};
constexpr SPSettingsLayout kLayout{sptext::kGeneralCaption, kRows, kBlocks};

// Counts the structure reloads the dialog asks for and can rename a parameter during one, which
// lets a test tell from the label whether the dialog was shown again afterwards.
class ReloadingDrive : public ScriptedDrive {
public:
    int reloads = 0;
    CString renameOnReload;   // the name 84.15 has after a reload
    // Reports success but no structural change, even when a name is replaced. The label test
    // therefore shows that the dialog refreshes its texts without being told that the structure
    // changed.
    bool ReloadParameterStructure(bool& changed) override {
        ++reloads;
        changed = false;
        // Needs a group 84 with at least one parameter. The front child is 8415 because SetUp adds
        // it to that group before 8501 goes to group 85.
        if (!renameOnReload.IsEmpty()) Group(L"84")->Children().front()->SetName(renameOnReload);
        return true;
    }
};

class RecordingPleaseWait : public ISPPleaseWait {
public:
    std::vector<CString> shown;
    // Rises with Show and falls with Close, so 0 after an action means that the two calls were
    // balanced and no wait box is left open.
    int open = 0;
    void Show(const CString& text) override {
        shown.push_back(text);
        ++open;
    }
    void Close() override { --open; }
};
} // namespace

class SPCommonSettingsDlgTest : public SPToolTest {
protected:
    // The drive gets its parameters before the dialog gets the drive. The starting values are the
    // ones the tests read back: 8415 at 0 (NOT SEL), 1303 at 3 with a maximum of 10, 8501 at 2
    // (DI2). The reload flag is cleared here and in TearDown because a change to an affecting
    // parameter leaves it at 1.
    void SetUp() override {
        SPToolTest::SetUp();
        m_browserFlags.reloadPending = 0;
        m_source = m_drive.AddList(8415, kSources, 0);
        m_time = m_drive.Add(1303, 3, 10);
        m_drive.Add(1304, 20, 100);
        m_drive.AddList(8501, kSources, 2);
        m_dialog.SetTarget(&m_drive);
        m_dialog.SetPleaseWait(&m_pleaseWait);
        m_dialog.SetTool(&m_tool);
    }
    // The window goes first, while the drive, the prompt and the tool that the dialog was given
    // still exist.
    void TearDown() override {
        m_dialog.DestroyWindow();
        m_browserFlags.reloadPending = 0;
        SPToolTest::TearDown();
    }

    // The window opened, shown and active; the drive's log starts empty.
    CSPSettingsWindow& Open() {
        // Tests call this repeatedly, after changing the layout, the target or a value, and each
        // call must show the new state.
        CSPSettingsWindow* window = m_dialog.Create();
        window->show();
        window->activateWindow();
        // Key events and focus changes depend on an active window, so the helper waits for
        // activation before a test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        // Cleared last, so that the log holds just what the test's own actions cause and nothing
        // from opening the window.
        m_drive.log.clear();
        return *window;
    }
    static QComboBox& Combo(CSPSettingsWindow& window, std::size_t row) { return *window.Row(row).combo; }
    static QLineEdit& Edit(CSPSettingsWindow& window, std::size_t row) { return *window.Row(row).edit; }
    static void Focus(QWidget& widget) {
        widget.setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(QTest::qWaitFor([&] { return widget.hasFocus(); }, 2000));
    }

    // Members are destroyed in reverse order of declaration. The dialog is declared last and so
    // goes before the drive, prompt and wait box it was given.
    ReloadingDrive m_drive;
    ScriptedParameter* m_source = nullptr;
    ScriptedParameter* m_time = nullptr;
    RecordingPrompt m_prompt;
    RecordingPleaseWait m_pleaseWait;
    CSPCommonSettingsDlg m_dialog{900, kLayout, m_prompt};
};

// Opens the same dialog in both layouts, extended first, so the basic part has to take away a row
// that was bound and visible a moment before.
TEST_F(SPCommonSettingsDlgTest, OpeningShowsEachRowsNameValueAndLimits) {
    m_tool.Shape().SetLayout(SP_LAYOUT_EXTENDED);
    CSPSettingsWindow& window = Open();
    EXPECT_EQ(QStringLiteral("8415 PARAM 8415"), window.Row(kListRow).label->text());
    // Reads the entries back in their shown order. Four come from the five list texts, since the
    // placeholder is dropped.
    EXPECT_EQ((QStringList{"NOT SEL", "DI1", "DI2", "DI3"}), [&] {
        QStringList items;
        for (int i = 0; i < Combo(window, kListRow).count(); ++i) items << Combo(window, kListRow).itemText(i);
        return items;
    }());
    EXPECT_EQ(QStringLiteral("NOT SEL"), Combo(window, kListRow).currentText());
    EXPECT_EQ(QStringLiteral("3"), Edit(window, kLimitsRow).text());
    EXPECT_EQ(QStringLiteral("10"), window.Row(kLimitsRow).maximum->text());
    EXPECT_TRUE(window.Row(kExtendedRow).combo->isVisible());
    EXPECT_EQ(QStringLiteral("DI2"), Combo(window, kExtendedRow).currentText());
    EXPECT_THAT(m_prompt.warnings, IsEmpty());

    // The basic layout hides the extended rows and leaves them unbound.
    m_tool.Shape().SetLayout(SP_LAYOUT_BASIC);
    CSPSettingsWindow& basic = Open();
    // Asks whether the control would show if its window did, so the result depends on the row
    // being hidden and not on the state of the window.
    EXPECT_FALSE(basic.Row(kExtendedRow).combo->isVisibleTo(&basic));
    EXPECT_FALSE(basic.Row(kExtendedRow).label->isVisibleTo(&basic));
    EXPECT_EQ(0, Combo(basic, kExtendedRow).count());
}

TEST_F(SPCommonSettingsDlgTest, AValueListChangeWritesOnceAndLeavingItWritesNothingMore) {
    SetOnline(true);
    CSPSettingsWindow& window = Open();
    Focus(Combo(window, kListRow));
    // One step down moves from NOT SEL to DI1, which is raw value 1. The change is written at once
    // and read back, without waiting for the focus to leave.
    QTest::keyClick(&Combo(window, kListRow), Qt::Key_Down);
    EXPECT_THAT(m_drive.log, ElementsAre("down 8415=1", "up 8415"));
    EXPECT_EQ(1, m_source->driveValue);

    // The log is not cleared before the Tab, so finding the same two entries afterwards proves
    // that leaving the list added no second write.
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_TRUE(Edit(window, kLimitsRow).hasFocus());
    EXPECT_THAT(m_drive.log, ElementsAre("down 8415=1", "up 8415"));
    EXPECT_THAT(m_prompt.warnings, IsEmpty());
}

TEST_F(SPCommonSettingsDlgTest, AValueTypedJustBeforeTheWindowClosesIsStoredOnce) {
    struct Case {
        const char* how;
        std::function<void(CSPSettingsWindow&)> close;
    };
    // Clicking Close moves through the mouse, while Enter and Esc reach the widget that has the
    // focus. In each case the typed value must be stored, Esc included.
    const Case cases[] = {
        {"Close clicked", [](CSPSettingsWindow& w) { QTest::mouseClick(w.CloseButton(), Qt::LeftButton); }},
        {"Enter", [](CSPSettingsWindow& w) { QTest::keyClick(w.focusWidget(), Qt::Key_Return); }},
        {"Esc", [](CSPSettingsWindow& w) { QTest::keyClick(w.focusWidget(), Qt::Key_Escape); }},
    };
    SetOnline(true);
    // Starts at 4 because the drive holds 3, and grows with each case so that the value is a real
    // change every time. The three cases use 4, 5 and 6, within the maximum of 10; a longer table
    // must stay below that limit too.
    WORD typed = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        CSPSettingsWindow& window = Open();
        Focus(Edit(window, kLimitsRow));
        // Without the selection the digit would be added to the text already there: 3 and 4 would
        // give 34, beyond the limit of 10.
        Edit(window, kLimitsRow).selectAll();
        QTest::keyClicks(&Edit(window, kLimitsRow), QString::number(typed));
        c.close(window);
        EXPECT_FALSE(window.isVisible());
        EXPECT_THAT(m_drive.log, ElementsAre("down 1303=" + std::to_string(typed), "up 1303"));
        EXPECT_EQ(typed, m_time->driveValue);
        ++typed;
    }
    EXPECT_THAT(m_prompt.boxes, IsEmpty());
}

TEST_F(SPCommonSettingsDlgTest, AParameterThatAffectsOthersReloadsTheStructureOnceAndTheDialog) {
    struct Case {
        int online;
        int reloads;
        const char* label;   // 84.15's label after the change
    };
    // Online, the drive is asked once for its structure and the new name appears. Offline, the
    // drive is not asked and the old name stays, but the wait text is still shown and the dialog
    // still refreshes.
    for (const Case& c : {Case{1, 1, "8415 SEQ SOURCE"}, Case{0, 0, "8415 PARAM 8415"}}) {
        SCOPED_TRACE(c.online);
        SetOnline(c.online);
        m_drive.reloads = 0;
        m_pleaseWait.shown.clear();
        // The drive outlives the loop pass, so the name and the value that the online case changed
        // are put back before the offline case begins.
        m_source->SetName(L"PARAM 8415");
        m_source->SetValue(0, false);
        m_source->SetChangingAffectsToOtherParameters(1);
        m_drive.renameOnReload = L"SEQ SOURCE";
        CSPSettingsWindow& window = Open();
        Focus(Combo(window, kListRow));
        QTest::keyClick(&Combo(window, kListRow), Qt::Key_Down);
        EXPECT_EQ(c.reloads, m_drive.reloads);
        EXPECT_THAT(m_pleaseWait.shown, ElementsAre(Text(sptext::kRefreshingParameters)));
        EXPECT_EQ(0, m_pleaseWait.open);
        EXPECT_EQ(1, m_browserFlags.reloadPending);
        EXPECT_EQ(QString::fromLatin1(c.label), window.Row(kListRow).label->text());
        // The choice that started the refresh must survive it: the list is filled again and still
        // shows raw value 1.
        EXPECT_EQ(QStringLiteral("DI1"), Combo(window, kListRow).currentText());

        // Leaving the list afterwards changes nothing, so nothing is read again.
        QTest::keyClick(&window, Qt::Key_Tab);
        EXPECT_EQ(c.reloads, m_drive.reloads);
        EXPECT_EQ(1u, m_pleaseWait.shown.size());
    }
}

TEST_F(SPCommonSettingsDlgTest, ADriveWithoutTheGroupDisablesItsRowsAndTheLinesWaitForOneWarningsList) {
    // Holds just 8415, so the two edits of group 13 find no parameter while the value list still
    // works.
    ReloadingDrive drive;
    drive.AddList(8415, kSources, 1);
    m_dialog.SetTarget(&drive);
    CSPSettingsWindow& window = Open();
    for (std::size_t row : {kLimitsRow, kPlainRow}) {
        EXPECT_FALSE(Edit(window, row).isEnabled());
        // Without a parameter there is no name to show, and the label falls back to the bare
        // number from the table.
        EXPECT_EQ(QString::fromWCharArray(kRows[row].number), window.Row(row).label->text());
    }
    // The table gives this row the unit s and the maximum 10, but both texts are blank when the
    // parameter is missing.
    EXPECT_EQ(QString(), window.Row(kLimitsRow).unit->text());
    EXPECT_EQ(QString(), window.Row(kLimitsRow).maximum->text());
    EXPECT_TRUE(Combo(window, kListRow).isEnabled());
    EXPECT_EQ(nullptr, m_dialog.GetParameter(kLimitsRow));
    // The load itself shows nothing; the lines wait for the next report.
    EXPECT_THAT(m_prompt.warnings, IsEmpty());
    const CString missing1303 = L"- " + Text(sptext::kParameterNotFound, L"REPLACE", L"1303") + L"\n";
    const CString missing1304 = L"- " + Text(sptext::kParameterNotFound, L"REPLACE", L"1304") + L"\n";
    SPShowWarningsReported(m_prompt);
    ASSERT_EQ(1u, m_prompt.warnings.size());
    EXPECT_THAT(m_prompt.warnings[0], ElementsAre(missing1303, missing1304));

    // A row that fails (a value not in its list) makes the load show the stored
    // lines at once, in one list.
    static_cast<ScriptedParameter*>(drive.Group(L"84")->Children().front().get())->SetValue(3, false);
    Open();
    ASSERT_EQ(2u, m_prompt.warnings.size());
    // The first report had emptied the store, so this list comes from the second load alone, in
    // table order: 8415, 1303, 1304.
    EXPECT_THAT(m_prompt.warnings[1],
                ElementsAre(L"- " + Text(sptext::kValueListNotFound, L"REPLACE", L"8415") + L"\n", missing1303,
                            missing1304));
    EXPECT_FALSE(Combo(*m_dialog.GetWindow(), kListRow).isEnabled());
}

TEST_F(SPCommonSettingsDlgTest, ADialogNeverOpenedHandsOverItsParametersInTableOrder) {
    struct Case {
        int layout;
        std::vector<WORD> registers;
    };
    // The row marked as extended makes the difference: 8501 is handed over in the extended layout
    // and left out in the basic one.
    for (const Case& c : {Case{SP_LAYOUT_BASIC, {8415, 1303, 1304}}, Case{SP_LAYOUT_EXTENDED, {8415, 1303, 1304, 8501}}}) {
        SCOPED_TRACE(c.layout);
        m_tool.Shape().SetLayout(c.layout);
        CSPCommonSettingsDlg dialog(900, kLayout, m_prompt);
        dialog.SetTool(&m_tool);
        dialog.SetTarget(&m_drive);
        CSPParameterList list;
        EXPECT_TRUE(dialog.CollectParameters(list));
        std::vector<WORD> registers;
        for (CParameterSet* parameter : list) registers.push_back(static_cast<CParameter*>(parameter)->GetRegister());
        EXPECT_EQ(c.registers, registers);
    }
    // Without a window every binding fails, so errors already stored are shown then.
    CErrorStorage::AddError(L"stored before");
    CSPCommonSettingsDlg dialog(900, kLayout, m_prompt);
    dialog.SetTool(&m_tool);
    dialog.SetTarget(&m_drive);
    CSPParameterList list;
    dialog.CollectParameters(list);
    // The loop ended on the extended layout and the tool's shape keeps it, hence four parameters
    // here.
    EXPECT_EQ(4u, list.size());
    ASSERT_EQ(1u, m_prompt.warnings.size());
    EXPECT_THAT(m_prompt.warnings[0], ElementsAre(CString(L"stored before")));
    // Collecting hands over the parameters without reading or writing the drive.
    EXPECT_THAT(m_drive.log, IsEmpty());
}
