// The kernel-only test plug-in run by the host as the program runs a wizard: the
// entry point, loading through the object model from the definition folder, the
// start page's runs on a real HVAC drive over the simulator, what the pages
// write, their notes and refusals, and the re-identification's result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include <QDir>

#include "CDriveInfo.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CSAPDriveModel.h"
#include "CTarget.h"
#include "CWizardHost.h"
#include "DoubleInput.h"
#include "SharedLibrary.h"
#include "WizardHostSuite.h"

namespace {
constexpr WORD kHvacDrive = 4;   // MVK876 in the sample library
constexpr const char* kPlugin = "KernelTestWizard.so";
constexpr const char* kDriveWizard = "MVK876Wizard.so";   // the name the drive's definition gives

QString Caption(const char* title) { return QString("Kernel Test Wizard - ") + title; }

CParameter* Find(CTarget& drive, const wchar_t* number) {
    CParameterSet* root = nullptr;
    if (!drive.GetParameterSet(root)) return nullptr;
    return dynamic_cast<CParameter*>(
        CParameterGroup::FindChildByRegister(dynamic_cast<CParameterGroup*>(root), number));
}
} // namespace

class WizardHost : public WizardHostSuite {
protected:
    static void SetUpTestSuite() { StartHost(kHvacDrive, {{kPlugin}, {kPlugin, kDriveWizard}}); }
    void SetUp() override {
        ASSERT_NE(nullptr, s_drive);
        host().Prompt().Clear();
        host().ClearWrites();
        s_drive->GetDriveInfo()->SetWizardFile(L"MVK876Wizard.dll");
    }

    // The pages a run shows, in order, from the start page's choice on.
    static std::vector<int> Walk(CSheetDriver& sheet, int limit = 40) {
        std::vector<int> pages{sheet.ActivePage()};
        while (sheet.IsOpen() && limit-- > 0 && sheet.Press("nextButton"))
            if (sheet.IsOpen()) pages.push_back(sheet.ActivePage());
        return pages;
    }
};

TEST_F(WizardHost, WithoutADriveTheWizardGivesTwoAndShowsNothing) {
    const CWizardHost::Outcome outcome = host().CallRunWizard(kPlugin, nullptr, [](CSheetDriver&) {});
    EXPECT_EQ(CString(), outcome.loadError);
    EXPECT_EQ(2, outcome.result);
    EXPECT_FALSE(outcome.shown);
    EXPECT_TRUE(host().Prompt().Records().empty());
}

TEST_F(WizardHost, TheLoaderRunsTheWizardFromTheDefinitionFolderAndRefusesPaths) {
    const CWizardHost::Outcome outcome = host().RunWizard(drive(), [](CSheetDriver& sheet) {
        EXPECT_EQ(0, sheet.ActivePage());
        EXPECT_EQ(Caption("Configuration sequence"), sheet.Caption());
        EXPECT_TRUE(sheet.Press("cancelButton"));
    });
    EXPECT_EQ(CString(), outcome.loadError);
    EXPECT_TRUE(outcome.shown);
    EXPECT_FALSE(outcome.leftOpen);
    EXPECT_EQ(0, outcome.result);

    for (const wchar_t* name : {L"sub/MVK876Wizard.so", L"../MVK876Wizard.dll", L"sub\\MVK876Wizard.dll"}) {
        drive().GetDriveInfo()->SetWizardFile(name);
        const CWizardHost::Outcome refused = host().RunWizard(drive(), [](CSheetDriver&) {});
        EXPECT_NE(CString(), refused.loadError) << CString(name).ToUtf8();
        EXPECT_FALSE(refused.shown);
    }
}

