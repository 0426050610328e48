// The eleven common-settings dialogs opened against the library's drives with a
// sequence programme, served by the simulator: each shows its parameters in both
// parameter layouts, a change made in one is written to the simulated drive, and
// all groups print to a PDF file that pdftotext reads back.
#include <gmock/gmock.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <mutex>
#include <utility>
#include <vector>

#include "CDriveBuilder.h"
#include "CDriveLibrary.h"
#include "CSAPDriveModel.h"
#include "CSPCommonSettingsDialogs.h"
#include "CSPSettingsWindow.h"
#include "CSPUserPrompt.h"
#include "CServiceDriveSet.h"
#include "CTargetDirector.h"
#include "PrintTestSupport.h"
#include "QtUserPrompt.h"
#include "SPParameterBinding.h"
#include "SPPrintCommonSettings.h"
#include "SPSimulatorFixture.h"
#include "SPTextIds.h"
#include "SPToolTestSupport.h"
#include "ValueText.h"

using namespace sptest;
using ::testing::IsEmpty;

namespace {
constexpr WORD kEightStates = 5;   // MVR296: basic layout
constexpr WORD kExtended = 6;      // MVR297: extended layout

QString Q(const CString& text) { return QString::fromStdWString(text.str()); }

// Where a look at the windows is wanted (PVN_SP_DIALOG_SHOTS=folder), each is
// saved there as a picture.
void SaveShot(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("PVN_SP_DIALOG_SHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    window.grab().save(folder + "/" + name + ".png");
}

// The parameter writes the simulated drive received while this lives; they
// come on the simulator's thread.
class DriveWrites {
public:
    explicit DriveWrites(CSAPDriveModel& drive) : m_drive(drive) {
        m_drive.SetWriteObserver([this](const CSAPParameterStore::WriteRecord& write) {
            const std::lock_guard guard(m_lock);
            m_writes.push_back(write);
        });
    }
    ~DriveWrites() { m_drive.SetWriteObserver({}); }
    DriveWrites(const DriveWrites&) = delete;
    DriveWrites& operator=(const DriveWrites&) = delete;

    std::vector<CSAPParameterStore::WriteRecord> All() const {
        const std::lock_guard guard(m_lock);
        return m_writes;
    }
    void Clear() {
        const std::lock_guard guard(m_lock);
        m_writes.clear();
    }

private:
    CSAPDriveModel& m_drive;
    mutable std::mutex m_lock;
    std::vector<CSAPParameterStore::WriteRecord> m_writes;
};

// One value written to the parameter from the write at `from` on: a write whose
// answer came late may go again, so every copy is the parameter's, with the
// same value.
void ExpectOneValueWritten(const std::vector<CSAPParameterStore::WriteRecord>& writes, std::size_t from, BYTE group,
                           BYTE index) {
    ASSERT_GT(writes.size(), from) << "the value reached the drive";
    for (std::size_t i = from; i < writes.size(); ++i) {
        EXPECT_EQ(group, writes[i].group);
        EXPECT_EQ(index, writes[i].index);
        EXPECT_EQ(writes.back().value, writes[i].value);
    }
}
} // namespace

class SPCommonDialogsOnSimulator : public SPOnlineOnSimulator {
protected:
    void SetUp() override {
        CSimBusFixture::SetUp();
        StartOnline({kEightStates, kExtended});
    }
    void TearDown() override {
        m_dialogs.SetTarget(nullptr);
        SPOnlineOnSimulator::TearDown();
    }

    // The drive at the node, as the program builds it, with its programme's shape.
    CTarget* Connect(WORD node) {
        m_dialogs.SetTarget(nullptr);
        std::unique_ptr<CTarget> drive = ScanDrive(node);
        if (!drive) return nullptr;
        m_drive = std::move(drive);
        EXPECT_TRUE(m_tool.Shape().Detect(m_drive.get()));
        m_dialogs.SetTarget(m_drive.get());
        return m_drive.get();
    }

