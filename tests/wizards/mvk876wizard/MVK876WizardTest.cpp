// MVK876Wizard as the program runs it, on the simulated MVK876 through the test
// host: the guided run's writes, the routes the drive's values choose, the pages'
// rules, the immediate writes, the language change with re-identification, and
// the sheet's pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

#include <QDir>

#include "CDriveInfo.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CParameterStructureReader.h"
#include "CSAPDriveModel.h"
#include "CTarget.h"
#include "CWizardHost.h"
#include "FirstGenerationPluginTest.h"
#include "GreyedRows.h"

using namespace firstgentest;

namespace {
// The lists of the guided run's pages on the sample drive (PID controller question answered Yes).
const failedreads::PageLists kGuidedRunLists = {
    {1, {9901}}, {2, {}}, {3, {9902}}, {5, {1103}}, {7, {1001, 2101, 2102}}, {8, {1201}}, {9, {4006}}, {10, {4010}},
    {11, {}}, {12, {2014, 1601, 1608, 1609, 2109, 3001, 3003, 3004, 3104, 3105, 3106, 3107, 3108}},
    {13, {2606, 2601, 2501}}, {14, {3601}}, {15, {1401, 1402, 1403, 1410, 1411, 1412}}, {16, {1501, 1507}},
    {17, {3401, 3404, 3405, 3408, 3411, 3412, 3415, 3418, 3419}},
};

constexpr WORD kNode = 4;
constexpr char kPlugin[] = "MVK876Wizard.so";

// The PID controller question, answered when Next on Constant Speeds asks it.
void AnswerPIDQuestion(bool yes) {
    CSheetDriver::OnDialog("pidActivationDialog",
                           [yes](CSheetDriver& dialog) { EXPECT_TRUE(dialog.Press(yes ? "yesButton" : "noButton")); });
}

// Next until the page is on show; false when the run does not get there.
bool NextTo(CSheetDriver& sheet, int page) {
    for (int steps = 0; steps < 20 && sheet.IsOpen(); ++steps) {
        if (sheet.ActivePage() == page) return true;
        if (sheet.ActivePage() == kConstantSpeeds) AnswerPIDQuestion(true);
        if (!sheet.Press("nextButton")) return false;
    }
    return sheet.IsOpen() && sheet.ActivePage() == page;
}
} // namespace

using MVK876Wizard = OnSimulatedDrive<kNode, kPlugin>;

TEST_F(MVK876Wizard, TheGuidedRunWithDefaultAnswersWritesTheExpectedParametersInOrder) {
    const GuidedRun run = RunGuidedWithDefaultAnswers(host(), drive());
    EXPECT_EQ(CString(), run.outcome.loadError);
    EXPECT_FALSE(run.outcome.leftOpen);
    EXPECT_EQ(0, run.outcome.result);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}), run.pages);
    EXPECT_EQ("Finish", run.lastNextCaption);
    EXPECT_EQ("Controller Activation", run.questionCaption);
    EXPECT_EQ("Do you wish to use MVK876 PID controller?", run.question);
    EXPECT_TRUE(run.yesIsDefault);
    EXPECT_EQ(ReadExpectedWrites(std::string(PVN_TEST_DATA_DIR) + "/guided-run-default-answers.txt"), Taken());
    EXPECT_TRUE(host().Prompt().Records().empty());
    EXPECT_TRUE(host().LibraryMessages().empty());
}

// 11.02 says which external control places are in use: Application leads to
// Reference 1 or straight to Reference 2, Reference 1 on to Reference 2 or past
// it, Start / Stop back to the last reference page the run passed and uses only
// the command lists of the places in use. The HAND - OFF - AUTO switch gives
// both places to the switch (11.02 := 6).
TEST_F(MVK876Wizard, TheGuidedRunFollowsTheExternalControlPlacesInUse) {
    struct Case {
        const char* name;
        WORD places;
        bool handOffAuto;
        std::vector<int> forward;   // from Application to Start / Stop
        std::vector<int> back;      // from Start / Stop back to Application
        bool place1Commands;
        bool place2Commands;
    };
    const Case cases[] = {
        {"place 1 only", 0, false, {3, 5, 7}, {7, 5, 3}, true, false},
        {"place 2 only", 7, false, {3, 6, 7}, {7, 6, 3}, false, true},
        {"both places", 3, false, {3, 5, 6, 7}, {7, 6, 5, 3}, true, true},
        {"the switch", 0, true, {3, 5, 6, 7}, {7, 6, 5, 3}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetOnDrive(L"1102", c.places);
        SetOnDrive(L"1002", 0);
        std::vector<int> forward, back;
        bool place1 = false, place2 = false;
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            Guided(sheet);
            ASSERT_TRUE(NextTo(sheet, kApplication));
            if (c.handOffAuto) {
                ASSERT_TRUE(sheet.SetChecked("handOffAutoYes"));
            }
            while (sheet.IsOpen() && forward.size() < 6) {
                forward.push_back(sheet.ActivePage());
                if (sheet.ActivePage() == kStartStop) break;
                ASSERT_TRUE(sheet.Press("nextButton"));
            }
            place1 = sheet.IsEnabled("value1001");
            place2 = sheet.IsEnabled("value1002");
            while (sheet.IsOpen() && back.size() < 6) {
                back.push_back(sheet.ActivePage());
                if (sheet.ActivePage() == kApplication) break;
                ASSERT_TRUE(sheet.Press("backButton"));
            }
            sheet.Press("cancelButton");
        });
        EXPECT_EQ(c.forward, forward);
        EXPECT_EQ(c.back, back);
        EXPECT_EQ(c.place1Commands, place1);
        EXPECT_EQ(c.place2Commands, place2);
        const Writes taken = Taken();
        const Writes switchWrites{{1002, 6}, {1102, 6}, {1106, 2}};
        EXPECT_EQ(c.handOffAuto, std::search(taken.begin(), taken.end(), switchWrites.begin(), switchWrites.end()) !=
                                     taken.end());
    }
    SetOnDrive(L"1102", 0);
    SetOnDrive(L"1106", 2);
}

