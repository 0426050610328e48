// A reference step whose stepped write the drive does not answer: the drive
// may have taken it all the same, and no step runs to put the reference back,
// so the reference the PC gave goes back at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CStepFunction.h"
#include "IStepFunctionOwner.h"

namespace {

// A drive whose reference writes are answered as the test says, one after another.
class ScriptedOwner : public IStepFunctionOwner {
public:
    ScriptedOwner(bool text, std::vector<bool> answers) : m_text(text), m_answers(std::move(answers)) {}

    bool HasTextReference() override { return m_text; }
    bool SetsReferenceAsText() override { return m_text; }
    bool UploadReference() override { return true; }
    bool DownloadReference() override { return Answer("again"); }
    WORD GetReference() override { return 250; }
    bool SetReference(WORD raw) override { return Answer(std::to_string(raw)); }
    CString GetReferenceStringValue() override { return CString(L"0"); }
    CString GetGivenReferenceText() override { return CString(L"25"); }
    bool SetReferenceStringValue(CString text) override {
        return Answer(std::to_string(static_cast<int>(std::stod(text.ToUtf8()))));
    }
    int GetReferenceResolution() override { return m_text ? 1 : 10; }
    double GetReferenceMax() override { return 50.0; }
    double GetReferenceMin() override { return 0.0; }
    CString GetReferenceUnit() override { return CString(L"Hz"); }

    std::vector<std::string> written;

private:
    bool Answer(const std::string& what) {
        written.push_back(what);
        const bool answered = m_next < m_answers.size() ? m_answers[m_next] : true;
        ++m_next;
        return answered;
    }
    bool m_text;
    std::vector<bool> m_answers;
    std::size_t m_next = 0;
};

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
        step.SetStepDuration(3600 * 1000);
        EXPECT_EQ(step.RunStepFunction(), c.runs) << c.what;
        EXPECT_EQ(owner.written, c.written) << c.what;
        step.StopTimer();
    }
}
