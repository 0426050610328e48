// Changed values written into a drive of the sample library with the real
// parameter classes, served by the in-process simulator with its fault
// switches: a value's "changed" mark goes only when the drive holds the value,
// also when a write's answer was lost; what was not written keeps the user's
// value and its mark and is named to the user. And one value written on its
// own (a counter's reset) leaves the tree with what the drive holds. On a SAP
// drive, whose group 17 is never written, a changed value there is named too.
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppTexts.h"
#include "CErrorStorage.h"
#include "CLibraryDriveFixture.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CSAPDriveModel.h"
#include "CTarget.h"
#include "ChangedValueDownload.h"
#include "GuiTestSupport.h"

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

constexpr WORD kNode = 1;   // MVR612, a register drive
// CONST SPEED 1 and 2 of group 12, 0.1 Hz steps; the library holds 5.0 and 10.0 Hz.
constexpr WORD kSpeed1 = 1202, kSpeed2 = 1203;
constexpr std::uint16_t kLibrary1 = 50, kLibrary2 = 100;
constexpr DWORD kTyped1 = 400, kTyped2 = 410;
constexpr WORD kSpeedSignal = 102;   // SPEED, a signal of group 1
using FaultKind = CFaultInjector::Kind;

// A drive built from what the simulated bus serves, its set online; the
// texts the reports use in English.
class OnlineDriveOnSimulator : public CLibraryDriveFixture {
protected:
    void GoOnline(WORD node) {
        m_drive = BuildDrive(node);
        ASSERT_NE(nullptr, m_drive);
        ASSERT_TRUE(m_drive->GetParameterSet(m_root));
        CParameterSet::SetOnline(true);
    }
    void TearDown() override {
        CParameterSet::SetOnline(false);
        m_drive.reset();
        CErrorStorage::ClearErrorArray();
        CLibraryDriveFixture::TearDown();
    }
    CParameter* Find(WORD reg) const { return ParameterAt(*m_drive, reg); }

    guitest::ScopedTexts m_texts{guitest::English()};
    std::unique_ptr<CTarget> m_drive;
    CParameterSet* m_root = nullptr;
};

class ChangedValuesOnSimulator : public OnlineDriveOnSimulator {
protected:
    void SetUp() override {
        CLibraryDriveFixture::SetUp();
        CErrorStorage::ClearErrorArray();
        ServeLibrary({kNode});
        GoOnline(kNode);
        if (HasFatalFailure()) return;
        UseTimeOut(kNode, kFaultTimeOutMs);
        m_speed1 = Find(kSpeed1);
        m_speed2 = Find(kSpeed2);
        ASSERT_TRUE(m_speed1 && m_speed2);
        ASSERT_EQ(1, m_speed1->GetParent()->DoUpload());
        ASSERT_EQ(1, m_root->DoUpload());
    }

    CSimulatedDrive& Drive() { return *m_simulator.Drive(kNode); }
    std::uint16_t DriveValue(WORD reg) { return Drive().Value(reg).value_or(0xFFFF); }
    // The user's changes made offline: typed, marked changed.
    void Type(CParameter& parameter, DWORD raw) {
        parameter.SetDWValue(raw, false);
        parameter.SetDriveDependent(false);
        parameter.SetModified(1);
    }
    // Drive and tree back to the library's values, no mark, no fault.
    void Reset() {
        m_simulator.Faults().Clear(kNode);
        Drive().Define(kSpeed1, {kLibrary1, 0, 5000, true});
        Drive().Define(kSpeed2, {kLibrary2, 0, 5000, true});
        Drive().RefuseReads(kSpeed1, 0);
        Drive().RefuseReads(kSpeed2, 0);
        m_root->SetModified(0);
        m_speed1->SetDWValue(kLibrary1, false);
        m_speed2->SetDWValue(kLibrary2, false);
        m_speed1->SetDriveDependent(false);
        m_speed2->SetDriveDependent(false);
    }

    CParameter* m_speed1 = nullptr;
    CParameter* m_speed2 = nullptr;
};

} // namespace