// In a guided run Next on Constant Speeds asks for the PID controller: Yes (the
// default button) leads through the PID pages and gives place 2 to the
// controller, No (or closing the question) leads past them, and Back from
// Protections follows the answer.
TEST_F(MVK876Wizard, ThePIDQuestionLeadsThroughOrPastThePIDPages) {
    enum class Answer { Yes, No, Closed };
    struct Case {
        const char* name;
        Answer answer;
        WORD place2Commands;
        Writes onNext;               // before the page's own writes
        std::vector<int> forward;    // from Constant Speeds to Protections
        int backFromProtections;
    };
    const Case cases[] = {
        {"yes", Answer::Yes, 0, {{1002, 1}, {1102, 7}, {1106, 19}}, {8, 9, 10, 11, 12}, kPIDFeedback},
        {"yes with the switch's commands", Answer::Yes, 6, {{1102, 6}, {1106, 19}}, {8, 9, 10, 11, 12}, kPIDFeedback},
        {"no", Answer::No, 0, {}, {8, 12}, kConstantSpeeds},
        {"closed", Answer::Closed, 0, {}, {8, 12}, kConstantSpeeds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetOnDrive(L"1102", 0);
        SetOnDrive(L"1002", c.place2Commands);
        std::vector<int> forward;
        int back = -1;
        Writes onNext;
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            Guided(sheet);
            ASSERT_TRUE(NextTo(sheet, kStartStop));
            ASSERT_TRUE(sheet.Press("nextButton"));
            ASSERT_EQ(kConstantSpeeds, sheet.ActivePage());
            host().ClearWrites();
            forward.push_back(sheet.ActivePage());
            CSheetDriver::OnDialog("pidActivationDialog", [&c](CSheetDriver& dialog) {
                if (c.answer != Answer::Closed) {
                    EXPECT_TRUE(dialog.Press(c.answer == Answer::Yes ? "yesButton" : "noButton"));
                }
            });
            ASSERT_TRUE(sheet.Press("nextButton"));
            for (const Write& write : Taken())
                if (write.first == 1002 || write.first == 1102 || write.first == 1106) onNext.push_back(write);
            while (sheet.IsOpen() && forward.size() < 8) {
                forward.push_back(sheet.ActivePage());
                if (sheet.ActivePage() == kProtections) break;
                ASSERT_TRUE(sheet.Press("nextButton"));
            }
            ASSERT_TRUE(sheet.Press("backButton"));
            back = sheet.ActivePage();
            sheet.Press("cancelButton");
        });
        EXPECT_EQ(c.onNext, onNext);
        EXPECT_EQ(c.forward, forward);
        EXPECT_EQ(c.backFromProtections, back);
    }
    SetOnDrive(L"1002", 0);
    SetOnDrive(L"1102", 0);
    SetOnDrive(L"1106", 2);
}

// The PID control page sets reference 2 to the controller's output on every
// save. A drive that refuses that write is told, naming the parameter and the
// value the page set, with the drive's reason, and the page stays until the
// drive takes it.
TEST_F(MVK876Wizard, ARefusedReference2IsToldAndKeepsThePIDControlPage) {
    constexpr WORD kValueRefused = 0x9006;
    CSAPDriveModel* sap = host().SapDrive(kNode);
    ASSERT_NE(nullptr, sap);
    SetOnDrive(L"1106", 2);
    sap->RefuseWrites(11, 6, kValueRefused);
    int refusedOn = -1, takenOn = -1;
    WORD heldWhileRefused = 0;
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Sections(sheet, {"sectionPIDControl"});
        ASSERT_EQ(kPIDControl, sheet.ActivePage());
        ASSERT_TRUE(sheet.Press("nextButton"));
        refusedOn = sheet.ActivePage();
        heldWhileRefused = OnDrive(L"1106");
        sap->RefuseWrites(11, 6, 0);
        ASSERT_TRUE(sheet.Press("nextButton"));
        takenOn = sheet.ActivePage();
        sheet.Press("cancelButton");
    });
    sap->RefuseWrites(11, 6, 0);
    EXPECT_EQ(kPIDControl, refusedOn);
    EXPECT_EQ(2, heldWhileRefused);
    EXPECT_EQ(kPIDSetPoint, takenOn);
    EXPECT_EQ(19, OnDrive(L"1106"));
    ASSERT_EQ(1u, host().Prompt().Records().size());
    const CPromptRecord& told = host().Prompt().Records()[0];
    EXPECT_EQ(UINT(pvn::MB_OK | pvn::MB_ICONERROR), told.style);
    // The parameter and the value the page set, in the plug-in's words, then the drive's reason.
    EXPECT_EQ(CString(L"The drive did not take 19 (PID1OUT) for parameter 11.06 REF2 SELECT, a value this page sets "
                      L"itself. The drive refused the value (illegal data value). Register 1106 could not be written."),
              told.text);
    SetOnDrive(L"1106", 2);
}

