// The kernel-only test plug-in run by the host as the program runs a wizard: the
// entry point, loading through the object model from the definition folder, the
// start page's runs on a real HVAC drive over the simulator, what the pages
// write, their notes and refusals, and the re-identification's result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QDir>

#include "CDriveInfo.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CSAPDriveModel.h"
#include "CTarget.h"
#include "CWizardHost.h"

namespace {
constexpr WORD kHvacDrive = 4;   // MVK876 in the sample library
constexpr const char* kPlugin = "KernelTestWizard.so";
constexpr const char* kDriveWizard = "MVK876Wizard.so";   // the name the drive's definition gives

QString Caption(const char* title) { return QString("[KernelTestWizard] ") + title; }

CParameter* Find(CTarget& drive, const wchar_t* number) {
    CParameterSet* root = nullptr;
    if (!drive.GetParameterSet(root)) return nullptr;
    return dynamic_cast<CParameter*>(
        CParameterGroup::FindChildByRegister(dynamic_cast<CParameterGroup*>(root), number));
}
} // namespace

class WizardHost : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_host = new CWizardHost;
        std::string error;
        ASSERT_TRUE(s_host->Start({kHvacDrive}, error)) << error;
        ASSERT_TRUE(s_host->InstallPlugin(kPlugin));
        ASSERT_TRUE(s_host->InstallPlugin(kPlugin, kDriveWizard));
        s_drive = s_host->BuildDrive(kHvacDrive, error).release();
        ASSERT_NE(nullptr, s_drive) << error;
    }
    static void TearDownTestSuite() {
        delete s_drive;
        delete s_host;
    }
    void SetUp() override {
        ASSERT_NE(nullptr, s_drive);
        host().Prompt().Clear();
        host().ClearWrites();
        s_drive->GetDriveInfo()->SetWizardFile(L"MVK876Wizard.dll");
    }

    static CWizardHost& host() { return *s_host; }
    static CTarget& drive() { return *s_drive; }

    // The pages a run shows, in order, from the start page's choice on.
    static std::vector<int> Walk(CSheetDriver& sheet, int limit = 40) {
        std::vector<int> pages{sheet.ActivePage()};
        while (sheet.IsOpen() && limit-- > 0 && sheet.Press("nextButton"))
            if (sheet.IsOpen()) pages.push_back(sheet.ActivePage());
        return pages;
    }

    static inline CWizardHost* s_host = nullptr;
    static inline CTarget* s_drive = nullptr;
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
