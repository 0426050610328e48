// The end of an in-place edit with the real parameter classes of a drive of the
// sample library, served by the in-process simulator with its fault switches:
// what the user typed is written, or the user is told that it was not, also
// when the drive refused to read the value before, when the write's answer is
// lost, and when the connection is lost while the editor is open. The view is
// a recording host: the commit's own rules and the drive's answers are under
// test, not the window.
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>

#include "AppTexts.h"
#include "BrowserRowTexts.h"
#include "BrowserValueCommit.h"
#include "CControlDriveSet.h"
#include "CErrorStorage.h"
#include "CLibraryDriveFixture.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CTarget.h"
#include "GuiTestSupport.h"
#include "PrintCString.h"
#include "ScriptedPrompt.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

constexpr WORD kCommitNode = 1;   // MVR612, a register drive
constexpr WORD kCommitSpeed = 1202;   // CONST SPEED 1, 0.1 Hz steps; the library's value is 5.0 Hz
// What the report of a write taken after all says (text 912).
constexpr const char* kTakenAfterAll = "register 1202, but reading it back shows that it holds the value written";
using FaultKind = CFaultInjector::Kind;

class CommitHost : public IValueCommitHost {
public:
    bool online = true;
    std::function<bool()> confirm = [] { return true; };
    ScriptedPrompt prompt;
    std::vector<CString> reports;
    int hidden = 0;
    int structureReloads = 0;
    int reidentifications = 0;
    std::optional<bool> shownMarked;

    bool IsDocumentOnline() override { return online; }
    IUserPrompt& Prompt() override { return prompt; }
    bool ConfirmValueChange() override { return confirm(); }
    void ShowReportedErrors() override {
        for (const CString& error : CErrorStorage::TakeErrors()) reports.push_back(error);
    }
    void HideEditor() override { ++hidden; }
    void SetValuesModified() override { ADD_FAILURE() << "an online edit marked the document modified"; }
    void RefreshDynamicRows() override {}
    void ReloadParameterStructure(CTarget&) override { ++structureReloads; }
    void ShowEditedValue(bool markModified) override { shownMarked = markModified; }
    void PostReidentify() override { ++reidentifications; }
};

class ValueCommitOnSimulator : public CLibraryDriveFixture {
protected:
    void SetUp() override {
        CLibraryDriveFixture::SetUp();
        CErrorStorage::ClearErrorArray();
        ServeLibrary({kCommitNode});
        m_drive = BuildDrive(kCommitNode);
        ASSERT_NE(nullptr, m_drive);
        m_speed = ParameterAt(*m_drive, kCommitSpeed);
        ASSERT_NE(nullptr, m_speed);
        UseTimeOut(kCommitNode, kFaultTimeOutMs);
        CParameterSet::SetOnline(true);
        ASSERT_EQ(1, m_speed->GetParent()->DoUpload());
        m_speed->GetParent()->SetUpdated(true);
        ASSERT_EQ(50u, m_speed->GetDWValue());
    }
    void TearDown() override {
        CParameterSet::SetOnline(false);
        m_drive.reset();
        CErrorStorage::ClearErrorArray();
        CLibraryDriveFixture::TearDown();
    }

    CSimulatedDrive& Drive() { return *m_simulator.Drive(kCommitNode); }
    std::uint16_t DriveValue() { return Drive().Value(kCommitSpeed).value_or(0xFFFF); }
    static ValueEditorState Typed(const wchar_t* text) {
        ValueEditorState state;
        state.text = text;
        state.begunOnline = true;
        return state;
    }

    guitest::ScopedTexts m_texts{guitest::English()};
    std::unique_ptr<CTarget> m_drive;
    CParameter* m_speed = nullptr;
};

// The drive with its control behaviour: the program can take it into local control.
class ValueCommitOnControlledDrive : public ValueCommitOnSimulator {
protected:
    void BeforeBusStarts() override {
        m_controls = std::make_unique<CControlDriveSet>(m_simulator);
        ASSERT_NE(nullptr, m_controls->AttachRegisterDrive(kCommitNode));
    }