// 12.01 decides which constant speeds are usable and written, from 15 on
// together with the timed mode 12.09, which is offered and written only then.
// A speed of the group is written from its edit also when that is greyed.
TEST_F(MVK876Wizard, TheConstantSpeedSelectionDecidesTheSpeedsShownAndWritten) {
    struct Case {
        const char* selection;
        const char* timedMode;   // null: not chosen
        int usableSpeeds;
        std::vector<WORD> written;
    };
    const std::vector<WORD> all{1201, 1208, 1207, 1206, 1205, 1204, 1203, 1202};
    const std::vector<WORD> timedAll{1201, 1209, 1208, 1207, 1206, 1205, 1204, 1203, 1202};
    const Case cases[] = {
        {"NOT SEL", nullptr, 0, {1201}},
        {"DI1", nullptr, 1, {1201, 1202}},
        {"DI3,4", nullptr, 3, {1201, 1204, 1203, 1202}},
        {"DI2,3(INV)", nullptr, 3, {1201, 1204, 1203, 1202}},
        {"DI4,5,6", nullptr, 7, all},
        {"TIMED FUN1", "EXT/CS1/2/3", 1, {1201, 1209, 1202}},
        {"TIMED FUN2", "CS1/2/3/4", 2, {1201, 1209, 1204, 1203, 1202}},
        {"TIMED FUN1&2", "EXT/CS1/2/3", 3, timedAll},
        {"TIMED FUN1&2", "CS1/2/3/4", 4, timedAll},
        {"DI6(INV)", nullptr, 1, {1201, 1202}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selection) + " " + (c.timedMode ? c.timedMode : ""));
        std::string usable;
        bool timedList = false;
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            Sections(sheet, {"sectionConstantSpeeds"});
            ASSERT_TRUE(sheet.Choose("value1201", c.selection));
            if (c.timedMode) {
                ASSERT_TRUE(sheet.Choose("value1209", c.timedMode));
            }
            timedList = sheet.IsEnabled("value1209");
            for (const char* speed : {"value1202", "value1203", "value1204", "value1205", "value1206", "value1207",
                                      "value1208"})
                usable += sheet.IsEnabled(speed) ? 'E' : '-';
            ASSERT_TRUE(sheet.Press("nextButton"));   // "Finish": no PID question outside the guided run
            EXPECT_FALSE(sheet.IsOpen());
        });
        EXPECT_EQ(std::string(c.usableSpeeds, 'E') + std::string(7 - c.usableSpeeds, '-'), usable);
        EXPECT_EQ(c.timedMode != nullptr, timedList);
        EXPECT_EQ(c.written, TakenParameters());
        host().ClearWrites();
    }
    SetOnDrive(L"1201", 9);
    SetOnDrive(L"1209", 1);
}

