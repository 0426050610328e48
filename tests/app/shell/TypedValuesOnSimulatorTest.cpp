// Every place the running program takes a typed value, on each kind of drive of
// the sample library served by the simulator: the control bar's reference
// field, the browser's in-place editor, the step function, the sequence tool's
// settings and a wizard of each generation. A value within the limits is
// written; a value past them (just past the maximum, far past it, below the
// minimum), "1e999" and "x5" are refused with a box that gives the limits, and
// nothing reaches the drive: the requests that write are counted as they come
// off the wire at the simulator.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CBrowserListView.h"
#include "CBrowserModel.h"
#include "CDriveControlBar.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterTreeLock.h"
#include "CSPCommonSettingsDialogs.h"
#include "CSPSettingsWindow.h"
#include "CSheetDriver.h"
#include "CTarget.h"
#include "CView.h"
#include "OnlineFixture.h"
#include "QtText.h"
#include "SPToolState.h"
#include "SPToolTestSupport.h"
#include "TypedValueCheck.h"
#include "ValueText.h"

using namespace online;
using namespace std::chrono_literals;

namespace {

constexpr WORD kMVK876 = 4;   // a SAP drive with the first-generation wizard
constexpr WORD kMVR296 = 5;   // a SAP drive with the second-generation wizard and the sequence tool
constexpr std::uint16_t kWatchdogRegister = 6308;

// The requests that write a value to the drive under test, counted as they come
// off the wire (on the simulator's thread): register writes (functions 6 and
// 16) but the watchdog's, the panel-link writes (operations 2 and 3), the SAP
// parameter writes (object 3, operation 4, also on a connection of its own),
// and a SAP reference message whose references differ from those it carried
// before the attempt.
class WireWrites {
public:
    void Watch(WORD node) {
        const std::lock_guard lock(m_lock);
        m_node = node;
        m_writes = 0;
        m_referenceMessages = 0;
        m_references.reset();
    }
    // From now on: no writes, and the references the drive carries now are the baseline.
    void Reset() {
        const std::lock_guard lock(m_lock);
        m_writes = 0;
        m_written.clear();
        m_referenceMessages = 0;
        m_backToBaseline = 0;
        m_baseline = m_references;
    }
    int Writes() const {
        const std::lock_guard lock(m_lock);
        return m_writes;
    }
    // The writes counted since the reset, as bytes.
    std::string Written() const {
        const std::lock_guard lock(m_lock);
        return m_written;
    }
    int ReferenceMessages() const {
        const std::lock_guard lock(m_lock);
        return m_referenceMessages;
    }
    // SAP reference messages that carried the baseline again after one that did not.
    int BackToBaseline() const {
        const std::lock_guard lock(m_lock);
        return m_backToBaseline;
    }
    bool HasReferences() const {
        const std::lock_guard lock(m_lock);
        return m_references.has_value();
    }

    void Observe(const std::vector<std::uint8_t>& frame) {
        const std::lock_guard lock(m_lock);
        if (frame.size() < 4 || frame[0] != m_node) return;
        const int before = m_writes;
        Classify(frame);
        if (m_writes == before) return;
        for (std::uint8_t byte : frame) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X ", byte);
            m_written += hex;
        }
        m_written += "| ";
    }

private:
    void Classify(const std::vector<std::uint8_t>& frame) {
        switch (frame[1]) {
        case 0x06:
            if ((frame[2] << 8 | frame[3]) != kWatchdogRegister) ++m_writes;
            return;
        case 0x10: ++m_writes; return;
        case 0x41:
            if (frame[3] == 0x02 || frame[3] == 0x03) ++m_writes;
            return;
        case 0x42: ObserveService(frame); return;
        default: return;
        }
    }

