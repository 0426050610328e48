// Downloads of many values into a drive of the sample library that leaves the
// bus part way, with the real parameter classes on the in-process simulator
// and no drive status watching the bus (as while a parameter file loads or a
// wizard runs): the drive goes after the values the test lets it take. Every
// path ends once the bus's rule counts the drive lost, sends nothing more, and
// tells the values it did not write in one line; what the drive took is never
// told as not taken, nor the reverse.
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CErrorStorage.h"
#include "CLibraryDriveFixture.h"
#include "CLibraryFrame.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterWrite.h"
#include "CSAPDriveModel.h"
#include "CTarget.h"
#include "ChangedValueDownload.h"
#include "GuiTestSupport.h"
#include "LostDrive.h"
#include "SPParameterTransfer.h"

using ::testing::HasSubstr;

namespace {

constexpr WORD kRegisterDrive = 1;            // MVR612
constexpr WORD kSapDrive = 6;                 // MVR297, with the sequence tool's group 84
constexpr std::size_t kTakenBeforeGone = 9;   // the drive goes at its 10th value
constexpr unsigned kAttempts = 2;             // the settings' retries

// A value written: register (or SAP group * 100 + index) and value.
using Write = std::pair<int, int>;

// What a download path did: the values it meant to write, whether it reported
// success, and the text it gave the user.
struct Result {
    bool succeeded = false;
    CString report;
    // For the paths that say what became of each value: those told as written.
    std::set<int> toldWritten;
    bool perValue = false;
};

class DownloadIntoLostDrive : public CLibraryDriveFixture {
protected:
    void SetUp() override {
        CLibraryDriveFixture::SetUp();
        CErrorStorage::ClearErrorArray();
        ServeLibrary({kRegisterDrive, kSapDrive});
    }
    void TearDown() override {
        m_simulator.SetRequestObserver({});
        if (CSimulatedDrive* drive = m_simulator.Drive(kRegisterDrive)) drive->SetWriteObserver({});
        if (CSAPDriveModel* sap = m_services.Sap(kSapDrive)) sap->SetWriteObserver({});
        CParameterSet::SetOnline(false);
        m_drive.reset();
        CErrorStorage::ClearErrorArray();
        CLibraryDriveFixture::TearDown();
    }

    // The drive at the node online, its values read, the bus waiting the short
    // time-out of a test that loses answers; the drive goes once it has taken
    // kTakenBeforeGone values.
    CParameterGroup* GoOnline(WORD node) {
        m_node = node;
        m_drive = BuildDrive(node);
        if (!m_drive) return nullptr;
        CParameterSet* root = nullptr;
        if (!m_drive->GetParameterSet(root) || !root) return nullptr;
        CParameterSet::SetOnline(true);
        UseTimeOut(node, kFaultTimeOutMs);
        auto* group = dynamic_cast<CParameterGroup*>(root);
        return group;
    }

    void LoseTheDriveAtItsTenthValue() {
        m_simulator.SetRequestObserver([this](const std::vector<std::uint8_t>& request) {
            if (m_gone && !request.empty() && request[0] == m_node) ++m_requestsAfterGone;
        });
        const auto arrived = [this](int key, int value, bool refused) {
            std::lock_guard lock(m_writesLock);
            if (m_gone) return;
            if (!refused) m_taken.insert(key);
            (void)value;
            if (++m_arrived == kTakenBeforeGone) {
                // This request is answered; none after it.
                m_simulator.Faults().Gone(m_node);
                m_gone = true;
            }
        };
        if (CSimulatedDrive* drive = m_simulator.Drive(m_node))
            drive->SetWriteObserver([arrived](std::uint16_t reg, std::uint16_t value, std::uint8_t refused) {
                arrived(reg, value, refused != 0);
            });
        if (CSAPDriveModel* sap = m_services.Sap(m_node))
            sap->SetWriteObserver([arrived](const CSAPParameterStore::WriteRecord& write) {
                arrived(write.group * 100 + write.index, write.value, write.status != 0);
            });
    }

    std::set<int> Taken() {
        std::lock_guard lock(m_writesLock);
        return m_taken;
    }

