// What a reference step writes to the drive. A stepped write the drive does
// not answer may have been taken all the same, and no step runs to put the
// reference back, so the reference the PC gave goes back at once. A step whose
// drive leaves the PC's control before the step's end writes nothing more:
// its base, the reference the user gave, is given again only once the PC
// takes the control again.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "CStepFunction.h"
#include "DriveTestSupport.h"
#include "IStepFunctionOwner.h"

using drivetest::WaitFor;

namespace {

// A drive whose reference writes are answered as the test says, one after
// another; the step's end writes on the step's own thread.
class ScriptedOwner : public IStepFunctionOwner {
public:
    ScriptedOwner(bool text, std::vector<bool> answers) : m_text(text), m_answers(std::move(answers)) {}

    bool HasTextReference() override { return m_text; }
    bool SetsReferenceAsText() override { return m_text; }
    bool UploadReference() override { return true; }
    bool DownloadReference() override { return Answer("again"); }
    // The drive holds the reference written last, as the PC reads it back.
    WORD GetReference() override { return static_cast<WORD>(m_holds * 10); }
    bool SetReference(WORD raw) override { return Hold(raw / 10, std::to_string(raw)); }
    CString GetReferenceStringValue() override { return CString(L"0"); }
    CString GetGivenReferenceText() override { return CString::FormatC(L"%d", m_holds.load()); }
    bool SetReferenceStringValue(CString text) override {
        const int value = static_cast<int>(std::stod(text.ToUtf8()));
        return Hold(value, std::to_string(value));
    }
    int GetReferenceResolution() override { return m_text ? 1 : 10; }
    double GetReferenceMax() override { return 50.0; }
    double GetReferenceMin() override { return 0.0; }
    CString GetReferenceUnit() override { return CString(L"Hz"); }
    bool HoldsControl() override { return held; }

    std::vector<std::string> Written() {
        std::lock_guard lock(m_lock);
        return m_written;
    }

    std::atomic<bool> held{true};

private:
    bool Hold(int reference, const std::string& what) {
        m_holds = reference;
        return Answer(what);
    }
    bool Answer(const std::string& what) {
        std::lock_guard lock(m_lock);
        m_written.push_back(what);
        const bool answered = m_next < m_answers.size() ? m_answers[m_next] : true;
        ++m_next;
        return answered;
    }
    bool m_text;
    std::atomic<int> m_holds{25};
    std::vector<bool> m_answers;
    std::size_t m_next = 0;
    std::mutex m_lock;
    std::vector<std::string> m_written;
};

constexpr long kHour = 3600L * 1000;

}   // namespace

TEST(StepFunctionWrites, AStepWhoseWriteIsNotAnsweredPutsTheReferenceBack) {
    struct Case {
        const char* what;
        bool text;
        std::vector<bool> answers;
        bool runs;
        std::vector<std::string> written;
    } cases[] = {
        {"raw, answered: the step runs", false, {true}, true, {"300"}},
        {"raw, not answered: 25.0 Hz goes back", false, {false}, false, {"300", "250"}},
        {"text, answered", true, {true}, true, {"30"}},
        {"text, not answered: the given 25 goes back", true, {false}, false, {"30", "25"}},
    };
    for (const Case& c : cases) {
        ScriptedOwner owner(c.text, c.answers);
        CStepFunction step(&owner);
        step.SetStepReference(5.0);
        step.SetStepDuration(kHour);
        EXPECT_EQ(step.RunStepFunction(), c.runs) << c.what;
        EXPECT_EQ(owner.Written(), c.written) << c.what;
        step.StopTimer();
    }
}