    static std::int32_t Int(const std::vector<std::uint8_t>& frame, std::size_t at) {
        return static_cast<std::int32_t>(std::uint32_t{frame[at]} << 24 | std::uint32_t{frame[at + 1]} << 16 |
                                         std::uint32_t{frame[at + 2]} << 8 | frame[at + 3]);
    }
    // [node][0x42][length][object][operation][connection][fields]; a request on a
    // connection of its own carries its object and operation as its first fields.
    void ObserveService(const std::vector<std::uint8_t>& frame) {
        if (frame.size() < 6) return;
        std::size_t at = 3;
        if (frame[3] == 0x01 && frame[4] == 0x06) {
            if (frame.size() < 8) return;
            at = 6;
        }
        const std::uint8_t object = frame[at], operation = frame[at + 1];
        const std::size_t fields = at == 3 ? 6 : 8;
        if (object == 0x03 && operation == 0x04) ++m_writes;
        if (object != 0x02 || operation != 0x07 || frame.size() < fields + 12) return;
        const std::pair references{Int(frame, fields + 4), Int(frame, fields + 8)};
        ++m_referenceMessages;
        const bool changed = m_baseline && references != *m_baseline;
        if (changed) ++m_writes;
        if (m_baseline && !changed && m_references && *m_references != *m_baseline) ++m_backToBaseline;
        m_references = references;
    }

    mutable std::mutex m_lock;
    WORD m_node = 0;
    int m_writes = 0;
    std::string m_written;
    int m_referenceMessages = 0;
    int m_backToBaseline = 0;
    std::optional<std::pair<std::int32_t, std::int32_t>> m_references;
    std::optional<std::pair<std::int32_t, std::int32_t>> m_baseline;
};

// The six texts of every entry point, made from the limits it must keep.
enum class Typed { InRange, JustPastMaximum, FarPast, BelowMinimum, Overflow, Letters };
constexpr Typed kAllTexts[] = {Typed::InRange,      Typed::JustPastMaximum, Typed::FarPast,
                               Typed::BelowMinimum, Typed::Overflow,        Typed::Letters};
const char* NameOf(Typed typed) {
    switch (typed) {
    case Typed::InRange: return "in range";
    case Typed::JustPastMaximum: return "just past the maximum";
    case Typed::FarPast: return "far past";
    case Typed::BelowMinimum: return "below the minimum";
    case Typed::Overflow: return "1e999";
    case Typed::Letters: return "x5";
    }
    return "";
}

// A number as a user types it: the decimals of the resolution's step.
QString Number(double value, int resolution) {
    return QString::fromStdWString(dtoa(value, valuetext::DecimalsOf(std::max(resolution, 1))).str());
}

// The limits as the refusals give them ("0 to 500"), in German "0,2 bis 33".
CString Limits(double minimum, double maximum, bool german = false) {
    const wchar_t mark = german ? L',' : L'.';
    return valuetext::RangeEndText(minimum, mark) + (german ? L" bis " : L" to ") +
           valuetext::RangeEndText(maximum, mark);
}

// What one attempt came to.
struct Attempt {
    std::vector<CString> told;   // what the boxes said
    int writes = 0;              // writes that came off the wire
    std::string written;         // their bytes
};

// An entry point: the text it takes for each kind of text, the limits its
// refusals give, and the attempt itself.
struct EntryPoint {
    std::string name;
    std::function<void()> prepare;   // before each text; may be empty
    std::function<QString(Typed)> text;
    std::function<CString(Typed)> limits;
    std::function<Attempt(const QString&)> attempt;
};

class TypedValuesOnSimulator : public OnlineFixture {
protected:
    ~TypedValuesOnSimulator() override { m_simulator.SetRequestObserver({}); }

    // A definition folder of the sample library and the wizard plug-ins built
    // beside the program, as the program finds them; the program online on the
    // node, nothing confirmed.
    CDriveDoc* Online(WORD node) {
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(m_library.Path());
        for (const fs::directory_entry& entry : fs::directory_iterator(PVN_DRIVES_DIR))
            fs::create_symlink(entry.path(), folder / entry.path().filename());
        for (const char* plugin : {"MVK876Wizard.so", "MVR612DefaultWizard.so", "MVR296WizardGerman.so", "WZ_4417K.so"})
            fs::create_symlink(fs::path(PVN_BIN_DIR) / plugin, folder / plugin);
        m_workingDirectory = m_library.Path();
        m_extraSettings = "[Confirmations]\nReferenceChange=0\nChangeValueInOnlineMode=0\n";
        StartBus({node});
        if (HasFatalFailure()) return nullptr;
        m_simulator.SetRequestObserver([this](const std::vector<std::uint8_t>& frame) { m_wire.Observe(frame); });
        m_wire.Watch(node);
        if (!StartApp({node, node})) return nullptr;
        m_app->GetSettings()->SetConfirmReferenceChange(0);
        m_app->GetSettings()->SetConfirmChangeValueInOnlineMode(0);
        m_node = node;
        m_document = NewOnlineDriveUntilFound();
        return m_document;
    }
    CTarget& Drive() const { return *m_document->GetTarget(); }