    guitest::ScopedTexts m_texts{guitest::English()};
    std::unique_ptr<CTarget> m_drive;
    WORD m_node = 0;
    std::mutex m_writesLock;
    std::set<int> m_taken;
    std::size_t m_arrived = 0;
    std::atomic<bool> m_gone{false};
    std::atomic<unsigned> m_requestsAfterGone{0};
};

// The parameters of the tree a download writes (read, not computed by the
// drive), at most count of them, no two at neighbouring registers, so that
// each goes in a request of its own.
std::vector<CParameter*> Writable(CParameterSet& node, std::size_t count) {
    std::vector<CParameter*> found;
    int last = -10;
    std::function<void(CParameterSet&)> walk = [&](CParameterSet& set) {
        if (found.size() >= count) return;
        if (auto* parameter = dynamic_cast<CParameter*>(&set)) {
            const int reg = parameter->GetRegister();
            if (parameter->IsComputedByDrive() || parameter->IsDriveDependent() || reg - last < 2) return;
            found.push_back(parameter);
            last = reg;
            return;
        }
        if (auto* group = dynamic_cast<CParameterGroup*>(&set))
            for (const auto& child : group->Children()) walk(*child);
    };
    walk(node);
    return found;
}

int KeyOf(CParameter& parameter) { return parameter.GetRegister(); }

// Each value changed by the user: a raw value next to the one read, marked.
void Change(const std::vector<CParameter*>& parameters) {
    for (CParameter* parameter : parameters) {
        const DWORD read = parameter->GetDWValue();
        parameter->SetDWValue(read ^ 1u, false);
        parameter->SetModified(1);
    }
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    if (part.empty()) return 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

std::size_t Lines(const std::string& text) {
    std::size_t count = 0;
    bool inLine = false;
    for (const char c : text) {
        if (c == '\n') inLine = false;
        else if (!inLine) inLine = true, ++count;
    }
    return count;
}

std::string ErrorsText() {
    std::string text;
    for (const CString& error : CErrorStorage::GetErrorsCopy()) text += error.ToUtf8() + "\n";
    return text;
}

}   // namespace

// Every path that writes many values, into a drive that goes at its tenth:
// once the bus's rule counts the drive lost (kLostDriveOperations operations
// without an answer), nothing more is sent, the remaining values are told in
// one line, and a value is told written exactly when the drive took it.
TEST_F(DownloadIntoLostDrive, EndsOnceTheDriveCountsLostAndTellsTheRestInOneLine) {
    struct Case {
        const char* what;
        WORD node;
        std::function<Result(CParameterGroup& root)> download;
        bool restLine;               // the path tells the values it did not write
        std::size_t sentAfterGone;   // values sent to the drive after it went: each told
    };
    const Case cases[] = {
        // A parameter file opened into the online drive, going online with values changed offline.
        {"changed values", kRegisterDrive,
         [](CParameterGroup& root) {
             const std::vector<CParameter*> values = Writable(root, 30);
             Change(values);
             const changedvalues::Outcome outcome = changedvalues::Download(root);
             Result run{outcome.notWritten.empty(), changedvalues::ReportText(outcome), {}, true};
             const std::set<CParameter*> notWritten(outcome.notWritten.begin(), outcome.notWritten.end());
             for (CParameter* value : values)
                 if (!notWritten.count(value)) run.toldWritten.insert(KeyOf(*value));
             return run;
         },
         true, CCommunicationFacade::kLostDriveOperations},
        // The browser's Download All, a restore of a parameter file.
        {"the whole set", kRegisterDrive,
         [](CParameterGroup& root) {
             Result run;
             run.succeeded = root.DoDownload(false) != 0;
             run.report = root.GetLastError(0);
             return run;
         },
         // The frame of register 1201 to 1208 the drive went at.
         true, 8},
        // Values written one at a time, each read back after a failure (a
        // wizard's page, the browser's edits): the caller goes on regardless.
        {"one value at a time", kRegisterDrive,
         [](CParameterGroup& root) {
             Result run{true, {}, {}, true};
             const std::vector<CParameter*> values = Writable(root, 30);
             for (CParameter* value : values) {
                 const DWORD old = value->GetDWValue();
                 value->SetDWValue(old ^ 1u, false);
                 const CParameterWrite write = CParameterWrite::Run(*value, old);
                 if (write.IsWritten()) run.toldWritten.insert(KeyOf(*value));
                 else run.succeeded = false;
             }
             return run;
         },
         false, 0},
        // The sequence tool's download of its programme groups, parameter by
        // parameter: group 85 is not begun, its values counted in the one line.
        {"the sequence tool's groups", kSapDrive,
         [this](CParameterGroup&) {
             Result run;
             run.succeeded = SPDownloadAll(m_drive.get(), true);
             run.report = CString::FromUtf8(ErrorsText());
             return run;
         },
         true, CCommunicationFacade::kLostDriveOperations},
    };
    const std::string restLine = CLibraryFrame::LoadText(921).ToUtf8().substr(0, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CErrorStorage::ClearErrorArray();
        CParameterGroup* root = GoOnline(c.node);
        ASSERT_NE(nullptr, root);
        ASSERT_EQ(1, root->DoUpload());
        if (c.node == kSapDrive) ASSERT_EQ(1, SPFindGroup84(m_drive.get())->DoUpload());
        LoseTheDriveAtItsTenthValue();
        const auto began = std::chrono::steady_clock::now();
        const Result run = c.download(*root);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
        std::cout << "[ measured ] " << c.what << ": " << took.count() << " ms, " << m_requestsAfterGone
                  << " requests after the drive went\n"
                  << run.report.ToUtf8() << std::endl;
        ASSERT_TRUE(m_gone) << "the drive took fewer values than the test lets it";
        EXPECT_FALSE(run.succeeded);
        EXPECT_LE(m_requestsAfterGone.load(), (CCommunicationFacade::kLostDriveOperations + 1) * kAttempts);
        if (run.perValue) EXPECT_EQ(Taken(), run.toldWritten);
        const std::string report = run.report.ToUtf8();
        if (c.restLine) {
            EXPECT_EQ(1u, Count(report, restLine)) << report;
            // A line each for the values sent after the drive went, whose fate
            // is not known (a block write's frame), the rest in one.
            EXPECT_LE(Lines(report), c.sentAfterGone + 2) << report;
        }

        // The next case on a drive that is there again.
        m_simulator.SetRequestObserver({});
        if (CSimulatedDrive* drive = m_simulator.Drive(c.node)) drive->SetWriteObserver({});
        if (CSAPDriveModel* sap = m_services.Sap(c.node)) sap->SetWriteObserver({});
        m_simulator.Faults().Clear(c.node);
        CParameterSet::SetOnline(false);
        m_drive.reset();
        CCommunicationFacade::DeInit();
        m_gone = false;
        m_requestsAfterGone = 0;
        m_arrived = 0;
        m_taken.clear();
    }
}

namespace {

// Every parameter of the tree a download writes: read, not computed by the drive.
std::vector<CParameter*> AllWritable(CParameterSet& node) {
    std::vector<CParameter*> found;
    std::function<void(CParameterSet&)> walk = [&](CParameterSet& set) {
        if (auto* parameter = dynamic_cast<CParameter*>(&set)) {
            if (!parameter->IsComputedByDrive() && !parameter->IsDriveDependent()) found.push_back(parameter);
            return;
        }
        if (auto* group = dynamic_cast<CParameterGroup*>(&set))
            for (const auto& child : group->Children()) walk(*child);
    };
    walk(node);
    return found;
}

}   // namespace

// A write the drive does not confirm (every answer to it garbled, and the
// read that would have shown it) while it goes on answering everything else:
// the drive is not counted lost, the download goes on to its end and every
// other value reaches the drive, nothing is told as never sent, and the value
// is told alone (a block's values one by one): the whole set's download says
// it was not confirmed; the download of changed values reads it back, and
// tells it only when the read does not show it either.
TEST_F(DownloadIntoLostDrive, AValueNotConfirmedIsToldAloneAndTheDownloadGoesOn) {
    constexpr std::uint8_t kWriteSingle = 6, kWriteBlock = 16, kRead = 3;
    struct Case {
        const char* what;
        bool wholeSet;
        std::uint8_t write;   // the function of the write not confirmed: the first of its kind
        int readsGarbled;     // the confirming read, then the read back's attempts
        std::size_t lines;    // lines of the report; 0 for a block: one for each of its values
        const char* told;     // what a line says
    };
    const Case cases[] = {
        {"the whole set", true, kWriteSingle, 1, 1, "did not confirm the write"},
        {"the whole set, a block not confirmed", true, kWriteBlock, 1, 0, "did not confirm the write"},
        {"changed values, the read back shows it taken", false, kWriteSingle, 1, 0, ""},
        {"changed values, the read back fails too", false, kWriteSingle, 1 + static_cast<int>(kAttempts), 1,
         "is not known"},
    };
    const std::string restLine = CLibraryFrame::LoadText(921).ToUtf8().substr(0, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CErrorStorage::ClearErrorArray();
        CParameterGroup* root = GoOnline(kRegisterDrive);
        ASSERT_NE(nullptr, root);
        ASSERT_EQ(1, root->DoUpload());
        const std::vector<CParameter*> values = AllWritable(*root);
        std::set<int> expected;
        for (CParameter* value : values) expected.insert(KeyOf(*value));
        std::set<int> arrived;
        m_simulator.Drive(kRegisterDrive)
            ->SetWriteObserver([&](std::uint16_t reg, std::uint16_t, std::uint8_t refused) {
                std::lock_guard lock(m_writesLock);
                if (!refused) arrived.insert(reg);
            });
        m_simulator.Faults().Add(
            kRegisterDrive,
            {.kind = CFaultInjector::Kind::BadCrc, .count = static_cast<int>(kAttempts), .function = c.write});
        m_simulator.Faults().Add(kRegisterDrive,
                                 {.kind = CFaultInjector::Kind::BadCrc, .count = c.readsGarbled, .function = kRead});
        std::string report;
        std::size_t lines = c.lines;
        if (c.wholeSet) {
            EXPECT_EQ(0, root->DoDownload(false));
            report = root->GetLastError(0).ToUtf8();
            EXPECT_EQ(root->GetNotReachedCount(), 0u);
            EXPECT_EQ(root->GetLostStatus(), 0);
            std::vector<int> failed;
            for (const CParameterGroup::WriteResult& result : root->GetWriteResults())
                if (result.status != 0) failed.push_back(KeyOf(*result.parameter));
            if (c.write == kWriteBlock) {
                EXPECT_GT(failed.size(), 1u);
                for (std::size_t i = 1; i < failed.size(); ++i) EXPECT_EQ(failed[i], failed[i - 1] + 1) << "one frame";
                lines = failed.size();
            }
            EXPECT_EQ(failed.size(), lines);
        } else {
            for (CParameter* value : values) value->SetModified(1);
            const changedvalues::Outcome outcome = changedvalues::Download(*root);
            report = changedvalues::ReportText(outcome).ToUtf8();
            EXPECT_EQ(outcome.notReached, 0u);
            EXPECT_EQ(outcome.notWritten.size(), c.lines);
            EXPECT_EQ(outcome.written, values.size() - c.lines);
        }
        std::cout << report << std::endl;
        EXPECT_FALSE(m_simulator.Faults().Holds(kRegisterDrive, CFaultInjector::Kind::BadCrc))
            << "the download met the fault";
        EXPECT_FALSE(lostdrive::IsDeclared());
        {
            std::lock_guard lock(m_writesLock);
            EXPECT_EQ(arrived, expected) << "every value reaches the drive";
        }
        EXPECT_EQ(Count(report, restLine), 0u) << report;
        if (lines == 0) {
            EXPECT_EQ(report, "");
        } else {
            EXPECT_EQ(Count(report, c.told), lines) << report;
            EXPECT_EQ(Lines(report), lines + (c.wholeSet ? 0 : 1)) << report;   // changed values: a heading
        }

        m_simulator.Drive(kRegisterDrive)->SetWriteObserver({});
        m_simulator.Faults().Clear(kRegisterDrive);
        CParameterSet::SetOnline(false);
        m_drive.reset();
        CCommunicationFacade::DeInit();
    }
}