// Two values changed in one group, downloaded with the set's own download, for
// each way the writes can go. Whatever happened: a parameter keeps the value the
// user typed, its mark is gone exactly when the drive holds that value, and the
// report names exactly the parameters whose mark stayed.
TEST_F(ChangedValuesOnSimulator, AMarkGoesOnlyForAValueTheDriveHoldsAndTheOthersAreNamed) {
    struct Case {
        const char* what;
        std::function<void()> before;
        std::uint16_t drive1, drive2;   // the drive's values afterwards
    };
    const Case cases[] = {
        {"both written", {}, kTyped1, kTyped2},
        {"one refused by the drive",
         [this] {
             Drive().Define(kSpeed2, {kLibrary2, 0, 5000, false});
         },
         kTyped1, kLibrary2},
        // The first attempt reached the drive, its answer was garbled; the drive
        // was busy for the second: read back, the writes were done after all.
        {"taken, the answer lost",
         [this] {
             m_simulator.Faults().Add(kNode, {.kind = FaultKind::BadCrc});
             m_simulator.Faults().Add(kNode, {.kind = FaultKind::Exception, .exceptionCode = 6});
         },
         kTyped1, kTyped2},
        // Every answer to the writes garbled: the drive took the values, and the
        // drive answers the read back.
        {"taken, every answer to the writes lost",
         [this] { m_simulator.Faults().Add(kNode, {.kind = FaultKind::BadCrc, .count = 2}); }, kTyped1, kTyped2},
        {"the drive gone", [this] { m_simulator.Faults().Gone(kNode); }, kLibrary1, kLibrary2},
        // A value the drive never gave (its read refused) is never written.
        {"one never read", [this] { m_speed2->SetDriveDependent(true); }, kTyped1, kLibrary2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Type(*m_speed1, kTyped1);
        Type(*m_speed2, kTyped2);
        if (c.before) c.before();
        const changedvalues::Outcome outcome = changedvalues::Download(*m_root);
        m_simulator.Faults().Clear(kNode);
        EXPECT_TRUE(outcome.ran);
        EXPECT_EQ(c.drive1, DriveValue(kSpeed1));
        EXPECT_EQ(c.drive2, DriveValue(kSpeed2));
        EXPECT_EQ(kTyped1, m_speed1->GetDWValue());
        EXPECT_EQ(kTyped2, m_speed2->GetDWValue());
        const bool taken1 = c.drive1 == kTyped1;
        const bool taken2 = c.drive2 == kTyped2;
        EXPECT_EQ(!taken1, m_speed1->IsModified() != 0);
        EXPECT_EQ(!taken2, m_speed2->IsModified() != 0);
        std::vector<CParameter*> notWritten;
        if (!taken1) notWritten.push_back(m_speed1);
        if (!taken2) notWritten.push_back(m_speed2);
        EXPECT_EQ(notWritten, outcome.notWritten);
        const std::string report = changedvalues::ReportText(outcome).ToUtf8();
        if (notWritten.empty()) {
            EXPECT_THAT(report, IsEmpty());
            continue;
        }
        EXPECT_THAT(report, HasSubstr("were not written to the drive"));
        EXPECT_THAT(report, Not(HasSubstr("reading it back"))) << "a write taken after all is no news";
        ASSERT_EQ(outcome.lines.size(), notWritten.size());
        for (CParameter* parameter : {m_speed1, m_speed2}) {
            const std::string name = changedvalues::NameOf(*parameter).ToUtf8();
            EXPECT_EQ(parameter->IsModified() != 0, report.find(name) != std::string::npos) << name << ": " << report;
        }
        // Written again once the drive takes it, the value loses its mark.
        Drive().Define(kSpeed2, {DriveValue(kSpeed2), 0, 5000, true});
        const changedvalues::Outcome again = changedvalues::Download(*m_root);
        EXPECT_EQ(kTyped1, DriveValue(kSpeed1));
        EXPECT_FALSE(m_speed1->IsModified());
        if (!m_speed2->IsDriveDependent()) {
            EXPECT_EQ(kTyped2, DriveValue(kSpeed2));
            EXPECT_FALSE(m_speed2->IsModified());
            EXPECT_THAT(again.notWritten, IsEmpty());
        }
    }
}

// A write the drive took after all (its answer lost) went as asked: beside a
// value the drive refused (22.03), the report has one line, the refused one's,
// with the drive's reason and the value's limits, and nothing of 12.02.
TEST_F(ChangedValuesOnSimulator, AWriteTakenAfterAllGoesWithoutAWord) {
    constexpr WORD kDeceler = 2203;   // DECELER TIME 1, a group written after group 12
    CParameter* deceler = Find(kDeceler);
    ASSERT_NE(deceler, nullptr);
    Reset();
    const std::uint16_t held = DriveValue(kDeceler);
    Drive().Define(kDeceler, {held, 0, 18000, false});
    Type(*m_speed1, kTyped1);
    Type(*deceler, held + 20u);
    m_simulator.Faults().Add(kNode, {.kind = FaultKind::BadCrc});
    m_simulator.Faults().Add(kNode, {.kind = FaultKind::Exception, .exceptionCode = 6});
    const changedvalues::Outcome outcome = changedvalues::Download(*m_root);
    m_simulator.Faults().Clear(kNode);
    Drive().Define(kDeceler, {held, 0, 18000, true});
    EXPECT_EQ(kTyped1, DriveValue(kSpeed1));
    EXPECT_EQ(held, DriveValue(kDeceler));
    EXPECT_EQ(outcome.written, 1u);
    EXPECT_EQ(outcome.notWritten, std::vector<CParameter*>{deceler});
    // The line names the parameter by number and name, one blank between.
    EXPECT_EQ(outcome.lines, CStringArray{L"2203 DECELER TIME 1: " + deceler->GetStringValue() +
                                          L" s was not written. The drive has no such register (illegal data "
                                          L"address). Its limits are 0 to 1800 s."});
    EXPECT_EQ(changedvalues::ReportText(outcome), AppTexts::LoadReplaced(11015, L"REPLACE", outcome.lines[0]) + L"\n");
    deceler->SetModified(0);
}

// Nothing changed, or only a value the drive computes (a signal), nothing is
// written or read; the signal's mark goes.
TEST_F(ChangedValuesOnSimulator, NothingChangedWritesNothing) {
    CParameter* signal = Find(kSpeedSignal);
    ASSERT_NE(signal, nullptr);
    ASSERT_EQ(signal->GetType(), CParameter::kSignal);
    for (const bool signalMarked : {false, true}) {
        SCOPED_TRACE(signalMarked ? "a signal marked" : "nothing marked");
        Reset();
        signal->SetModified(signalMarked ? 1 : 0);
        m_simulator.Faults().Gone(kNode);
        const changedvalues::Outcome outcome = changedvalues::Download(*m_root);
        EXPECT_FALSE(outcome.ran);
        EXPECT_FALSE(signal->IsModified());
        EXPECT_THAT(changedvalues::ReportText(outcome).ToUtf8(), IsEmpty());
    }
}

// One value written on its own: the tree holds what the drive holds afterwards,
// or, not known, its old value marked not read.
TEST_F(ChangedValuesOnSimulator, AValueWrittenOnItsOwnLeavesWhatTheDriveHolds) {
    struct Case {
        const char* what;
        std::function<void()> before;
        bool written;
        std::uint16_t drive;   // the drive's value afterwards
        DWORD tree;            // the parameter's
        bool notRead;
    };
    const Case cases[] = {
        {"written", {}, true, kTyped1, kTyped1, false},
        {"refused: the drive's value read back",
         [this] {
             Drive().Define(kSpeed1, {kLibrary1, 0, 5000, false});
         },
         false, kLibrary1, kLibrary1, false},
        {"taken, the answer lost",
         [this] {
             m_simulator.Faults().Add(kNode, {.kind = FaultKind::BadCrc});
             m_simulator.Faults().Add(kNode, {.kind = FaultKind::Exception, .exceptionCode = 6});
         },
         true, kTyped1, kTyped1, false},
        {"the drive gone", [this] { m_simulator.Faults().Gone(kNode); }, false, kLibrary1, kLibrary1, true},
        // Marked not read before, the value the user gives is written all the same.
        {"over a value not read", [this] { m_speed1->SetDriveDependent(true); }, true, kTyped1, kTyped1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        if (c.before) c.before();
        m_speed1->SetDWValue(kTyped1, false);
        CString failure;
        EXPECT_EQ(c.written, changedvalues::WriteOne(*m_speed1, kLibrary1, failure));
        m_simulator.Faults().Clear(kNode);
        EXPECT_EQ(c.drive, DriveValue(kSpeed1));
        EXPECT_EQ(c.tree, m_speed1->GetDWValue());
        EXPECT_EQ(c.notRead, m_speed1->IsDriveDependent());
        EXPECT_EQ(c.written, failure.IsEmpty()) << failure.ToUtf8();
        EXPECT_THAT(CErrorStorage::TakeErrors(), IsEmpty()) << "the failure is the caller's to show, once";
    }
}

namespace {

constexpr WORD kSapNode = 4;   // the sample SAP drive
// ACCELER TIME 1 (11.05, holds 500) and SERVICE FLAGS (17.01, holds 0), whose
// group a SAP drive's download never writes.
constexpr WORD kAccelerTime = 1105, kServiceFlags = 1701;
constexpr DWORD kTypedAcceler = 700, kTypedFlags = 0x42;

class SapChangedValuesOnSimulator : public OnlineDriveOnSimulator {
protected:
    void SetUp() override {
        CLibraryDriveFixture::SetUp();
        CErrorStorage::ClearErrorArray();
        m_sap = &m_services.AddSapDrive(kSapNode, CSAPDriveModel::Sample());
        StartBus({});
        GoOnline(kSapNode);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(m_drive->IsSAPDrive());
        ASSERT_EQ(1, m_root->DoUpload());
    }
    WORD DriveValue(WORD reg) {
        WORD value = 0xFFFF;
        m_sap->ReadParameter(static_cast<BYTE>(reg / 100), static_cast<BYTE>(reg % 100), value);
        return value;
    }

    CSAPDriveModel* m_sap = nullptr;
};

} // namespace

// A changed value of group 17 is not written: it keeps the user's value and its
// mark, and the report names it, while a changed value of another group is
// written. With nothing changed in group 17 the group is left out without a word.
TEST_F(SapChangedValuesOnSimulator, AChangedValueOfTheGroupNeverWrittenKeepsItsMarkAndIsNamed) {
    CParameter* acceler = Find(kAccelerTime);
    CParameter* flags = Find(kServiceFlags);
    ASSERT_TRUE(acceler && flags);
    const WORD flagsBefore = DriveValue(kServiceFlags);
    ASSERT_NE(flagsBefore, kTypedFlags);
    for (const bool flagsChanged : {true, false}) {
        SCOPED_TRACE(flagsChanged ? "group 17 changed too" : "group 17 unchanged");
        m_root->SetModified(0);
        acceler->SetDWValue(kTypedAcceler + (flagsChanged ? 0 : 10), false);
        acceler->SetModified(1);
        if (flagsChanged) {
            flags->SetDWValue(kTypedFlags, false);
            flags->SetModified(1);
        }
        const changedvalues::Outcome outcome = changedvalues::Download(*m_root);
        EXPECT_TRUE(outcome.ran);
        EXPECT_EQ(DriveValue(kAccelerTime), acceler->GetDWValue());
        EXPECT_FALSE(acceler->IsModified());
        EXPECT_EQ(DriveValue(kServiceFlags), flagsBefore) << "never written";
        const std::string report = changedvalues::ReportText(outcome).ToUtf8();
        if (!flagsChanged) {
            EXPECT_THAT(outcome.notWritten, IsEmpty());
            EXPECT_THAT(report, IsEmpty());
            continue;
        }
        EXPECT_EQ(outcome.notWritten, std::vector<CParameter*>{flags});
        EXPECT_TRUE(flags->IsModified());
        EXPECT_EQ(flags->GetDWValue(), kTypedFlags) << "the user's value stays";
        EXPECT_THAT(report, HasSubstr("were not written to the drive"));
        EXPECT_THAT(report, HasSubstr(changedvalues::NameOf(*flags).ToUtf8()));
        EXPECT_THAT(report, Not(HasSubstr(changedvalues::NameOf(*acceler).ToUtf8())));
    }
}