// The feedback page turns plain answers into values: the transmitter's range
// into analog input 2's scaling, the direction into the error inversion; its
// sleep box follows the sleep selection, which 0 switches off.
TEST_F(MVK876Wizard, TheFeedbackAnswersBecomeParameterValues) {
    struct Case {
        const char* name;
        const char* transmitter;
        const char* direction;
        const char* sleep;           // null: the sleep function as loaded
        bool shownDecrease;          // the direction the page showed, from 40.05
        bool sleepLevelUsable;
        Writes written;
    };
    const Writes rows{{4023, 0}, {4024, 600}, {4025, 0}, {4026, 50}};
    auto with = [&rows](Writes head) {
        head.insert(head.end(), rows.begin(), rows.end());
        return head;
    };
    const Case cases[] = {
        {"live zero, increase", "transmitterLiveZero", "directionIncrease", nullptr, false, false,
         with({{1304, 200}, {1305, 1000}, {4005, 0}, {3401, 128}, {3408, 130}, {4022, 0}})},
        {"zero based, decrease", "transmitterZeroBased", "directionDecrease", nullptr, false, false,
         with({{1304, 0}, {1305, 1000}, {4005, 1}, {3401, 128}, {3408, 130}, {4022, 0}})},
        {"other, increase", "transmitterOther", "directionIncrease", nullptr, true, false,
         with({{4005, 0}, {3401, 128}, {3408, 130}, {4022, 0}})},
        {"internal sleep", "transmitterLiveZero", "directionIncrease", "INTERNAL", false, true,
         with({{1304, 200}, {1305, 1000}, {4005, 0}, {3401, 128}, {3408, 130}, {4022, 7}})},
        {"sleep by DI1", "transmitterLiveZero", "directionIncrease", "DI1", false, false,
         with({{1304, 200}, {1305, 1000}, {4005, 0}, {3401, 128}, {3408, 130}, {4022, 1}})},
        {"sleep switched off", "transmitterLiveZero", "directionIncrease", "NOT SEL", false, false,
         with({{1304, 200}, {1305, 1000}, {4005, 0}, {3401, 128}, {3408, 130}, {4022, 0}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool shownDecrease = false, level = false, aiButton = false, aiRows = false, box = false;
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            Sections(sheet, {"sectionPIDControl"});
            ASSERT_TRUE(NextTo(sheet, kPIDFeedback));
            host().ClearWrites();
            EXPECT_TRUE(sheet.IsChecked("transmitterLiveZero"));   // every load
            shownDecrease = sheet.IsChecked("directionDecrease");
            ASSERT_TRUE(sheet.SetChecked(c.transmitter));
            ASSERT_TRUE(sheet.SetChecked(c.direction));
            aiButton = sheet.IsEnabled("editAIButton");
            if (aiButton) {
                CSheetDriver::OnDialog("aiSettingsDialog", [&aiRows](CSheetDriver& dialog) {
                    aiRows = dialog.IsEnabled("value1304") && dialog.IsEnabled("value1305") &&
                             !dialog.IsEnabled("value1301") && !dialog.IsEnabled("value1302");
                    dialog.Press("closeButton");
                });
                ASSERT_TRUE(sheet.Press("editAIButton"));
            }
            if (c.sleep) {
                ASSERT_TRUE(sheet.SetChecked("useSleepFunction"));
                ASSERT_TRUE(sheet.Choose("value4022", c.sleep));
            }
            level = sheet.IsEnabled("value4023");
            box = sheet.IsChecked("useSleepFunction");
            ASSERT_TRUE(sheet.Press("nextButton"));
        });
        EXPECT_EQ(c.shownDecrease, shownDecrease);
        EXPECT_EQ(c.sleepLevelUsable, level);
        EXPECT_EQ(std::string(c.transmitter) == "transmitterOther", aiButton && aiRows);
        EXPECT_EQ(c.sleep && std::string(c.sleep) != "NOT SEL", box);
        EXPECT_EQ(c.written, Taken());
        host().ClearWrites();
    }
    SetOnDrive(L"1304", 200);
}

// Saving PID Feedback writes parameters of groups no page showed yet (the
// transmitter's range in group 13, the panel's signals in group 34): each is
// read alone, its group stays not read, and reading the group whole later keeps
// those very parameters, in the drive's order, with the values written.
TEST_F(MVK876Wizard, WritesOfParametersNoPageShowedReadOnlyThoseParameters) {
    delete s_drive;
    s_drive = nullptr;
    BuildHostDrive(kNode);   // a tree fresh from the bus
    ASSERT_NE(nullptr, s_drive);
    CParameterSet* set = nullptr;
    ASSERT_TRUE(drive().GetParameterSet(set));
    auto* root = dynamic_cast<CParameterGroup*>(set);
    ASSERT_NE(nullptr, root);
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Sections(sheet, {"sectionPIDControl"});
        ASSERT_TRUE(NextTo(sheet, kPIDFeedback));
        host().ClearWrites();
        ASSERT_TRUE(sheet.Press("nextButton"));
        sheet.Press("cancelButton");
    });
    const Writes written{{1304, 200}, {1305, 1000}, {4005, 0},   {3401, 128}, {3408, 130},
                         {4022, 0},   {4023, 0},    {4024, 600}, {4025, 0},   {4026, 50}};
    EXPECT_EQ(written, Taken());   // as before: only how the parameters were found changed
    struct Case {
        const wchar_t* group;
        Writes alone;
    };
    const Case cases[] = {{L"13", {{1304, 200}, {1305, 1000}}}, {L"34", {{3401, 128}, {3408, 130}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.group).ToUtf8());
        CParameterGroup* written = CParameterStructureReader().FindGroupByIndex(root, c.group);
        ASSERT_NE(nullptr, written);
        EXPECT_FALSE(written->IsChildrenInitialized());
        EXPECT_TRUE(written->Children().empty());
        Writes held;
        std::vector<const CParameterSet*> objects;
        for (const auto& child : written->ChildrenReadAlone()) {
            const auto* parameter = dynamic_cast<const CParameter*>(child.get());
            ASSERT_NE(nullptr, parameter);
            held.emplace_back(parameter->GetRegister(), parameter->GetValue());
            objects.push_back(parameter);
        }
        EXPECT_EQ(c.alone, held);
        const CParameterSetList* children = written->GetChildren();
        ASSERT_NE(nullptr, children);
        EXPECT_TRUE(written->ChildrenReadAlone().empty());
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const auto same = [object = objects[i]](const auto& child) { return child.get() == object; };
            EXPECT_EQ(1, std::count_if(children->begin(), children->end(), same));
            const auto at = std::find_if(children->begin(), children->end(), same);
            if (at != children->end()) EXPECT_EQ(c.alone[i].second, dynamic_cast<CParameter&>(**at).GetValue());
        }
        EXPECT_TRUE(std::is_sorted(children->begin(), children->end(), [](const auto& a, const auto& b) {
            return dynamic_cast<CParameter&>(*a).GetRegister() < dynamic_cast<CParameter&>(*b).GetRegister();
        }));
    }
    EXPECT_TRUE(host().Prompt().Records().empty());
}

