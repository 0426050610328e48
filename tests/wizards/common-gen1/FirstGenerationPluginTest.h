#pragma once
// What the tests of the first-generation plug-ins share when they run a plug-in
// through the test host on its simulated drive: the page indexes, the start
// page's two ways in, the guided run with the default answers, an expectation
// file of writes, and a fixture with one drive for a whole suite.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QPushButton>
#include <QString>

#include "CParameter.h"
#include "CParameterGroup.h"
#include "CTarget.h"
#include "CWizardHost.h"
#include "FailedListReads.h"
#include "WizardHostSuite.h"

namespace firstgentest {

using Write = std::pair<WORD, WORD>;   // parameter, raw value
using Writes = std::vector<Write>;

// The page indexes of the sheet.
enum : int {
    kLanguage = 1, kMotor = 2, kApplication = 3, kReference1 = 5, kReference2 = 6, kStartStop = 7,
    kConstantSpeeds = 8, kPIDControl = 9, kPIDSetPoint = 10, kPIDFeedback = 11, kProtections = 12,
    kLowNoise = 13, kTimedFunctions = 14, kRelayOutputs = 15, kAnalogOutputs = 16, kPanelDisplay = 17,
};

// One write a line, "parameter value"; blank lines and "#" comments skipped.
inline Writes ReadExpectedWrites(const std::string& file) {
    std::ifstream in(file);
    Writes writes;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        unsigned parameter = 0, value = 0;
        if (fields >> parameter >> value) writes.emplace_back(WORD(parameter), WORD(value));
    }
    return writes;
}

inline void Guided(CSheetDriver& sheet) {
    ASSERT_TRUE(sheet.SetChecked("startUpAssistant"));
    ASSERT_TRUE(sheet.Press("proceedButton"));
}

inline void Sections(CSheetDriver& sheet, std::initializer_list<const char*> sections) {
    for (const char* section : sections) ASSERT_TRUE(sheet.SetChecked(section)) << section;
    ASSERT_TRUE(sheet.Press("proceedButton"));
}

// What a guided run pressing Next on every page showed; the PID controller
// question is answered with its default button.
struct GuidedRun {
    CWizardHost::Outcome outcome;
    std::vector<int> pages;
    QString firstPageCaption;
    QString lastNextCaption;
    QString questionCaption;
    QString question;
    bool yesIsDefault = false;
};

inline GuidedRun RunGuidedWithDefaultAnswers(CWizardHost& host, CTarget& drive) {
    GuidedRun run;
    run.outcome = host.RunWizard(drive, [&run](CSheetDriver& sheet) {
        Guided(sheet);
        run.firstPageCaption = sheet.Caption();
        while (sheet.IsOpen() && run.pages.size() < 30) {
            run.pages.push_back(sheet.ActivePage());
            run.lastNextCaption = sheet.Text("nextButton");
            if (sheet.ActivePage() == kConstantSpeeds)
                CSheetDriver::OnDialog("pidActivationDialog", [&run](CSheetDriver& dialog) {
                    run.questionCaption = dialog.Caption();
                    run.question = dialog.Text("question");
                    auto* yes = dialog.Sheet()->findChild<QPushButton*>("yesButton");
                    run.yesIsDefault = yes && yes->isDefault();
                    if (yes) {
                        EXPECT_TRUE(dialog.Press("yesButton"));
                    }
                });
            if (!sheet.Press("nextButton")) break;
        }
    });
    return run;
}

// Before Next on Constant Speeds in a guided run: the PID controller question
// it asks is answered with its default, Yes, or with No.
inline void AnswerPIDQuestionOnNext(CSheetDriver& sheet, const char* button, const char* answer) {
    if (sheet.ActivePage() != kConstantSpeeds || std::string(button) != "nextButton") return;
    CSheetDriver::OnDialog("pidActivationDialog", [answer](CSheetDriver& dialog) { dialog.Press(answer); });
}
inline void AnswerPIDQuestionWithYes(CSheetDriver& sheet, const char* button) {
    AnswerPIDQuestionOnNext(sheet, button, "yesButton");
}
inline void AnswerPIDQuestionWithNo(CSheetDriver& sheet, const char* button) {
    AnswerPIDQuestionOnNext(sheet, button, "noButton");
}

// The host with a plug-in (Plugin, the file built beside the program) and the
// simulated drive at the node, built once for the suite. Only one drive is
// built: the bus addresses the drive scanned last.
template <WORD Node, const char* Plugin>
class OnSimulatedDrive : public WizardHostSuite {
protected:
    static void SetUpTestSuite() {
        StartHost(Node, {{Plugin}});
        if (s_host) s_started = failedreads::HeldValues(host(), Node);
    }
    void SetUp() override {
        ASSERT_NE(nullptr, s_drive);
        host().Prompt().Clear();
        host().ClearWrites();
    }

    static CParameter* Find(const wchar_t* number) {
        CParameterSet* root = nullptr;
        if (!drive().GetParameterSet(root)) return nullptr;
        return dynamic_cast<CParameter*>(
            CParameterGroup::FindChildByRegister(dynamic_cast<CParameterGroup*>(root), number));
    }
    // Puts a value into the drive, as another tool would, without recording it.
    static void SetOnDrive(const wchar_t* number, WORD value) {
        CParameter* parameter = Find(number);
        ASSERT_NE(nullptr, parameter) << CString(number).ToUtf8();
        parameter->SetValue(value, false);
        ASSERT_TRUE(parameter->DoDownload(false)) << CString(number).ToUtf8();
        host().ClearWrites();
    }
    static WORD OnDrive(const wchar_t* number) {
        CParameter* parameter = Find(number);
        return parameter && parameter->DoUpload() ? parameter->GetValue() : WORD(0xFFFF);
    }
    // The writes the drive took.
    static Writes Taken() {
        Writes writes;
        for (const CRecordedWrite& write : host().Writes())
            if (write.node == Node && write.refused == 0) writes.emplace_back(write.parameter, write.value);
        return writes;
    }
    static std::vector<WORD> TakenParameters() {
        std::vector<WORD> parameters;
        for (const Write& write : Taken()) parameters.push_back(write.first);
        return parameters;
    }
    // The guided run's pages and their lists, the drive holding the values it
    // started the suite with; then each list's read failing in turn while its
    // page is worked, the PID question answered No there (Yes writes the
    // controller's places): what went wrong (failedreads::TryEveryList).
    static std::vector<std::string> TryEveryListOfTheGuidedRun(const failedreads::PageLists& expected,
                                                               const failedreads::Share& share = {}) {
        failedreads::PutBack(host(), Node, s_started);
        const failedreads::PageLists table =
            failedreads::TableOfShare(host(), drive(), Node, expected, share, &AnswerPIDQuestionWithYes);
        return failedreads::TryEveryList(host(), drive(), Node, table, &AnswerPIDQuestionWithYes,
                                         &AnswerPIDQuestionWithNo, share);
    }

    static inline std::map<WORD, WORD> s_started;
};

} // namespace firstgentest
