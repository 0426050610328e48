// Launch Wizard from the program on drives of the simulated bus, with the real
// plug-ins in the definition folder: the wizard's window comes up while the
// browser's refresh thread is stopped, and when it closes the document is still
// online with the refresh thread running again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>

#include "AppTexts.h"
#include "CSheetDriver.h"
#include "CTarget.h"
#include "CView.h"
#include "IBrowserView.h"
#include "OnlineFixture.h"

using namespace online;

namespace {

constexpr WORD kMVR612 = 1;
constexpr WORD kMVK876 = 4;
constexpr WORD kMVR296 = 5;   // MVR296WizardGerman
constexpr WORD kMVR297 = 6;   // MVR297Wizard

// A browser view that only notes whether its refresh thread runs.
class RecordingBrowserView : public QWidget, public CView, public IBrowserView {
public:
    QWidget* GetWidget() override { return this; }
    bool LoadParameterTree() override { return true; }
    void RefreshValues(bool, bool) override {}
    void UpdateItemImages() override {}
    void RefreshItemTexts() override {}
    void StopRefreshThread() override {
        running = false;
        ++stops;
    }
    void StartRefreshThread() override {
        running = true;
        ++starts;
    }
    bool running = true;
    int stops = 0;
    int starts = 0;
};

class WizardLaunchOnSimulator : public OnlineFixture {
protected:
    // A definition folder of the sample library and the wizard plug-ins built
    // beside the program, as the program finds them.
    void MakeDefinitionFolder() {
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(m_library.Path());
        for (const fs::directory_entry& entry : fs::directory_iterator(PVN_DRIVES_DIR))
            fs::create_symlink(entry.path(), folder / entry.path().filename());
        for (const char* plugin :
             {"MVK876Wizard.so", "MVR612DefaultWizard.so", "MVR297Wizard.so", "MVR296WizardGerman.so"})
            fs::create_symlink(fs::path(PVN_BIN_DIR) / plugin, folder / plugin);
        m_workingDirectory = m_library.Path();
    }

    // The document online on the node, with a browser view that records.
    CDriveDoc* Online(WORD node) {
        MakeDefinitionFolder();
        StartBus({node});
        StartApp({node, node});
        CDriveDoc* document = NewOnlineDrive();
        if (document) document->AddView(&m_view);
        return document;
    }

    // Works every window the wizard opens with the script while Launch Wizard runs.
    void Launch(CDriveDoc& document, const std::function<void(CSheetDriver&)>& script) {
        QTimer hands;
        hands.setInterval(20);
        bool worked = false;
        QObject::connect(&hands, &QTimer::timeout, [&] {
            if (QMessageBox* box = Shown<QMessageBox>()) {
                m_boxes.push_back(box->text());
                box->button(box->standardButtons() & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok)->click();
                return;
            }
            QDialog* sheet = Shown<QDialog>();
            if (!sheet || worked) return;
            worked = true;
            m_refreshStoppedMeanwhile = !m_view.running;
            CSheetDriver driver(sheet);
            m_caption = driver.Caption();
            script(driver);
        });
        hands.start();
        document.OnLaunchWizard();
        hands.stop();
        m_sheetShown = worked;
    }

    // A window of that kind on show at the top level.
    template <class Window>
    static Window* Shown() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible()) return window;
        return nullptr;
    }

    // The help pages F1 opened on the start page and on the language page of the
    // wizard of the drive at the node, in the program of that language.
    std::vector<std::string> F1Pages(WORD node, const char* language) {
        m_extraSettings = std::string("[Language]\nResource=") + language + "\n";
        CDriveDoc* document = Online(node);
        EXPECT_TRUE(document && document->IsOnline());
        std::vector<std::string> opened;
        if (!document) return opened;
        m_app->SetHelpOpener([&opened](const QUrl& url) {
            opened.push_back(url.toLocalFile().toStdString());
            return true;
        });
        Launch(*document, [](CSheetDriver& sheet) {
            QTest::keyClick(sheet.Sheet(), Qt::Key_F1);
            ASSERT_TRUE(sheet.SetChecked("startUpAssistant"));
            ASSERT_TRUE(sheet.Press("proceedButton"));
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : sheet.Sheet(), Qt::Key_F1);
            sheet.Press("cancelButton");
        });
        EXPECT_TRUE(m_sheetShown);
        for (const std::string& page : opened) EXPECT_TRUE(std::filesystem::exists(page)) << page;
        return opened;
    }

    void TearDown() override {
        if (m_view.GetDocument()) m_view.GetDocument()->RemoveView(&m_view);
    }

    guitest::TempFolder m_library;
    RecordingBrowserView m_view;
    bool m_refreshStoppedMeanwhile = false;
    bool m_sheetShown = false;
    QString m_caption;
    QStringList m_boxes;
};

} // namespace