// Each group of three relays has its box: set from the delays the drive holds;
// without delays the group's delays are written as 0 whatever the edits show.
TEST_F(MVK876Wizard, TheRelayDelayBoxesDecideHowTheDelaysAreWritten) {
    struct Case {
        const char* name;
        std::function<void(CSheetDriver&)> act;
        std::pair<bool, bool> shown;   // the boxes as loaded
        Writes written;
    };
    const Writes lists1{{1401, 1}, {1402, 2}, {1403, 3}};
    const Writes lists2{{1410, 0}, {1411, 0}, {1412, 0}};
    auto join = [](std::initializer_list<Writes> parts) {
        Writes all;
        for (const Writes& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const Writes loadedDelays1{{1404, 0}, {1405, 15}, {1406, 0}, {1407, 0}, {1408, 0}, {1409, 0}};
    const Writes zeros1{{1404, 0}, {1405, 0}, {1406, 0}, {1407, 0}, {1408, 0}, {1409, 0}};
    const Writes zeros2{{1413, 0}, {1414, 0}, {1415, 0}, {1416, 0}, {1417, 0}, {1418, 0}};
    const Writes typed2{{1413, 25}, {1414, 0}, {1415, 0}, {1416, 0}, {1417, 0}, {1418, 0}};
    const Case cases[] = {
        {"as the drive holds them", [](CSheetDriver&) {}, {true, false}, join({lists1, loadedDelays1, lists2, zeros2})},
        {"delays for relays 4 to 6",
         [](CSheetDriver& sheet) {
             ASSERT_TRUE(sheet.SetChecked("useDelays2"));
             ASSERT_TRUE(sheet.Type("value1413", "2.5"));
         },
         {true, false},
         join({lists1, loadedDelays1, lists2, typed2})},
        {"no delays for relays 1 to 3",
         [](CSheetDriver& sheet) {
             ASSERT_TRUE(sheet.Type("value1404", "9"));
             ASSERT_TRUE(sheet.SetChecked("useDelays1", false));
             EXPECT_FALSE(sheet.IsEnabled("value1404"));
             EXPECT_FALSE(sheet.IsEnabled("label1404"));
             EXPECT_TRUE(sheet.IsEnabled("value1401"));
         },
         {true, true},
         join({lists1, zeros1, lists2, typed2})},
        {"as written before", [](CSheetDriver&) {}, {false, true}, join({lists1, zeros1, lists2, typed2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::pair<bool, bool> shown;
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            Sections(sheet, {"sectionOutputSignals"});
            ASSERT_EQ(kRelayOutputs, sheet.ActivePage());
            EXPECT_EQ("Next >", sheet.Text("nextButton"));
            shown = {sheet.IsChecked("useDelays1"), sheet.IsChecked("useDelays2")};
            EXPECT_EQ(shown.first, sheet.IsEnabled("value1405"));
            EXPECT_EQ(shown.second, sheet.IsEnabled("value1418"));
            c.act(sheet);
            ASSERT_TRUE(sheet.Press("nextButton"));
            EXPECT_EQ(kAnalogOutputs, sheet.ActivePage());
            sheet.Press("cancelButton");
        });
        EXPECT_EQ(c.shown, shown);
        EXPECT_EQ(c.written, Taken());
        host().ClearWrites();
    }
    SetOnDrive(L"1405", 15);
    SetOnDrive(L"1413", 0);
}

// Choosing an output's content writes it at once; the drive re-reads its
// parameter structure (the content changes it), the output's scaling is read
// again and the other output keeps what was typed. Every row is found again by
// its number afterwards, so the page's later writes reach the new tree.
TEST_F(MVK876Wizard, AnAnalogOutputContentIsWrittenAtOnceAndItsScalingReadAgain) {
    Writes atOnce, again, onFinish;
    QString typed1, typed2;
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Sections(sheet, {"sectionOutputSignals"});
        ASSERT_TRUE(sheet.Press("nextButton"));
        ASSERT_EQ(kAnalogOutputs, sheet.ActivePage());
        ASSERT_TRUE(sheet.Type("value1502", "7"));
        ASSERT_TRUE(sheet.Type("value1508", "8"));
        host().ClearWrites();
        ASSERT_TRUE(sheet.Choose("value1501", "SPEED"));
        atOnce = Taken();
        typed1 = sheet.Text("value1502");
        typed2 = sheet.Text("value1508");
        host().ClearWrites();
        ASSERT_TRUE(sheet.Choose("value1501", "SPEED"));   // the entry already shown
        again = Taken();
        host().ClearWrites();
        ASSERT_TRUE(sheet.Press("nextButton"));   // "Finish"
        onFinish = Taken();
    });
    EXPECT_EQ((Writes{{1501, 102}}), atOnce);
    EXPECT_EQ("0", typed1);
    EXPECT_EQ("8", typed2);
    EXPECT_EQ((Writes{{1501, 102}}), again);
    EXPECT_EQ((Writes{{1501, 102}, {1502, 0}, {1503, 500}, {1504, 0}, {1505, 200}, {1506, 1},
                      {1507, 104}, {1508, 80}, {1509, 500}, {1510, 0}, {1511, 200}, {1512, 1}}),
              onFinish);
    EXPECT_TRUE(host().Prompt().Records().empty());
    SetOnDrive(L"1501", 103);
    SetOnDrive(L"1508", 0);
}

// A content the drive refuses is reported, and the scaling is read again all the same.
TEST_F(MVK876Wizard, ARefusedOutputContentIsReportedAndTheScalingReadAgain) {
    CSAPDriveModel* sap = host().SapDrive(kNode);
    ASSERT_NE(nullptr, sap);
    sap->RefuseWrites(15, 1, 0x9204);
    QString typed;
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Sections(sheet, {"sectionOutputSignals"});
        ASSERT_TRUE(sheet.Press("nextButton"));
        host().ClearWrites();
        ASSERT_TRUE(sheet.Type("value1503", "12"));
        ASSERT_TRUE(sheet.Choose("value1501", "CURRENT"));
        typed = sheet.Text("value1503");
        // The list shows a content the drive does not hold: Cancel asks first.
        host().Prompt().QueueAnswer(pvn::IDYES);
        sheet.Press("cancelButton");
        EXPECT_FALSE(sheet.IsOpen());
    });
    sap->RefuseWrites(15, 1, 0);
    EXPECT_EQ("50", typed);
    ASSERT_EQ(2u, host().Prompt().Records().size());
    EXPECT_EQ(UINT(pvn::MB_OK | pvn::MB_ICONERROR), host().Prompt().Records()[0].style);
    EXPECT_EQ(UINT(pvn::MB_YESNO | pvn::MB_ICONQUESTION), host().Prompt().Records()[1].style);
    EXPECT_TRUE(Taken().empty());
    EXPECT_EQ(103, OnDrive(L"1501"));
}