namespace {
bool Written(const std::vector<CRecordedWrite>& writes, WORD parameter, WORD value, WORD refused = 0) {
    return std::any_of(writes.begin(), writes.end(), [&](const CRecordedWrite& w) {
        return w.node == kHvacDrive && w.parameter == parameter && w.value == value && w.refused == refused;
    });
}

std::set<WORD> WrittenParameters(const std::vector<CRecordedWrite>& writes) {
    std::set<WORD> parameters;
    for (const CRecordedWrite& write : writes) parameters.insert(write.parameter);
    return parameters;
}

const CString kMissingPair =
    L"- Parameter 9950 was not found in the drive's parameters.\n\nUnable to use the specified parameter.\n"
    L"- Parameter 9951 was not found in the drive's parameters.\n\nUnable to use the specified parameter.\n";
} // namespace

TEST_F(WizardHost, TheGuidedRunShowsEverySectionButOptionModulesAndWritesEachPage) {
    std::vector<int> pages;
    QString lastCaption;
    const CWizardHost::Outcome outcome = host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        EXPECT_FALSE(sheet.IsEnabled("proceedButton"));
        EXPECT_FALSE(sheet.IsEnabled("sectionOptionModules"));
        ASSERT_TRUE(sheet.SetChecked("startUpAssistant"));
        EXPECT_FALSE(sheet.IsEnabled("sectionMotorSetup"));
        ASSERT_TRUE(sheet.Press("proceedButton"));
        while (sheet.IsOpen() && pages.size() < 30) {
            pages.push_back(sheet.ActivePage());
            lastCaption = sheet.Text("nextButton");
            if (!sheet.Press("nextButton")) break;
        }
    });
    EXPECT_FALSE(outcome.leftOpen);
    EXPECT_EQ(0, outcome.result);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}), pages);
    EXPECT_EQ("Finish", lastCaption);
    EXPECT_EQ((std::set<WORD>{9901, 9902, 9904, 9905, 9906, 9907, 9908, 1104, 1105, 1107, 1108, 2101, 1202, 1203,
                              1405, 1501, 3415}),
              WrittenParameters(host().Writes()));
    EXPECT_TRUE(Written(host().Writes(), 9905, 400));
    EXPECT_EQ(std::vector<CString>{kMissingPair}, host().Prompt().Texts());
}

// Every page has a default button, and the dialog's is the shown page's. The
// user looks at each page before pressing Enter (a short double-click time
// keeps the test short).
TEST_F(WizardHost, EnterPressesProceedOnTheStartPageAndNextOnEveryOther) {
    const doubleinput::SeenAfter seen(50);
    std::vector<int> pages;
    const CWizardHost::Outcome outcome = host().RunWizard(drive(), [&](CSheetDriver& sheet) {
        ASSERT_TRUE(sheet.SetChecked("startUpAssistant"));
        doubleinput::SeeThePage();
        ASSERT_TRUE(sheet.KeyDown(Qt::Key_Return));
        while (sheet.IsOpen() && pages.size() < 30) {
            pages.push_back(sheet.ActivePage());
            doubleinput::SeeThePage();
            ASSERT_TRUE(sheet.KeyDown(Qt::Key_Return));
            if (sheet.IsOpen() && sheet.ActivePage() == pages.back()) break;
        }
    });
    EXPECT_FALSE(outcome.leftOpen);
    EXPECT_EQ(0, outcome.result);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}), pages);
}