TEST_F(WizardLaunchOnSimulator, MVK876WizardOpensAndCancelReturnsWithTheRefreshRunning) {
    CDriveDoc* document = Online(kMVK876);
    ASSERT_TRUE(document && document->IsOnline());
    Launch(*document, [](CSheetDriver& sheet) {
        guitest::SaveSnapshot(sheet.Sheet(), "wizard_mvk876");
        EXPECT_TRUE(sheet.Press("cancelButton"));
    });
    EXPECT_TRUE(m_sheetShown) << "the wizard's sheet came up";
    EXPECT_FALSE(m_caption.isEmpty());
    EXPECT_TRUE(m_refreshStoppedMeanwhile) << "the refresh thread was stopped while the wizard ran";
    EXPECT_TRUE(m_view.running);
    EXPECT_EQ(m_view.stops, 1);
    EXPECT_EQ(m_view.starts, 1);
    EXPECT_TRUE(document->IsOnline());
    EXPECT_EQ(Frame().GetActiveDriveDoc(), document) << "no re-identification after Cancel";
    EXPECT_TRUE(m_prompt->Messages().empty()) << m_prompt->Messages()[0].ToUtf8();
    // The status updates run again.
    EXPECT_TRUE(guitest::PollUntil([&] { return Panel().Text(kFrequency) != "-"; }));
}

TEST_F(WizardLaunchOnSimulator, MVR612DefaultWizardRunsToItsEnd) {
    CDriveDoc* document = Online(kMVR612);
    ASSERT_TRUE(document && document->IsOnline());
    QStringList captions;
    Launch(*document, [&captions](CSheetDriver& sheet) {
        captions << sheet.Caption();
        ASSERT_TRUE(sheet.Press("nextButton"));
        captions << sheet.Caption();
        ASSERT_TRUE(sheet.Press("nextButton"));
        captions << sheet.Caption();
        guitest::SaveSnapshot(sheet.Sheet(), "wizard_mvr612");
        ASSERT_TRUE(sheet.Press("finishButton"));
    });
    ASSERT_TRUE(m_sheetShown);
    EXPECT_EQ(captions, (QStringList{"Commissioning Wizard - MVR 612  Page 1 of 3",
                                     "Commissioning Wizard - MVR 612  Page 2 of 3",
                                     "Commissioning Wizard - MVR 612  Page 3 of 3"}));
    EXPECT_TRUE(m_refreshStoppedMeanwhile);
    EXPECT_TRUE(m_view.running);
    EXPECT_TRUE(document->IsOnline());
    EXPECT_TRUE(m_prompt->Messages().empty()) << "result 0: nothing to say";
}

TEST_F(WizardLaunchOnSimulator, TheDriveInLocalControlIsRefusedBeforeAnyPlugInLoads) {
    CDriveDoc* document = Online(kMVR612);
    ASSERT_TRUE(document && document->IsOnline());
    Frame().RouteCommand(Cmd::LocalMode);
    ASSERT_TRUE(guitest::PollUntil([&] { return document->GetTarget()->IsLocal(); }));
    Launch(*document, [](CSheetDriver& sheet) { sheet.Press("cancelButton"); });
    EXPECT_FALSE(m_sheetShown);
    EXPECT_TRUE(m_prompt->WasShown(AppTexts::Load(14023)));
    EXPECT_EQ(m_view.stops, 0) << "a refusal stops nothing";
    Frame().RouteCommand(Cmd::LocalMode);
}

// F1 in a second-generation wizard opens the wizards' help page in the program's
// language, on the start page and on the pages after it.
TEST_F(WizardLaunchOnSimulator, F1InTheEnglishWizardOpensTheWizardsHelpPage) {
    EXPECT_EQ(F1Pages(kMVR297, "pvneng.dll"),
              std::vector<std::string>(2, std::string(PVN_BIN_DIR) + "/PVN2Help/wizards.html"));
}

TEST_F(WizardLaunchOnSimulator, F1InTheGermanWizardOpensTheGermanWizardsHelpPage) {
    EXPECT_EQ(F1Pages(kMVR296, "PVNGER.DLL"),
              std::vector<std::string>(2, std::string(PVN_BIN_DIR) + "/PVN2HelpGerman/wizards.html"));
}