    // Every row shows its parameter: label, value (and unit and limits beside an edit).
    void ExpectRowsShowTheirParameters(CSPCommonSettingsDlg& dialog, CSPSettingsWindow& window) const {
        const bool extended = m_tool.Shape().Layout() == SP_LAYOUT_EXTENDED;
        for (std::size_t i = 0; i < dialog.Layout().rows.size(); ++i) {
            const SPSettingsRow& row = dialog.Layout().rows[i];
            SCOPED_TRACE(CString(row.number).ToUtf8());
            const CSPSettingsWindow::RowWidgets& widgets = window.Row(i);
            if (row.extendedOnly && !extended) {
                EXPECT_FALSE(widgets.Value()->isVisible());
                continue;
            }
            CParameter* parameter = dialog.GetParameter(i);
            ASSERT_NE(nullptr, parameter);
            EXPECT_EQ(Q(CString(row.number) + L" " + parameter->GetName()), widgets.label->text());
            EXPECT_TRUE(widgets.Value()->isEnabled());
            EXPECT_TRUE(widgets.Value()->isVisible());
            const QString shown = widgets.edit ? widgets.edit->text() : widgets.combo->currentText();
            EXPECT_EQ(Q(parameter->GetStringValue()), shown);
            if (widgets.edit && widgets.unit) {
                EXPECT_EQ(Q(parameter->GetUnit()), widgets.unit->text());
                EXPECT_EQ(Q(dtoa(parameter->GetMinValue(), 2)), widgets.minimum->text());
                EXPECT_EQ(Q(dtoa(parameter->GetMaxValue(), 2)), widgets.maximum->text());
            }
        }
    }
    // The basic layout's position counters: nothing looked up, everything disabled.
    static void ExpectAllDisabled(CSPCommonSettingsDlg& dialog, CSPSettingsWindow& window) {
        for (std::size_t i = 0; i < dialog.Layout().rows.size(); ++i) {
            EXPECT_EQ(nullptr, dialog.GetParameter(i));
            EXPECT_FALSE(window.Row(i).Value()->isEnabled());
            EXPECT_FALSE(window.Row(i).label->isEnabled());
        }
    }

    RecordingPrompt m_prompt;
    CSPCommonSettingsDialogs m_dialogs{m_tool, m_prompt};
};

TEST_F(SPCommonDialogsOnSimulator, EveryDialogShowsItsParametersInBothLayouts) {
    for (WORD node : {kEightStates, kExtended}) {
        SCOPED_TRACE(node);
        ASSERT_NE(nullptr, Connect(node));
        const bool extended = node == kExtended;
        EXPECT_EQ(extended ? SP_LAYOUT_EXTENDED : SP_LAYOUT_BASIC, m_tool.Shape().Layout());
        for (const CSPCommonSettingsDialogs::Entry& entry : CSPCommonSettingsDialogs::Entries()) {
            CSPCommonSettingsDlg& dialog = m_dialogs.Get(entry.dialog);
            SCOPED_TRACE(dialog.GetTemplateId());
            CSPSettingsWindow* window = dialog.Create();
            window->show();
            const bool countersOnly = entry.command == CSPCommonSettingsDialogs::kPositionCountersCommand;
            EXPECT_EQ(!countersOnly || extended, m_dialogs.IsCommandEnabled(entry.command));
            if (countersOnly && !extended)
                ExpectAllDisabled(dialog, *window);
            else
                ExpectRowsShowTheirParameters(dialog, *window);
            SaveShot(*window, QString("%1_%2").arg(dialog.GetTemplateId()).arg(extended ? "extended" : "basic"));
            dialog.DestroyWindow();
            EXPECT_THAT(CErrorStorage::GetErrorsCopy(), IsEmpty());
        }
    }
    EXPECT_THAT(m_prompt.warnings, IsEmpty());
    EXPECT_THAT(m_prompt.boxes, IsEmpty());
}

TEST_F(SPCommonDialogsOnSimulator, AValueTypedInADialogReachesTheSimulatedDrive) {
    ASSERT_NE(nullptr, Connect(kExtended));
    CSPCommonSettingsDlg& dialog = m_dialogs.Get(SPCommonDialog::AnalogInputs);
    CSPSettingsWindow* window = dialog.Create();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QLineEdit& filter = *window->Row(2).edit;   // 13.03, the AI1 filter time
    filter.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return filter.hasFocus(); }, 2000));
    filter.selectAll();
    QTest::keyClicks(&filter, "5,5");
    QTest::mouseClick(window->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    dialog.DestroyWindow();

    // Read back from the drive by a dialog that was never opened.
    CSPCommonSettingsDialogs fresh(m_tool, m_prompt);
    fresh.SetTarget(m_drive.get());
    CSPParameterList list;
    fresh.CollectParameters(SPCommonDialog::AnalogInputs, list);
    ASSERT_EQ(6u, list.size());
    dialog.GetParameter(2)->SetValue(0, false);
    ASSERT_TRUE(SPUploadParameters(list, m_tool.IsOnline()));
    EXPECT_EQ(CString(L"5.5"), static_cast<CParameter*>(list[2])->GetStringValue());
    EXPECT_THAT(m_prompt.boxes, IsEmpty());
    EXPECT_THAT(m_prompt.warnings, IsEmpty());
}

