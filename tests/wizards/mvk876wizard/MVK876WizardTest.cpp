#include <gtest/gtest.h>

#include <cstdlib>

#include <QDir>

#include "CDriveInfo.h"
#include "CParameter.h"
#include "CParameterGroup.h"
#include "CTarget.h"
#include "CWizardHost.h"

namespace {
constexpr WORD kNode = 4;
constexpr const char* kPlugin = "MVK876Wizard.so";
} // namespace

class MVK876Wizard : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_host = new CWizardHost;
        std::string error;
        ASSERT_TRUE(s_host->Start({kNode}, error)) << error;
        ASSERT_TRUE(s_host->InstallPlugin(kPlugin));
        s_drive = s_host->BuildDrive(kNode, error).release();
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
    }
    static CWizardHost& host() { return *s_host; }
    static CTarget& drive() { return *s_drive; }

    static inline CWizardHost* s_host = nullptr;
    static inline CTarget* s_drive = nullptr;
};

TEST_F(MVK876Wizard, PicturesOfThePages) {
    const char* folder = std::getenv("PVN_WIZARD_SHOTS");
    if (!folder) GTEST_SKIP() << "PVN_WIZARD_SHOTS not set";
    QDir().mkpath(folder);
    host().RunWizard(drive(), [folder](CSheetDriver& sheet) {
        sheet.SetChecked("startUpAssistant");
        sheet.Press("proceedButton");
        for (int step = 0; step < 20 && sheet.IsOpen(); ++step) {
            const int page = sheet.ActivePage();
            EXPECT_TRUE(sheet.Grab(QString("%1/page%2.png").arg(folder).arg(page, 2, 10, QChar('0'))));
            if (page == 5) {
                CSheetDriver::OnDialog("aiSettingsDialog", [folder](CSheetDriver& dialog) {
                    dialog.Grab(QString(folder) + "/ai-settings.png");
                    dialog.Press("closeButton");
                });
                sheet.Press("editAIButton");
            }
            if (page == 8)
                CSheetDriver::OnDialog("pidActivationDialog", [folder](CSheetDriver& dialog) {
                    dialog.Grab(QString(folder) + "/pid-activation.png");
                    dialog.Press("yesButton");
                });
            sheet.Press("nextButton");
        }
    });
}