    // The attempt between a reset of the counts and the drive's answers that
    // show what it holds: on a SAP drive two reference messages more, which
    // carry whatever reference the program keeps.
    Attempt Try(const std::function<void()>& work) {
        if (Drive().IsSAPDrive() && m_controlled)
            EXPECT_TRUE(guitest::PollUntil([&] { return m_wire.HasReferences(); }));
        m_wire.Reset();
        m_prompt->Clear();
        work();
        guitest::ProcessEvents();
        if (Drive().IsSAPDrive() && m_controlled)
            EXPECT_TRUE(guitest::PollUntil([&] { return m_wire.ReferenceMessages() >= 2; }));
        Attempt attempt;
        // The messages, and the lines of a report of errors.
        for (const ScriptedPrompt::Entry& entry : m_prompt->Entries()) {
            if (entry.kind == ScriptedPrompt::Kind::Message) attempt.told.push_back(entry.text);
            if (entry.kind == ScriptedPrompt::Kind::Warnings)
                for (const CString& line : entry.lines) attempt.told.push_back(line);
        }
        attempt.writes = m_wire.Writes();
        attempt.written = m_wire.Written();
        return attempt;
    }

    // Local control and the drive running, as the reference field and the step
    // are used; and stopped and back.
    void TakeControl(bool local) {
        CTarget& drive = Drive();
        if (!local) {
            Frame().RouteCommand(Cmd::Stop);
            guitest::ProcessEvents();
        }
        drive.UpdateDriveStatus();
        if (drive.IsLocal() != local) Frame().RouteCommand(Cmd::LocalMode);
        guitest::ProcessEvents();
        EXPECT_TRUE(guitest::PollUntil([&] {
            drive.UpdateDriveStatus();
            return drive.IsLocal() == local;
        }));
        if (local) {
            Frame().RouteCommand(Cmd::Start);
            guitest::ProcessEvents();
        }
        m_controlled = local;
        m_prompt->Clear();
    }

    // Every text of every entry point, each checked as the table says.
    void RunTable(const std::vector<EntryPoint>& entries) {
        for (const EntryPoint& entry : entries) {
            for (Typed typed : kAllTexts) {
                if (entry.prepare) entry.prepare();
                const QString text = entry.text(typed);
                SCOPED_TRACE(entry.name + ", " + NameOf(typed) + ": \"" + text.toStdString() + "\"");
                const Attempt attempt = entry.attempt(text);
                if (qEnvironmentVariableIsSet("PVN_TYPED_VALUES_TRACE")) {
                    std::string told;
                    for (const CString& box : attempt.told) told += " [" + box.ToUtf8() + "]";
                    std::printf("%s, %s \"%s\": %d writes%s\n", entry.name.c_str(), NameOf(typed),
                                text.toStdString().c_str(), attempt.writes, told.c_str());
                }
                if (typed == Typed::InRange) {
                    EXPECT_GT(attempt.writes, 0) << "a value within the limits is written";
                    for (const CString& told : attempt.told)
                        EXPECT_LT(told.Find(entry.limits(typed)), 0) << told.ToUtf8();
                    continue;
                }
                EXPECT_EQ(0, attempt.writes) << "nothing reaches the drive: " << attempt.written;
                const CString limits = entry.limits(typed);
                const auto refusals = std::count_if(attempt.told.begin(), attempt.told.end(),
                                                    [&](const CString& told) { return told.Find(limits) >= 0; });
                std::string told;
                for (const CString& box : attempt.told) told += " [" + box.ToUtf8() + "]";
                EXPECT_EQ(1, refusals) << "one refusal that gives the limits " << limits.ToUtf8() << ":" << told;
            }
        }
    }

    // --- the entry points ---