// A text that is no number is never written as 0 (which 13.03 would take): the
// dialog refuses it with a box that names the parameter and its limits, and
// nothing reaches the drive. A number beyond the limits is refused with them
// too; numbers as users type them are written.
TEST_F(SPCommonDialogsOnSimulator, ATextThatIsNoNumberIsRefusedAndNothingReachesTheDrive) {
    ASSERT_NE(nullptr, Connect(kExtended));
    const DriveWrites writes(*m_services.Sap(kExtended));
    const auto written = [&] { return writes.All(); };
    CSPCommonSettingsDlg& dialog = m_dialogs.Get(SPCommonDialog::AnalogInputs);
    enum class Outcome { NotANumber, OutsideLimits, Written };
    struct Case {
        const char* typed;
        Outcome outcome;
        const wchar_t* shown = nullptr;   // the value afterwards, when written
    } cases[] = {{"abc", Outcome::NotANumber},      {"x5", Outcome::NotANumber},    {"-", Outcome::NotANumber},
                 {"", Outcome::NotANumber},         {"1e999", Outcome::NotANumber}, {"12,5", Outcome::OutsideLimits},
                 {"2,5", Outcome::Written, L"2.5"}, {" 7 ", Outcome::Written, L"7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m_prompt.boxes.clear();
        m_prompt.warnings.clear();
        const std::size_t writesBefore = written().size();
        CSPSettingsWindow* window = dialog.Create();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        CParameter* filter = dialog.GetParameter(2);   // 13.03, the AI1 filter time
        ASSERT_NE(nullptr, filter);
        const CString before = filter->GetStringValue();
        QLineEdit& edit = *window->Row(2).edit;
        edit.setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit.hasFocus(); }, 2000));
        edit.selectAll();
        if (*c.typed) QTest::keyClicks(&edit, c.typed);
        else QTest::keyClick(&edit, Qt::Key_Delete);
        QTest::mouseClick(window->CloseButton(), Qt::LeftButton);
        dialog.DestroyWindow();
        const CString range = L"from " + valuetext::RangeEndText(filter->GetMinValue()) + L" to " +
                              valuetext::RangeEndText(filter->GetMaxValue()) + L" " + filter->GetUnit();
        const CString named = L"For parameter 1303 " + filter->GetName() + L", ";
        switch (c.outcome) {
        case Outcome::NotANumber:
            ASSERT_EQ(1u, m_prompt.boxes.size());
            EXPECT_EQ(named + L"\"" + CString::FromUtf8(c.typed) + L"\" is not a valid number. Please enter a number " +
                          range + L".",
                      m_prompt.boxes[0].text);
            break;
        case Outcome::OutsideLimits:
            ASSERT_EQ(1u, m_prompt.boxes.size());
            EXPECT_EQ(
                named + CString::FromUtf8(c.typed) + L" is outside its limits. Please enter a number " + range + L".",
                m_prompt.boxes[0].text);
            break;
        case Outcome::Written:
            EXPECT_THAT(m_prompt.boxes, IsEmpty());
            EXPECT_EQ(CString(c.shown), filter->GetStringValue());
            ExpectOneValueWritten(written(), writesBefore, 13, 3);
            continue;
        }
        EXPECT_EQ(before, filter->GetStringValue());
        EXPECT_EQ(writesBefore, written().size()) << "nothing reached the drive";
        EXPECT_EQ(pvn::MB_ICONWARNING, m_prompt.boxes[0].icon);
    }
    EXPECT_THAT(m_prompt.warnings, IsEmpty());
}

