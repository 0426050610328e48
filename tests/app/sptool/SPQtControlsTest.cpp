// The Qt controls behind the binding rules, and the status bar's window: a combo
// box bound and saved through its adapter, and the bar refreshed by its timer.
#include <gmock/gmock.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "CSPComboControl.h"
#include "CSPStatusBarWidget.h"
#include "CSPWidgetControl.h"
#include "SPParameterBinding.h"
#include "SPToolTestSupport.h"

using namespace sptest;
using ::testing::ElementsAre;

namespace {
// Drives real Qt widgets through the adapters that the binding code works with. A combo box is
// bound to a parameter, changed by index or by keystrokes, and saved back to the drive. A plain
// edit control is deleted under its adapter, and the status bar widget is left to refresh itself
// from its timer. These tests need a running QApplication, which main creates before any of them
// starts.
const std::vector<CString> kRamps{L"RAMP PAIR 1", L"#excl#", L"RAMP PAIR 2"};

QStringList Items(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
    return items;
}
} // namespace

class SPQtControls : public SPToolTest {
protected:
    // Binds parameter 84.22 to the label and the combo box through their adapters.
    bool BindCombo() {
        // Binding again refills the combo box from the parameter as it is now, so a test calls
        // this after changing the parameter's properties.
        return SPBindCombo(SPGetRootGroup(&m_drive), m_tool.IsOnline(), m_bound, L"8422", &m_labelControl,
                           &m_comboControl, m_errorText);
    }

    ScriptedDrive m_drive;
    RecordingPrompt m_prompt;
    CString m_errorText;
    CParameter* m_bound = nullptr;
    QLabel m_label{QStringLiteral("8422")};
    QComboBox m_combo;
    CSPWidgetControl<QLabel> m_labelControl{&m_label};
    CSPComboControl m_comboControl{&m_combo};
};

TEST_F(SPQtControls, AComboBoxIsFilledSelectedAndSavedThroughItsAdapter) {
    // Value 2 is the third list entry. The excluded second entry is not shown, so it sits in row 1
    // of the combo box: rows and values differ.
    ScriptedParameter* parameter = m_drive.AddList(8422, kRamps, 2);
    SetOnline(true);
    ASSERT_TRUE(BindCombo());
    EXPECT_EQ(QStringLiteral("8422 PARAM 8422"), m_label.text());
    EXPECT_EQ((QStringList{QStringLiteral("RAMP PAIR 1"), QStringLiteral("RAMP PAIR 2")}), Items(m_combo));
    EXPECT_EQ(QStringLiteral("RAMP PAIR 2"), m_combo.currentText());

    m_combo.setCurrentIndex(0);
    ASSERT_TRUE(SPSaveCombo(m_prompt, m_tool.IsOnline(), parameter, &m_comboControl));
    EXPECT_EQ(0, parameter->driveValue);

    // A parameter that takes both list entries and plain numbers makes the combo box editable, but
    // only once it is bound again. The maximum of 100 leaves room for the 42 typed below.
    parameter->SetValueListAndValueParameter(true);
    parameter->SetMaxValue(100);
    ASSERT_TRUE(BindCombo());
    ASSERT_TRUE(m_combo.isEditable());
    // Clears the selection first, so that 42 stands as typed text and not as an edit of the chosen
    // entry.
    m_combo.setCurrentIndex(-1);
    m_combo.setEditText(QStringLiteral("42"));
    ASSERT_TRUE(SPSaveCombo(m_prompt, m_tool.IsOnline(), parameter, &m_comboControl));
    EXPECT_EQ(42, parameter->driveValue);
    EXPECT_EQ(QStringLiteral("42"), m_combo.currentText());
    EXPECT_EQ(2, m_combo.count());   // a typed value adds no entry
}

TEST_F(SPQtControls, AValueTypedOverASelectedEntryIsWhatTheComboStandsFor) {
    ScriptedParameter* parameter = m_drive.AddList(8422, kRamps, 2);
    parameter->SetValueListAndValueParameter(true);
    parameter->SetMaxValue(100);
    SetOnline(true);
    ASSERT_TRUE(BindCombo());
    ASSERT_EQ(QStringLiteral("RAMP PAIR 2"), m_combo.currentText());
    // Selecting the text makes the keystrokes replace it. The entry was chosen until then, so
    // GetCurSel has to notice that the text no longer matches it.
    m_combo.lineEdit()->selectAll();
    QTest::keyClicks(m_combo.lineEdit(), QStringLiteral("42"));
    EXPECT_EQ(-1, m_comboControl.GetCurSel());
    ASSERT_TRUE(SPSaveCombo(m_prompt, m_tool.IsOnline(), parameter, &m_comboControl));
    EXPECT_EQ(42, parameter->driveValue);
    // Typing an entry's whole text picks that entry.
    m_combo.lineEdit()->selectAll();
    QTest::keyClicks(m_combo.lineEdit(), QStringLiteral("RAMP PAIR 1"));
    EXPECT_EQ(0, m_comboControl.GetCurSel());
}

TEST_F(SPQtControls, AControlWhoseWidgetIsGoneHasNoWindow) {
    auto* edit = new QLineEdit;
    CSPWidgetControl<QLineEdit> control(edit);
    control.SetText(L"12,5");
    EXPECT_EQ(CString(L"12,5"), control.GetText());
    EXPECT_TRUE(control.HasWindow());
    // The adapter does not own the widget. Once it is deleted, SetText does nothing and GetText
    // returns an empty text.
    delete edit;
    EXPECT_FALSE(control.HasWindow());
    control.SetText(L"1");
    EXPECT_EQ(CString(), control.GetText());
}

TEST_F(SPQtControls, TheStatusBarWindowRefreshesOnItsTimer) {
    ScriptedParameter* status = m_drive.Add(167, 2, 4);
    m_drive.texts = std::make_unique<CSAPDriveTexts>();
    m_drive.texts->SetTarget(&m_drive);
    ASSERT_TRUE(m_drive.texts->LoadTextFile(CString::FromUtf8(PVN_DRIVES_DIR "/MVR296Texts.txt")));
    CSPStatusBarWidget widget(m_tool, m_prompt);
    widget.Bar().SetStatusParameter(status);
    widget.Bar().UpdateStatus();
    widget.Bar().StartUpdates(WORD{5});
    EXPECT_TRUE(widget.IsRefreshing());
    // The refresh started while offline. Going online lets a later tick read the status and fill
    // the second label.
    SetOnline(true);
    auto labels = widget.findChildren<QLabel*>();
    ASSERT_EQ(2, labels.size());
    // qWaitFor keeps the event loop running, without which the timer would not fire.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !labels[1]->text().isEmpty(); }, 5000));
    EXPECT_EQ(QStringLiteral("PAUSED"), labels[1]->text());
    EXPECT_TRUE(labels[0]->isEnabled());
    // A single failed upload ends the refreshing, so the user gets one warning and not one per
    // tick.
    status->failUploads = 1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !widget.IsRefreshing(); }, 5000));
    EXPECT_FALSE(widget.IsRefreshing());
    EXPECT_EQ(1u, m_prompt.warnings.size());
}

int main(int argc, char** argv) {
    // The tests run headless wherever they run, test discovery included.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads the platform variable when the application is constructed, so it has to be set
    // before this line.
    QApplication application(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