TEST_F(WizardHost, ChosenSectionsRunInSheetOrderAndTheLastFinishes) {
    const CWizardHost::Outcome outcome = host().RunWizard(drive(), [](CSheetDriver& sheet) {
        sheet.SetChecked("sectionProtections");
        sheet.SetChecked("sectionMotorSetup");
        ASSERT_TRUE(sheet.Press("proceedButton"));
        EXPECT_EQ(2, sheet.ActivePage());
        EXPECT_EQ(Caption("Motor Setup"), sheet.Caption());
        EXPECT_EQ("Next >", sheet.Text("nextButton"));
        EXPECT_EQ("9905 MOTOR NOM VOLT", sheet.Text("label9905"));
        EXPECT_EQ("V", sheet.Text("unit9905"));
        EXPECT_EQ("115", sheet.Text("minimum9905"));
        EXPECT_EQ("760", sheet.Text("maximum9905"));
        ASSERT_TRUE(sheet.Press("nextButton"));
        EXPECT_EQ(12, sheet.ActivePage());
        EXPECT_EQ("Finish", sheet.Text("nextButton"));
        EXPECT_FALSE(sheet.IsEnabled("value9950"));
        ASSERT_TRUE(sheet.Press("backButton"));
        ASSERT_TRUE(sheet.Press("backButton"));
        EXPECT_EQ(0, sheet.ActivePage());
        EXPECT_TRUE(sheet.IsChecked("sectionMotorSetup"));
        EXPECT_TRUE(sheet.IsChecked("sectionProtections"));
        ASSERT_TRUE(sheet.Press("proceedButton"));
        ASSERT_TRUE(sheet.Press("nextButton"));
        ASSERT_TRUE(sheet.Press("nextButton"));   // "Finish"
        EXPECT_FALSE(sheet.IsOpen());
    });
    EXPECT_EQ(0, outcome.result);
    EXPECT_FALSE(outcome.leftOpen);
    // The Protections page was shown twice: its note each time, once.
    ASSERT_EQ(2u, host().Prompt().Records().size());
    for (const CPromptRecord& note : host().Prompt().Records()) {
        EXPECT_EQ(kMissingPair, note.text);
        EXPECT_EQ(CString(L"Kernel Test Wizard - Protections"), note.caption);
    }
}

TEST_F(WizardHost, TypedValuesAreCheckedAndWrittenToTheDrive) {
    host().RunWizard(drive(), [](CSheetDriver& sheet) {
        sheet.SetChecked("sectionMotorSetup");
        sheet.Press("proceedButton");
        sheet.Type("value9905", "1000");
        sheet.Press("nextButton");   // above 760: the page stays, nothing is written
        EXPECT_EQ(2, sheet.ActivePage());
        sheet.Type("value9905", "380");
        sheet.Type("value9906", "7,5");
        sheet.Press("nextButton");
        EXPECT_FALSE(sheet.IsOpen());
    });
    const std::vector<CRecordedWrite> writes = host().Writes();
    EXPECT_TRUE(Written(writes, 9905, 380));
    EXPECT_TRUE(Written(writes, 9906, 75));
    EXPECT_FALSE(Written(writes, 9905, 1000));
    // The message names the parameter as its row does, what was typed and its limits.
    EXPECT_EQ(std::vector<CString>{L"For parameter 9905 MOTOR NOM VOLT, 1000 is outside its limits. Please enter a "
                                   L"number from 115 to 760 V."},
              host().Prompt().Texts());
    // Put back for the other tests.
    host().RunWizard(drive(), [](CSheetDriver& sheet) {
        sheet.SetChecked("sectionMotorSetup");
        sheet.Press("proceedButton");
        sheet.Type("value9905", "400");
        sheet.Type("value9906", "7.2");
        sheet.Press("nextButton");
    });
}

TEST_F(WizardHost, AWriteTheDriveRefusesIsShownAndTheOldValueStays) {
    CSAPDriveModel* sap = host().SapDrive(kHvacDrive);
    ASSERT_NE(nullptr, sap);
    constexpr WORD kRefused = 0x9204;
    sap->RefuseWrites(99, 5, kRefused);
    host().RunWizard(drive(), [](CSheetDriver& sheet) {
        sheet.SetChecked("sectionMotorSetup");
        sheet.Press("proceedButton");
        sheet.Type("value9905", "380");
        sheet.Press("nextButton");
        EXPECT_EQ(2, sheet.ActivePage());
        EXPECT_EQ(CString(L"400"), Find(drive(), L"9905")->GetStringValue());
        sheet.Press("applyButton");   // shows the drive's value again
        EXPECT_EQ("400", sheet.Text("value9905"));
        sheet.Press("cancelButton");
    });
    sap->RefuseWrites(99, 5, 0);
    EXPECT_TRUE(Written(host().Writes(), 9905, 380, kRefused));
    const std::vector<CPromptRecord>& shown = host().Prompt().Records();
    ASSERT_GE(shown.size(), 1u);
    EXPECT_EQ(UINT(pvn::MB_OK | pvn::MB_ICONERROR), shown[0].style);
    EXPECT_NE(-1, shown[0].text.Find(L"9905"));
}