TEST_F(SPCommonDialogsOnSimulator, AllGroupsPrintToPdfUnderTheirTitles) {
    ASSERT_NE(nullptr, Connect(kExtended));
    printtest::TempFolder folder;
    printtest::ScriptedPrintPrompt printPrompt;
    printPrompt.outputFile = folder.File("common.pdf");
    const SPPrintSelection all{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(GPrintJob::kPrinted,
              SPPrintCommonSettings(all, m_dialogs, m_drive.get(), m_tool.IsOnline(), m_prompt, &printPrompt));
    const std::string text = printtest::PdfText(printPrompt.outputFile);
    std::vector<UINT> titles{sptext::kPositionCountersTitle};
    for (UINT id = sptext::kTimerAndCounterTitle; id <= sptext::kSPControlTitle; ++id) titles.push_back(id);
    EXPECT_NE(std::string::npos, text.find("SP Common Parameters")) << text;
    for (UINT id : titles) EXPECT_NE(std::string::npos, text.find(CLibraryFrame::LoadText(id).ToUtf8())) << id;
    for (const char* parameter : {"84.01", "13.01", "19.29", "85.05", "40.10"})
        EXPECT_NE(std::string::npos, text.find(parameter)) << parameter;
    EXPECT_THAT(m_prompt.warnings, IsEmpty());
}

// A ramp time past its limits typed into the Ramp dialog: the refusal is a
// box over the dialog (the program's own Qt prompt), and nothing reaches the
// drive. A click on "Close" that took the focus from the field closes the
// dialog once the box is answered, the value unstored. Left by Enter, Escape
// or Tab, the dialog is in front and open after the box with the refused text
// in its field, selected for correction; then "Close" or Escape closes it with
// the value unstored and nothing written, without a second box, and a
// corrected value is written and "Close" closes.
TEST_F(SPCommonDialogsOnSimulator, TheRampDialogKeepsARefusedValueForCorrectionAndStaysInFront) {
    ASSERT_NE(nullptr, Connect(kEightStates));
    DriveWrites writes(*m_services.Sap(kEightStates));
    QtUserPrompt qtPrompt;
    CSPUserPrompt prompt(qtPrompt);
    CSPCommonSettingsDialogs dialogs{m_tool, prompt};
    dialogs.SetTarget(m_drive.get());
    CSPCommonSettingsDlg& dialog = dialogs.Get(SPCommonDialog::Ramp);
    constexpr std::size_t kAccelerationTime = 1;   // 22.02, 0 to 1800 s

    // The user's hands on the refusal box: where it opened, then OK.
    int boxes = 0;
    QPointer<QWidget> boxParent;
    QTimer hands;
    hands.setInterval(20);
    QObject::connect(&hands, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        ++boxes;
        boxParent = box->parentWidget();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    hands.start();

    enum class Leave { Enter, Close, Escape, Tab };
    enum class Then { Correct, Close, Escape, Closed };
    const std::pair<Leave, Then> cases[] = {{Leave::Enter, Then::Correct}, {Leave::Enter, Then::Close},
                                            {Leave::Close, Then::Closed},  {Leave::Escape, Then::Escape},
                                            {Leave::Tab, Then::Close},     {Leave::Tab, Then::Correct}};
    for (const auto& [leave, then] : cases) {
        SCOPED_TRACE(static_cast<int>(leave) * 10 + static_cast<int>(then));
        boxes = 0;
        CSPSettingsWindow* window = dialog.Create();
        window->setModal(true);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QLineEdit& edit = *window->Row(kAccelerationTime).edit;
        const QString before = edit.text();
        edit.setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit.hasFocus(); }, 2000));
        edit.selectAll();
        QTest::keyClicks(&edit, "5000");
        switch (leave) {
        case Leave::Enter: QTest::keyClick(&edit, Qt::Key_Return); break;
        case Leave::Close: QTest::mouseClick(window->CloseButton(), Qt::LeftButton); break;
        case Leave::Escape: QTest::keyClick(&edit, Qt::Key_Escape); break;
        case Leave::Tab: QTest::keyClick(&edit, Qt::Key_Tab); break;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes == 1; }, 10000)) << "the refusal is told";
        EXPECT_EQ(boxParent.data(), window) << "the box opens over the dialog";
        if (then == Then::Closed) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000)) << "the click on Close closes";
            EXPECT_EQ(Q(dialog.GetParameter(kAccelerationTime)->GetStringValue()), before) << "unstored";
            EXPECT_THAT(writes.All(), IsEmpty()) << "nothing reached the drive";
            dialog.DestroyWindow();
            continue;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow() && edit.hasFocus(); }, 5000))
            << "the dialog in front, the refused field in hand";
        EXPECT_TRUE(window->isVisible()) << "the dialog stays open";
        EXPECT_EQ(edit.text(), QStringLiteral("5000"));
        EXPECT_EQ(edit.selectedText(), QStringLiteral("5000")) << "selected for correction";
        EXPECT_THAT(writes.All(), IsEmpty()) << "nothing reached the drive";
        if (then != Then::Correct) {
            if (then == Then::Escape) QTest::keyClick(&edit, Qt::Key_Escape);
            else QTest::mouseClick(window->CloseButton(), Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000)) << "told once, it closes";
            EXPECT_EQ(boxes, 1) << "without a second box";
            EXPECT_EQ(Q(dialog.GetParameter(kAccelerationTime)->GetStringValue()), before) << "unstored";
            EXPECT_THAT(writes.All(), IsEmpty()) << "nothing reached the drive";
            dialog.DestroyWindow();
            continue;
        }
        const QString corrected = QString::number(10 + static_cast<int>(leave));
        QTest::keyClicks(&edit, corrected);
        QTest::mouseClick(window->CloseButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 10000)) << "a corrected value closes";
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(Q(dialog.GetParameter(kAccelerationTime)->GetStringValue()), corrected);
        ExpectOneValueWritten(writes.All(), 0, 22, 2);
        writes.Clear();
        dialog.DestroyWindow();
    }
    dialogs.SetTarget(nullptr);
}