    // The control bar's reference field: typed key by key into the real edit, Enter.
    EntryPoint ReferenceField() {
        const valuetext::TypedRange range = valuetext::ReferenceRange(Drive());
        const int resolution = ReferenceResolution();
        return {"reference field",
                {},
                [=](Typed typed) { return TypedNumber(typed, range, resolution); },
                [=](Typed) { return Limits(range.minimum, range.maximum); },
                [this](const QString& text) {
                    QLineEdit* edit = Frame().GetDriveControlBar()->ReferenceEdit();
                    const Attempt attempt = Try([&] {
                        edit->clear();
                        QTest::keyClicks(edit, text);
                        QTest::keyClick(edit, Qt::Key_Return);
                    });
                    EXPECT_EQ(text, edit->text()) << "the field keeps what was typed";
                    return attempt;
                }};
    }

    // The browser's in-place editor on the parameter's row.
    EntryPoint Browser(const wchar_t* number) {
        CParameter* parameter = Find(number);
        EXPECT_NE(nullptr, parameter) << CString(number).ToUtf8();
        if (!parameter) return {};
        const valuetext::TypedRange range = parameter->GetTypedRange();
        const int resolution = parameter->GetResolution();
        return {"browser " + CString(number).ToUtf8(),
                {},
                [=](Typed typed) { return TypedNumber(typed, range, resolution); },
                [=](Typed) { return Limits(range.minimum, range.maximum); },
                [this, number](const QString& text) { return Try([&] { EditInPlace(number, text); }); }};
    }

    // The step function: its settings dialog, then Run Step Function, from a
    // reference a quarter up the drive's range. A step the dialog takes that
    // would carry the reference past a limit is refused when it runs, with the
    // reference's limits; a step larger than the whole range, in the dialog.
    EntryPoint StepFunction() {
        const valuetext::TypedRange range = valuetext::ReferenceRange(Drive());
        const int resolution = ReferenceResolution();
        const double step = 1.0 / resolution;
        const double span = range.maximum - range.minimum;
        auto present = std::make_shared<double>(0.0);
        return {"step function",
                [this, range, resolution, present] {
                    const double quarter =
                        range.minimum + std::round((range.maximum - range.minimum) / 4 * resolution) / resolution;
                    EnterReference(Number(quarter, resolution));
                    // The step starts from the reference the drive holds.
                    EXPECT_TRUE(guitest::PollUntil([&] {
                        *present = PresentReference();
                        return std::abs(*present - quarter) < 0.5 / resolution;
                    })) << *present;
                },
                [=](Typed typed) {
                    switch (typed) {
                    case Typed::InRange: return Number(10 * step, resolution);
                    case Typed::JustPastMaximum: return Number(range.maximum - *present + step, resolution);
                    case Typed::FarPast: return Number(std::max(99999.0, 10 * span), resolution);
                    case Typed::BelowMinimum: return Number(range.minimum - *present - step, resolution);
                    case Typed::Overflow: return QString("1e999");
                    case Typed::Letters: return QString("x5");
                    }
                    return QString();
                },
                [=](Typed typed) {
                    const bool atRun = typed == Typed::JustPastMaximum || typed == Typed::BelowMinimum;
                    return atRun ? Limits(range.minimum, range.maximum) : Limits(-span, span);
                },
                [this](const QString& text) { return Try([&] { RunStep(text); }); }};
    }

    // The sequence tool's analog inputs: 13.03, the AI1 filter time.
    EntryPoint SequenceTool() {
        auto tool = std::make_shared<SPToolState>([this] { return m_document && m_document->IsOnline(); });
        EXPECT_TRUE(tool->Shape().Detect(&Drive()));
        auto prompt = std::make_shared<sptest::RecordingPrompt>();
        auto dialogs = std::make_shared<CSPCommonSettingsDialogs>(*tool, *prompt);
        dialogs->SetTarget(&Drive());
        CParameter* filter = Find(L"1303");
        EXPECT_NE(nullptr, filter);
        if (!filter) return {};
        const valuetext::TypedRange range = filter->GetTypedRange();
        const int resolution = filter->GetResolution();
        return {"sequence tool 1303",
                {},
                [=](Typed typed) { return TypedNumber(typed, range, resolution); },
                [=](Typed) { return Limits(range.minimum, range.maximum); },
                [this, tool, prompt, dialogs](const QString& text) {
                    prompt->boxes.clear();
                    CSPCommonSettingsDlg& dialog = dialogs->Get(SPCommonDialog::AnalogInputs);
                    Attempt attempt = Try([&] {
                        CSPSettingsWindow* window = dialog.Create();
                        window->show();
                        window->activateWindow();
                        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
                        std::size_t row = 0;
                        while (row + 1 < dialog.Layout().rows.size() &&
                               CString(dialog.Layout().rows[row].number) != L"1303")
                            ++row;
                        QLineEdit& edit = *window->Row(row).edit;
                        edit.setFocus();
                        EXPECT_TRUE(QTest::qWaitFor([&] { return edit.hasFocus(); }, 2000));
                        edit.selectAll();
                        QTest::keyClicks(&edit, text);
                        QTest::mouseClick(window->CloseButton(), Qt::LeftButton);
                        dialog.DestroyWindow();
                    });
                    for (const sptest::RecordingPrompt::Box& box : prompt->boxes) attempt.told.push_back(box.text);
                    return attempt;
                }};
    }