    std::unique_ptr<CControlDriveSet> m_controls;
};

} // namespace

// What the drive holds after the commit, what the parameter (and so its row)
// holds, and what the user was told, for each way the write can go.
TEST_F(ValueCommitOnSimulator, ATypedValueIsWrittenOrTheUserIsToldAndTheRowNeverStaysStale) {
    struct Case {
        const char* what;
        std::function<void()> before;
        std::uint16_t drive;        // the drive's value afterwards
        DWORD raw;                  // the parameter's value afterwards (its old one when not read)
        bool notRead;               // the row shows "Not read"
        const char* report;         // a report naming this, or none
    };
    const Case cases[] = {
        {"written", {}, 400, 400, false, nullptr},
        // The group's read was refused: the value was never the drive's, but the typed one is the user's.
        {"typed over a value the drive refused to read",
         [this] {
             Drive().RefuseReads(kCommitSpeed, 2);
             EXPECT_EQ(0, m_speed->GetParent()->DoUpload());
             m_speed->GetParent()->GetLastError(0);
             EXPECT_TRUE(m_speed->IsDriveDependent());
         },
         400, 400, false, nullptr},
        {"refused by the drive: the row shows what it holds",
         [this] {
             Drive().Define(kCommitSpeed, {50, 0, 100, true});
         },
         50, 50, false, "1202"},
        // The first attempt reached the drive, its answer was lost; the drive
        // was busy for the second: a refusal for the moment after a send that
        // got no answer is no refusal of the value, the bus reads it back and
        // the write is done, with nothing to tell.
        {"taken, its answer lost",
         [this] {
             m_simulator.Faults().Add(kCommitNode, {.kind = FaultKind::AnswerLost});
             m_simulator.Faults().Add(kCommitNode, {.kind = FaultKind::Exception, .exceptionCode = 6});
         },
         400, 400, false, nullptr},
        // Every answer lost, though the drive took the value: read back alike.
        {"taken, every answer lost",
         [this] { m_simulator.Faults().Add(kCommitNode, {.kind = FaultKind::AnswerLost, .count = 2}); }, 400, 400,
         false, kTakenAfterAll},
        // Every answer garbled: the bus reads the value back itself, and the write is done.
        {"taken, every answer garbled",
         [this] { m_simulator.Faults().Add(kCommitNode, {.kind = FaultKind::BadCrc, .count = 2}); }, 400, 400, false,
         nullptr},
        // Every answer lost and the read back refused: the row says it is not known.
        {"taken, every answer and the read back lost",
         [this] {
             m_simulator.Faults().Add(kCommitNode, {.kind = FaultKind::AnswerLost, .count = 2});
             Drive().RefuseReads(kCommitSpeed, 4);
         },
         400, 50, true, "1202"},
        {"the drive gone", [this] { m_simulator.Faults().Gone(kCommitNode); }, 50, 50, true, "1202"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Drive().SetValue(kCommitSpeed, 50));
        m_speed->SetDWValue(50, false);
        m_speed->SetDriveDependent(false);
        m_speed->GetParent()->SetUpdated(true);
        if (c.before) c.before();
        CommitHost host;
        EXPECT_EQ(CommitOutcome::Committed, CommitValueEdit(*m_speed, Typed(L"40"), host));
        m_simulator.Faults().Clear(kCommitNode);
        Drive().RefuseReads(kCommitSpeed, 0);
        Drive().Define(kCommitSpeed, {DriveValue(), 0, 5000, true});
        EXPECT_EQ(c.drive, DriveValue());
        EXPECT_EQ(c.raw, m_speed->GetDWValue());
        EXPECT_EQ(c.notRead, m_speed->IsDriveDependent());
        EXPECT_EQ(c.notRead ? CString(L"Not read") : m_speed->GetStringValue(), browser::ValueText(*m_speed, true));
        // A value not known is read again with its group.
        EXPECT_EQ(!c.notRead, m_speed->GetParent()->IsUpdated());
        EXPECT_FALSE(m_speed->IsModified());
        EXPECT_EQ(std::optional<bool>(false), host.shownMarked);
        EXPECT_THAT(host.prompt.Messages(), IsEmpty());
        if (c.report) {
            ASSERT_EQ(1u, host.reports.size());
            EXPECT_THAT(host.reports[0].ToUtf8(), HasSubstr(c.report));
            if (c.report == kTakenAfterAll) {
                EXPECT_THAT(host.reports[0].ToUtf8(), Not(HasSubstr("could not be written")));
            }
        } else {
            EXPECT_THAT(host.reports, IsEmpty());
        }
        if (c.notRead) {
            // Once the drive answers, reading the group gives its value.
            ASSERT_EQ(1, m_speed->GetParent()->DoUpload());
            EXPECT_EQ(c.drive, m_speed->GetDWValue());
            EXPECT_FALSE(m_speed->IsDriveDependent());
        }
    }
}