// Choosing a signal, display form or unit writes it at once and reads that
// signal's rows again; the other signals keep what was typed; Apply writes all
// 21 parameters, lists included.
TEST_F(MVK876Wizard, APanelSignalChoiceIsWrittenAtOnceAndItsRowsReadAgain) {
    SetOnDrive(L"3401", 103);
    Writes signalChoice, formChoice, applied;
    QString signal1Typed, signal2Typed, afterForm;
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Sections(sheet, {"sectionPanelDisplay"});
        ASSERT_EQ(kPanelDisplay, sheet.ActivePage());
        EXPECT_EQ("Finish", sheet.Text("nextButton"));
        ASSERT_TRUE(sheet.Type("value3402", "12"));
        ASSERT_TRUE(sheet.Type("value3409", "7"));
        ASSERT_TRUE(sheet.Choose("value3408", "SPEED"));
        signalChoice = Taken();
        signal1Typed = sheet.Text("value3402");
        signal2Typed = sheet.Text("value3409");
        host().ClearWrites();
        ASSERT_TRUE(sheet.Choose("value3404", "+-0.00"));
        formChoice = Taken();
        afterForm = sheet.Text("value3402");
        host().ClearWrites();
        ASSERT_TRUE(sheet.Press("applyButton"));
        applied = Taken();
        sheet.Press("cancelButton");
    });
    EXPECT_EQ((Writes{{3408, 102}}), signalChoice);
    EXPECT_EQ("12", signal1Typed);
    EXPECT_EQ("0", signal2Typed);
    EXPECT_EQ((Writes{{3404, 2}}), formChoice);
    EXPECT_EQ("0", afterForm);
    ASSERT_EQ(21u, applied.size());
    EXPECT_EQ((Write{3401, 103}), applied[0]);
    EXPECT_EQ((Write{3408, 102}), applied[3]);
    EXPECT_EQ((Write{3421, 500}), applied[20]);
    SetOnDrive(L"3408", 104);
    SetOnDrive(L"3404", 1);
}

// A choice that only decides what the page enables is set in memory, not
// written; cancelled, the run puts the value back, so the tree holds what the
// drive holds.
TEST_F(MVK876Wizard, AChoiceShownInMemoryGoesBackWhenTheWizardIsCancelled) {
    struct Case {
        const char* section;
        const char* list;
        const char* entry;
        const wchar_t* number;
        const char* enabled;   // the control the choice enables
    };
    const Case cases[] = {
        {"sectionConstantSpeeds", "value1201", "DI4,5,6", L"1201", "value1208"},
        {"sectionLowNoise", "value2501", "ON", L"2501", "value2502"},
        {"sectionTimedFunctions", "value3601", "ACTIVE", L"3601", "value3602"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const CString before = Find(c.number)->GetStringValue();
        bool enabled = false;
        host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            Sections(sheet, {c.section});
            ASSERT_TRUE(sheet.Choose(c.list, c.entry));
            enabled = sheet.IsEnabled(c.enabled);
            EXPECT_EQ(CString::FromUtf8(c.entry), Find(c.number)->GetStringValue());
            // A choice not written: Cancel asks before it drops it.
            host().Prompt().Clear();
            host().Prompt().QueueAnswer(pvn::IDYES);
            sheet.Press("cancelButton");
            EXPECT_FALSE(sheet.IsOpen());
            EXPECT_EQ(1u, host().Prompt().Records().size());
        });
        EXPECT_TRUE(enabled);
        EXPECT_EQ(before, Find(c.number)->GetStringValue());
        EXPECT_TRUE(Taken().empty());
    }
}