    // A first- or second-generation wizard: the motor setup's page, the motor
    // current typed and Next; then Cancel (and Yes to leaving unwritten values).
    // A German build's refusals give the limits in German.
    EntryPoint GenerationWizard(const std::string& name, bool german = false) {
        CParameter* current = Find(L"9906");
        EXPECT_NE(nullptr, current);
        if (!current) return {};
        const valuetext::TypedRange range = current->GetTypedRange();
        const int resolution = current->GetResolution();
        return {name,
                {},
                [=](Typed typed) { return TypedNumber(typed, range, resolution); },
                [=](Typed) { return Limits(range.minimum, range.maximum, german); },
                [this](const QString& text) {
                    return Try([&] {
                        RunWizard([&](CSheetDriver& sheet) {
                            ASSERT_TRUE(sheet.SetChecked("sectionMotorSetup"));
                            ASSERT_TRUE(sheet.Press("proceedButton"));
                            ASSERT_TRUE(sheet.Type("value9906", text));
                            ASSERT_TRUE(sheet.Press("nextButton"));
                            if (sheet.IsOpen()) sheet.Press("cancelButton");
                        });
                    });
                }};
    }

    // The default wizard: the motor current's cell edited, then on to Finish,
    // which writes; a refused cell keeps the page, and Cancel leaves.
    EntryPoint DefaultWizard() {
        CParameter* current = Find(L"9906");
        EXPECT_NE(nullptr, current);
        if (!current) return {};
        const valuetext::TypedRange range = current->GetTypedRange();
        const int resolution = current->GetResolution();
        return {
            "default wizard",
            {},
            [=](Typed typed) { return TypedNumber(typed, range, resolution); },
            [=](Typed) { return Limits(range.minimum, range.maximum); },
            [this](const QString& text) {
                return Try([&] {
                    RunWizard([&](CSheetDriver& sheet) {
                        ASSERT_TRUE(sheet.DoubleClickRow("valueList", "9906"));
                        ASSERT_TRUE(sheet.Type("valueEditor", text));
                        ASSERT_TRUE(sheet.KeyDown(Qt::Key_Return));
                        // A refused cell stays open; one that was taken goes on to Finish.
                        const QWidget* editor = sheet.Page()->findChild<QWidget*>("valueEditor");
                        if (editor && !editor->isVisible() && sheet.Press("nextButton") && sheet.Press("nextButton"))
                            sheet.Press("finishButton");
                        if (sheet.IsOpen()) sheet.Press("cancelButton");
                    });
                });
            }};
    }

    // The DC wizard's first page: 5.09, the acceleration ramp, from its own table
    // (0 to 3000), and Next.
    EntryPoint DcWizard() {
        const valuetext::TypedRange range{true, 0.0, 3000.0, {}};
        return {"DC wizard 5.09",
                {},
                [=](Typed typed) { return TypedNumber(typed, range, 10); },
                [](Typed) { return CString(L"between 0 and 3000"); },
                [this](const QString& text) {
                    return Try([&] {
                        RunWizard([&](CSheetDriver& sheet) {
                            ASSERT_TRUE(sheet.Type("c1047", text));
                            ASSERT_TRUE(sheet.Press("nextButton"));
                            if (sheet.IsOpen()) sheet.Press("cancelButton");
                        });
                    });
                }};
    }