// A parameter whose change changes others (by the drive's definition, or
// marked so) has the drive's structure read again after its write, the others
// not.
TEST_F(ValueCommitOnSimulator, AParameterThatChangesOthersHasTheStructureReadAgainAfterItsWrite) {
    CParameter* macro = ParameterAt(*m_drive, 9902);   // APPLIC MACRO: its definition says it changes others
    ASSERT_NE(nullptr, macro);
    ValueEditorState picked;
    picked.valueList = true;
    picked.hasSelection = true;
    picked.selectedText = picked.text = L"3-WIRE";
    picked.begunOnline = true;
    struct Case {
        const char* what;
        CParameter* parameter;
        int marked;   // SetChangingAffectsToOtherParameters, 0 to leave it to the definition
        ValueEditorState editor;
        std::uint16_t drive;
        int reloads;
    };
    const Case cases[] = {
        {"changes no other", m_speed, 0, Typed(L"30"), 300, 0},
        {"marked as changing others", m_speed, 1, Typed(L"40"), 400, 1},
        {"changes others by the drive's definition", macro, 0, picked, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.parameter->SetChangingAffectsToOtherParameters(c.marked);
        CommitHost host;
        EXPECT_EQ(CommitOutcome::Committed, CommitValueEdit(*c.parameter, c.editor, host));
        EXPECT_EQ(c.drive, Drive().Value(c.parameter->GetRegister()).value_or(0xFFFF));
        EXPECT_THAT(host.reports, IsEmpty());
        EXPECT_EQ(c.reloads, host.structureReloads);
    }
}

// The motor control mode (99.04) of a drive the program holds in local control
// is refused with a word and nothing is written; in remote control it is
// written after a Yes, and the drive is identified again.
TEST_F(ValueCommitOnControlledDrive, TheMotorControlModeIsRefusedInLocalControlAndWrittenAfterAYesInRemote) {
    CParameter* mode = ParameterAt(*m_drive, 9904);
    ASSERT_NE(nullptr, mode);
    ASSERT_EQ(1, mode->DoUpload());
    ASSERT_EQ(3u, mode->GetDWValue());
    ValueEditorState picked;
    picked.valueList = true;
    picked.hasSelection = true;
    picked.selectedText = picked.text = L"VECTOR: SPEED";
    picked.begunOnline = true;
    ASSERT_TRUE(m_drive->SetLocalMode());
    {
        CommitHost host;
        EXPECT_EQ(CommitOutcome::Refused, CommitValueEdit(*mode, picked, host));
        EXPECT_THAT(host.prompt.Messages(),
                    ElementsAre(CString(L"Change of motor control mode is not allowed in local mode. Please switch to "
                                        L"remote mode.")));
        EXPECT_EQ(3, Drive().Value(9904).value_or(0xFFFF));
        EXPECT_EQ(3u, mode->GetDWValue());
        EXPECT_EQ(0, host.reidentifications);
    }
    ASSERT_TRUE(m_drive->SetRemoteMode());
    {
        CommitHost host;
        host.prompt.QueueAnswer(pvn::IDYES);
        EXPECT_EQ(CommitOutcome::Committed, CommitValueEdit(*mode, picked, host));
        ASSERT_EQ(1u, host.prompt.Messages().size());
        EXPECT_THAT(host.prompt.Messages()[0].ToUtf8(), HasSubstr("You are about to change motor control mode"));
        EXPECT_EQ(1, Drive().Value(9904).value_or(0xFFFF));
        EXPECT_EQ(1, host.reidentifications);
        EXPECT_EQ(0, host.structureReloads);   // the re-identification reads it
    }
}

// Not confirmed, nothing is written.
TEST_F(ValueCommitOnSimulator, OnlyAConfirmedChangeIsWritten) {
    CommitHost host;
    host.confirm = [] { return false; };
    EXPECT_EQ(CommitOutcome::Refused, CommitValueEdit(*m_speed, Typed(L"40"), host));
    EXPECT_EQ(50, DriveValue());
    EXPECT_EQ(50u, m_speed->GetDWValue());
    EXPECT_FALSE(m_speed->IsModified());
    EXPECT_EQ(1, host.hidden);
}

// An edit begun online that ends after the connection was lost (a reconnection
// took the document offline while the editor was open, or while the change was
// being confirmed) is not taken into the offline document without a word.
TEST_F(ValueCommitOnSimulator, AnEditForTheDriveThatEndsOfflineIsNotTakenAndTheUserIsTold) {
    const CString told =
        L"The connection to the drive was lost before the value of 1202  CONST SPEED 1 could be written. The value "
        L"was not written.";
    struct Case {
        const char* what;
        bool onlineAtReturn;
        bool lostWhileConfirming;
    };
    for (const Case& c : {Case{"offline when Return was pressed", false, false},
                          Case{"offline while the change was confirmed", true, true}}) {
        SCOPED_TRACE(c.what);
        CommitHost host;
        host.online = c.onlineAtReturn;
        host.confirm = [&host, &c] {
            if (c.lostWhileConfirming) host.online = false;
            return true;
        };
        EXPECT_EQ(CommitOutcome::Refused, CommitValueEdit(*m_speed, Typed(L"40"), host));
        EXPECT_THAT(host.prompt.Messages(), ElementsAre(told));
        EXPECT_EQ(50u, m_speed->GetDWValue());
        EXPECT_FALSE(m_speed->IsModified());
        EXPECT_EQ(50, DriveValue());
        EXPECT_EQ(1, host.hidden);
    }
    // Begun offline, ended offline: an offline edit as ever.
    ValueEditorState typed = Typed(L"40");
    typed.begunOnline = false;
    struct OfflineHost : CommitHost {
        void SetValuesModified() override {}
    } host;
    host.online = false;
    EXPECT_EQ(CommitOutcome::Committed, CommitValueEdit(*m_speed, typed, host));
    EXPECT_EQ(400u, m_speed->GetDWValue());
    EXPECT_TRUE(m_speed->IsModified());
    EXPECT_THAT(host.prompt.Messages(), IsEmpty());
}

// Edits typed one after another under random bus faults (no answer, garbled
// answers, the drive busy or failing, answers later than the time-out), with an
// Upload of the group now and then as the user gives it: every value reported
// written is what the drive holds, and after a failed write the parameter holds
// what the drive holds or is marked as not read, never a stale value.
// PVN_EDIT_FAULT_SECONDS sets the length (8 by default), PVN_EDIT_FAULT_SEED the seed.
TEST_F(ValueCommitOnSimulator, UnderRandomFaultsAValueReportedWrittenIsTheDrivesAndNoneStaysStale) {
    const auto number = [](const char* name, long fallback) {
        const char* text = std::getenv(name);
        return text && *text ? std::strtol(text, nullptr, 10) : fallback;
    };
    const auto length = std::chrono::seconds(number("PVN_EDIT_FAULT_SECONDS", 8));
    std::mt19937 random(static_cast<unsigned>(number("PVN_EDIT_FAULT_SEED", 49)));
    CParameterSet* group = m_speed->GetParent();
    std::vector<CParameter*> parameters;
    for (const auto& child : *group->GetChildren())
        if (auto* parameter = dynamic_cast<CParameter*>(child.get());
            parameter && parameter->GetRegister() >= 1202 && parameter->GetRegister() <= 1207) {
            parameters.push_back(parameter);
            Drive().Define(parameter->GetRegister(), {Drive().Value(parameter->GetRegister()).value_or(0), 0, 5000, true});
        }
    ASSERT_EQ(6u, parameters.size());
    const auto addFault = [&] {
        switch (random() % 6) {
        case 0: m_simulator.Faults().Add(kCommitNode, {.kind = FaultKind::NoAnswer}); break;
        case 1:
            m_simulator.Faults().Add(kCommitNode,
                                     {.kind = FaultKind::BadCrc, .count = 1 + static_cast<int>(random() % 2)});
            break;
        case 2:
            m_simulator.Faults().Add(kCommitNode, {.kind = FaultKind::Exception,
                                                   .exceptionCode = random() % 2 ? std::uint8_t{4} : std::uint8_t{6}});
            break;
        case 3:
            m_simulator.Faults().Add(
                kCommitNode,
                {.kind = FaultKind::Slow, .delay = std::chrono::milliseconds(kFaultTimeOutMs - 200 + random() % 500)});
            break;
        default: break;   // a clean request
        }
    };
    int written = 0, failed = 0, failedTaken = 0, notRead = 0, uploads = 0, uploadsFailed = 0;
    const auto end = std::chrono::steady_clock::now() + length;
    while (std::chrono::steady_clock::now() < end) {
        addFault();
        if (random() % 4 == 0) {
            ++uploads;
            if (!group->DoUpload()) ++uploadsFailed;
            group->GetLastError(0);
            continue;
        }
        CParameter* parameter = parameters[random() % parameters.size()];
        const WORD reg = parameter->GetRegister();
        const unsigned raw = random() % 5001;
        const CString typed = CString::FormatC(L"%u.%u", raw / 10, raw % 10);
        // The trace of one edit: whether its value was marked as not read
        // before, and the writes of its register that reached the drive.
        const bool markedNotRead = parameter->IsDriveDependent();
        std::atomic<int> arrived = 0;
        Drive().SetWriteObserver([&arrived, reg](std::uint16_t written, std::uint16_t, std::uint8_t) {
            if (written == reg) ++arrived;
        });
        CommitHost host;
        ASSERT_EQ(CommitOutcome::Committed, CommitValueEdit(*parameter, Typed(typed.GetString()), host));
        Drive().SetWriteObserver({});
        m_simulator.Faults().Clear(kCommitNode);
        const std::string trace = std::string(markedNotRead ? "marked not read before, " : "") +
                                  std::to_string(arrived.load()) + " write requests reached the drive";
        const std::uint16_t held = Drive().Value(reg).value_or(0xFFFF);
        const bool told = !host.reports.empty() || !host.prompt.Messages().empty();
        if (!told) {
            ++written;
            EXPECT_EQ(raw, held) << "a write of " << raw << " to " << reg << " reported done (" << trace << ")";
            continue;
        }
        ++failed;
        failedTaken += held == raw ? 1 : 0;
        if (parameter->IsDriveDependent()) {
            ++notRead;
            continue;
        }
        EXPECT_EQ(held, parameter->GetDWValue()) << "the value of " << reg << " after a failed write (" << trace << ")";
    }
    std::printf("edits written %d, failed %d (taken by the drive %d, shown as not read %d); uploads %d, failed %d\n",
                written, failed, failedTaken, notRead, uploads, uploadsFailed);
    EXPECT_GT(written, 0);
}