namespace {
const CString kReloadQuestion =
    L"You are about to change the language of the drive. Would you like to reload parameter structure of the drive?";
} // namespace

// A new language offers to write it at once and re-identify the drive: Yes
// gives result 1 and the page shows the new parameter set; No writes the
// language with the page's next save, without re-identification (result 0).
TEST_F(MVK876Wizard, ALanguageChangeReIdentifiesTheDriveWhenTheUserSaysYes) {
    struct Case {
        const char* name;
        int answer;
        int result;
        Writes whenChosen;
    };
    const Case cases[] = {
        {"yes", pvn::IDYES, 1, {{9901, 2}}},
        {"no", pvn::IDNO, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host().Prompt().Clear();
        host().Prompt().QueueAnswer(c.answer);
        Writes whenChosen;
        QString shown;
        const CWizardHost::Outcome outcome = host().RunWizard(drive(), [&](CSheetDriver& sheet) {
            Sections(sheet, {"sectionLanguage"});
            ASSERT_TRUE(sheet.Choose("value9901", "DEUTSCH"));
            whenChosen = Taken();
            ASSERT_TRUE(sheet.IsOpen());
            shown = sheet.Text("value9901");
            ASSERT_TRUE(sheet.Press("nextButton"));   // "Finish" writes the page again
        });
        EXPECT_EQ(c.result, outcome.result);
        EXPECT_EQ(c.whenChosen, whenChosen);
        EXPECT_EQ("DEUTSCH", shown);
        EXPECT_EQ((Write{9901, 2}), Taken().back());
        ASSERT_EQ(1u, host().Prompt().Records().size());
        EXPECT_EQ(kReloadQuestion, host().Prompt().Records()[0].text);
        EXPECT_EQ(UINT(pvn::MB_YESNO | pvn::MB_ICONQUESTION), host().Prompt().Records()[0].style);
        SetOnDrive(L"9901", 0);
        ASSERT_TRUE(drive().ReidentifyDrive());
        host().ClearWrites();
    }
}

// The drive is lost right after the language is written: the re-identification
// fails, the user is told and the wizard closes with result 3.
TEST_F(MVK876Wizard, AFailedReIdentificationClosesTheWizardWithThree) {
    std::string error;
    std::unique_ptr<CTarget> lost = host().BuildDrive(kNode, error);
    ASSERT_NE(nullptr, lost) << error;
    host().OnWrite([](const CRecordedWrite& write) {
        if (write.parameter == 9901) host().Simulator().Faults().Gone(kNode);
    });
    host().Prompt().QueueAnswer(pvn::IDYES);
    const CWizardHost::Outcome outcome = host().RunWizard(*lost, [](CSheetDriver& sheet) {
        Sections(sheet, {"sectionLanguage"});
        ASSERT_TRUE(sheet.Choose("value9901", "DEUTSCH"));
        EXPECT_FALSE(sheet.IsOpen());
    });
    host().OnWrite(nullptr);
    host().Simulator().Faults().Clear(kNode);
    EXPECT_EQ(3, outcome.result);
    EXPECT_FALSE(outcome.leftOpen);
    ASSERT_EQ(2u, host().Prompt().Records().size());
    EXPECT_EQ(kReloadQuestion, host().Prompt().Records()[0].text);
    EXPECT_EQ(CString(L"Fatal error occurred during the re-identification of the targets parameter set. Wizard will "
                      L"be closed."),
              host().Prompt().Records()[1].text);
    SetOnDrive(L"9901", 0);
}

// The reference source tells which analog inputs it uses: their rows are the
// ones the AI settings dialog lets the user change and writes. In scalar
// control the page edits and writes the frequency limits instead of the speeds.
TEST_F(MVK876Wizard, TheReferenceSourceChoosesTheAnalogInputSettingsOffered) {
    struct Case {
        const char* source;
        bool button;
        const char* usableRows;   // 1301, 1302, 1304, 1305
    };
    const Case cases[] = {
        {"KEYPAD", false, ""},
        {"AI1", true, "EE--"},
        {"AI2/JOYST", true, "--EE"},
        {"AI1+AI2", true, "EEEE"},
    };
    Writes fromDialog;
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Sections(sheet, {"sectionReference1"});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.source);
            ASSERT_TRUE(sheet.Choose("value1103", c.source));
            EXPECT_EQ(c.button, sheet.IsEnabled("editAIButton"));
            if (!c.button) continue;
            std::string usable;
            CSheetDriver::OnDialog("aiSettingsDialog", [&usable](CSheetDriver& dialog) {
                for (const char* row : {"value1301", "value1302", "value1304", "value1305"})
                    usable += dialog.IsEnabled(row) ? 'E' : '-';
                dialog.Press("closeButton");
            });
            ASSERT_TRUE(sheet.Press("editAIButton"));
            EXPECT_EQ(c.usableRows, usable);
        }
        // The limits are not compared with each other; each is checked against its own.
        ASSERT_TRUE(sheet.Choose("value1103", "AI1"));
        host().ClearWrites();
        CSheetDriver::OnDialog("aiSettingsDialog", [](CSheetDriver& dialog) {
            dialog.Type("value1301", "25");
            dialog.Type("value1302", "10");
            EXPECT_TRUE(dialog.Press("applyAndCloseButton"));
        });
        ASSERT_TRUE(sheet.Press("editAIButton"));
        fromDialog = Taken();
        sheet.Press("cancelButton");
    });
    EXPECT_EQ((Writes{{1301, 250}, {1302, 100}}), fromDialog);
    SetOnDrive(L"1301", 0);
    SetOnDrive(L"1302", 1000);

    SetOnDrive(L"9904", 3);
    std::string limits;
    host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        Sections(sheet, {"sectionReference1"});
        for (const char* edit : {"value2001", "value2002", "value2007", "value2008"})
            limits += sheet.IsEnabled(edit) ? 'E' : '-';
        ASSERT_TRUE(sheet.Press("nextButton"));
    });
    EXPECT_EQ("--EE", limits);
    EXPECT_EQ((std::vector<WORD>{1103, 1104, 1105, 2007, 2008}), TakenParameters());
    SetOnDrive(L"9904", 1);
}