    // --- helpers ---

    // The steps a reference is typed in: one decimal where it is exchanged as text.
    int ReferenceResolution() const {
        if (Drive().IsSAPDrive() || Drive().IsLargeDrive()) return 10;
        return std::max(Drive().GetReferenceResolution(), 1);
    }
    // The reference the drive holds now, as the step reads it.
    double PresentReference() const {
        CTarget& drive = Drive();
        drive.UploadReference();
        if (drive.IsSAPDrive() || drive.IsLargeDrive()) return valuetext::ToDouble(drive.GetReferenceStringValue());
        const auto raw = static_cast<WORD>(drive.GetReference());
        const double counts = drive.GetReferenceMin() < 0 ? static_cast<std::int16_t>(raw) : raw;
        return counts / ReferenceResolution();
    }

    static QString TypedNumber(Typed typed, const valuetext::TypedRange& range, int resolution) {
        const double step = 1.0 / std::max(resolution, 1);
        switch (typed) {
        case Typed::InRange:
            return Number(range.minimum + std::round((range.maximum - range.minimum) * 0.3 / step) * step, resolution);
        case Typed::JustPastMaximum: return Number(range.maximum + step, resolution);
        case Typed::FarPast: return Number(std::max(99999.0, 100 * std::abs(range.maximum)), resolution);
        case Typed::BelowMinimum: return Number(range.minimum - step, resolution);
        case Typed::Overflow: return QString("1e999");
        case Typed::Letters: return QString("x5");
        }
        return QString();
    }

    // As the program's own lookups: the lookup may read a group's children from the
    // drive while the browser's refresh thread reads the tree.
    CParameter* Find(const wchar_t* number) const {
        const CParameterTreeLock::Guard lock;
        auto* root = dynamic_cast<CParameterGroup*>(m_document->GetParameterSet());
        return dynamic_cast<CParameter*>(CParameterGroup::FindChildByRegister(root, number));
    }

    CBrowserListView* BrowserView() const {
        for (CView* view : m_document->GetViews())
            if (auto* browser = dynamic_cast<CBrowserListView*>(view)) return browser;
        return nullptr;
    }
    // Opens the parameter's group, types the text into its Value cell and ends the edit with Enter.
    void EditInPlace(const wchar_t* number, const QString& text) {
        CBrowserListView* view = BrowserView();
        ASSERT_NE(nullptr, view);
        CParameter* parameter = Find(number);
        ASSERT_NE(nullptr, parameter);
        CBrowserModel& model = view->Model();
        const auto enterOn = [&](int row) {
            view->setFocus();
            view->DeselectAll();
            view->SelectAndFocusRow(row);
            QTest::keyClick(view, Qt::Key_Return);
            guitest::ProcessEvents();
        };
        if (model.FindRow(parameter) < 0) enterOn(model.FindRow(parameter->GetParent()));
        const int row = model.FindRow(parameter);
        ASSERT_GE(row, 0);
        enterOn(row);
        ASSERT_NE(nullptr, view->GetEditor());
        QLineEdit* edit = view->GetEditor()->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        guitest::ProcessEvents();
    }

    // The reference the step starts from, given as the user gives it.
    void EnterReference(const QString& text) {
        QLineEdit* edit = Frame().GetDriveControlBar()->ReferenceEdit();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
        guitest::ProcessEvents();
        m_prompt->Clear();
    }