TEST_F(WizardHost, ListsLeaveOutExcludedEntries) {
    host().RunWizard(drive(), [](CSheetDriver& sheet) {
        sheet.SetChecked("sectionPanelDisplay");
        sheet.Press("proceedButton");
        const QStringList entries = sheet.Entries("value3415");
        EXPECT_FALSE(entries.contains("#excl#"));
        EXPECT_TRUE(entries.contains("SPEED & DIR"));
        EXPECT_EQ("NOT SEL", entries.front());
        EXPECT_EQ("TORQUE", sheet.Text("value3415"));
        sheet.Press("cancelButton");
    });
    EXPECT_TRUE(host().Writes().empty());
}

// The plug-in is held loaded over both runs: the second starts afresh all the same.
TEST_F(WizardHost, ARunThatReIdentifiesTheDriveReturnsOneAndTheNextRunStartsAfresh) {
    pvn::SharedLibrary held;
    ASSERT_TRUE(held.Load((host().DefinitionFolder() / kDriveWizard).string()));
    const CWizardHost::Outcome outcome = host().RunWizard(drive(), [](CSheetDriver& sheet) {
        sheet.SetChecked("sectionPanelDisplay");
        sheet.Press("proceedButton");
        ASSERT_TRUE(sheet.Press("reidentifyButton"));
        EXPECT_TRUE(sheet.IsOpen());
        EXPECT_EQ("TORQUE", sheet.Text("value3415"));   // bound again to the rebuilt tree
        sheet.Press("cancelButton");
    });
    EXPECT_EQ(1, outcome.result);
    EXPECT_TRUE(host().Prompt().Records().empty());
    EXPECT_EQ(0, host().RunWizard(drive(), [](CSheetDriver& sheet) { sheet.Press("cancelButton"); }).result);
}

TEST_F(WizardHost, AFailedReIdentificationClosesTheWizardWithThree) {
    std::string error;
    std::unique_ptr<CTarget> lost = host().BuildDrive(kHvacDrive, error);
    ASSERT_NE(nullptr, lost) << error;
    const CWizardHost::Outcome outcome = host().RunWizard(*lost, [](CSheetDriver& sheet) {
        sheet.SetChecked("sectionPanelDisplay");
        sheet.Press("proceedButton");
        host().Simulator().Faults().Gone(kHvacDrive);
        sheet.Press("reidentifyButton");
        host().Simulator().Faults().Clear(kHvacDrive);
        EXPECT_FALSE(sheet.IsOpen());
    });
    EXPECT_EQ(3, outcome.result);
    EXPECT_FALSE(outcome.leftOpen);
    ASSERT_EQ(1u, host().Prompt().Records().size());
    EXPECT_EQ(CString(L"Fatal error occurred during the re-identification of the targets parameter set. Wizard will "
                      L"be closed."),
              host().Prompt().Records()[0].text);
}

// Set PVN_WIZARD_SHOTS to a folder to get pictures of the sheet's pages.
TEST_F(WizardHost, PicturesOfTheSheet) {
    const char* folder = std::getenv("PVN_WIZARD_SHOTS");
    if (!folder) GTEST_SKIP() << "PVN_WIZARD_SHOTS not set";
    QDir().mkpath(folder);
    host().RunWizard(drive(), [folder](CSheetDriver& sheet) {
        EXPECT_TRUE(sheet.Grab(QString(folder) + "/start.png"));
        sheet.SetChecked("sectionMotorSetup");
        sheet.SetChecked("sectionPanelDisplay");
        EXPECT_TRUE(sheet.Grab(QString(folder) + "/start-ticked.png"));
        sheet.Press("proceedButton");
        EXPECT_TRUE(sheet.Grab(QString(folder) + "/motor.png"));
        sheet.Press("nextButton");
        EXPECT_TRUE(sheet.Grab(QString(folder) + "/panel.png"));
        sheet.Press("cancelButton");
    });
}