// Set PVN_WIZARD_SHOTS to a folder to get pictures of the pages and dialogs.
TEST_F(MVK876Wizard, PicturesOfThePages) {
    const char* folder = std::getenv("PVN_WIZARD_SHOTS");
    if (!folder) GTEST_SKIP() << "PVN_WIZARD_SHOTS not set";
    QDir().mkpath(folder);
    host().RunWizard(drive(), [folder](CSheetDriver& sheet) {
        EXPECT_TRUE(sheet.Grab(QString(folder) + "/mvk876-start.png"));
        Guided(sheet);
        for (int step = 0; step < 20 && sheet.IsOpen(); ++step) {
            const int page = sheet.ActivePage();
            EXPECT_TRUE(sheet.Grab(QString("%1/mvk876-page%2.png").arg(folder).arg(page, 2, 10, QChar('0'))));
            if (page == kReference1) {
                CSheetDriver::OnDialog("aiSettingsDialog", [folder](CSheetDriver& dialog) {
                    EXPECT_TRUE(dialog.Grab(QString(folder) + "/mvk876-ai-settings.png"));
                });
                sheet.Press("editAIButton");
            }
            if (page == kConstantSpeeds)
                CSheetDriver::OnDialog("pidActivationDialog", [folder](CSheetDriver& dialog) {
                    EXPECT_TRUE(dialog.Grab(QString(folder) + "/mvk876-pid-activation.png"));
                    dialog.Press("yesButton");
                });
            sheet.Press("nextButton");
        }
    });
}

// Each list of the guided run in turn fails to read while its page is on show:
// the list shows no entry, and Next, Back and Apply write nothing the user did
// not choose. In shares, each a test of its own (failedreads::Share): a list's
// walk goes through up to sixteen pages, and the first share walks the guided
// run as well, so sixteen shares of two or three lists each keep every share
// well away from ctest's limit on a loaded machine.
constexpr std::size_t kListShares = 16;
class MVK876WizardLists : public MVK876Wizard, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(MVK876WizardLists, AListWhoseReadFailedWritesNothingTheUserDidNotChoose) {
    EXPECT_EQ(std::vector<std::string>{}, TryEveryListOfTheGuidedRun(kGuidedRunLists, {GetParam(), kListShares}));
}
INSTANTIATE_TEST_SUITE_P(Share, MVK876WizardLists, ::testing::Range<std::size_t>(0, kListShares));

// A row a choice greys holds nothing: "abc" typed into it while it was usable
// and greyed by the choice before Next or Back; the page writes what its
// choices use, and the delays of a relay group without delays as 0.
TEST_F(MVK876Wizard, AGreyedRowsTextNeverHoldsThePageAndThePageWritesWhatItsChoicesUse) {
    using namespace greyedrows;
    const std::vector<Case> cases = {
        Greyed("relay delays not used", {"sectionOutputSignals"}, kRelayOutputs, {"useDelays1", "on"},
               {"useDelays1", "off"}, "1404",
               Any({1401, 1402, 1403}) + Zeros({1404, 1405, 1406, 1407, 1408, 1409}) + Any({1410, 1411, 1412}) +
                   Zeros({1413, 1414, 1415, 1416, 1417, 1418})),
        Greyed("no constant speeds", {"sectionConstantSpeeds"}, kConstantSpeeds, {"value1201", "DI1,2,3"},
               {"value1201", "NOT SEL"}, "1208", Any({1201})),
        Greyed("one constant speed", {"sectionConstantSpeeds"}, kConstantSpeeds, {"value1201", "DI1,2,3"},
               {"value1201", "DI1"}, "1203", Any({1201, 1202})),
        Greyed("set point not internal", {"sectionPIDControl"}, kPIDSetPoint, {"value4010", "INTERNAL"},
               {"value4010", "AI1-AI2"}, "4011", Any({4010})),
        Greyed("no critical speeds", {"sectionLowNoise"}, kLowNoise, {"value2501", "ON"}, {"value2501", "OFF"}, "2502",
               Any({2606, 2601, 2501})),
    };
    EXPECT_EQ(std::vector<std::string>{},
              greyedrows::TryEvery(host(), drive(), cases, [] { failedreads::PutBack(host(), kNode, s_started); }));
}