    // The step's settings (a short step) and, when they were taken, the step.
    void RunStep(const QString& stepText) {
        bool accepted = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(widget);
                if (!dialog || dialog->objectName() != "StepFunctionSettings" || !dialog->isVisible()) continue;
                auto* value = dialog->findChild<QLineEdit*>("control1022");
                value->clear();
                QTest::keyClicks(value, stepText);
                dialog->findChild<QLineEdit*>("control1026")->setText("100");
                auto* buttons = dialog->findChild<QDialogButtonBox*>();
                for (QAbstractButton* button : buttons->buttons())
                    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) button->click();
                accepted = !dialog->isVisible();
                if (!accepted) dialog->reject();
                return;
            }
        });
        Frame().RouteCommand(Cmd::StepFunctionSettings);
        guitest::ProcessEvents();
        if (!accepted) return;
        const int before = m_wire.Writes();
        Frame().RouteCommand(Cmd::RunStepFunction);
        guitest::ProcessEvents();
        if (m_wire.Writes() == before) return;
        // A step that ran puts the reference back after its duration: its two
        // writes, or the reference message that carries the reference again.
        if (Drive().IsSAPDrive()) EXPECT_TRUE(guitest::PollUntil([&] { return m_wire.BackToBaseline() > 0; }, 5s));
        else EXPECT_TRUE(guitest::PollUntil([&] { return m_wire.Writes() >= before + 3; }, 5s));
    }

    // Launch Wizard with hands that work the sheet with the script once it shows,
    // note every box the wizard shows and answer it Yes (leave unwritten values)
    // or OK.
    void RunWizard(const std::function<void(CSheetDriver&)>& script) {
        // Two pairs of hands: the boxes come up while the sheet's script runs.
        QTimer boxes;
        boxes.setInterval(20);
        QObject::connect(&boxes, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (!box || !box->isVisible()) continue;
                m_prompt->Tell(FromQString(box->text()), 0);
                QAbstractButton* yes = box->button(QMessageBox::Yes);
                (yes ? yes : box->button(QMessageBox::Ok))->click();
                return;
            }
        });
        QTimer hands;
        hands.setInterval(20);
        bool worked = false;
        QObject::connect(&hands, &QTimer::timeout, [&] {
            if (worked) return;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* sheet = qobject_cast<QDialog*>(widget);
                if (!sheet || !sheet->isVisible() || sheet->inherits("QMessageBox")) continue;
                worked = true;
                CSheetDriver driver(sheet);
                script(driver);
                return;
            }
        });
        boxes.start();
        hands.start();
        m_document->OnLaunchWizard();
        hands.stop();
        boxes.stop();
        EXPECT_TRUE(worked) << "the wizard's sheet came up";
        guitest::ProcessEvents();
        m_document = Frame().GetActiveDriveDoc();
        ASSERT_NE(nullptr, m_document);
    }

    guitest::TempFolder m_library;
    WireWrites m_wire;
    WORD m_node = 0;
    CDriveDoc* m_document = nullptr;
    bool m_controlled = false;
};

}   // namespace

TEST_F(TypedValuesOnSimulator, ARegisterACDrive) {
    ASSERT_NE(nullptr, Online(kRegisterAC));
    RunTable({Browser(L"1202"), DefaultWizard()});
    ASSERT_NO_FATAL_FAILURE(TakeControl(true));
    RunTable({ReferenceField(), StepFunction()});
    ASSERT_NO_FATAL_FAILURE(TakeControl(false));
}

TEST_F(TypedValuesOnSimulator, ADCDrive) {
    ASSERT_NE(nullptr, Online(kRegisterDC));
    RunTable({Browser(L"111"), DcWizard()});
    ASSERT_NO_FATAL_FAILURE(TakeControl(true));
    RunTable({ReferenceField(), StepFunction()});
    ASSERT_NO_FATAL_FAILURE(TakeControl(false));
}

TEST_F(TypedValuesOnSimulator, APanelLinkDrive) {
    ASSERT_NE(nullptr, Online(kPanelLink));
    RunTable({Browser(L"5634")});
    ASSERT_NO_FATAL_FAILURE(TakeControl(true));
    RunTable({ReferenceField(), StepFunction()});
    ASSERT_NO_FATAL_FAILURE(TakeControl(false));
}

TEST_F(TypedValuesOnSimulator, ASAPDriveWithTheSecondGenerationWizard) {
    ASSERT_NE(nullptr, Online(kMVR296));
    RunTable({Browser(L"2202"), SequenceTool(), GenerationWizard("second-generation wizard (German build)", true)});
    ASSERT_NO_FATAL_FAILURE(TakeControl(true));
    RunTable({ReferenceField(), StepFunction()});
    ASSERT_NO_FATAL_FAILURE(TakeControl(false));
}

TEST_F(TypedValuesOnSimulator, ASAPDriveWithTheFirstGenerationWizard) {
    ASSERT_NE(nullptr, Online(kMVK876));
    RunTable({GenerationWizard("first-generation wizard")});
}