// Steps of 5 Hz from 25 Hz, raw (written as 300 and 250) and as text (30 and
// 25); "again" is the reference written once more after the base.
TEST(StepFunctionWrites, AStepWhoseDriveLeftThePCsControlEndsWithoutItsReturnWrite) {
    enum class During { kNothing, kLossSeen, kLossUnseen, kLossThenReferenceGiven };
    struct Case {
        const char* what;
        std::vector<bool> answers;
        long durationMs;
        During during;
        std::vector<const char*> atEnd;       // written once the step is over
        std::vector<const char*> afterTake;   // written more by the take of control that follows
    } cases[] = {
        {"not lost: the base goes back at the step's end", {}, 20, During::kNothing, {"step", "base", "again"}, {}},
        {"lost, seen by a status read: the step ends at once and writes nothing more",
         {},
         kHour,
         During::kLossSeen,
         {"step"},
         {"base", "again"}},
        {"lost unseen until the take: the take ends the step and gives the base",
         {},
         kHour,
         During::kLossUnseen,
         {"step"},
         {"base", "again"}},
        {"lost, then a reference given: it replaces the base",
         {},
         kHour,
         During::kLossThenReferenceGiven,
         {"step"},
         {}},
        {"step write unanswered: the base goes back at once, no step runs",
         {false},
         kHour,
         During::kLossSeen,
         {"step", "base"},
         {}},
    };
    for (const bool text : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (text ? " (text)" : " (raw)"));
            const auto words = [text](const std::vector<const char*>& names) {
                std::vector<std::string> written;
                for (const std::string name : names)
                    written.push_back(name == "step"   ? (text ? "30" : "300")
                                      : name == "base" ? (text ? "25" : "250")
                                                       : name);
                return written;
            };
            ScriptedOwner owner(text, c.answers);
            CStepFunction step(&owner);
            step.SetStepReference(5.0);
            step.SetStepDuration(c.durationMs);
            step.RunStepFunction();
            switch (c.during) {
            case During::kNothing: break;
            case During::kLossSeen:
                owner.held = false;
                step.ControlLeft();
                break;
            case During::kLossUnseen: owner.held = false; break;
            case During::kLossThenReferenceGiven:
                owner.held = false;
                step.ControlLeft();
                ASSERT_TRUE(WaitFor([&] { return !step.IsStepUnderWay(); }));
                step.ReferenceGiven();
                break;
            }
            if (c.during != During::kLossUnseen) {
                ASSERT_TRUE(WaitFor([&] { return !step.IsStepUnderWay(); }));
            }
            EXPECT_EQ(owner.Written(), words(c.atEnd));
            owner.held = true;
            step.ControlTaken();
            EXPECT_FALSE(step.IsStepUnderWay());
            std::vector<const char*> all = c.atEnd;
            all.insert(all.end(), c.afterTake.begin(), c.afterTake.end());
            EXPECT_EQ(owner.Written(), words(all));
            step.ControlTaken();
            EXPECT_EQ(owner.Written(), words(all)) << "given again once";
        }
    }
}

// A step that the loss of the control ended, or that a take of control ends,
// leaves the drive its stepped reference until the base goes back: a later step
// goes from the base, and the take writes it, also for a step made while the PC
// did not hold the control (a take that failed after the drive took it).
TEST(StepFunctionWrites, TheBaseAStepOwesIsWhatTheNextStepAndTheTakeGoFrom) {
    enum class First { kEndedByLoss, kMadeWithoutControl, kPutBackUnanswered };
    struct Case {
        const char* what;
        First first;
        std::vector<const char*> written;
    } cases[] = {
        {"ended by the loss, then a step made before the take: from the base, and back to it",
         First::kEndedByLoss,
         {"step", "step", "base", "again"}},
        {"made without the control, ended by a take: the take gives the base",
         First::kMadeWithoutControl,
         {"step", "base", "again"}},
        {"its put-back unanswered: the base stays owed, and the take gives it",
         First::kPutBackUnanswered,
         {"step", "base", "again", "base", "again"}},
    };
    for (const bool text : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (text ? " (text)" : " (raw)"));
            const bool putBackUnanswered = c.first == First::kPutBackUnanswered;
            ScriptedOwner owner(text, putBackUnanswered ? std::vector<bool>{true, false, false} : std::vector<bool>{});
            CStepFunction step(&owner);
            step.SetStepReference(5.0);
            step.SetStepDuration(putBackUnanswered ? 20 : kHour);
            owner.held = c.first != First::kMadeWithoutControl;
            step.RunStepFunction();
            if (putBackUnanswered) {
                ASSERT_TRUE(WaitFor([&] { return !step.IsStepUnderWay(); }));
                step.ControlTaken();
            } else if (c.first == First::kEndedByLoss) {
                owner.held = false;
                step.ControlLeft();
                ASSERT_TRUE(WaitFor([&] { return !step.IsStepUnderWay(); }));
                step.SetStepDuration(20);
                ASSERT_TRUE(step.RunStepFunction());
                ASSERT_TRUE(WaitFor([&] { return !step.IsStepUnderWay(); }));
            } else {
                owner.held = true;
                step.ControlTaken();
            }
            std::vector<std::string> expected;
            for (const std::string name : c.written)
                expected.push_back(name == "step"   ? (text ? "30" : "300")
                                   : name == "base" ? (text ? "25" : "250")
                                                    : name);
            EXPECT_EQ(owner.Written(), expected);
            EXPECT_FALSE(step.IsStepUnderWay());
        }
    }
}
